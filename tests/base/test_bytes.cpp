// Tests of the byte helpers: little-endian numbers at odd addresses and at
// their extremes, the bounded copy at every limit, the short copy and the
// word-wise blank trims, and ASCII case folding that leaves bytes above 127
// alone.
#include "base/bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Bytes, LittleEndianNumbersReadAndWrittenUnaligned) {
    const struct {
        uint32_t value;
        unsigned char bytes[4];
    } cases[] = {
        {0x00000000u, {0x00, 0x00, 0x00, 0x00}}, {0x00000001u, {0x01, 0x00, 0x00, 0x00}},
        {0x00008000u, {0x00, 0x80, 0x00, 0x00}},  // high bit of the low half: no sign spread
        {0x0000FFFFu, {0xFF, 0xFF, 0x00, 0x00}}, {0x12345678u, {0x78, 0x56, 0x34, 0x12}},
        {0x80000000u, {0x00, 0x00, 0x00, 0x80}}, {0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // At an odd offset, as fields of a table header lie.
        unsigned char buf[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        std::memcpy(buf + 1, c.bytes, 4);
        EXPECT_EQ(P_Le32(buf + 1), c.value);
        EXPECT_EQ(P_Le16(buf + 1), uint16_t(c.value));
        EXPECT_EQ(P_Le16(buf + 3), uint16_t(c.value >> 16));

        unsigned char out[8];
        std::memset(out, 0xEE, sizeof out);
        P_PutLe32(out + 1, c.value);
        EXPECT_EQ(std::memcmp(out + 1, c.bytes, 4), 0);
        EXPECT_EQ(out[0], 0xEE);
        EXPECT_EQ(out[5], 0xEE);
        std::memset(out, 0xEE, sizeof out);
        P_PutLe16(out + 3, uint16_t(c.value));
        EXPECT_EQ(std::memcmp(out + 3, c.bytes, 2), 0);
        EXPECT_EQ(out[2], 0xEE);
        EXPECT_EQ(out[5], 0xEE);
    }
}

TEST(Bytes, WideAndBigEndianNumbersReadUnaligned) {
    // Eight bytes at an odd offset, each half with its high bit set, so a
    // sign spread or a swapped half shows.
    const unsigned char buf[9] = {0xEE, 0x81, 0x02, 0x03, 0x04, 0x85, 0x06, 0x07, 0x08};
    EXPECT_EQ(P_Le64(buf + 1), 0x0807068504030281ull);
    EXPECT_EQ(P_Be64(buf + 1), 0x8102030485060708ull);
    EXPECT_EQ(P_Be32(buf + 5), 0x85060708u);
    EXPECT_EQ(P_Be16(buf + 1), 0x8102u);
}

TEST(Bytes, BoundedCopyStopsAtTheCapTheLengthOrTheTerminator) {
    const struct {
        const char* what;
        const char* src;
        size_t cap;
        size_t maxLen;
        const char* want;
    } cases[] = {
        {"fits", "abc", 8, SIZE_MAX, "abc"},
        {"exactly fills", "abcdefg", 8, SIZE_MAX, "abcdefg"},
        {"cut by the cap", "abcdefgh", 8, SIZE_MAX, "abcdefg"},
        {"one byte: only the terminator", "abc", 1, SIZE_MAX, ""},
        {"cut by the length (no terminator needed)", "abcdef", 8, 3, "abc"},
        {"length beyond the text", "ab", 8, 5, "ab"},
        {"length zero", "abc", 8, 0, ""},
        {"null source", nullptr, 8, SIZE_MAX, ""},
        {"bytes above 127 are copied", "\xE9t\xE9", 8, SIZE_MAX, "\xE9t\xE9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char buf[12];
        std::memset(buf, '#', sizeof buf);
        const size_t n = P_CopyText(buf, c.cap, c.src, c.maxLen);
        EXPECT_STREQ(buf, c.want);
        EXPECT_EQ(n, std::strlen(c.want));
        // Nothing past the cap is written.
        for (size_t i = c.cap; i < sizeof buf; ++i) EXPECT_EQ(buf[i], '#') << i;
    }
    // A field's bytes with no terminator anywhere: only the length is read.
    const char field[4] = {'1', '2', '3', '4'};
    char buf[8];
    EXPECT_EQ(P_CopyText(buf, sizeof buf, field, sizeof field), 4u);
    EXPECT_STREQ(buf, "1234");
    // No room at all: nothing is written.
    buf[0] = '#';
    EXPECT_EQ(P_CopyText(buf, 0, "abc"), 0u);
    EXPECT_EQ(buf[0], '#');
    // Overlapping: a copy within the same buffer, to the left.
    char same[] = "xxabcd";
    P_CopyText(same, sizeof same, same + 2);
    EXPECT_STREQ(same, "abcd");
}

// The word-wise trims against the byte by byte reading: every length up to
// a few words, with the blanks running to any place from either end, and
// bytes that are near a blank in value (a tab, NUL, 0xA0, 0x21) as the
// text between.
TEST(Bytes, BlankTrimsFindTheSameEndsAsAByteByByteLook) {
    const char others[] = {'x', '\t', '\0', '\xA0', '!'};
    for (size_t n = 0; n <= 27; ++n)
        for (size_t lead = 0; lead <= n; ++lead)
            for (size_t trail = 0; lead + trail <= n; ++trail)
                for (char o : others) {
                    std::string s(n, o);
                    for (size_t i = 0; i < lead; ++i) s[i] = ' ';
                    for (size_t i = 0; i < trail; ++i) s[n - 1 - i] = ' ';
                    size_t end = n, start = 0;
                    while (end > 0 && s[end - 1] == ' ') --end;
                    while (start < n && s[start] == ' ') ++start;
                    SCOPED_TRACE(testing::Message() << n << " " << lead << " " << trail << " " << int(o));
                    ASSERT_EQ(P_TrimEndBlanks(s.data(), n), end);
                    ASSERT_EQ(P_LeadingBlanks(s.data(), n), start);
                }
}

// The short copy at every length, up to some words: the bytes copied and
// not one beside them.
TEST(Bytes, ShortCopyWritesExactlyItsBytes) {
    char src[40];
    for (size_t i = 0; i < sizeof src; ++i) src[i] = char('a' + i % 26);
    for (size_t n = 0; n <= 33; ++n) {
        char dst[48];
        std::memset(dst, '#', sizeof dst);
        P_CopyShort(dst + 4, src + 1, n);
        SCOPED_TRACE(n);
        EXPECT_EQ(std::string(dst, 4), "####");
        EXPECT_EQ(std::string(dst + 4, n), std::string(src + 1, n));
        EXPECT_EQ(std::string(dst + 4 + n, sizeof dst - 4 - n), std::string(sizeof dst - 4 - n, '#'));
    }
}

TEST(Bytes, CaseFoldIsAsciiOnly) {
    const struct {
        char c, upper, lower;
    } cases[] = {
        {'a', 'A', 'a'},          {'z', 'Z', 'z'},
        {'A', 'A', 'a'},          {'Z', 'Z', 'z'},
        {'0', '0', '0'},          {'@', '@', '@'},
        {'[', '[', '['},          {'`', '`', '`'},
        {'{', '{', '{'},          {'\0', '\0', '\0'},
        {'~', '~', '~'},          {'\xE9', '\xE9', '\xE9'},  // e acute in Latin-1: kept whatever the locale
        {'\xC9', '\xC9', '\xC9'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(static_cast<unsigned char>(c.c)));
        EXPECT_EQ(P_UpperAscii(c.c), c.upper);
        EXPECT_EQ(P_LowerAscii(c.c), c.lower);
    }
    char name[] = "c:\\data\\caf\xe9_1.dbf";
    P_UpperAsciiStr(name);
    EXPECT_STREQ(name, "C:\\DATA\\CAF\xe9_1.DBF");
    P_UpperAsciiStr(nullptr);
}

}  // namespace
