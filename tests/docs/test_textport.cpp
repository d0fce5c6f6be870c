// The one-line print buffer port: clipping at both ends, the accepted row,
// and a port without a buffer.
#include <gtest/gtest.h>

#include <string>

#include "base/errbox.h"
#include "base/memory.h"
#include "docs/textport.h"
#include "screen/colour_roles.h"

namespace {

// Exercises the line buffer by writing strings, repeated characters and Unicode text into small
// buffers, then comparing the whole line with the expected one. Two views are compared: Buf takes
// the raw bytes by length, so a stray zero inside the line would show up, and Text takes what
// mText gives for printing. The column origin is set on the buffer before a write, and the write
// lands at x minus that origin. The last test makes the allocation fail and counts the error
// reports through a hook.
std::string Buf(const TP_LINBUF& lb) { return std::string(lb.m_pszBuf, static_cast<size_t>(lb.m_BufLen)); }

TEST(LinBuf, InitClearsToBlanksWithATerminator) {
    TP_LINBUF lb(79);
    ASSERT_NE(lb.m_pszBuf, nullptr);
    EXPECT_EQ(lb.m_BufLen, 79);
    EXPECT_EQ(Buf(lb), std::string(79, ' '));
    // The length excludes the terminator, which sits at index 79, just after the last column.
    EXPECT_EQ(lb.m_pszBuf[79], '\0');
    EXPECT_EQ(lb.m_Extent.b.x, 79);
    EXPECT_EQ(lb.m_Extent.b.y, 30000);

    TP_LINBUF none;
    EXPECT_EQ(none.m_pszBuf, nullptr);
    EXPECT_EQ(none.m_BufLen, 0);
    EXPECT_EQ(none.mInit(0), 1);
    EXPECT_EQ(none.m_pszBuf, nullptr);
}

// Only as many characters as expectHead holds are compared, so its trailing blank checks the
// column after the text.
struct StrCase {
    const char* what;
    int32_t origin, x, y;
    const char* str;
    std::string expectHead;  // the buffer's first characters afterwards
};

TEST(LinBuf, WriteStrClipsAndKeepsTheBlanks) {
    // In the first case the string starts at column 70 - 79 = -9, so "abcdefghi" is dropped and
    // "jklmnopqrst" lands at column 0.
    const StrCase cases[] = {
        // A string that starts left of the buffer keeps only its tail.
        {"tail after the origin", 79, 70, 0, "abcdefghijklmnopqrst", "jklmnopqrst "},
        {"two letters in place", 0, 5, 0, "ab", "     ab "},
        {"other row ignored", 0, 0, 1, "xyz", "   "},
        {"shorter than the cut-off part", 10, 0, 0, "abc", "    "},
        {"null string", 0, 0, 0, nullptr, "    "},
        {"starts past the end", 0, 79, 0, "abc", "    "},
    };
    for (const StrCase& c : cases) {
        TP_LINBUF lb(79);
        lb.m_XOrigin = c.origin;
        lb.vWriteStr(c.x, c.y, c.str, UICLR_TABLE_ROWS);
        EXPECT_EQ(Buf(lb).substr(0, c.expectHead.size()), c.expectHead) << c.what;
        EXPECT_EQ(std::string(lb.m_pszBuf).size(), 79u) << c.what << ": no zero before the end";
    }
}

TEST(LinBuf, WriteStrStopsAtTheLastColumn) {
    TP_LINBUF lb(5);
    // Columns 3 and 4 take "ab"; the other four letters must not reach the terminator at index 5.
    lb.vWriteStr(3, 0, "abcdef", UICLR_TABLE_ROWS);
    EXPECT_EQ(Buf(lb), "   ab");
    EXPECT_EQ(lb.m_pszBuf[5], '\0');
}

TEST(LinBuf, WriteCharClipsTheCount) {
    // With origin 158 and count 80, cutting 158 columns on the left leaves -78, which must write
    // nothing. With origin 5 and count 8, three characters remain.
    struct {
        const char* what;
        int32_t origin, x, count;
        std::string expect;
    } cases[] = {
        {"count becomes negative", 158, 0, 80, "          "},
        {"cut on the left", 5, 0, 8, "xxx       "},
        {"cut on the right", 0, 7, 10, "       xxx"},
        {"zero count", 0, 0, 0, "          "},
        {"negative count", 0, 2, -3, "          "},
        {"far right of a wide document", 0, 2000000000, 5, "          "},
    };
    for (const auto& c : cases) {
        TP_LINBUF lb(10);
        lb.m_XOrigin = c.origin;
        lb.vWriteChar(c.x, 0, 'x', UICLR_TABLE_HEADER, c.count);
        EXPECT_EQ(Buf(lb), c.expect) << c.what;
    }
}

std::string Text(const TP_LINBUF& lb) {
    std::string t;
    lb.mText(t);
    return t;
}

// Unicode text in the line: the printed text lines up column by column as
// the screen does, the buffer keeps a stand-in per column.
TEST(LinBuf, UnicodeTextByColumns) {
    // A wide character takes two columns, '?' and a blank in the buffer, and is dropped whole if
    // either half falls outside. With maxCells 3 the second one would need columns 2 and 3, so
    // only the first is kept.
    struct {
        const char* what;
        int32_t origin, x, maxCells;
        std::u32string text;
        std::string printed, buffer;
    } cases[] = {
        {"ASCII", 0, 0, -1, U"abc", "abc       ", "abc       "},
        {"Cyrillic", 0, 0, -1, U"Мир", "Мир       ", "???       "},
        {"wide", 0, 1, -1, U"日本", " 日本     ", " ? ?      "},
        {"wide cut by the right end", 0, 9, -1, U"日", "          ", "          "},
        {"wide cut by the origin", 1, 0, -1, U"日本", " 本       ", " ?        "},
        {"wide cut by maxCells", 0, 0, 3, U"日本", "日        ", "?         "},
        {"combining mark", 0, 0, -1, U"e\u0301x", "e\u0301x        ", "ex        "},
        {"control as its glyph", 0, 0, -1, U"\x01\u00e9", "☺é        ", "\x01\x82        "},
        {"other row", 0, 0, -1, U"日", "          ", "          "},
    };
    for (const auto& c : cases) {
        TP_LINBUF lb(10);
        lb.m_XOrigin = c.origin;
        // The row is chosen by the label, so renaming "other row" would turn that case into a
        // write on row 0.
        lb.vWriteUStr(c.x, std::string(c.what) == "other row" ? 1 : 0, c.text.data(), c.text.size(),
                      UICLR_TABLE_ROWS, c.maxCells);
        EXPECT_EQ(Text(lb), c.printed) << c.what;
        EXPECT_EQ(Buf(lb), c.buffer) << c.what;
    }
}

TEST(LinBuf, BytesAndUnicodeShareTheLine) {
    TP_LINBUF lb(10);
    lb.vWriteStr(0, 0, "\xC9\xCD", UICLR_TABLE_ROWS);
    const std::u32string cjk = U"日本語";
    lb.vWriteUStr(2, 0, cjk.data(), cjk.size(), UICLR_TABLE_ROWS, -1);
    EXPECT_EQ(Text(lb), "╔═日本語  ");
    // A byte over either half of a wide character leaves a blank in the
    // other half.
    lb.vWriteStr(3, 0, "x", UICLR_TABLE_ROWS);
    // The wide characters start at columns 2, 4 and 6: 'x' on column 3 blanks column 2, and '-' on
    // column 6 blanks column 7.
    lb.vWriteChar(6, 0, '-', UICLR_TABLE_ROWS, 1);
    EXPECT_EQ(Text(lb), "╔═ x本-   ");
    EXPECT_EQ(Buf(lb), "\xC9\xCD x? -   ");
    // Cleared, the line is bytes again: printed as they are.
    lb.mClear();
    lb.vWriteStr(0, 0, "\xC9", UICLR_TABLE_ROWS);
    EXPECT_EQ(Text(lb), "\xC9         ");
}

// The hook is a plain function without a context argument, so its count lives in a global that the
// test resets.
int g_reports = 0;
int CountReports(int, const char*, const char*, const char*) {
    ++g_reports;
    return 0;
}

TEST(LinBuf, WithoutBufferReportsAndWritesNothing) {
    P_ERRBOXFN old = P_SetErrBoxHook(CountReports);
    g_reports = 0;
    P_TestFailAllocAfter(0, 1);
    TP_LINBUF lb(79);
    // Reset straight after the constructor, so that the strings built below can allocate normally.
    P_TestAllocReset();
    EXPECT_EQ(lb.m_pszBuf, nullptr);
    lb.vWriteStr(0, 0, "abc", UICLR_TABLE_ROWS);
    lb.vWriteChar(0, 0, 'x', UICLR_TABLE_ROWS, 3);
    const std::u32string u = U"abc";
    lb.vWriteUStr(0, 0, u.data(), u.size(), UICLR_TABLE_ROWS, -1);
    lb.mClear();
    EXPECT_EQ(Text(lb), "");
    // The hook was set before the constructor, so this total covers construction, the three
    // writes, the clear and Text together.
    EXPECT_EQ(g_reports, 3);
    P_SetErrBoxHook(old);
}

}  // namespace
