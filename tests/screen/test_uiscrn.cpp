// Drawing into the headless screen: clipping, palettes, hot keys, frames,
// titles, saved areas and video modes, checked cell by cell.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <cstdio>

#include "base/errbox.h"
#include "base/memory.h"
#include "screen/uiscrn.h"

namespace {

unsigned char ch(int x, int y) { return static_cast<unsigned char>(UISCRN::sCell(x, y) & 0xFF); }
unsigned char at(int x, int y) { return static_cast<unsigned char>(UISCRN::sCell(x, y) >> 8); }

std::string row(int x, int y, int n) {
    char buf[300];
    UISCRN::sRowText(x, y, n, buf);
    return buf;
}

// The view with half-open bounds r in screen coordinates becomes current.
void setView(int ax, int ay, int bx, int by) {
    UISCRN::sSetForArea(POINT(ax, ay), RECT(0, 0, bx - ax - 1, by - ay - 1), POINT(bx - ax, by - ay));
}

class Screen : public ::testing::Test {
protected:
    void SetUp() override { UISCRN::sHeadless(80, 25); }
};

TEST_F(Screen, HeadlessStartsBlankAndWhole) {
    EXPECT_EQ(UISCRN::s_Wid, 80);
    EXPECT_EQ(UISCRN::s_Hgt, 25);
    EXPECT_EQ(UISCRN::s_Mode, UISCRN_MODE_CO80);
    EXPECT_EQ(UISCRN::s_Palette, UISCRN_PAL_COLOR);
    EXPECT_EQ(UISCRN::sCell(79, 24), 0x0720);
    EXPECT_EQ(UISCRN::rectClip, RECT(0, 0, 79, 24));
    EXPECT_EQ(UISCRN::sQryCursorType(), UISCRN_CURSOR_HIDDEN);
    UISCRN::sHeadless(132, 60);
    EXPECT_EQ(UISCRN::s_Mode, UISCRN_MODE_TALL | UISCRN_MODE_CO80);
}

TEST_F(Screen, ClippingAtTheEdges) {
    // A view at column -3 loses its first three columns.
    setView(-3, 2, 7, 4);
    EXPECT_EQ(UISCRN::rectClip, RECT(0, 2, 6, 3));
    UISCRN::sWriteStr(0, 0, "abcdefghij", UICLR_BACKGROUND);
    EXPECT_EQ(row(0, 2, 8), "defghij ");
    // Past the right edge: cut at column 79, nothing wraps into the next row.
    setView(75, 5, 90, 7);
    UISCRN::sWriteChar(0, 0, 'x', UICLR_BACKGROUND, 15);
    EXPECT_EQ(row(74, 5, 6), " xxxxx");
    EXPECT_EQ(ch(0, 6), ' ');
    // Rows outside the clip rectangle and zero or negative counts write nothing.
    UISCRN::sWriteChar(0, 2, 'y', UICLR_BACKGROUND, 3);
    UISCRN::sWriteChar(0, -1, 'y', UICLR_BACKGROUND, 3);
    setView(0, 10, 80, 11);
    UISCRN::sWriteChar(0, 0, 'z', UICLR_BACKGROUND, 0);
    UISCRN::sWriteChar(0, 0, 'z', UICLR_BACKGROUND, -4);
    UISCRN::sWriteStr(0, 0, nullptr, UICLR_BACKGROUND);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 80; ++x) EXPECT_NE(ch(x, y), 'y');
    EXPECT_EQ(row(0, 10, 3), "   ");
}

TEST_F(Screen, ColourIndexBecomesThePaletteAttribute) {
    struct {
        unsigned short palette;
        unsigned char index, attr;
    } cases[] = {{UISCRN_PAL_COLOR, 1, 0x71},      {UISCRN_PAL_COLOR, 10, 0x1E},
                 {UISCRN_PAL_COLOR, 35, 0x1C},     {UISCRN_PAL_SUBDUED, 13, 0x30},
                 {UISCRN_PAL_BLACKWHITE, 4, 0x7F}, {UISCRN_PAL_MONO, 2, 0x07},
                 {UISCRN_PAL_MONO, 5, 0x70},       {UISCRN_PAL_MONO, 35, 0x0F}};
    for (const auto& c : cases) {
        UISCRN::s_Palette = c.palette;
        UISCRN::sWriteChar(3, 3, 'q', c.index, 1);
        EXPECT_EQ(UISCRN::sCell(3, 3), 'q' | c.attr << 8) << c.palette << "/" << int(c.index);
    }
    EXPECT_EQ(_cpColor[MAXCOLOR], 0);
    EXPECT_EQ(_cpMonochrome[MAXCOLOR], 0);
}

TEST_F(Screen, HotKeysTakeTheNextIndex) {
    setView(10, 1, 30, 2);
    UISCRN::sWriteCStr(0, 0, "~O~pen", UICLR_MENU);
    EXPECT_EQ(row(10, 1, 5), "Open ");
    EXPECT_EQ(at(10, 1), UISCRN::sAttr(UICLR_MENU + 1));
    EXPECT_EQ(at(11, 1), UISCRN::sAttr(UICLR_MENU));
    EXPECT_EQ(at(13, 1), UISCRN::sAttr(UICLR_MENU));
    EXPECT_EQ(cstrlen("~O~pen"), 4);
    EXPECT_EQ(cstrlen("E~x~it"), 4);
    EXPECT_EQ(cstrlen(""), 0);
}

TEST_F(Screen, FillCoversTheViewOnly) {
    setView(5, 5, 8, 7);
    UISCRN::sFill(UICLR_WINDOW_ACTIVE);
    EXPECT_EQ(UISCRN::sCell(5, 5), 0x1F20);
    EXPECT_EQ(UISCRN::sCell(7, 6), 0x1F20);
    EXPECT_EQ(UISCRN::sCell(8, 6), 0x0720);
    EXPECT_EQ(UISCRN::sCell(5, 7), 0x0720);
}

TEST_F(Screen, FramesInEachStyle) {
    setView(0, 0, 4, 3);
    UISCRN::sWriteChar(1, 1, 'i', UICLR_BACKGROUND, 2);  // the interior stays as it is
    UISCRN::sWriteFrame(UICLR_WINDOW_ACTIVE, 2);
    const unsigned char want[3][4] = {
        {0xC9, 0xCD, 0xCD, 0xBB}, {0xBA, 'i', 'i', 0xBA}, {0xC8, 0xCD, 0xCD, 0xBC}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(ch(x, y), want[y][x]) << x << "," << y;
    EXPECT_EQ(at(0, 0), 0x1F);
    // Style 1: double top only; styles above 2 count as 2.
    setView(10, 0, 13, 2);
    UISCRN::sWriteFrame(UICLR_WINDOW_PASSIVE, 1);
    EXPECT_EQ(ch(10, 0), 0xD5);
    EXPECT_EQ(ch(11, 0), 0xCD);
    EXPECT_EQ(ch(10, 1), 0xC0);
    setView(20, 0, 22, 2);
    UISCRN::sWriteFrame(UICLR_WINDOW_PASSIVE, 7);
    EXPECT_EQ(ch(20, 0), 0xC9);
    // One row high: the bottom edge ends up in row 0.
    setView(30, 0, 35, 1);
    UISCRN::sWriteFrame(UICLR_MENU, 0);
    EXPECT_EQ(ch(30, 0), 0xC0);
    EXPECT_EQ(ch(31, 0), 0xC4);
    EXPECT_EQ(ch(34, 0), 0xD9);
    // Two columns wide: only the corners.
    setView(40, 0, 42, 3);
    UISCRN::sWriteFrame(UICLR_MENU, 0);
    EXPECT_EQ(ch(40, 0), 0xDA);
    EXPECT_EQ(ch(41, 0), 0xBF);
    EXPECT_EQ(ch(40, 1), 0xB3);
    EXPECT_EQ(ch(41, 2), 0xD9);
    EXPECT_EQ(ch(42, 0), ' ');
}

TEST_F(Screen, TitleIsCutAndCentred) {
    setView(0, 0, 20, 3);
    UISCRN::sWriteChar(0, 0, '=', UICLR_WINDOW_ACTIVE, 20);
    UISCRN::sWriteTitle(UICLR_WINDOW_ACTIVE, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(row(0, 0, 20), "==== ABCDEFGHIJ ====");
    setView(0, 5, 30, 6);
    UISCRN::sWriteChar(0, 0, '=', UICLR_WINDOW_ACTIVE, 30);
    UISCRN::sWriteTitle(UICLR_WINDOW_ACTIVE, "CUST.DBF");
    EXPECT_EQ(row(0, 5, 30), "========== CUST.DBF ==========");
    UISCRN::sWriteTitle(UICLR_WINDOW_ACTIVE, nullptr);
    // A view too narrow for any title still gets its two blanks.
    setView(0, 8, 6, 9);
    UISCRN::sWriteChar(0, 0, '=', UICLR_WINDOW_ACTIVE, 6);
    UISCRN::sWriteTitle(UICLR_WINDOW_ACTIVE, "X");
    EXPECT_EQ(row(0, 8, 6), "==  ==");
}

TEST_F(Screen, SavedAreaComesBackExactly) {
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 80; ++x)
            UISCRN::s_pBuf[y * 80 + x] = Scell(static_cast<char32_t>(0x1000 + x + y * 80), 0x07);
    // Partly off the screen: that part is neither saved nor restored.
    unsigned char* saved = UISCRN::sStashBuf(RECT(-2, 20, 3, 30));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(UISCRN::sStashRect(saved), RECT(0, 20, 3, 24));
    UISCRN::sFill(UICLR_BACKGROUND);
    UISCRN::sRestoreBuf(saved);
    for (int y = 20; y < 25; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(UISCRN::sCellAt(x, y).ch, static_cast<char32_t>(0x1000 + x + y * 80));
    EXPECT_EQ(UISCRN::sCell(4, 20), 0x7120);
    UISCRN::sRestoreBuf(nullptr);
}

// A saved area read again takes what the screen shows now, except where
// the area lies off the screen (the screen shrank); moved, it puts its
// cells back at the new place.
TEST_F(Screen, SavedAreaIsReadAgainAndMoved) {
    auto paint = [](int base) {
        for (int y = 0; y < UISCRN::s_Hgt; ++y)
            for (int x = 0; x < UISCRN::s_Wid; ++x)
                UISCRN::s_pBuf[y * UISCRN::s_Wid + x] =
                    Scell(static_cast<char32_t>(base + x + y * 100), 0x07);
    };
    paint(0);
    unsigned char* saved = UISCRN::sStashBuf(RECT(36, 8, 41, 11));
    ASSERT_NE(saved, nullptr);
    // Smaller now: columns 40 and 41 lie off the screen and keep the
    // cells they had; the rest is read again.
    UISCRN::sSimulateResize(40, 25);
    paint(10000);
    UISCRN::sRestashBuf(saved);
    UISCRN::sSimulateResize(80, 25);
    paint(20000);
    UISCRN::sMoveStashBuf(saved, -30, 2);
    EXPECT_EQ(UISCRN::sStashRect(saved), RECT(6, 10, 11, 13));
    UISCRN::sRestoreBuf(saved);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const int sx = 36 + x, sy = 8 + y;  // where each cell was saved
            const char32_t want = static_cast<char32_t>((sx < 40 ? 10000 : 0) + sx + sy * 100);
            EXPECT_EQ(UISCRN::sCellAt(6 + x, 10 + y).ch, want) << x << "," << y;
        }
    }
    // Around the moved area the screen is as painted.
    EXPECT_EQ(UISCRN::sCellAt(5, 10).ch, static_cast<char32_t>(20000 + 5 + 10 * 100));
    EXPECT_EQ(UISCRN::sCellAt(36, 8).ch, static_cast<char32_t>(20000 + 36 + 8 * 100));
    UISCRN::sRestashBuf(nullptr);
    UISCRN::sMoveStashBuf(nullptr, 1, 1);
    EXPECT_EQ(UISCRN::sStashRect(nullptr), RECT(0, 0, -1, -1));
}

TEST_F(Screen, SavingGivesNullWhenMemoryIsShort) {
    P_TestFailAllocAfter(0);
    unsigned char* saved = UISCRN::sStashBuf(RECT(0, 0, 9, 9));
    P_TestAllocReset();
    EXPECT_EQ(saved, nullptr);
}

TEST_F(Screen, RestoreAfterTheScreenShrankStaysInside) {
    unsigned char* saved = UISCRN::sStashBuf(RECT(70, 20, 79, 24));
    ASSERT_NE(saved, nullptr);
    UISCRN::sSimulateResize(40, 10);
    UISCRN::sRestoreBuf(saved);  // must not write past the smaller buffer
    EXPECT_EQ(UISCRN::s_Wid, 40);
    EXPECT_EQ(UISCRN::rectClip, RECT(0, 0, 39, 9));
}

TEST_F(Screen, ModesSetThePalette) {
    struct {
        int mono;
        unsigned short mode, rows;
        unsigned short wantMode, wantPalette, wantMarkers;
    } cases[] = {
        {0, UISCRN_MODE_TALL, 50, UISCRN_MODE_TALL | UISCRN_MODE_CO80, UISCRN_PAL_COLOR, 0},
        {0, UISCRN_MODE_TALL, 25, UISCRN_MODE_CO80, UISCRN_PAL_COLOR, 0},
        {0, UISCRN_MODE_BW80, 25, UISCRN_MODE_BW80, UISCRN_PAL_BLACKWHITE, 0},
        {0, UISCRN_MODE_MONO, 25, UISCRN_MODE_MONO, UISCRN_PAL_MONO, 1},
        {0, 0x013, 25, UISCRN_MODE_CO80, UISCRN_PAL_COLOR, 0},  // no such mode: colour
        {1, UISCRN_MODE_TALL, 43, UISCRN_MODE_TALL | UISCRN_MODE_MONO, UISCRN_PAL_MONO, 1},
    };
    for (const auto& c : cases) {
        UISCRN::sHeadless(80, c.rows, c.mono);
        UISCRN::s_Palette = UISCRN_PAL_SUBDUED;
        UISCRN::sSetMode(c.mode);
        EXPECT_EQ(UISCRN::s_Mode, c.wantMode) << std::hex << c.mode;
        EXPECT_EQ(UISCRN::s_Palette, c.wantPalette) << std::hex << c.mode;
        EXPECT_EQ(UISCRN::s_fShowMarkers, c.wantMarkers) << std::hex << c.mode;
    }
}

TEST_F(Screen, ResizeTellsTheApplication) {
    static int calls;
    calls = 0;
    UISCRN::s_pfResized = [] { ++calls; };
    UISCRN::sWriteChar(0, 0, 'x', UICLR_BACKGROUND, 80);
    UISCRN::sSimulateResize(100, 30);
    UISCRN::s_pfResized = nullptr;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(UISCRN::s_Wid, 100);
    EXPECT_EQ(UISCRN::s_Hgt, 30);
    EXPECT_EQ(UISCRN::s_Mode, UISCRN_MODE_TALL | UISCRN_MODE_CO80);
    EXPECT_EQ(UISCRN::sCell(0, 0), 0x0720);
    EXPECT_EQ(UISCRN::sCell(99, 29), 0x0720);
}

TEST_F(Screen, CursorShapeAndPlace) {
    UISCRN::sSetCursorType(UISCRN_CURSOR_BLOCK);
    UISCRN::sSetCursorPos(12, 3);
    EXPECT_EQ(UISCRN::sQryCursorType(), UISCRN_CURSOR_BLOCK);
    EXPECT_EQ(UISCRN::sQryCursorPos(), POINT(12, 3));
    // Taking the screen again hides it.
    UISCRN::resume();
    EXPECT_EQ(UISCRN::sQryCursorType(), UISCRN_CURSOR_HIDDEN);
}

using ScreenDeath = Screen;

// The error box's report goes to standard error so the test can read it.
int reportToStderr(int code, const char* message, const char*, const char*) {
    std::fprintf(stderr, "%d %s\n", code, message ? message : "");
    return 0;
}

TEST_F(ScreenDeath, BadArgumentsAreFatal) {
    struct {
        void (*call)();
        const char* text;
    } cases[] = {
        {[] { UISCRN::sWriteChar(0, 0, 'x', 0, 1); }, "107 FAILED ASSERTION=_color > 0"},
        {[] { UISCRN::sWriteStr(0, 0, "x", MAXCOLOR + 1); }, "107 FAILED ASSERTION=_color <= MAXCOLOR"},
        {[] { UISCRN::sWriteCStr(0, 0, nullptr, UICLR_BACKGROUND); }, "107 FAILED ASSERTION=_str \\("},
        {[] { UISCRN::sWriteFrame(UICLR_BACKGROUND, -1); }, "107 FAILED ASSERTION=_offset >= 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                P_SetErrBoxHook(reportToStderr);
                c.call();
            },
            ::testing::ExitedWithCode(255), c.text);
    }
}

TEST_F(Screen, ClippedWritesCheckNoColour) {
    // Nothing to write: the colour index is not looked at.
    setView(0, 0, 5, 1);
    UISCRN::sWriteChar(10, 0, 'x', 0, 1);
    UISCRN::sWriteChar(0, 4, 'x', 99, 1);
    SUCCEED();
}

}  // namespace
