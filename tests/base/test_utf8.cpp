// Tests of UTF-8 reading and writing: each sequence form at its limits, the
// forms that are no character (overlong, surrogate, above U+10FFFF), what a
// broken or cut sequence reports, and every character written and read back.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"

namespace {

// The bytes are a std::string because the length must be carried along: a sequence may hold a null
// byte, which would end a plain C string.
struct NextCase {
    const char* name;
    std::string bytes;
    int status;
    char32_t cp;  // with P_UTF8_OK
    size_t len;
};

// For a broken sequence, len covers the lead and the trail bytes that still fitted, so reading can
// go on at the byte that broke it: E6 97 A gives 2, and A is next. E0 9F BF gives 1, as 9F cannot
// follow E0. P_UTF8_CUT means the bytes so far were good but ended early. Literals such as "\xC3"
// "A" are split because the hex escape would otherwise take in the A.
const NextCase kNext[] = {
    {"ascii", "A", P_UTF8_OK, U'A', 1},
    {"nul", std::string(1, '\0'), P_UTF8_OK, 0, 1},
    {"lowest two bytes", "\xC2\x80", P_UTF8_OK, 0x80, 2},
    {"highest two bytes", "\xDF\xBF", P_UTF8_OK, 0x7FF, 2},
    {"lowest three bytes", "\xE0\xA0\x80", P_UTF8_OK, 0x800, 3},
    {"below the surrogates", "\xED\x9F\xBF", P_UTF8_OK, 0xD7FF, 3},
    {"above the surrogates", "\xEE\x80\x80", P_UTF8_OK, 0xE000, 3},
    {"lowest four bytes", "\xF0\x90\x80\x80", P_UTF8_OK, 0x10000, 4},
    {"highest four bytes", "\xF4\x8F\xBF\xBF", P_UTF8_OK, 0x10FFFF, 4},
    {"only its own bytes", "\xC3\xA9x", P_UTF8_OK, 0xE9, 2},
    {"stray trail byte", "\x80\x80", P_UTF8_INVALID, 0, 1},
    {"overlong two bytes", "\xC0\xAF", P_UTF8_INVALID, 0, 1},
    {"overlong two bytes C1", "\xC1\xBF", P_UTF8_INVALID, 0, 1},
    {"overlong three bytes", "\xE0\x9F\xBF", P_UTF8_INVALID, 0, 1},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", P_UTF8_INVALID, 0, 1},
    {"surrogate", "\xED\xA0\x80", P_UTF8_INVALID, 0, 1},
    {"above U+10FFFF", "\xF4\x90\x80\x80", P_UTF8_INVALID, 0, 1},
    {"lead F5", "\xF5\x80\x80\x80", P_UTF8_INVALID, 0, 1},
    {"lead FF", "\xFF", P_UTF8_INVALID, 0, 1},
    {"broken after the lead",
     "\xC3"
     "A",
     P_UTF8_INVALID, 0, 1},
    {"broken at the third byte",
     "\xE6\x97"
     "A",
     P_UTF8_INVALID, 0, 2},
    {"broken at the fourth byte",
     "\xF0\x9F\x98"
     "A",
     P_UTF8_INVALID, 0, 3},
    {"new lead inside", "\xE6\xC3\xA9", P_UTF8_INVALID, 0, 1},
    {"cut after the lead", "\xC3", P_UTF8_CUT, 0, 1},
    {"cut after two of three", "\xE6\x97", P_UTF8_CUT, 0, 2},
    {"cut after three of four", "\xF0\x9F\x98", P_UTF8_CUT, 0, 3},
};

class Utf8Next : public ::testing::TestWithParam<NextCase> {};

TEST_P(Utf8Next, StatusCharacterAndLength) {
    const NextCase& c = GetParam();
    // In a buffer of exactly their size, so that a read past them shows.
    const std::vector<unsigned char> bytes(c.bytes.begin(), c.bytes.end());
    // No case expects these start values, so an output that was never written shows up.
    char32_t cp = 0xDEAD;
    size_t len = 99;
    EXPECT_EQ(P_Utf8Next(bytes.data(), bytes.size(), &cp, &len), c.status);
    EXPECT_EQ(len, c.len);
    // With the other statuses the content of cp is not checked.
    if (c.status == P_UTF8_OK) {
        EXPECT_EQ(unsigned(cp), unsigned(c.cp));
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, Utf8Next, ::testing::ValuesIn(kNext), tavo_test::ByCaseName());

TEST(Utf8, EncodeWritesTheShortestFormAndReplacesWhatHasNone) {
    // Surrogates and values above 0x10FFFF have no encoding and are written as U+FFFD, the bytes
    // EF BF BD. 0xFFFF is neither, so it gets its normal three bytes.
    const struct {
        char32_t c;
        std::string want;
    } cases[] = {
        {0x00, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\xEF\xBF\xBD"},
        {0xDFFF, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
        {0xFFFFFFFF, "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        char buf[4];
        // The string is built from the returned length, not from a terminator: four bytes fill buf
        // completely, and U+0000 must count as one byte.
        EXPECT_EQ(std::string(buf, static_cast<size_t>(P_Utf8Encode(c.c, buf))), c.want)
            << std::hex << unsigned(c.c);
    }
}

TEST(Utf8, EveryCharacterReadsBackAsWritten) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates would come back as U+FFFD and never match, so they are left out.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        char buf[4];
        const int n = P_Utf8Encode(c, buf);
        char32_t back = 0;
        size_t len = 0;
        const int r =
            P_Utf8Next(reinterpret_cast<const unsigned char*>(buf), static_cast<size_t>(n), &back, &len);
        // A plain test with a break reports the first bad character only, instead of up to a
        // million failures from one fault.
        if (r != P_UTF8_OK || back != c || len != static_cast<size_t>(n)) {
            ADD_FAILURE() << "U+" << std::hex << unsigned(c);
            break;
        }
    }
}

}  // namespace
