// The screen and input layer on a real terminal emulator: the demo program
// runs in tmux; glyphs, colours, key words, mouse presses, resizing and the
// hand-back of the terminal on every way out are read back from tmux.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "screen/keys.h"
#include "support/tmux_term.h"

#ifndef TAVO_SCREEN_DEMO
#define TAVO_SCREEN_DEMO ""
#endif

namespace {

TmuxTerm::Options demo(const std::string& term = "xterm-256color") {
    TmuxTerm::Options o;
    o.program = TAVO_SCREEN_DEMO;
    o.cols = 80;
    o.rows = 25;
    o.term = term;
    o.env = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
    o.unsetEnv = {"NO_COLOR", "COLORTERM"};
    return o;
}

::testing::AssertionResult ready(TmuxTerm& t) {
    if (!t.started()) return ::testing::AssertionFailure() << "tmux did not start: " << t.startError();
    if (!t.waitForText("SIZE ")) return ::testing::AssertionFailure() << "no SIZE line:\n" << t.text();
    if (!t.waitStable()) return ::testing::AssertionFailure() << "the screen did not settle:\n" << t.text();
    return ::testing::AssertionSuccess();
}

// The demo echoes each decoded key word as four hexadecimal digits, after
// "KEYS": the echo of `keys`.
std::string keysEcho(std::initializer_list<unsigned short> keys) {
    std::string s = "KEYS";
    for (unsigned short k : keys) {
        char b[8];
        std::snprintf(b, sizeof b, " %04X", k);
        s += b;
    }
    return s;
}

// The echo line of decoded key words.
std::string keysLine(TmuxTerm& t) {
    std::string r = t.row(17);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
}

TEST(ScreenE2E, GlyphsOfEveryCellCharacter) {
    TmuxTerm t(demo());
    ASSERT_TRUE(ready(t));
    // Frames in code page 437 box drawing; 0x00-0x1F and 0x7F as glyphs.
    EXPECT_EQ(t.row(1).rfind(" \u2554\u2550\u2550\u2550\u2550 colour ", 0), 0u) << t.row(1);
    EXPECT_EQ(t.row(7).rfind("  \u263A\u263B\u2665\u2666", 0), 0u) << t.row(7);
    EXPECT_NE(t.row(10).find("{|}~\u2302"), std::string::npos);
    EXPECT_NE(t.row(14).find("\u03B1\u00DF\u0393\u03C0"), std::string::npos);
    // No control character reached the terminal: every row is whole.
    const auto rows = t.rows();
    ASSERT_EQ(rows.size(), 25u);
    for (const auto& c : t.cells()) EXPECT_EQ(c.size(), 80u);
}

// Unicode text in a UTF-8 terminal: each character as itself, the wide
// ones in two columns, the mark over its letter, the control character as
// its glyph; the bar drawn at column 40 after them is still at column 40
// (the terminal counted the same widths). Without UTF-8: stand-ins, and the
// bar in its place all the same.
TEST(ScreenE2E, UnicodeTextInItsColumns) {
    struct {
        const char* lang;
        std::string row;
    } cases[] = {
        {"C.UTF-8",
         " Unicode: S\u00E3o \u041C\u043E\u0441\u043A\u0432\u0430 \u65E5\u672C\u8A9E e\u0301 "
         "\U0001F600 \u263A      |"},
        {"C", " Unicode: S?o ?????? ? ? ?  e ?  @      |"},
    };
    for (const auto& c : cases) {
        TmuxTerm::Options o = demo();
        o.env = {{"LANG", c.lang}, {"LC_ALL", c.lang}};
        TmuxTerm t(o);
        ASSERT_TRUE(ready(t)) << c.lang;
        EXPECT_EQ(t.row(15).substr(0, c.row.size()), c.row) << c.lang;
    }
}

TEST(ScreenE2E, WithoutUtf8LineDrawingAndStandIns) {
    TmuxTerm::Options o = demo();
    o.env = {{"LANG", "C"}, {"LC_ALL", "C"}};
    TmuxTerm t(o);
    ASSERT_TRUE(ready(t));
    const auto cells = t.cells();
    ASSERT_GE(cells.size(), 15u);
    EXPECT_EQ(cells[1][1].text, "\u250C");  // double frames as single lines
    EXPECT_EQ(cells[1][2].text, "\u2500");
    EXPECT_EQ(cells[13][1 + 0x1B].text, "\u2588");  // 0xDB full block
    for (const auto& row : cells) {
        ASSERT_EQ(row.size(), 80u);
        for (const auto& c : row) {
            ASSERT_FALSE(c.text.empty());
            EXPECT_GE(static_cast<unsigned char>(c.text[0]), 0x20);
        }
    }
    EXPECT_EQ(cells[7][2].text, "@");  // 0x01 as an ASCII stand-in
}

TEST(ScreenE2E, ClassicColoursAsExactRgb) {
    for (const char* term : {"xterm-256color", "tmux-256color"}) {
        TmuxTerm t(demo(term));
        ASSERT_TRUE(ready(t)) << term;
        const auto cells = t.cells();
        ASSERT_GE(cells.size(), 15u);
        // The colour table: column 35 + fg, row 7 + bg.
        struct {
            int fg, bg, rgbFg, rgbBg;
        } cases[] = {{6, 0, 0xAA5500, 0x000000}, {14, 1, 0xFFFF55, 0x0000AA}, {7, 4, 0xAAAAAA, 0xAA0000},
                     {8, 7, 0x555555, 0xAAAAAA}, {9, 3, 0x5555FF, 0x00AAAA},  {15, 6, 0xFFFFFF, 0xAA5500}};
        for (const auto& c : cases) {
            const TmuxTerm::Cell& cell = cells[7 + c.bg][35 + c.fg];
            EXPECT_EQ(cell.text, "#");
            EXPECT_EQ(cell.fg, TmuxTerm::Colour::rgb(c.rgbFg >> 16, c.rgbFg >> 8 & 255, c.rgbFg & 255))
                << term << " " << c.fg << "/" << c.bg << " " << cell.fg.str();
            EXPECT_EQ(cell.bg, TmuxTerm::Colour::rgb(c.rgbBg >> 16, c.rgbBg >> 8 & 255, c.rgbBg & 255))
                << term << " " << c.fg << "/" << c.bg << " " << cell.bg.str();
        }
        // The active window frame (UICLR_WINDOW_ACTIVE) of the colour palette: white on blue.
        EXPECT_EQ(cells[1][1].fg, TmuxTerm::Colour::rgb(0xFF, 0xFF, 0xFF)) << term;
        EXPECT_EQ(cells[1][1].bg, TmuxTerm::Colour::rgb(0, 0, 0xAA)) << term;
    }
}

TEST(ScreenE2E, PaletteTerminalsGetTheNearestColours) {
    // Brown (PC 6) and blue (PC 1) on a 16-colour terminal and on one with
    // 256 colours that takes no 24-bit colour.
    struct {
        const char* term;
        int brown, blue;
    } cases[] = {{"xterm", 3, 4}, {"screen-256color", 130, 19}};
    for (const auto& c : cases) {
        TmuxTerm t(demo(c.term));
        ASSERT_TRUE(ready(t)) << c.term;
        const auto cells = t.cells();
        ASSERT_GE(cells.size(), 15u);
        EXPECT_EQ(cells[7][35 + 6].fg, TmuxTerm::Colour::index(c.brown))
            << c.term << " " << cells[7][41].fg.str();
        EXPECT_EQ(cells[8][35 + 1].bg, TmuxTerm::Colour::index(c.blue))
            << c.term << " " << cells[8][36].bg.str();
    }
}

TEST(ScreenE2E, NoColourOrDumbTerminalGivesTheMonochromeDisplay) {
    for (int dumb = 0; dumb <= 1; ++dumb) {
        TmuxTerm::Options o = demo(dumb ? "dumb" : "xterm-256color");
        if (!dumb) o.env.push_back({"NO_COLOR", "1"});
        TmuxTerm t(o);
        ASSERT_TRUE(ready(t)) << dumb;
        EXPECT_NE(t.row(16).find("MODE 007"), std::string::npos) << t.row(16);
        const auto cells = t.cells();
        for (const auto& row : cells)
            for (const auto& c : row) {
                EXPECT_EQ(c.fg.kind, TmuxTerm::Colour::Default);
                EXPECT_EQ(c.bg.kind, TmuxTerm::Colour::Default);
            }
        // Palette 3: the menu bar (UICLR_MENU, attribute 07) is plain; the
        // background (UICLR_BACKGROUND, 70) is reverse.
        ASSERT_GE(cells.size(), 17u);
        EXPECT_FALSE(cells[0][3].reverse) << dumb;
        EXPECT_TRUE(cells[16][0].reverse) << dumb;
        ASSERT_TRUE(t.sendBytes("q"));
        int status = -1;
        ASSERT_TRUE(t.waitExit(&status));
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(t.cursorVisible());
    }
}

TEST(ScreenE2E, KeyWordsOfTerminalSequences) {
    TmuxTerm t(demo());
    ASSERT_TRUE(ready(t));
    struct {
        const char* bytes;
        unsigned short word;  // kbNoKey: dropped
    } cases[] = {
        {"x", Key_Char('x')},
        {"\r", kbEnter},
        {"\x1bOR", kbF3},
        {"\x1b[21~", kbF10},
        {"\x1b[1;5D", kbCtrlLeft},
        {"\x1b[6;5~", kbCtrlPgDn},
        {"\x1b[Z", kbShiftTab},
        {"\x1bx", kbAltX},
        {"\x1b"
         "3",
         kbF3},
        {"\x7f", kbBack},
        {"\x1b[1~", kbHome},
        {"\x1b[24;3~", kbAltF12},
        {"\x1b[[A", kbF1},
        {"\x1b[99~", kbNoKey},
        {"\x05", kbCtrlE},
        {"\xc3\xa9", 0x82},  // e acute: code page 437 character 0x82, no scan code
    };
    for (const auto& c : cases) {
        const std::string before = keysLine(t);
        ASSERT_TRUE(t.sendBytes(c.bytes));
        // A marker key after each sequence shows that it was decoded whole.
        ASSERT_TRUE(t.sendBytes("."));
        const std::string marker = keysEcho({Key_Char('.')}).substr(4);
        const std::string want = c.word ? keysEcho({c.word}).substr(4) + marker : marker;
        EXPECT_TRUE(t.waitFor([&](TmuxTerm& tt) {
            const std::string now = keysLine(tt);
            return now != before && now.size() >= want.size() &&
                   now.compare(now.size() - want.size(), want.size(), want) == 0;
        })) << (c.word ? keysEcho({c.word}) : "dropped")
            << ": " << keysLine(t);
    }
    // A lone Esc becomes Esc after the escape delay.
    ASSERT_TRUE(t.sendBytes("\x1b"));
    const std::string esc = keysEcho({kbEsc}).substr(4);
    EXPECT_TRUE(t.waitFor([&](TmuxTerm& tt) { return keysLine(tt).find(esc) != std::string::npos; }));
}

TEST(ScreenE2E, EscThenDigitTypedByHandWithALongerDelay) {
    // Esc and the digit arrive in two reads; ESCDELAY gives the time to
    // type them, and the sequence is still put together.
    TmuxTerm::Options o = demo();
    o.env.push_back({"ESCDELAY", "3000"});
    TmuxTerm t(o);
    ASSERT_TRUE(ready(t));
    ASSERT_TRUE(t.sendBytes("\x1b"));
    ASSERT_TRUE(t.sendBytes("5"));
    const std::string f5 = " " + keysEcho({kbF5}), f5CtrlLeft = " " + keysEcho({kbF5, kbCtrlLeft});
    EXPECT_TRUE(t.waitFor([&](TmuxTerm& tt) { return keysLine(tt) == f5; })) << keysLine(t);
    ASSERT_TRUE(t.sendBytes("\x1b["));
    ASSERT_TRUE(t.sendBytes("1;5D"));
    EXPECT_TRUE(t.waitFor([&](TmuxTerm& tt) { return keysLine(tt) == f5CtrlLeft; })) << keysLine(t);
}

TEST(ScreenE2E, MouseClicksReachTheProgramClamped) {
    TmuxTerm t(demo());
    ASSERT_TRUE(ready(t));
    ASSERT_TRUE(t.click(10, 5));
    EXPECT_TRUE(t.waitForText("MOUSE 1 10 5 ")) << t.row(18);
    // A click far outside the screen is clamped to the last cell.
    ASSERT_TRUE(t.click(300, 200));
    EXPECT_TRUE(t.waitForText("MOUSE 1 79 24 0")) << t.row(18);
}

TEST(ScreenE2E, FollowsAResize) {
    TmuxTerm t(demo());
    ASSERT_TRUE(ready(t));
    ASSERT_TRUE(t.resize(100, 40));
    EXPECT_TRUE(t.waitForText("SIZE 100x40 MODE 103")) << t.row(16);
    EXPECT_TRUE(t.waitFor([](TmuxTerm& tt) {
        const std::string r = tt.row(39);
        return r.size() >= 3 && r.compare(r.size() - 3, 3, "\u2518") == 0;
    })) << t.row(39);
    ASSERT_TRUE(t.resize(60, 20));
    EXPECT_TRUE(t.waitForText("SIZE 60x20 MODE 003")) << t.row(16);
}

TEST(ScreenE2E, CursorShownOnlyWhenAsked) {
    TmuxTerm t(demo());
    ASSERT_TRUE(ready(t));
    // Each state is polled for: the emulator may have taken in only part of
    // a presentation (the cursor shown but not yet moved) when it is asked.
    EXPECT_TRUE(t.waitFor([](TmuxTerm& tt) { return !tt.cursorVisible(); }));
    ASSERT_TRUE(t.sendBytes("c"));
    EXPECT_TRUE(t.waitFor([](TmuxTerm& tt) {
        return tt.cursorVisible() && tt.cursor() == std::make_pair(5, 17);
    })) << t.cursorVisible()
        << " at " << t.cursor().first << "," << t.cursor().second;
    ASSERT_TRUE(t.sendBytes("h"));
    EXPECT_TRUE(t.waitFor([](TmuxTerm& tt) { return !tt.cursorVisible(); }));
}

TEST(ScreenE2E, ALongPasteArrivesWholeAndInOrder) {
    TmuxTerm t(demo());
    ASSERT_TRUE(ready(t));
    std::string paste;
    unsigned sum = 0;
    for (int i = 0; i < 100 * 1024; ++i) {
        const char c = static_cast<char>('!' + (i * 7) % 90);
        if (std::string("qascuhmnw").find(c) != std::string::npos) continue;  // the demo's commands
        paste += c;
        sum = sum * 31 + static_cast<unsigned char>(c);
    }
    ASSERT_TRUE(t.sendBytes(paste));
    char want[64];
    std::snprintf(want, sizeof want, "COUNT %zu SUM %08X", paste.size(), sum);
    EXPECT_TRUE(t.waitForText(want, 60000)) << want << " / " << t.row(16);
}

TEST(ScreenE2E, StopAndContinueGiveTheScreenBack) {
    TmuxTerm t(demo());
    ASSERT_TRUE(ready(t));
    // A stop request from outside: the terminal is handed back for the stop
    // and taken again after it (here the stop itself is ignored, the
    // process group having no job control).
    ASSERT_TRUE(t.signal(SIGTSTP));
    ASSERT_TRUE(t.sendBytes("x"));
    EXPECT_TRUE(t.waitForText(keysEcho({Key_Char('x')})));
    EXPECT_TRUE(t.alternateScreen());
    // Stopped and continued: repainted in full.
    ASSERT_TRUE(t.signal(SIGSTOP));
    ASSERT_TRUE(t.sendBytes("y"));
    ASSERT_TRUE(t.signal(SIGCONT));
    EXPECT_TRUE(t.waitForText(keysEcho({Key_Char('x'), Key_Char('y')})));
    EXPECT_TRUE(t.alternateScreen());
    EXPECT_TRUE(t.waitFor([](TmuxTerm& tt) { return !tt.cursorVisible(); }));
}

// Every way out hands the terminal back: main screen, visible cursor, and
// nothing of the full-screen picture left on it (also after a resize, which
// tmux would otherwise carry over into its main screen).
TEST(ScreenE2E, TerminalRestoredOnEveryExit) {
    struct {
        const char* how;
        int status;
    } cases[] = {{"q", 0},
                 {"resize", 0},
                 {"a", 255},
                 {"TERM", 128 + SIGTERM},
                 {"HUP", 128 + SIGHUP},
                 {"INT", 128 + SIGINT},
                 {"USR1", 128 + SIGUSR1},
                 {"SEGV", 128 + SIGSEGV},
                 {"s", 128 + SIGSEGV}};
    for (const auto& c : cases) {
        TmuxTerm::Options o = demo();
        // A sanitizer's own crash handler would end the program with its
        // report; here the plain death by the signal is checked.
        o.env.push_back({"ASAN_OPTIONS", "handle_segv=0"});
        TmuxTerm t(o);
        ASSERT_TRUE(ready(t)) << c.how;
        EXPECT_TRUE(t.alternateScreen()) << c.how;
        const std::string how = c.how;
        if (how == "TERM") {
            // A line for standard output, held while the screen is owned.
            ASSERT_TRUE(t.sendBytes("w"));
            ASSERT_TRUE(t.waitForText(keysEcho({Key_Char('w')})));
            ASSERT_TRUE(t.signal(SIGTERM));
        } else if (how == "HUP") {
            ASSERT_TRUE(t.signal(SIGHUP));
        } else if (how == "INT") {
            ASSERT_TRUE(t.signal(SIGINT));
        } else if (how == "USR1") {
            ASSERT_TRUE(t.signal(SIGUSR1));
        } else if (how == "resize") {
            ASSERT_TRUE(t.resize(100, 40));
            ASSERT_TRUE(t.waitForText("SIZE 100x40"));
            ASSERT_TRUE(t.sendBytes("q"));
        } else if (how == "SEGV") {
            ASSERT_TRUE(t.signal(SIGSEGV));
        } else {
            ASSERT_TRUE(t.sendBytes(how));
        }
        int status = -1;
        ASSERT_TRUE(t.waitExit(&status)) << c.how;
        EXPECT_EQ(status, c.status) << c.how;
        EXPECT_FALSE(t.alternateScreen()) << c.how;
        EXPECT_TRUE(t.cursorVisible()) << c.how;
        EXPECT_EQ(t.text().find("SIZE"), std::string::npos) << c.how << "\n" << t.text();
        if (how == "a") {
            // The error report is held while the screen is owned and comes
            // out on the terminal's own screen afterwards.
            EXPECT_TRUE(t.waitForText("ERROR")) << t.text();
            EXPECT_TRUE(t.waitForText("107")) << t.text();
        }
        if (how == "TERM") {
            // Held output is not lost when a signal ends the program.
            EXPECT_TRUE(t.waitForText("HELD LINE")) << t.text();
        }
    }
}

}  // namespace
