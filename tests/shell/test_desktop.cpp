// The desktop: tile arithmetic for 1 to 12 windows, arranging real windows,
// zoom mode, window selection keys and the shaded background.
#include <gtest/gtest.h>

#include <vector>

#include "shell_fixture.h"
#include "views/uiwin.h"
#include "screen/keys.h"

using namespace shelltest;

namespace {

TEST(DesktopArithmetic, SquareRootAndDividers) {
    const short roots[][2] = {{0, 0}, {1, 1},  {3, 1},  {4, 2},  {8, 2},
                              {9, 3}, {15, 3}, {16, 4}, {12, 3}, {-4, 0}};
    for (const auto& r : roots) EXPECT_EQ(iSqr(r[0]), r[1]) << r[0];
    EXPECT_EQ(dividerLoc(0, 80, 3, 1), 26);
    EXPECT_EQ(dividerLoc(0, 80, 3, 2), 53);
    EXPECT_EQ(dividerLoc(0, 23, 4, 1), 5);
    EXPECT_EQ(dividerLoc(10, 20, 3, 3), 20);
    // The product is formed before the division, in 32 bits.
    EXPECT_EQ(dividerLoc(0, 30000, 3, 2), 20000);
}

// For n windows on 80 x 23: columns (left to right) and, for each column,
// the number of windows in it.
TEST(DesktopArithmetic, GridShapesForOneToTwelveWindows) {
    const std::vector<int> shapes[] = {
        {1}, {2}, {3}, {2, 2}, {2, 3}, {3, 3}, {3, 4}, {4, 4}, {3, 3, 3}, {3, 3, 4}, {3, 4, 4}, {4, 4, 4},
    };
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        std::vector<int> perColumn;
        std::vector<int> lefts;
        long area = 0;
        for (int i = 0; i < n; ++i) {
            RECT t;
            ASSERT_EQ(Dtop_TileRect(n, i, 80, 23, t), 1);
            area += static_cast<long>(t.b.x - t.a.x) * (t.b.y - t.a.y);
            if (lefts.empty() || lefts.back() != t.a.x) {
                lefts.push_back(t.a.x);
                perColumn.push_back(0);
                EXPECT_EQ(t.a.y, 0) << "a column starts at the top";
            }
            ++perColumn.back();
        }
        EXPECT_EQ(perColumn, shapes[n - 1]);
        EXPECT_EQ(area, 80L * 23) << "tiles cover the desktop without overlap";
    }
}

TEST(DesktopArithmetic, TwelveTilesOn80By23) {
    const int lefts[] = {0, 26, 53, 80};
    const int tops[] = {0, 5, 11, 17, 23};
    for (int i = 0; i < 12; ++i) {
        RECT t;
        ASSERT_EQ(Dtop_TileRect(12, i, 80, 23, t), 1);
        const int c = i / 4, k = i % 4;
        EXPECT_EQ(t.a.x, lefts[c]);
        EXPECT_EQ(t.b.x, lefts[c + 1]);
        EXPECT_EQ(t.a.y, tops[k]);
        EXPECT_EQ(t.b.y, tops[k + 1]);
    }
    RECT t;
    EXPECT_EQ(Dtop_TileRect(4, 0, 1, 23, t), 0) << "too narrow for two columns";
    EXPECT_EQ(Dtop_TileRect(3, 0, 80, 2, t), 0) << "too low for three rows";
}

class Desktop : public ShellApp {
protected:
    void SetUp() override {
        ShellApp::SetUp();
        Start();
        dt = UIAPP::s_pDesktop;
    }
    UIWIN* open() {
        UIWIN* w = new UIWIN(RECT(0, 0, 30, 10));
        dt->mInsertChild(w);
        wins.push_back(w);
        return w;
    }
    static RECT bounds(UIVU* v) { return RECT(v->origin, v->origin + v->size); }

    _DTOP* dt = nullptr;
    std::vector<UIWIN*> wins;  // oldest first
};

TEST_F(Desktop, EmptyDesktopIsShaded) {
    for (int y = 1; y <= 23; ++y)
        for (int x = 0; x < 80; x += 13) {
            EXPECT_EQ(CharAt(x, y), 0xB0);
            EXPECT_EQ(AttrAt(x, y), Attr(UICLR_DESKTOP));
        }
    EXPECT_EQ(dt->origin, POINT(0, 1));
    EXPECT_EQ(dt->size, POINT(80, 23));
}

TEST_F(Desktop, OneTwoThreeAndFiveWindows) {
    UIWIN* a = open();
    EXPECT_EQ(bounds(a), RECT(0, 0, 80, 23));
    EXPECT_EQ(dt->current, a);
    UIWIN* b = open();
    EXPECT_EQ(bounds(a), RECT(0, 0, 80, 11)) << "the older on top";
    EXPECT_EQ(bounds(b), RECT(0, 11, 80, 23));
    EXPECT_EQ(dt->current, b);
    UIWIN* c = open();
    EXPECT_EQ(bounds(a), RECT(0, 0, 80, 7));
    EXPECT_EQ(bounds(b), RECT(0, 7, 80, 15));
    EXPECT_EQ(bounds(c), RECT(0, 15, 80, 23));
    open();
    open();
    // Left column: the two oldest in halves; right: the three newest in thirds.
    EXPECT_EQ(bounds(wins[0]), RECT(0, 0, 40, 11));
    EXPECT_EQ(bounds(wins[1]), RECT(0, 11, 40, 23));
    EXPECT_EQ(bounds(wins[2]), RECT(40, 0, 80, 7));
    EXPECT_EQ(bounds(wins[3]), RECT(40, 7, 80, 15));
    EXPECT_EQ(bounds(wins[4]), RECT(40, 15, 80, 23));
    // Only the current window is drawn active (double frame, active colour).
    EXPECT_EQ(AttrAt(40, 16), Attr(UICLR_WINDOW_ACTIVE));
    EXPECT_EQ(AttrAt(0, 1), Attr(UICLR_WINDOW_PASSIVE));
}

TEST_F(Desktop, TwelveWindowsGrowToTheMinimumHeight) {
    for (int i = 0; i < 12; ++i) open();
    // Top row tiles are 5 high; windows are at least 24 x 6.
    EXPECT_EQ(bounds(wins[0]), RECT(0, 0, 26, 6));
    EXPECT_EQ(bounds(wins[1]), RECT(0, 5, 26, 11));
    EXPECT_EQ(bounds(wins[4]), RECT(26, 0, 53, 6));
    EXPECT_EQ(bounds(wins[11]), RECT(53, 17, 80, 23));
}

// Tiles overlap where windows are held at their minimum height: a press
// there goes to the window whose cells are seen there, and the current
// window stays on top through full redraws.
TEST_F(Desktop, WhereTilesOverlapAPressGoesToTheWindowSeenThere) {
    for (int i = 0; i < 12; ++i) open();
    auto press = [](int x, int y) {
        UIINP::sScriptMouse(UIMB_LEFT, static_cast<short>(x), static_cast<short>(y));
        UIINP::sScriptMouse(UIMB_NONE, static_cast<short>(x), static_cast<short>(y));
        UIEVENT ev;
        UIAPP::sGetEvent(ev);
        UIAPP::sHandleEvent(ev);
    };
    // wins[0] (desktop rows 0-5) and wins[1] (rows 5-10) share screen row 6;
    // the older wins[0] is drawn after wins[1], so its bottom edge shows.
    EXPECT_EQ(CharAt(0, 6), 0xC0);
    press(5, 6);
    EXPECT_EQ(dt->current, wins[0]);
    EXPECT_EQ(CharAt(0, 6), 0xC8) << "its active bottom edge";
    press(5, 8);
    EXPECT_EQ(dt->current, wins[1]);
    EXPECT_EQ(CharAt(0, 6), 0xC9) << "the current window's top edge is on top now";
    press(5, 6);
    EXPECT_EQ(dt->current, wins[1]);
    dt->drawView();
    EXPECT_EQ(CharAt(0, 6), 0xC9) << "and stays on top when the desktop is drawn again";
}

// Windows held at their minimum height can reach below the desktop, over
// the speed bar; once they are gone, the speed bar shows whole again.
TEST_F(Desktop, WindowsThatReachedOverTheSpeedBarLeaveNothingThere) {
    std::vector<std::pair<int, int>> bar;
    for (int x = 0; x < 80; ++x) bar.push_back({CharAt(x, 24), AttrAt(x, 24)});
    for (int i = 0; i < 24; ++i) open();
    bool below = false;
    for (UIWIN* w : wins) below = below || bounds(w).b.y > dt->size.y;
    ASSERT_TRUE(below);
    int covered = 0;
    for (int x = 0; x < 80; ++x)
        covered += std::pair<int, int>(CharAt(x, 24), AttrAt(x, 24)) != bar[size_t(x)];
    EXPECT_GT(covered, 0) << "the lowest windows overlap the speed bar";
    while (!wins.empty()) {
        wins.back()->close();
        wins.pop_back();
    }
    for (int x = 0; x < 80; ++x) {
        EXPECT_EQ(CharAt(x, 24), bar[size_t(x)].first) << x;
        EXPECT_EQ(AttrAt(x, 24), bar[size_t(x)].second) << x;
    }
}

TEST_F(Desktop, ClosingReTilesAndSelectsAnother) {
    UIWIN* a = open();
    UIWIN* b = open();
    b->close();
    EXPECT_EQ(dt->current, a);
    EXPECT_EQ(bounds(a), RECT(0, 0, 80, 23));
    a->close();
    EXPECT_EQ(dt->current, nullptr);
    EXPECT_EQ(dt->last, nullptr);
    EXPECT_EQ(CharAt(40, 12), 0xB0);
}

TEST_F(Desktop, SelectionKeysWalkTheList) {
    UIWIN* a = open();
    UIWIN* b = open();
    UIWIN* c = open();  // list: c, b, a
    ASSERT_EQ(dt->current, c);
    struct Case {
        unsigned short key;
        UIWIN* expected;
    } cases[] = {{kbShiftTab, b},          {kbShiftTab, a}, {kbShiftTab, c}, {kbTab, a},
                 {DTOP_CMD_SELECTNEXT, c}, {kbTab, a},      {kbTab, b}};
    for (const Case& k : cases) {
        UIEVENT ev;
        ev.m_What = UIEV_KEY;
        ev.m_Code = k.key;
        dt->vHandleEvent(ev);
        EXPECT_EQ(ev.m_What, UIEV_NOTHING);
        EXPECT_EQ(dt->current, k.expected) << std::hex << k.key;
    }
}

TEST_F(Desktop, ZoomModeGivesTheCurrentWindowTheWholeDesktop) {
    UIWIN* a = open();
    UIWIN* b = open();
    message(dt, UIEV_BROADCAST, UIBC_ZOOM, b);
    EXPECT_EQ(_DTOP::s_fZoom, 1);
    EXPECT_EQ(bounds(b), RECT(0, 0, 80, 23));
    EXPECT_EQ(bounds(a), RECT(0, 0, 80, 11)) << "the others keep their places";
    // Changing the current window zooms the new one.
    dt->vSetCurChild(a);
    EXPECT_EQ(bounds(a), RECT(0, 0, 80, 23));
    // Closing the current window zooms the one that becomes current.
    UIWIN* c = open();
    EXPECT_EQ(bounds(c), RECT(0, 0, 80, 23));
    dt->vSetCurChild(b);
    b->close();
    ASSERT_NE(dt->current, nullptr);
    EXPECT_EQ(bounds(dt->current), RECT(0, 0, 80, 23));
    // Off again: tiles.
    message(dt, UIEV_BROADCAST, UIBC_ZOOM, a);
    EXPECT_EQ(_DTOP::s_fZoom, 0);
    EXPECT_EQ(bounds(a), RECT(0, 0, 80, 11));
    EXPECT_EQ(bounds(c), RECT(0, 11, 80, 23));
}

TEST_F(Desktop, F5WithoutWindowsReachesTheProgramAndChangesNothing) {
    Run({Key(kbF5)});
    EXPECT_EQ(_DTOP::s_fZoom, 0);
    EXPECT_EQ(s_handled.back(), kbF5);
}

TEST_F(Desktop, F5InAWindowTogglesZoom) {
    open();
    UIWIN* b = open();
    Run({Key(kbF5)});
    EXPECT_EQ(_DTOP::s_fZoom, 1);
    EXPECT_EQ(bounds(b), RECT(0, 0, 80, 23));
    EXPECT_EQ(s_handled.back(), KEYWORD(UIAPP_CMD_STARTUP)) << "F5 was consumed by the window";
}

}  // namespace

namespace {

// A window whose interior shows its own letter, so that a picture left
// behind by another window can be seen.
class LetterWin : public UIWIN {
public:
    explicit LetterWin(char c) : UIWIN(RECT(0, 0, 30, 10)), letter(c) {}
    void vDraw() override {
        UIWIN::vDraw();
        UISCRN::sSetForView(this);
        for (int y = 1; y < size.y - 1; ++y)
            UISCRN::sWriteChar(1, static_cast<short>(y), letter, UICLR_HELP_TEXT, size.x - 2);
    }
    char letter;
};

// Terminal bytes through the application until the program is handed
// the key 'z' that ends them.
void RunBytes(const std::string& bytes) {
    // The 'z' comes a second later, so that a lone Esc before it is Esc.
    UIINP::sScriptBytes(bytes.data(), bytes.size());
    UIINP::sScriptRead(UIINP::sQryMillis() + 1000, "z", 1);
    for (int i = 0; i < 200; ++i) {
        UIEVENT ev;
        UIAPP::sGetEvent(ev);
        const bool last = ev.m_What == UIEV_KEY && ev.m_Code == Key_Char('z');
        UIAPP::sHandleEvent(ev);
        if (last) return;
    }
    ADD_FAILURE() << "the bytes never ended";
}

TEST_F(Desktop, CtrlF5MovesAndSizesTheCurrentWindowAndAltF5TilesAgain) {
    UIWIN* a = open();
    UIWIN* b = open();  // current: desktop rows 11-22, 80 x 12
    const RECT home = bounds(b);
    ASSERT_EQ(home, RECT(0, 11, 80, 23));
    const std::string ctrlF5 = "\x1b[15;5~", up = "\x1b[A", down = "\x1b[B", left = "\x1b[D",
                      right = "\x1b[C";
    const std::string shiftUp = "\x1b[1;2A", shiftLeft = "\x1b[1;2D", shiftRight = "\x1b[1;2C";
    struct Case {
        const char* name;
        std::string keys;  // after Ctrl-F5
        RECT expect;
    } cases[] = {
        {"arrows move", up + up + left + "\r", RECT(0, 9, 80, 21)},
        {"held within the desktop", right + down + "\r", home},
        {"Shift-arrows size", shiftLeft + shiftLeft + shiftUp + "\r", RECT(0, 11, 78, 22)},
        {"then it moves at its new size", shiftLeft + right + right + "\r", RECT(1, 11, 80, 23)},
        {"not past the desktop's size", shiftRight + "\r", home},
        {"not below the smallest size",
         std::string() +
             [] {
                 std::string k;
                 for (int i = 0; i < 70; ++i) k += "\x1b[1;2D";
                 for (int i = 0; i < 10; ++i) k += "\x1b[1;2A";
                 return k;
             }() +
             "\r",
         RECT(0, 11, UIWIN_MINWIDTH, 11 + UIWIN_MINHEIGHT)},
        {"other keys mean nothing there", std::string("q") + "\x1b[24~" + up + "\r", RECT(0, 10, 80, 22)},
        {"Esc puts it back", up + up + shiftLeft + "\x1b", home},
    };
    for (const Case& c : cases) {
        s_handled.clear();
        RunBytes(ctrlF5 + c.keys);
        EXPECT_EQ(bounds(b), c.expect) << c.name;
        EXPECT_EQ(dt->current, b) << c.name;
        EXPECT_EQ(bounds(a), RECT(0, 0, 80, 11)) << c.name << ": the other window stays";
        EXPECT_EQ(s_handled, Keys({Key_Char('z')})) << c.name << ": no key of the mode reaches the program";
        // Drawn where it is now, the desktop shaded where it was.
        EXPECT_EQ(CharAt(c.expect.a.x, c.expect.a.y + 1), 0xC9) << c.name;
        if (c.expect.b.y < 23) {
            EXPECT_EQ(CharAt(40, 23), 0xB0) << c.name;
        }
        RunBytes("\x1b[15;3~");  // Alt-F5: tiled again
        EXPECT_EQ(bounds(b), home) << c.name;
    }
    // A moved window keeps its place when the focus changes; the next
    // arrangement (a window comes) tiles it again.
    RunBytes(ctrlF5 + up + "\r");
    dt->vSetCurChild(a);
    EXPECT_EQ(bounds(b), RECT(0, 10, 80, 22));
    open();
    EXPECT_NE(bounds(b), RECT(0, 10, 80, 22));
}

TEST_F(Desktop, TheTitleAndTheCornerDragTheCurrentWindow) {
    open();
    UIWIN* b = open();  // screen rows 12-23
    auto drag = [](int x0, int y0, int x1, int y1) {
        UIINP::sScriptMouse(UIMB_LEFT, static_cast<short>(x0), static_cast<short>(y0));
        UIINP::sScriptMouse(UIMB_LEFT, static_cast<short>(x1), static_cast<short>(y1));
        UIINP::sScriptMouse(UIMB_NONE, static_cast<short>(x1), static_cast<short>(y1));
        UIEVENT ev;
        UIAPP::sGetEvent(ev);
        UIAPP::sHandleEvent(ev);
    };
    drag(20, 12, 20, 8);  // the title up four rows
    EXPECT_EQ(bounds(b), RECT(0, 7, 80, 19));
    drag(79, 19, 50, 30);  // the corner: narrower, and only as low as the desktop
    EXPECT_EQ(bounds(b), RECT(0, 7, 51, 23));
    drag(30, 8, 60, 8);  // sideways: the right edge stops at the desktop's
    EXPECT_EQ(bounds(b), RECT(29, 7, 80, 23));
    EXPECT_EQ(CharAt(29, 8), 0xC9);
    EXPECT_EQ(CharAt(10, 20), 0xB0) << "the desktop shows where the window was";
}

// A window that counts the wheel notches it is given.
class WheelWin : public UIWIN {
public:
    WheelWin() : UIWIN(RECT(0, 0, 30, 10)) {}
    void vHandleWheelEvent(UIEVENT& e) override {
        ++notches;
        clearEvent(e);
    }
    int notches = 0;
};

TEST_F(Desktop, TheWheelGoesToTheWindowUnderThePointerAndLeavesTheCurrentOne) {
    WheelWin* a = new WheelWin;  // the older: the top tile, rows 1-11
    WheelWin* b = new WheelWin;  // current: rows 12-23
    dt->mInsertChild(a);
    dt->mInsertChild(b);
    ASSERT_EQ(dt->current, b);
    s_handled.clear();
    auto notch = [](int x, int y) {
        UIINP::sWheelReport(UIWHEEL_DOWN, static_cast<short>(x), static_cast<short>(y));
        UIEVENT ev;
        UIAPP::sGetEvent(ev);
        ASSERT_EQ(ev.m_What, UIEV_WHEEL);
        UIAPP::sHandleEvent(ev);
    };
    struct {
        int x, y;
        int a, b;  // notches each window has had since the start
    } steps[] = {
        {5, 5, 1, 0},  {5, 20, 1, 1}, {5, 0, 1, 1} /* menu bar */, {5, 24, 1, 1} /* speed bar */,
        {40, 5, 2, 1},
    };
    for (const auto& s : steps) {
        notch(s.x, s.y);
        EXPECT_EQ(a->notches, s.a) << s.x << "," << s.y;
        EXPECT_EQ(b->notches, s.b) << s.x << "," << s.y;
        EXPECT_EQ(dt->current, b);
    }
    EXPECT_TRUE(s_handled.empty()) << "no notch reaches the program as a key";
    // Over the bare desktop nothing happens either.
    a->close();
    b->close();
    notch(40, 12);
    EXPECT_TRUE(s_handled.empty());
    EXPECT_EQ(CharAt(40, 12), 0xB0);
}

class ZoomPictures : public ShellApp {
protected:
    void SetUp() override {
        ShellApp::SetUp();
        Start();
        dt = UIAPP::s_pDesktop;
    }
    _DTOP* dt = nullptr;
};

TEST_F(ZoomPictures, ClosingOrSwitchingInZoomModeLeavesNoStalePicture) {
    LetterWin* a = new LetterWin('A');
    LetterWin* b = new LetterWin('B');
    dt->mInsertChild(a);
    dt->mInsertChild(b);
    message(dt, UIEV_BROADCAST, UIBC_ZOOM, b);
    EXPECT_EQ(CharAt(40, 12), 'B');
    // Switching zooms a and draws it whole, over the frame that b redraws
    // on losing the focus.
    dt->vSetCurChild(a);
    EXPECT_EQ(CharAt(40, 12), 'A');
    EXPECT_EQ(CharAt(40, 20), 'A');
    // Both have the whole desktop now; closing a must show b again.
    a->close();
    EXPECT_EQ(dt->current, b);
    EXPECT_EQ(CharAt(40, 12), 'B');
    EXPECT_EQ(CharAt(40, 20), 'B');
    // The last window closes: the shaded desktop is back.
    b->close();
    EXPECT_EQ(CharAt(40, 12), 0xB0);
    EXPECT_EQ(CharAt(0, 1), 0xB0);
}

TEST_F(ZoomPictures, TheZoomedWindowStaysOnTopAndTakesThePresses) {
    // Tiled as A (rows 1-7), B (8-15) and C (16-23); C is the first child.
    LetterWin* a = new LetterWin('A');
    LetterWin* b = new LetterWin('B');
    LetterWin* c = new LetterWin('C');
    dt->mInsertChild(a);
    dt->mInsertChild(b);
    dt->mInsertChild(c);
    dt->vSetCurChild(b);
    message(dt, UIEV_BROADCAST, UIBC_ZOOM, b);
    // Both redraws of the whole screen (after a shell escape or a palette
    // change) and of the desktop alone keep b over the older a.
    for (UIVU* v : {static_cast<UIVU*>(UIAPP::s_pSelf), static_cast<UIVU*>(dt)}) {
        v->drawView();
        for (int y : {4, 12, 20}) EXPECT_EQ(CharAt(40, y), 'B') << "row " << y;
    }
    // A press where c's and a's tiles lie beneath goes to b.
    Script({Click(40, 20), Click(40, 4)});
    for (int i = 0; i < 2; ++i) {
        UIEVENT ev;
        UIAPP::sGetEvent(ev);
        UIAPP::sHandleEvent(ev);
        EXPECT_EQ(dt->current, b);
    }
    EXPECT_EQ(CharAt(40, 20), 'B');
    // Out of zoom mode a press selects the window of the tile again.
    message(dt, UIEV_BROADCAST, UIBC_ZOOM, b);
    Script({Click(40, 20)});
    UIEVENT ev;
    UIAPP::sGetEvent(ev);
    UIAPP::sHandleEvent(ev);
    EXPECT_EQ(dt->current, c);
}

}  // namespace
