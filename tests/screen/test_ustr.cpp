// Unicode text in the screen's cells: sWriteUStr with wide characters at
// the edges of the clip and of the cell limit, emoji, combining marks,
// control characters, unprintable ones; the halves of a wide character kept
// together by every writer and by saved areas; and the cell widths the
// layers above align columns with.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "screen/colour_roles.h"
#include "screen/cp437.h"
#include "screen/uchar.h"
#include "screen/uiscrn.h"
#include "support/screen_probe.h"

namespace {

// A 20 x 3 screen of dots with the view of columns 2-11 of row 1 current.
void dottedScreen() {
    UISCRN::sHeadless(20, 3);
    UISCRN::sWriteChar(0, 1, '.', UICLR_BACKGROUND, 20);
    UISCRN::sSetForArea(POINT(2, 1), RECT(0, 0, 9, 0), POINT(10, 1));
}

// Every wide character's two halves are together on row y.
::testing::AssertionResult halvesTogether(int y) {
    for (int x = 0; x < UISCRN::s_Wid; ++x) {
        const SCELL c = UISCRN::sCellAt(x, y);
        const bool head = (c.flags & UISCRN_CELL_WIDE) != 0;
        const bool tailNext = x + 1 < UISCRN::s_Wid && UISCRN::sCellAt(x + 1, y).ch == UISCRN_WIDE_TAIL;
        const bool tailHere = c.ch == UISCRN_WIDE_TAIL;
        const bool headBefore = x > 0 && (UISCRN::sCellAt(x - 1, y).flags & UISCRN_CELL_WIDE);
        if (head != tailNext || tailHere != headBefore)
            return ::testing::AssertionFailure()
                   << "a lone half at column " << x << ": |" << tavo_test::ScreenRow(y) << "|";
    }
    return ::testing::AssertionSuccess();
}

TEST(UStr, TextInCells) {
    struct Case {
        const char* name;
        std::u32string text;
        short x, maxCells;
        int cells;        // the answer
        std::string row;  // row 1 of the screen afterwards
    } cases[] = {
        {"ASCII", U"abc", 0, -1, 3, "..abc..............."},
        {"Latin-1", U"S\u00E3o", 0, -1, 3, "..São..............."},
        {"Cyrillic", U"Москва", 0, -1, 6, "..Москва............"},
        {"CJK wide", U"日本語", 0, -1, 6, "..日本語............"},
        {"CJK cut by the clip's right edge", U"日本語", 5, -1, 6, ".......日本 ........"},
        {"CJK cut by the clip's left edge", U"日本語", -1, -1, 6, ".. 本語............."},
        {"CJK cut by maxCells", U"日本語", 0, 5, 5, "..日本 ............."},
        {"CJK exactly at maxCells", U"日本語", 0, 4, 4, "..日本.............."},
        {"emoji", U"a\U0001F600b", 0, -1, 4, "..a😀b.............."},
        {"combining mark", U"e\u0301x", 0, -1, 2, "..e\u0301x................"},
        {"two marks and a third dropped", U"a\u0301\u0323\u0308b", 0, -1, 2,
         "..a\u0301\u0323b................"},
        {"combining mark first", U"\u0301a", 0, -1, 2, ".. \u0301a................"},
        {"controls as code page 437 glyphs", U"\x01\x1F\x7F\u0085\u009F", 0, -1, 5, "..☺▼⌂àƒ............."},
        {"NUL as a blank", std::u32string(1, U'\0') + U"z", 0, -1, 2, ".. z................"},
        {"unassigned and unprintable", std::u32string{U'a', 0x0378, 0xD800, 0x110000, U'b'}, 0, -1, 5,
         "..a���b............."},
        {"zero-width joiner and direction mark left out", U"a\u200D\u200Fb", 0, -1, 2,
         "..ab................"},
        {"narrow cut by maxCells", U"abcdef", 0, 3, 3, "..abc..............."},
        {"narrow cut by the clip", U"abcd", 8, -1, 4, "..........ab........"},
        {"nothing for maxCells 0", U"abc", 0, 0, 0, "...................."},
        {"wholly left of the clip", U"日本", -6, -1, 4, "...................."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dottedScreen();
        const int cells =
            UISCRN::sWriteUStr(c.x, 0, c.text.data(), c.text.size(), UICLR_BACKGROUND, c.maxCells);
        EXPECT_EQ(cells, c.cells);
        if (c.maxCells < 0) {
            EXPECT_EQ(Scr_TextCells(c.text.data(), c.text.size()), c.cells);
        }
        EXPECT_EQ(tavo_test::ScreenRow(1), c.row);
        EXPECT_TRUE(halvesTogether(1));
        // Rows above and below are untouched.
        EXPECT_EQ(tavo_test::ScreenRow(0), std::string(20, ' '));
        EXPECT_EQ(tavo_test::ScreenRow(2), std::string(20, ' '));
    }
}

// Whatever writes over one half of a wide character turns the other half
// into a blank in its own colour, so the terminal is never sent half a
// character.
TEST(UStr, WideHalvesStayTogether) {
    struct Case {
        const char* name;
        void (*write)();
        std::string row;
    } cases[] = {
        {"a character over the right half", [] { UISCRN::sWriteChar(1, 0, 'x', UICLR_MENU, 1); },
         ".. x本.............."},
        {"a character over the left half", [] { UISCRN::sWriteStr(2, 0, "y", UICLR_MENU); },
         "..日y .............."},
        {"a wide character shifted by one", [] { UISCRN::sWriteUStr(1, 0, U"語", 1, UICLR_MENU); },
         ".. 語 .............."},
        {"a fill of the view", [] { UISCRN::sFill(UICLR_MENU); }, "..          ........"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dottedScreen();
        UISCRN::sWriteUStr(0, 0, U"日本", 2, UICLR_BACKGROUND);
        c.write();
        EXPECT_EQ(tavo_test::ScreenRow(1), c.row);
        EXPECT_TRUE(halvesTogether(1));
    }
    // The blank keeps the colour the half had.
    dottedScreen();
    UISCRN::sWriteUStr(0, 0, U"日", 1, UICLR_BACKGROUND);
    UISCRN::sWriteChar(1, 0, 'x', UICLR_MENU, 1);
    EXPECT_EQ(UISCRN::sCellAt(2, 1).attr, UISCRN::sAttr(UICLR_BACKGROUND));
    EXPECT_EQ(UISCRN::sCellAt(3, 1).attr, UISCRN::sAttr(UICLR_MENU));
}

// A saved area whose edge cuts a wide character: put back where the
// character has gone, the half left over is a blank.
TEST(UStr, SavedAreaMendsWideCharactersAtItsEdges) {
    dottedScreen();
    UISCRN::sWriteUStr(0, 0, U"日本語", 3, UICLR_BACKGROUND);
    unsigned char* saved = UISCRN::sStashBuf(RECT(3, 1, 6, 1));  // right half of 日 .. left half of 語
    ASSERT_NE(saved, nullptr);
    UISCRN::sSetForArea(POINT(0, 0), RECT(0, 0, 19, 2), POINT(20, 3));
    UISCRN::sWriteChar(0, 1, '-', UICLR_BACKGROUND, 20);
    UISCRN::sRestoreBuf(saved);
    EXPECT_EQ(tavo_test::ScreenRow(1), "--- 本 -------------");
    EXPECT_TRUE(halvesTogether(1));
    // Put back over what it was saved from: whole again.
    dottedScreen();
    UISCRN::sWriteUStr(0, 0, U"日本語", 3, UICLR_BACKGROUND);
    saved = UISCRN::sStashBuf(RECT(3, 1, 6, 1));
    UISCRN::sRestoreBuf(saved);
    EXPECT_EQ(tavo_test::ScreenRow(1), "..日本語............");
}

TEST(UStr, CellWidthsAndUtf8) {
    struct Case {
        char32_t c;
        int kind;
        char32_t cell;
    } cases[] = {
        {U'a', SCR_CHAR_NARROW, U'a'},     {0x00E9, SCR_CHAR_NARROW, 0x00E9},
        {0x65E5, SCR_CHAR_WIDE, 0x65E5},   {0x1F600, SCR_CHAR_WIDE, 0x1F600},
        {0x0301, SCR_CHAR_MARK, 0x0301},   {0xFE0F, SCR_CHAR_DROP, 0xFE0F},
        {0x200B, SCR_CHAR_DROP, 0x200B},   {0x0007, SCR_CHAR_NARROW, 0x2022},
        {0x009B, SCR_CHAR_NARROW, 0x00A2}, {0x0378, SCR_CHAR_NARROW, 0xFFFD},
        {0xFF21, SCR_CHAR_WIDE, 0xFF21},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Scr_CharKind(c.c), c.kind) << std::hex << unsigned(c.c);
        EXPECT_EQ(Scr_CellChar(c.c), c.cell) << std::hex << unsigned(c.c);
    }
    // UTF-8 both ways, with the bytes that start no valid sequence.
    const std::string text = "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\xC0\xAF\xED\xA0\x80\xE6\x97";
    std::u32string got;
    for (size_t at = 0, used = 0; at < text.size(); at += used)
        got += Scr_Utf8Decode(text.data() + at, text.size() - at, &used);
    EXPECT_EQ(got, (std::u32string{U'a', 0xE9, 0x65E5, 0x1F600, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
                                   0xFFFD, 0xFFFD}));
    std::string back;
    char buf[4];
    for (char32_t c : std::u32string{U'a', 0xE9, 0x65E5, 0x1F600, 0xD800})
        back.append(buf, static_cast<size_t>(Scr_Utf8Encode(c, buf)));
    EXPECT_EQ(back, "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

}  // namespace

// Printouts lay out text on several threads at once: the kinds, cell
// characters and code page 437 stand-ins that are worked out at first use
// come out the same as on one thread, whichever thread asks first.
TEST(UStr, KindsAndStandInsOnManyThreadsAtOnce) {
    struct SEEN {
        std::vector<int> kinds;
        std::vector<char32_t> cells;
        std::vector<unsigned char> bytes;
    };
    auto look = [](SEEN& s) {
        for (char32_t c = 0; c < 0x10000; c += 7) {
            s.kinds.push_back(Scr_CharKind(c));
            s.cells.push_back(Scr_CellChar(c));
            s.bytes.push_back(Cp437_FromGlyph(c));
        }
    };
    std::vector<SEEN> seen(6);
    std::vector<std::thread> threads;
    for (SEEN& s : seen) threads.emplace_back([&look, &s] { look(s); });
    for (std::thread& t : threads) t.join();
    SEEN one;
    look(one);
    for (const SEEN& s : seen) {
        EXPECT_TRUE(s.kinds == one.kinds);
        EXPECT_TRUE(s.cells == one.cells);
        EXPECT_TRUE(s.bytes == one.bytes);
    }
}
