// Tests of the code pages of table text: names, decoding per code page (with
// the bytes that cannot be decoded), the language driver tables, .cpg texts
// and files, the UTF-8 test and the order in which a table's code page is
// decided.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data/codepage.h"
#include "support/case_name.h"
#include "support/corpus.h"
#include "support/json.h"

namespace {

using namespace std::string_literals;
using tavo_test::ByCaseName;

// The bytes in a heap block of exactly their size: a read past the end is
// caught by the address sanitizer.
std::unique_ptr<char[]> Exact(const std::string& bytes) {
    // An empty text gets a block of one byte instead of none, and the copy below then copies
    // nothing.
    std::unique_ptr<char[]> p(new char[bytes.size() ? bytes.size() : 1]);
    std::memcpy(p.get(), bytes.data(), bytes.size());
    return p;
}

// Sets the page by name and decodes the bytes from an exact-size block. The check on mSet is an
// EXPECT because ASSERT macros need a void function. A refused name therefore still decodes, with
// the CP437 that a new CODEPAGE starts with, and the failure names the page.
std::u32string Decode(const char* page, const std::string& bytes) {
    CODEPAGE cp;
    EXPECT_TRUE(cp.mSet(page)) << page;
    auto p = Exact(bytes);
    std::u32string out;
    cp.mDecode(p.get(), bytes.size(), out);
    return out;
}

// Code points as U+XXXX words, so a failure shows what differs.
std::string Show(const std::u32string& s) {
    std::string r;
    // The longest word for a valid code point is " U+10FFFF", 9 characters and the terminator, so
    // 16 bytes are enough. Even a stray 32-bit value with 8 digits needs only 12.
    char buf[16];
    for (char32_t c : s) {
        // At least four hex digits, with a blank before all but the first word: U"é!" becomes
        // "U+00E9 U+0021".
        std::snprintf(buf, sizeof buf, "%sU+%04X", r.empty() ? "" : " ", unsigned(c));
        r += buf;
    }
    return r;
}

// U+FFFD, the replacement character that mDecode puts where bytes cannot be decoded. The short
// name keeps the expected lists below readable.
const char32_t R = 0xFFFD;

// One decoding to check. The bytes and the wanted text are string objects, not pointers, so that
// both can hold NUL characters. Such cases need an explicit length or the s suffix, because a
// plain literal would end at the first NUL.
struct DecodeCase {
    const char* name;
    const char* page;
    std::string bytes;
    std::u32string want;
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesTheCharacters) {
    const DecodeCase& c = GetParam();
    // Compared as U+XXXX words, so control characters, combining marks and U+FFFD can be told
    // apart in the failure message.
    EXPECT_EQ(Show(Decode(c.page, c.bytes)), Show(c.want));
}

// Some literals are split, as in "a\xFF" "b", because a hex escape takes in every hex digit that
// follows: "\xFFb" would be one escape. The wanted lists also fix where decoding resumes after an
// error. For CP932, 81 20 78 gives U+FFFD, blank, x: only the lead byte is replaced, and the byte
// after it is decoded afresh. A sequence cut at the end gives one U+FFFD however many of its bytes
// are there, as 81 30 81 does in GB18030.
const DecodeCase kDecodeCases[] = {
    {"cp1252 Sao Paulo", "CP1252", "S\xE3o Paulo", U"São Paulo"},
    {"cp850 Sao Paulo", "CP850", "S\xC6o Paulo", U"São Paulo"},
    {"cp866 Moskva", "CP866", "\x8C\xAE\xE1\xAA\xA2\xA0", U"Москва"},
    {"cp1251 Moskva", "CP1251", "\xCC\xEE\xF1\xEA\xE2\xE0", U"Москва"},
    {"cp932 Tokyo", "CP932", "\x93\x8C\x8B\x9E", U"東京"},
    {"utf8 Tokyo", "UTF-8", "\xE6\x9D\xB1\xE4\xBA\xAC", U"東京"},
    {"gb2312 Beijing", "GB2312", "\xB1\xB1\xBE\xA9", U"北京"},
    {"gb2312 takes the gbk extension", "GB2312", "\x81\x40", U"丂"},
    {"cp936 Beijing", "CP936", "\xB1\xB1\xBE\xA9", U"北京"},
    {"cp949 Seoul", "CP949", "\xBC\xAD\xBF\xEF", U"서울"},
    {"cp950 Taipei", "CP950", "\xA5\x78\xA5\x5F", U"台北"},
    {"cp1252 euro and quotes", "CP1252", "\x80\x93x\x94", U"€“x”"},
    {"cp437 frame glyphs", "CP437", "\xC9\xCD\xBB\xB0\xFE", U"╔═╗░■"},
    {"cp437 high letters", "CP437", "\x82\x9A\xE1", U"éÜß"},
    // Control bytes come out as their own code points, NUL included.
    {"cp437 control bytes", "CP437", std::string("\x00\x01\x09\x1B\x7F", 5), U"\x00\x01\x09\x1B\x7F"s},
    {"cp1252 control bytes", "CP1252", std::string("a\x00\x0D\x0A", 4), U"a\x00\x0D\x0A"s},
    {"utf8 control bytes", "UTF-8", std::string("\x00\x1B[2J", 5), U"\x00\x1B[2J"s},
    {"cp932 control bytes", "CP932", std::string("\x00\x1B\x93\x8C", 4), U"\x00\x1B東"s},
    // Bytes that a code page does not define.
    {"cp1252 undefined bytes",
     "CP1252",
     "a\x81\x8D\x8F\x90\x9D"
     "b",
     {U'a', R, R, R, R, R, U'b'}},
    {"cp932 undefined lead byte",
     "CP932",
     "a\xA0"
     "b",
     {U'a', R, U'b'}},
    {"cp932 bad trail byte", "CP932", "\x81\x20x", {R, U' ', U'x'}},
    {"cp932 halfwidth katakana", "CP932", "\xB1", U"ｱ"},
    {"cp932 cut at the end", "CP932", "a\x93", {U'a', R}},
    {"cp936 cut at the end", "CP936", "\xB1\xB1\xBE", {U'北', R}},
    {"cp950 cut at the end", "CP950", "\xA5", {R}},
    // Longer sequences, decoded by iconv as it goes.
    {"euc-jp Tokyo", "EUC-JP", "\xC5\xEC\xB5\xFE", U"東京"},
    {"gb18030 four bytes", "GB18030", "\x81\x30\x81\x30\x95\x32\x82\x36", {char32_t(0x80), U'𠀀'}},
    {"gb18030 cut at the end", "GB18030", "a\x81\x30\x81", {U'a', R}},
    {"euc-jp bad byte",
     "EUC-JP",
     "\xFF"
     "a",
     {R, U'a'}},
    // UTF-8: one U+FFFD for each maximal invalid part.
    {"utf8 invalid byte",
     "UTF-8",
     "a\xFF"
     "b",
     {U'a', R, U'b'}},
    {"utf8 lone continuation", "UTF-8", "\x80\xBF", {R, R}},
    {"utf8 overlong", "UTF-8", "\xC0\xAF\xE0\x80\xAF", {R, R, R, R, R}},
    {"utf8 surrogate", "UTF-8", "\xED\xA0\x80", {R, R, R}},
    {"utf8 above U+10FFFF", "UTF-8", "\xF4\x90\x80\x80", {R, R, R, R}},
    {"utf8 largest", "UTF-8", "\xF4\x8F\xBF\xBF", {char32_t(0x10FFFF)}},
    {"utf8 four bytes", "UTF-8", "\xF0\x9F\x98\x80!", U"😀!"},
    {"utf8 cut inside",
     "UTF-8",
     "\xE6\x9D"
     "x",
     {R, U'x'}},
    {"utf8 cut at the end", "UTF-8", "ab\xE6\x9D", {U'a', U'b', R}},
    {"utf8 four bytes cut at the end", "UTF-8", "\xF0\x9F\x98", {R}},
    {"utf8 combining mark kept", "UTF-8", "e\xCC\x81", U"e\u0301"},
    {"empty", "CP1252", "", U""},
};
INSTANTIATE_TEST_SUITE_P(CodePage, DecodeTest, ::testing::ValuesIn(kDecodeCases), ByCaseName());

// mDecode adds to the text it is given and must not look past its count. Both counts here end
// inside a character: 4 bytes hold one three-byte UTF-8 character and the first byte of the next,
// 3 bytes hold one CP932 pair and a lone lead byte. Each cut gives one U+FFFD.
TEST(CodePage, DecodeAppendsAndStopsAtTheCount) {
    CODEPAGE utf8, cp932;
    ASSERT_TRUE(utf8.mSet("UTF-8"));
    ASSERT_TRUE(cp932.mSet("CP932"));
    // Starts with a character of its own, which would be lost if mDecode cleared or replaced the
    // text.
    std::u32string out = U">";
    // Only the first n bytes are read: the rest is not the field's.
    utf8.mDecode("\xE6\x9D\xB1\xE4\xBA\xAC", 4, out);
    cp932.mDecode("\x93\x8C\x8B\x9E", 3, out);
    EXPECT_EQ(Show(out), Show({U'>', U'東', R, U'東', R}));
    // A null pointer is allowed with a count of zero and adds nothing: the length stays at the
    // five characters compared above.
    cp932.mDecode(nullptr, 0, out);
    EXPECT_EQ(out.size(), 5u);
}

TEST(CodePage, EveryByteOfEverySinglePageGivesOneCharacter) {
    std::string all(256, 0);
    // Byte b stands at position b, so in a single-byte page the output can be indexed by byte
    // value, as the check of 'A' does.
    for (int b = 0; b < 256; ++b) all[size_t(b)] = char(b);
    for (size_t i = 0; i < CodePage_Count(); ++i) {
        CODEPAGE cp;
        ASSERT_TRUE(cp.mSet(CodePage_NameAt(i))) << CodePage_NameAt(i);
        std::u32string out;
        cp.mDecode(all.data(), all.size(), out);
        // Holds for multi-byte pages too: a sequence may give fewer characters than it has bytes,
        // but not more. An ASSERT, so a page that fails it ends the test before the text is
        // indexed.
        ASSERT_LE(out.size(), all.size()) << cp.mName();
        if (!cp.mIsMultiByte()) {
            EXPECT_EQ(out.size(), all.size()) << cp.mName();
            // ASCII letters are themselves in every one of them.
            EXPECT_EQ(out[size_t('A')], U'A') << cp.mName();
        }
    }
}

// Decoding on several threads at once (the block reader's workers) gives
// what one thread gives: the tables a page fills at first use (probing, the
// trail tables of double-byte pages) and the descriptors of the multi-byte
// ones are shared. Every lead byte of the double-byte pages is met here, so
// that the workers race to fill what the test before left empty.
TEST(CodePage, DecodesOnManyThreadsAtOnce) {
    std::string text;
    // Lead bytes 0x81 to 0xFE with four trail bytes each: 126 * 4 pairs of 3 bytes, 1512 bytes in
    // all. The 'a' after each pair keeps a byte left over from a refused pair from joining the
    // next lead byte.
    for (int lead = 0x81; lead < 0xFF; ++lead)
        for (int trail : {0x40, 0x80, 0xA1, 0xFE}) text += {char(lead), char(trail), 'a'};
    const char* pages[] = {"CP932", "CP936", "CP949", "CP950", "GB18030", "EUC-JP", "UTF-8", "CP1252"};
    std::vector<std::thread> threads;
    // Four results for each of the 8 pages, so 32 threads, and t % 8 picks the page. The vector
    // has its full size before a thread starts and each thread writes only its own element, so no
    // lock is needed and no element moves.
    std::vector<std::u32string> got(4 * std::size(pages));
    for (size_t t = 0; t < got.size(); ++t)
        threads.emplace_back([&, t] {
            // Each thread has its own CODEPAGE. What the threads share is only what lies behind
            // it, the tables and descriptors of the page.
            CODEPAGE page;
            // A page that this host cannot decode leaves the result empty. The single-threaded run
            // below then leaves its text empty as well, so the comparison still holds.
            if (page.mSet(pages[t % std::size(pages)])) page.mDecode(text.data(), text.size(), got[t]);
        });
    // All threads must have ended before the results are read, and a std::thread destroyed while
    // joinable would end the program.
    for (std::thread& t : threads) t.join();
    for (size_t t = 0; t < got.size(); ++t) {
        CODEPAGE page;
        std::u32string one;
        if (page.mSet(pages[t % std::size(pages)])) page.mDecode(text.data(), text.size(), one);
        // Compared as a bool, so a failure prints the page's name and not two long texts.
        EXPECT_TRUE(got[t] == one) << pages[t % std::size(pages)];
    }
}

TEST(CodePage, DefaultIsCp437) {
    CODEPAGE cp;
    EXPECT_STREQ(cp.mName(), "CP437");
    EXPECT_FALSE(cp.mIsMultiByte());
    EXPECT_EQ(Decode("CP437", "\xB3"), U"│");
}

TEST(CodePage, NamesUsersAndFilesGive) {
    // Case, blanks, hyphens and underscores make no difference, and a bare number is enough:
    // "iso8859_1", "8859-1", "88591" and the Windows number 28591 all give ISO-8859-1. GB2312
    // keeps its own name although it decodes the GBK extension too, while GBK itself becomes
    // CP936.
    struct {
        const char* given;
        const char* want;
    } cases[] = {
        {"UTF-8", "UTF-8"},
        {"utf8", "UTF-8"},
        {"65001", "UTF-8"},
        {"1252", "CP1252"},
        {"CP1252", "CP1252"},
        {"cp-1252", "CP1252"},
        {"ANSI 1252", "CP1252"},
        {"WINDOWS-1252", "CP1252"},
        {"windows-1252", "CP1252"},
        {"ISO-8859-1", "ISO-8859-1"},
        {"iso8859_1", "ISO-8859-1"},
        {"8859-1", "ISO-8859-1"},
        {"88591", "ISO-8859-1"},
        {"28591", "ISO-8859-1"},
        {"latin1", "ISO-8859-1"},
        {"ISO-8859-15", "ISO-8859-15"},
        {"885915", "ISO-8859-15"},
        {"GB2312", "GB2312"},
        {"GBK", "CP936"},
        {"936", "CP936"},
        {"CP866", "CP866"},
        {"OEM 866", "CP866"},
        {"437", "CP437"},
        {"IBM437", "CP437"},
        {"Shift_JIS", "CP932"},
        {"SJIS", "CP932"},
        {"Big5", "CP950"},
        {"EUC-KR", "CP949"},
        {"KOI8-R", "KOI8-R"},
        {" CP1251 ", "CP1251"},
        {"CP850", "CP850"},
        {"MS-DOS 850", "CP850"},
    };
    for (const auto& c : cases) {
        // A new object for each name, so no case can pass on the page that the case before it set.
        CODEPAGE cp;
        EXPECT_TRUE(cp.mSet(c.given)) << c.given;
        EXPECT_STREQ(cp.mName(), c.want) << c.given;
    }
}

TEST(CodePage, UnknownNameLeavesItUnchanged) {
    // Besides unknown names these are near misses: a prefix without its number ("CP", "ANSI"), a
    // standard without its part ("8859"), a good name with a word after it, and a number too large
    // for 32 bits.
    const char* bad[] = {"",
                         "   ",
                         "EBCDIC",
                         "UTF-16",
                         "CP99999",
                         "12345678901234",
                         "ISO-8859-99",
                         "ANSI",
                         "CP",
                         "8859",
                         "UTF-8 please",
                         "a name far too long to be the name of any code page at all"};
    CODEPAGE cp;
    // Not the default page, so a refused name that reset the object to CP437 would be noticed.
    ASSERT_TRUE(cp.mSet("CP1251"));
    for (const char* name : bad) {
        EXPECT_FALSE(cp.mSet(name)) << '"' << name << '"';
        EXPECT_STREQ(cp.mName(), "CP1251");
    }
    // Null is refused like an unknown name and leaves the page as it was too.
    EXPECT_FALSE(cp.mSet(nullptr));
    EXPECT_STREQ(cp.mName(), "CP1251");
}

TEST(CodePage, ChooserListsWhatDecodes) {
    ASSERT_GT(CodePage_Count(), 20u);
    // One flag for each page in the want list below, set once its name has been met at some index.
    bool have[4] = {};
    for (size_t i = 0; i < CodePage_Count(); ++i) {
        const char* name = CodePage_NameAt(i);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(CodePage_LabelAt(i), nullptr);
        // A label begins with its name, and the name is taken back.
        EXPECT_EQ(std::strncmp(CodePage_LabelAt(i), name, std::strlen(name)), 0) << CodePage_LabelAt(i);
        CODEPAGE cp;
        EXPECT_TRUE(cp.mSet(name));
        EXPECT_STREQ(cp.mName(), name);
        const char* want[] = {"CP437", "CP1252", "UTF-8", "CP932"};
        // The flags are only ever added to, so the four pages may stand anywhere in the list.
        for (int k = 0; k < 4; ++k) have[k] |= std::strcmp(name, want[k]) == 0;
    }
    for (bool h : have) EXPECT_TRUE(h);
    EXPECT_STREQ(CodePage_NameAt(0), "CP437");
    EXPECT_STREQ(CodePage_LabelAt(0), "CP437 (DOS US)");
    // The index just past the last entry gives null for both name and label, not a read outside
    // the table.
    EXPECT_EQ(CodePage_NameAt(CodePage_Count()), nullptr);
    EXPECT_EQ(CodePage_LabelAt(CodePage_Count()), nullptr);
}

TEST(CodePage, LanguageDriverIds) {
    // Several ids may stand for one page: 0x13 and 0x7B are both CP932, 0x26 and 0x65 both CP866.
    // Null means that the id names no page, which CodePage_ForTable takes as a reason to go on to
    // its next source. Id 0x00, an unmarked table, is one of these.
    struct {
        unsigned char id;
        const char* want;
    } cases[] = {
        {0x00, nullptr},  {0x01, "CP437"},  {0x02, "CP850"},  {0x03, "CP1252"},       {0x57, "CP1252"},
        {0x58, "CP1252"}, {0x64, "CP852"},  {0x65, "CP866"},  {0x26, "CP866"},        {0x66, "CP865"},
        {0x7A, "CP936"},  {0x7B, "CP932"},  {0x13, "CP932"},  {0x79, "CP949"},        {0x78, "CP950"},
        {0x7C, "CP874"},  {0x7D, "CP1255"}, {0x7E, "CP1256"}, {0xC8, "CP1250"},       {0xC9, "CP1251"},
        {0xCA, "CP1254"}, {0xCB, "CP1253"}, {0xCC, "CP1257"}, {0x6A, "CP737"},        {0x6B, "CP857"},
        {0x1C, "CP863"},  {0x24, "CP860"},  {0x67, "CP861"},  {0x96, "MAC-CYRILLIC"}, {0x42, nullptr},
        {0xFF, nullptr},  {0x04, nullptr},
    };
    for (const auto& c : cases) {
        const char* got = CodePage_FromDriver(c.id);
        if (!c.want) {
            EXPECT_EQ(got, nullptr) << int(c.id);
        } else {
            EXPECT_STREQ(got, c.want) << int(c.id);
        }
    }
    // Every name of the table is one a code page takes back as it is (where
    // this host can decode it at all).
    int taken = 0;
    for (int id = 1; id < 256; ++id) {
        const char* name = CodePage_FromDriver(static_cast<unsigned char>(id));
        CODEPAGE cp;
        // Passes over ids without a page and pages that this host cannot decode.
        if (!name || !cp.mSet(name)) continue;
        EXPECT_STREQ(cp.mName(), name);
        ++taken;
    }
    // Without this the loop above would pass even if it had skipped every id.
    EXPECT_GT(taken, 60);
}

TEST(CodePage, LanguageDriverNames) {
    // In these names the digits after "DB" give the page, so DB866RU0 is CP866, but only if that
    // page is known: DB999XX0 gives null. The DBWIN names carry no number and are told apart by
    // the letters that follow. Lower case and blanks at the end are accepted.
    struct {
        const char* name;
        const char* want;
    } cases[] = {
        {"DBWINUS0", "CP1252"},    {"DBWINWE0", "CP1252"}, {"DB437US0", "CP437"},
        {"DB866RU0", "CP866"},     {"DB850DE0", "CP850"},  {"db852po0", "CP852"},
        {"DBWINUS0   ", "CP1252"}, {"DB932JP0", "CP932"},  {"DB999XX0", nullptr},
        {"DBWINXX0", nullptr},     {"", nullptr},          {"ascii", nullptr},
    };
    for (const auto& c : cases) {
        const char* got = CodePage_FromDriverName(c.name);
        if (!c.want) {
            EXPECT_EQ(got, nullptr) << c.name;
        } else {
            EXPECT_STREQ(got, c.want) << c.name;
        }
    }
    EXPECT_EQ(CodePage_FromDriverName(nullptr), nullptr);
    // Header bytes 32-63 as they are: blank-padded, no terminator.
    std::string field = "DB866RU0";
    // Exactly 32 bytes, 8 of name and 24 blanks. Exact copies them without a terminator, so a
    // search for a NUL would run off the block and be caught.
    field.resize(32, ' ');
    auto p = Exact(field);
    EXPECT_STREQ(CodePage_FromDriverName(p.get()), "CP866");
}

TEST(CodePage, CpgTexts) {
    struct {
        const char* name;
        std::string text;
        const char* want;  // null: not taken
    } cases[] = {
        {"plain", "UTF-8", "UTF-8"},
        {"crlf", "UTF-8\r\n", "UTF-8"},
        {"byte order mark", "\xEF\xBB\xBFUTF-8\n", "UTF-8"},
        {"blanks", "  1252 \t\n", "CP1252"},
        {"ansi", "ANSI 1252", "CP1252"},
        {"cyrillic", "CP1251\r\n", "CP1251"},
        {"iso", "ISO-8859-1", "ISO-8859-1"},
        {"esri iso", "88591", "ISO-8859-1"},
        {"chinese", "GB2312", "GB2312"},
        {"windows number", "65001", "UTF-8"},
        {"first line only", "\n\r\nUTF-8\nCP1252\n", "UTF-8"},
        {"unknown", "Klingon", nullptr},
        {"empty", "", nullptr},
        {"only a byte order mark", "\xEF\xBB\xBF", nullptr},
        {"only blank lines", "\r\n\r\n", nullptr},
        {"nul inside", std::string("UTF\0-8", 6), nullptr},
        {"too long", std::string(100, 'A'), nullptr},
    };
    for (const auto& c : cases) {
        CODEPAGE cp;
        // None of the wanted pages is CP866, so the name checked below shows both that an accepted
        // text replaces the page and that a refused one leaves it alone.
        ASSERT_TRUE(cp.mSet("CP866"));
        auto p = Exact(c.text);
        // The length is passed along because the block has no terminator and a text may hold a
        // NUL, as the 6 bytes of "UTF\0-8" do.
        EXPECT_EQ(CodePage_ParseCpg(p.get(), c.text.size(), cp), c.want != nullptr) << c.name;
        EXPECT_STREQ(cp.mName(), c.want ? c.want : "CP866") << c.name;
    }
    CODEPAGE cp;
    EXPECT_FALSE(CodePage_ParseCpg(nullptr, 0, cp));
}

TEST(CodePage, LooksUtf8) {
    // True needs at least one whole multi-byte sequence and no invalid one. Plain ASCII gives
    // false, since it reads the same in many pages. A sequence cut off by the end of the bytes is
    // forgiven, because a sample may stop anywhere, but it does not count as evidence:
    // "ab\xE6\x9D" alone gives false.
    struct {
        const char* name;
        std::string bytes;
        bool want;
    } cases[] = {
        {"empty", "", false},
        {"ascii only", "plain text 123", false},
        {"two-byte letters",
         "\xC3\x86r\xC3\xB8sk\xC3\xB8"
         "bing",
         true},
        {"cjk", "\xE6\x9D\xB1\xE4\xBA\xAC", true},
        {"latin-1", "S\xE3o Paulo", false},
        {"cp437", "\x82t\x82", false},
        {"utf8 then latin-1", "\xC3\x86 S\xE3o", false},
        {"cut at the end of the sample", "\xC3\x86 ab\xE6\x9D", true},
        {"only a cut sequence", "ab\xE6\x9D", false},
        {"cut inside",
         "\xE6\x9D"
         "x\xC3\x86",
         false},
        {"overlong", "\xC0\x80", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"nul bytes are text", std::string("\xC3\x86\0\0", 4), true},
    };
    for (const auto& c : cases) {
        auto p = Exact(c.bytes);
        EXPECT_EQ(CodePage_LooksUtf8(p.get(), c.bytes.size()), c.want) << c.name;
    }
    EXPECT_FALSE(CodePage_LooksUtf8(nullptr, 0));
}

TEST(CodePage, SourceNames) {
    EXPECT_STREQ(CodePage_SourceName(CPSRC_DEFAULT), "default");
    EXPECT_STREQ(CodePage_SourceName(CPSRC_CHOSEN), "chosen");
    EXPECT_STREQ(CodePage_SourceName(CPSRC_CPG), ".cpg file");
    EXPECT_STREQ(CodePage_SourceName(CPSRC_DRIVER), "language driver");
    EXPECT_STREQ(CodePage_SourceName(CPSRC_GUESSED), "guessed");
}

// ---- the order of the sources, with files beside a table ----

class CodePageForTable : public ::testing::Test {
protected:
    // Each test has a directory named after it, so no .cpg file of one test is found by another.
    // It is removed first as well, in case an earlier run ended before TearDown.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Dir = std::filesystem::path(TAVO_TEST_TMP) / (std::string("codepage-") + info->name());
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }

    std::string Path(const std::string& name) const { return (m_Dir / name).string(); }
    void Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before For looks at it. Binary mode keeps "\r\n" as written.
        std::ofstream(Path(name), std::ios::binary) << text;
    }

    // The code page's name and where it came from, as "CP1252 language driver".
    std::string For(const std::string& table, unsigned char id, const char* driverName = nullptr,
                    const std::string& sample = "", const char* chosen = nullptr) const {
        CODEPAGE cp;
        cp.mSet("KOI8-R");  // what was there before is replaced
        // An empty table name is passed as a null path. The string that Path returns lives until
        // the whole statement ends, so its pointer is good during the call.
        const CPSOURCE src = CodePage_ForTable(table.empty() ? nullptr : Path(table).c_str(), id, driverName,
                                               sample.data(), sample.size(), chosen, cp);
        return std::string(cp.mName()) + " " + CodePage_SourceName(src);
    }

    std::filesystem::path m_Dir;
};

// Adds one source after another to the same table and sees which one wins. The order of the
// statements matters: once t.cpg is written it hides the language driver, so the checks of id and
// name must come before it.
TEST_F(CodePageForTable, ChosenThenCpgThenDriverThenGuess) {
    Write("t.dbf", "");
    EXPECT_EQ(For("t.dbf", 0x57), "CP1252 language driver");
    EXPECT_EQ(For("t.dbf", 0x00, "DB866RU0"), "CP866 language driver");
    // The id comes before the name.
    EXPECT_EQ(For("t.dbf", 0xC9, "DB866RU0"), "CP1251 language driver");
    Write("t.cpg", "UTF-8\r\n");
    EXPECT_EQ(For("t.dbf", 0x57), "UTF-8 .cpg file");
    // The choice wins over both the .cpg file and the id, which are still there and would give
    // UTF-8 and CP1252.
    EXPECT_EQ(For("t.dbf", 0x57, nullptr, "", "CP850"), "CP850 chosen");
    // An unknown choice decides nothing.
    EXPECT_EQ(For("t.dbf", 0x57, nullptr, "", "bogus"), "UTF-8 .cpg file");
    // Without a table name there is no .cpg to look for.
    EXPECT_EQ(For("", 0x57), "CP1252 language driver");
}

// With id 0, no driver name and no .cpg file only the sample is left. Bytes that look like UTF-8
// give UTF-8 and any other sample gives CP437, both as guessed. An empty sample gives CP437 as
// well, but as default, since there was nothing to judge by.
TEST_F(CodePageForTable, TheSampleDecidesLast) {
    Write("t.dbf", "");
    EXPECT_EQ(For("t.dbf", 0, nullptr,
                  "\xC3\x86r\xC3\xB8sk\xC3\xB8"
                  "bing"),
              "UTF-8 guessed");
    // 0xE3 would begin a three-byte sequence, but an 'o' follows, so this is not UTF-8.
    EXPECT_EQ(For("t.dbf", 0, nullptr, "S\xE3o Paulo"), "CP437 guessed");
    EXPECT_EQ(For("t.dbf", 0, nullptr, "plain"), "CP437 guessed");
    EXPECT_EQ(For("t.dbf", 0, nullptr, ""), "CP437 default");
    // Unknown ids and names are passed over.
    EXPECT_EQ(For("t.dbf", 0x42, "DBXXXX", "\xE6\x9D\xB1"), "UTF-8 guessed");
}

// Each .cpg file here must be passed over, so the answer comes from the id 0x65 every time. CP866
// is named by none of the files, which makes a wrongly taken one show.
TEST_F(CodePageForTable, CpgFilesThatAreNotTaken) {
    Write("unknown.dbf", "");
    Write("unknown.cpg", "Klingon\n");
    EXPECT_EQ(For("unknown.dbf", 0x65), "CP866 language driver");
    Write("big.dbf", "");
    // 1006 bytes, with a first line that would be accepted in a short file.
    Write("big.cpg", "UTF-8\n" + std::string(1000, ' '));
    EXPECT_EQ(For("big.dbf", 0x65), "CP866 language driver");
    Write("dir.dbf", "");
    // The name exists but is a directory, so finding the name is not enough to take it.
    std::filesystem::create_directories(m_Dir / "dir.cpg");
    EXPECT_EQ(For("dir.dbf", 0x65), "CP866 language driver");
    // A named pipe would hold an open or a read for ever: never opened.
    Write("fifo.dbf", "");
    // An ASSERT, because without the pipe the check below would pass without testing it.
    ASSERT_EQ(::mkfifo(Path("fifo.cpg").c_str(), 0600), 0);
    EXPECT_EQ(For("fifo.dbf", 0x65), "CP866 language driver");
    Write("empty.dbf", "");
    Write("empty.cpg", "");
    EXPECT_EQ(For("empty.dbf", 0x65), "CP866 language driver");
}

// Id 0 and no sample are used for the tables that have a .cpg file, so a file that was not found
// would show as "CP437 default".
TEST_F(CodePageForTable, CpgNamesBesideTheTable) {
    // Any case of the extension, any extension of the table, or none.
    Write("UP.DBF", "");
    Write("UP.CPG", "1251");
    EXPECT_EQ(For("UP.DBF", 0), "CP1251 .cpg file");
    Write("lower.DBF", "");
    Write("lower.cpg", "1250");
    EXPECT_EQ(For("lower.DBF", 0), "CP1250 .cpg file");
    Write("noext", "");
    Write("noext.cpg", "OEM 866");
    EXPECT_EQ(For("noext", 0), "CP866 .cpg file");
    // The dot here belongs to the directory. Only a dot after the last slash may count as the
    // start of an extension; otherwise the search would be for "a.cpg" and not "a.b/plain.cpg".
    std::filesystem::create_directories(m_Dir / "a.b");
    Write("a.b/plain", "");
    Write("a.b/plain.cpg", "UTF-8");
    EXPECT_EQ(For("a.b/plain", 0), "UTF-8 .cpg file");
    // A .cpg of another table is not this one's.
    Write("other.dbf", "");
    EXPECT_EQ(For("other.dbf", 0x57), "CP1252 language driver");
}

// The public corpus: GIS tables marked 0x57 (CP1252) or unmarked, whose
// latin-1 letters an independent reader found; every field decodes to them.
TEST(CodePage, CorpusTablesDecodeAsTheirReaderFound) {
    TAVO_NEED_CORPUS("real");
    namespace fs = std::filesystem;
    // Counts the tables whose fields were compared, so that the test cannot pass on a directory
    // where none was.
    int tables = 0;
    for (const auto& e : fs::directory_iterator(tavo_test::CorpusPath("real"))) {
        if (e.path().extension() != ".dbf") continue;
        SCOPED_TRACE(e.path().string());
        fs::path expectPath = e.path();
        // The expectations lie beside the table: x.dbf has x.expect.json.
        expectPath.replace_extension(".expect.json");
        tavo_test::Json want;
        std::string why;
        ASSERT_TRUE(tavo_test::Json::parseFile(expectPath.string(), &want, &why)) << why;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Bytes 8, 9 and 29 are read next, all within the 32 bytes of the fixed part of a DBF
        // header.
        ASSERT_GE(file.size(), 32u);
        const unsigned char driver = static_cast<unsigned char>(file[29]);
        // The header length, 16 bits with the low byte first: E1 01 is 0xE1 + 0x01 * 256 = 481.
        // The casts keep a byte above 0x7F from being sign-extended, which would set all the
        // higher bits.
        const size_t hdrLen =
            size_t(static_cast<unsigned char>(file[8])) | size_t(static_cast<unsigned char>(file[9])) << 8;
        // substr throws if it starts past the end of the string, so a header length larger than
        // the file is cut to the file's size and leaves no records.
        const std::string records = file.substr(std::min(hdrLen, file.size()));

        CODEPAGE cp;
        const CPSOURCE src = CodePage_ForTable(e.path().c_str(), driver, nullptr, records.data(),
                                               std::min<size_t>(records.size(), 65536), nullptr, cp);
        if (driver == 0x57) {
            EXPECT_EQ(src, CPSRC_DRIVER);
            EXPECT_STREQ(cp.mName(), "CP1252");
        } else {
            ASSERT_EQ(driver, 0);
            EXPECT_EQ(src, CPSRC_GUESSED);
            EXPECT_STREQ(cp.mName(), "CP437");
        }
        // Tables that the reader could not open have no rows to compare, but their code page has
        // been checked above all the same.
        if (!want["open"].boolean()) continue;
        ++tables;
        const size_t recLen = size_t(want["record_length"].integer());
        const tavo_test::Json& fields = want["fields"];
        const tavo_test::Json& rows = want["rows"];
        const tavo_test::Json& live = want["live"];
        for (size_t i = 0; i < rows.size(); ++i) {
            // Row i of the expectations is record live[i] of the file, and the two numbers part as
            // soon as a record is left out: with live = 0, 2 and a record length of 50, row 1
            // begins at byte 100.
            const size_t rec = size_t(live[i].integer()) * recLen;
            for (size_t f = 0; f < fields.size(); ++f) {
                std::string text;
                ASSERT_TRUE(rows[i][f].latin1(&text));
                // The field's offset counts from the first byte of the record, the deletion flag
                // included.
                const size_t at = rec + size_t(fields[f][4].integer());
                const size_t width = size_t(fields[f][2].integer());
                // Must stop the test, not just report: the decode below would otherwise read past
                // the end of the records.
                ASSERT_LE(at + width, records.size());
                std::u32string got, expected;
                cp.mDecode(records.data() + at, width, got);
                // The value of a latin-1 byte is its code point, so 0xE3 becomes U+00E3. Without
                // the cast a signed char would turn it into a huge number.
                for (char c : text) expected += char32_t(static_cast<unsigned char>(c));
                ASSERT_EQ(Show(got), Show(expected)) << "row " << i << " field " << f;
            }
        }
    }
    EXPECT_GT(tables, 0);
}

// Tables and .cpg files written by an independent writer (GDAL's ogr2ogr,
// see tests/data/codepage/README.md), in every way it marks a code page.
TEST(CodePage, GdalTablesShowAsWritten) {
    // The same few texts in different pages, marked by a .cpg file, by the language driver id or
    // not at all, so source and page are checked together with the characters.
    struct {
        const char* table;
        const char* page;
        CPSOURCE source;
        const char32_t* fields[4];  // NAME, CITY of record 1, then of record 2
    } cases[] = {
        {"cjk_utf8", "UTF-8", CPSRC_CPG, {U"東京", U"日本", U"北京", U"中国"}},
        {"cjk_utf8_nocpg", "UTF-8", CPSRC_GUESSED, {U"東京", U"日本", U"北京", U"中国"}},
        {"cjk_cp932", "CP932", CPSRC_CPG, {U"東京", U"日本", U"北京", U"中国"}},
        {"west_cp1252", "CP1252", CPSRC_CPG, {U"São Paulo", U"Brasil", U"München", U"Deutschland"}},
        {"west_iso88591", "ISO-8859-1", CPSRC_CPG, {U"São Paulo", U"Brasil", U"München", U"Deutschland"}},
        {"west_default", "CP1252", CPSRC_DRIVER, {U"São Paulo", U"Brasil", U"München", U"Deutschland"}},
        {"cyr_cp1251", "CP1251", CPSRC_CPG, {U"Москва", U"Россия", U"Київ", U"Україна"}},
        {"cyr_cp866", "CP866", CPSRC_CPG, {U"Москва", U"Россия", U"Київ", U"Україна"}},
        {"cyr_ldid201", "CP1251", CPSRC_DRIVER, {U"Москва", U"Россия", U"Київ", U"Україна"}},
        {"cyr_ldid101", "CP866", CPSRC_DRIVER, {U"Москва", U"Россия", U"Київ", U"Україна"}},
    };
    // The header is 32 bytes, two field descriptors of 32 and one end byte: 97. A record is the
    // deletion flag and two fields of 80: 161.
    constexpr size_t kHeader = 97, kRecord = 161, kWidth = 80;  // two C fields of 80
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const std::string path = std::string(TAVO_SOURCE_DIR) + "/tests/data/codepage/" + c.table + ".dbf";
        std::ifstream in(path, std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Both records must be there, 97 + 2 * 161 = 419 bytes, before their fields are addressed.
        ASSERT_GE(file.size(), kHeader + 2 * kRecord);
        const std::string records = file.substr(kHeader, 2 * kRecord);
        CODEPAGE cp;
        EXPECT_EQ(CodePage_ForTable(path.c_str(), static_cast<unsigned char>(file[29]), nullptr,
                                    records.data(), records.size(), nullptr, cp),
                  c.source);
        EXPECT_STREQ(cp.mName(), c.page);
        for (size_t f = 0; f < 4; ++f) {
            std::u32string got;
            // f / 2 picks the record and f % 2 the field, with 1 added for the deletion flag. For
            // f = 3, CITY of the second record, that is 161 + 1 + 80 = 242.
            cp.mDecode(records.data() + (f / 2) * kRecord + 1 + (f % 2) * kWidth, kWidth, got);
            // A field of blanks only is handled too: find_last_not_of gives npos, adding 1 wraps
            // it to 0, and the whole text is erased.
            got.erase(got.find_last_not_of(U' ') + 1);  // the blanks that pad the field
            EXPECT_EQ(Show(got), Show(c.fields[f])) << "field " << f;
        }
    }
}

}  // namespace
