// End-to-end tests of the application shell: the real tavo in tmux. The
// start-up screen (menu bar, shaded desktop, speed bar), the system menu,
// keyboard and mouse in the menus, the speed bar, the three ways out, and a
// resize.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/e2e_fixture.h"

namespace {

const std::string kShade = "\u2591";  // the desktop's light shade
const std::string kBarText = " F1 Help  F3 Open  Alt-P Print  Shift-Tab Next window  Alt-X Exit  F10 Menu ";

using tavo_test::Cells;

std::string WorkDir() { return tavo_test::E2EDir("shell_e2e"); }

std::string At(TmuxTerm& t, int x, int y) { return Cells(t, y, x, 1); }

class ShellE2E : public tavo_test::TavoE2E {
protected:
    // Starts tavo and dismisses the About box and the start-up file dialog,
    // leaving the empty desktop. The colour checks expect the colour palette
    // on a 256-colour terminal, which the fixture's environment gives.
    void Start(int cols = 80, int rows = 25) {
        TmuxTerm::Options o = tavo_test::TavoOptions(WorkDir());
        o.cols = cols;
        o.rows = rows;
        Launch(o);
        if (HasFatalFailure()) return;
        term->sendBytes(TmuxTerm::kEsc);
        ASSERT_TRUE(term->waitForText("Open file")) << term->text();
        term->sendBytes(TmuxTerm::kEsc);
        ASSERT_TRUE(Gone("Open file")) << term->text();
        ASSERT_TRUE(term->waitStable());
    }
    bool WaitCell(int x, int y, const std::string& s) {
        return term->waitFor([&](TmuxTerm& t) { return At(t, x, y) == s; });
    }
    // The program ends (by the way the test chose) with status 0 and hands
    // the terminal back.
    void ExpectExitZero() {
        int status = -1;
        ASSERT_TRUE(term->waitExit(&status)) << term->text();
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(term->alternateScreen()) << "the terminal is handed back";
        EXPECT_TRUE(term->cursorVisible());
    }
};

TEST_F(ShellE2E, StartUpScreen) {
    Start();
    TmuxTerm& t = *term;
    // The system menu's bars, then File, Table, Windows and Help, each title
    // between blanks from column 1.
    EXPECT_EQ(Cells(t, 0, 0, 33), "  \u2261  File  Table  Windows  Help  ");
    auto c = t.cells();
    // The colour palette: the menu colour (black on light grey) for the bar
    // and its titles, its hot-key colour (red on light grey) for hot letters,
    // the selected colours (black on red, dark grey on green) for the
    // current title and its letter.
    const auto black = TmuxTerm::Colour::rgb(0, 0, 0), grey = TmuxTerm::Colour::rgb(0xAA, 0xAA, 0xAA);
    const auto red = TmuxTerm::Colour::rgb(0xAA, 0, 0), green = TmuxTerm::Colour::rgb(0, 0xAA, 0);
    const auto darkGrey = TmuxTerm::Colour::rgb(0x55, 0x55, 0x55), blue = TmuxTerm::Colour::rgb(0, 0, 0xAA);
    for (int x : {5, 11, 18, 27}) {
        EXPECT_EQ(c[0][x].fg, red) << "hot letter at column " << x << ": " << c[0][x].fg.str();
        EXPECT_EQ(c[0][x].bg, grey) << c[0][x].bg.str();
        EXPECT_EQ(c[0][x + 1].fg, black) << c[0][x + 1].fg.str();
        EXPECT_EQ(c[0][x + 1].bg, grey);
    }
    EXPECT_EQ(c[0][40].bg, grey);
    // Until the menu is used the system menu's title is current.
    EXPECT_EQ(c[0][1].bg, red) << c[0][1].bg.str();
    EXPECT_EQ(c[0][2].fg, darkGrey) << c[0][2].fg.str();
    EXPECT_EQ(c[0][2].bg, green) << c[0][2].bg.str();
    EXPECT_EQ(c[0][3].bg, red);
    EXPECT_EQ(c[0][4].bg, grey);
    // The desktop's shade (UICLR_DESKTOP): blue on light grey.
    EXPECT_EQ(c[12][40].fg, blue) << c[12][40].fg.str();
    EXPECT_EQ(c[12][40].bg, grey);
    // The desktop is shaded from row 1 to row 23.
    for (int y = 1; y <= 23; ++y)
        EXPECT_EQ(Cells(t, y, 0, 80),
                  [] {
                      std::string s;
                      for (int i = 0; i < 80; ++i) s += kShade;
                      return s;
                  }())
            << "row " << y;
    // The speed bar's labels, key names in their own colour.
    EXPECT_EQ(Cells(t, 24, 0, static_cast<int>(kBarText.size())), kBarText);
    EXPECT_EQ(c[24][1].fg, red);
    EXPECT_EQ(c[24][4].fg, black);
    EXPECT_EQ(c[24][4].bg, grey);
    EXPECT_EQ(c[24][79].bg, grey);
    t.sendBytes(TmuxTerm::alt('x'));
    ExpectExitZero();
}

TEST_F(ShellE2E, F10OpensTheSystemMenuAtTheLeft) {
    Start();
    TmuxTerm& t = *term;
    t.sendBytes(TmuxTerm::kF[10]);
    ASSERT_TRUE(WaitCell(1, 1, "\u250C")) << t.text();
    ASSERT_TRUE(t.waitStable());
    // 19 columns by 12 rows from column 1, row 1, over the shaded desktop.
    EXPECT_TRUE(ShowsPicture(0, 1,
                             {
                                 "░┌─────────────────┐░",
                                 "░│About...         │░",
                                 "░│Change Dir...    │░",
                                 "░│Exit             │░",
                                 "░│-----------------│░",
                                 "░│DOS Shell        │░",
                                 "░│Calculator       │░",
                                 "░│-----------------│░",
                                 "░│Colors...        │░",
                                 "░│Save config      │░",
                                 "░│Retrieve config  │░",
                                 "░└─────────────────┘░",
                                 "░░░░░░░░░░░░░░░░░░░░░",
                             }));
    t.sendBytes(TmuxTerm::kEsc);
    ASSERT_TRUE(WaitCell(1, 1, kShade)) << t.text();
    // Alt-F10, the system menu's hot key, opens it too, and once: Esc
    // closes it for good.
    t.sendBytes("\x1b[21;3~");
    ASSERT_TRUE(WaitCell(1, 1, "\u250C")) << t.text();
    t.sendBytes(TmuxTerm::kEsc);
    ASSERT_TRUE(WaitCell(1, 1, kShade)) << t.text();
    ASSERT_TRUE(t.waitStable());
    EXPECT_EQ(At(t, 1, 1), kShade);
    t.sendBytes(TmuxTerm::alt('x'));
    ExpectExitZero();
}

TEST_F(ShellE2E, KeyboardInTheMenus) {
    Start();
    TmuxTerm& t = *term;
    t.sendBytes(TmuxTerm::alt('f'));
    ASSERT_TRUE(WaitCell(4, 1, "\u250C")) << t.text();
    ASSERT_TRUE(t.waitStable());
    EXPECT_EQ(Cells(t, 2, 4, 18), "\u2502Open...       F3\u2502");
    const auto openBg = t.cells()[2][6].bg;
    const auto printBg = t.cells()[3][6].bg;
    EXPECT_NE(openBg, printBg) << "the current entry is highlighted";
    t.sendBytes(TmuxTerm::kDown);
    ASSERT_TRUE(t.waitFor([&](TmuxTerm& tt) { return tt.cells()[3][6].bg == openBg; }))
        << "the second entry now current";
    // Right opens Table, then Windows; Left goes back to Table and File.
    t.sendBytes(TmuxTerm::kRight);
    ASSERT_TRUE(t.waitForText("Go to record...")) << t.text();
    ASSERT_TRUE(t.waitStable());
    EXPECT_EQ(At(t, 10, 1), "\u250C");
    t.sendBytes(TmuxTerm::kRight);
    ASSERT_TRUE(t.waitForText("Zoom")) << t.text();
    t.sendBytes(TmuxTerm::kLeft);
    ASSERT_TRUE(t.waitForText("Go to record...")) << t.text();
    t.sendBytes(TmuxTerm::kLeft);
    ASSERT_TRUE(t.waitForText("Open...")) << t.text();
    ASSERT_TRUE(t.waitStable());
    EXPECT_EQ(t.text().find("Zoom"), std::string::npos);
    EXPECT_EQ(t.text().find("Go to record..."), std::string::npos);
    // Esc closes the pull-down and the bar.
    t.sendBytes(TmuxTerm::kEsc);
    ASSERT_TRUE(WaitCell(4, 1, kShade)) << t.text();
    ASSERT_TRUE(t.waitStable());
    EXPECT_EQ(t.text().find("Open..."), std::string::npos);
    // Exit from the File menu.
    t.sendBytes(TmuxTerm::alt('f'));
    ASSERT_TRUE(WaitCell(4, 1, "\u250C"));
    t.sendBytes(TmuxTerm::kEnd);
    t.sendBytes(TmuxTerm::kEnter);
    ExpectExitZero();
}

TEST_F(ShellE2E, MouseOnTitlesAndSpeedBar) {
    Start();
    TmuxTerm& t = *term;
    t.click(6, 0);  // "File"
    ASSERT_TRUE(WaitCell(4, 1, "\u250C")) << t.text();
    t.click(40, 12);  // outside: closes the menu
    ASSERT_TRUE(WaitCell(4, 1, kShade)) << t.text();
    t.click(11, 24);  // "F3 Open"
    ASSERT_TRUE(t.waitForText("Open file")) << t.text();
    t.sendBytes(TmuxTerm::kEsc);
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return tt.text().find("Open file") == std::string::npos; }));
    ASSERT_TRUE(t.waitStable());
    t.click(58, 24);  // "Alt-X Exit"
    ExpectExitZero();
}

TEST_F(ShellE2E, ResizeWhileTheMenuIsClosed) {
    Start();
    TmuxTerm& t = *term;
    ASSERT_TRUE(t.resize(100, 30));
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return Cells(tt, 29, 0, 8) == " F1 Help"; })) << t.text();
    ASSERT_TRUE(t.waitStable());
    EXPECT_EQ(At(t, 99, 28), kShade);
    EXPECT_EQ(At(t, 99, 1), kShade);
    EXPECT_EQ(Cells(t, 0, 0, 33), "  \u2261  File  Table  Windows  Help  ");
    auto c = t.cells();
    EXPECT_EQ(c[0][99].bg, c[0][40].bg) << "the bar reaches the new right edge";
    // The menus work at the new size.
    t.sendBytes(TmuxTerm::alt('h'));
    ASSERT_TRUE(t.waitForText("Overview...")) << t.text();
    t.sendBytes(TmuxTerm::kEsc);
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return tt.text().find("Overview...") == std::string::npos; }));
    ASSERT_TRUE(t.resize(60, 15));
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return Cells(tt, 14, 0, 8) == " F1 Help"; })) << t.text();
    ASSERT_TRUE(t.waitStable());
    EXPECT_EQ(At(t, 59, 13), kShade);
    t.sendBytes(TmuxTerm::alt('x'));
    ExpectExitZero();
}

}  // namespace
