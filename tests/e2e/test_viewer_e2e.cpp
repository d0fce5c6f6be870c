// End-to-end tests of viewer and help windows: the real tavo in tmux with
// tables named on the command line. Tiled windows with their tables, the
// scrolling keys, zoom, next window and close, clicks on scroll bars and
// icons, help windows, printing to a file, and a table whose fields hold
// terminal escape sequences and every other byte value.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <cstdio>

#include <memory>
#include <string>
#include <vector>

#include "support/e2e_fixture.h"

namespace {

using tavo_test::Cells;
using tavo_test::PutTable;
using tavo_test::ReadFile;

std::string WorkDir() { return tavo_test::E2EDir("viewer_e2e"); }

// The tables of these tests, written once into the work folder.
void WriteTables() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::string d = WorkDir() + "/";
    tavo_test::DbfWriter a;
    a.field("NAME", 'C', 20).field("AGE", 'N', 3).field("BORN", 'D', 8);
    a.record({"Ada Lovelace", "36", "18151210"});
    a.record({"Charles Babbage", "79", "17911226"});
    a.record({"Grace Hopper", "85", "19061209"});
    PutTable(a, d + "a.dbf");

    tavo_test::DbfWriter b;
    b.field("CITY", 'C', 12).field("POP", 'N', 8);
    b.record({"Auckland", "1657200"});
    b.record({"Dunedin", "134600"});
    PutTable(b, d + "b.dbf");

    // A table without fields: it cannot be opened.
    PutTable(tavo_test::DbfWriter().rawRecord(""), d + "nofields.dbf");

    tavo_test::DbfWriter rows;
    rows.field("ROW", 'C', 10);
    for (int i = 0; i < 100; ++i) rows.record({"Row " + std::to_string(i)});
    PutTable(rows, d + "rows.dbf");

    // Ten columns of 15: 160 columns in all.
    tavo_test::DbfWriter wide;
    for (int k = 0; k < 10; ++k) wide.field("COL" + std::to_string(k), 'C', 15);
    std::vector<std::string> v;
    for (int k = 0; k < 10; ++k) v.push_back(std::string("c").append(std::to_string(k)).append("-first"));
    wide.record(v);
    PutTable(wide, d + "wide.dbf");

    // Escape sequences that would clear the screen, retitle the terminal,
    // leave the alternate screen and ring the bell, then every byte value
    // but 0 (which ends a field's text) in rows of 32.
    tavo_test::DbfWriter ctrl;
    ctrl.field("TXT", 'C', 40);
    std::string seq = "\x1b[2J\x1b]0;pwned\x07\x1b[?1049l\x1b[31mEND";
    seq.resize(40, ' ');
    ctrl.rawRecord(seq);
    for (int base = 0; base < 256; base += 32) {
        std::string s;
        for (int c = base; c < base + 32; ++c) s += c == 0 ? '.' : static_cast<char>(c);
        ctrl.rawRecord(s + std::string(8, ' '));
    }
    PutTable(ctrl, d + "ctrl.dbf");
}

// A printout of one page: the lines as wide as the page (79 columns) but
// for empty ones, with `eol` after each, then a form feed.
std::string Page(const std::vector<std::string>& lines, const std::string& eol = "\n") {
    std::string out;
    for (std::string line : lines) {
        if (!line.empty()) line.resize(79, ' ');
        out += line + eol;
    }
    return out + "\f";
}

const std::vector<std::string> kPrintA = {
    "NAME                 AGE BORN", "", "Ada Lovelace          36 18151210",
    "Charles Babbage       79 17911226", "Grace Hopper          85 19061209"};
const std::vector<std::string> kPrintB = {"CITY         POP", "", "Auckland      1657200",
                                          "Dunedin        134600"};

class ViewerE2E : public tavo_test::TavoE2E {
protected:
    // Starts tavo on the tables and takes the About box away with Enter.
    void Start(std::vector<std::string> args, const tavo_test::EnvList& env = {}) {
        WriteTables();
        Launch(tavo_test::TavoOptions(WorkDir(), std::move(args), env));
        if (HasFatalFailure()) return;
        term->sendBytes(TmuxTerm::kEnter);
        ASSERT_TRUE(Gone("About")) << term->text();
        ASSERT_TRUE(term->waitStable());
    }
    // Sends keys and waits until row y from column x reads s.
    ::testing::AssertionResult KeyUntil(const std::string& keys, int y, int x, const std::string& s) {
        term->sendBytes(keys);
        return Shows(y, x, s);
    }
    ::testing::AssertionResult ClickUntil(int cx, int cy, int y, int x, const std::string& s) {
        term->click(cx, cy);
        return Shows(y, x, s);
    }
};

// Screen rows on 80 x 25: menu bar 0, desktop 1-23, speed bar 24. A lone
// window: title row 1, header row 2, records on rows 3-22. Two windows:
// the older over rows 1-11 (records from row 3), the newer over 12-23
// (title 12, header 13, records from 14).

TEST_F(ViewerE2E, TwoTablesInTiledWindows) {
    Start({"a.dbf", "b.dbf"});
    EXPECT_NE(term->row(1).find("a.dbf"), std::string::npos) << term->text();
    EXPECT_EQ(Cells(*term, 2, 1, 29), "NAME                 AGE BORN");
    EXPECT_EQ(Cells(*term, 3, 1, 33), "Ada Lovelace          36 18151210");
    EXPECT_EQ(Cells(*term, 5, 1, 33), "Grace Hopper          85 19061209");
    EXPECT_NE(term->row(12).find("b.dbf"), std::string::npos) << term->text();
    EXPECT_EQ(Cells(*term, 13, 1, 16), "CITY         POP");
    EXPECT_EQ(Cells(*term, 14, 1, 21), "Auckland      1657200");
    // The newer window is the current one: the double frame and icons.
    EXPECT_EQ(Cells(*term, 12, 0, 5), "\u2554\u2550[\u25a0]");
    ExitCleanly();
}

TEST_F(ViewerE2E, ScrollingKeys) {
    Start({"rows.dbf"});
    ASSERT_EQ(Cells(*term, 3, 1, 6), "Row 0 ");
    EXPECT_TRUE(KeyUntil(TmuxTerm::kDown, 3, 1, "Row 1 "));
    EXPECT_TRUE(KeyUntil(TmuxTerm::kPgDn, 3, 1, "Row 20"));      // 20 rows: a page of 19
    EXPECT_TRUE(KeyUntil(TmuxTerm::kCtrlPgDn, 3, 1, "Row 80"));  // the last screenful
    EXPECT_EQ(Cells(*term, 22, 1, 6), "Row 99");
    EXPECT_TRUE(KeyUntil(TmuxTerm::kPgUp, 3, 1, "Row 61"));
    EXPECT_TRUE(KeyUntil(TmuxTerm::kUp, 3, 1, "Row 60"));
    EXPECT_TRUE(KeyUntil("\x1b[5;5~", 3, 1, "Row 0 "));  // Ctrl-PgUp
    ExitCleanly();
}

TEST_F(ViewerE2E, SidewaysScrollingKeepsTheHeaderAbove) {
    Start({"wide.dbf"});
    ASSERT_EQ(Cells(*term, 2, 1, 21), "COL0            COL1 ");
    EXPECT_TRUE(KeyUntil(TmuxTerm::kRight, 2, 1, "OL0            COL1 "));
    EXPECT_EQ(Cells(*term, 3, 1, 20), "0-first        c1-fi");
    // End: the last column ends at the right edge (160 - 78 = 82).
    EXPECT_TRUE(KeyUntil(TmuxTerm::kEnd, 2, 79 - 16, "COL9            "));
    EXPECT_EQ(Cells(*term, 3, 79 - 16, 8), "c9-first");
    EXPECT_TRUE(KeyUntil(TmuxTerm::kHome, 2, 1, "COL0 "));
    EXPECT_EQ(Cells(*term, 3, 1, 8), "c0-first");
    ExitCleanly();
}

TEST_F(ViewerE2E, ZoomNextWindowAndClose) {
    Start({"a.dbf", "b.dbf"});
    // Shift-Tab: the older window becomes current.
    ASSERT_TRUE(Shows(1, 0, "\u2552"));
    EXPECT_TRUE(KeyUntil(TmuxTerm::kShiftTab, 1, 0, "\u2554"));
    EXPECT_EQ(Cells(*term, 12, 0, 1), "\u2552");
    // F5: the current window fills the desktop, and again: tiled.
    EXPECT_TRUE(KeyUntil(TmuxTerm::kF[5], 23, 0, "\u255a"));
    EXPECT_EQ(term->row(12).find("b.dbf"), std::string::npos);
    EXPECT_TRUE(KeyUntil(TmuxTerm::kF[5], 12, 0, "\u2552"));
    EXPECT_NE(term->row(12).find("b.dbf"), std::string::npos);
    // Alt-F4 closes the current window; the other fills the desktop.
    term->sendBytes("\x1b[1;3S");
    ASSERT_TRUE(term->waitFor([](TmuxTerm& t) { return t.row(1).find("b.dbf") != std::string::npos; }))
        << term->text();
    EXPECT_EQ(term->text().find("a.dbf"), std::string::npos);
    ExitCleanly();
}

TEST_F(ViewerE2E, ClicksOnScrollBarsAndIcons) {
    Start({"b.dbf", "rows.dbf"});
    // The newer window (rows, below) is current; its zoom icon (columns
    // 75-77 of its top line) gives it the whole desktop.
    ASSERT_TRUE(Shows(12, 0, "\u2554"));
    EXPECT_TRUE(ClickUntil(76, 12, 1, 0, "\u2554"));
    ASSERT_NE(term->row(1).find("rows.dbf"), std::string::npos) << term->text();
    ASSERT_TRUE(Shows(3, 1, "Row 0 "));
    // The vertical bar: the down arrow (row 22) scrolls a line, the track
    // below the thumb a page, the up arrow (row 3) a line back.
    EXPECT_TRUE(ClickUntil(79, 22, 3, 1, "Row 1 "));
    EXPECT_TRUE(ClickUntil(79, 20, 3, 1, "Row 20"));
    EXPECT_TRUE(ClickUntil(79, 3, 3, 1, "Row 19"));
    // The zoom icon again: tiled, the rows window back below.
    EXPECT_TRUE(ClickUntil(76, 1, 12, 0, "\u2554"));
    EXPECT_TRUE(Shows(14, 1, "Row 19"));
    // The close icon (columns 2-4) closes it; b.dbf is left, alone.
    term->click(3, 12);
    ASSERT_TRUE(term->waitFor([](TmuxTerm& t) { return t.text().find("rows.dbf") == std::string::npos; }))
        << term->text();
    EXPECT_TRUE(Shows(23, 0, "\u255a"));
    EXPECT_NE(term->row(1).find("b.dbf"), std::string::npos) << term->text();
    ExitCleanly();
}

TEST_F(ViewerE2E, TheWheelScrollsTheWindowUnderThePointer) {
    Start({"rows.dbf", "b.dbf"});
    // b.dbf (below) is current; the notches over rows.dbf (above, records
    // from row 3) scroll it by three lines each and leave b.dbf current.
    ASSERT_TRUE(Shows(12, 0, "\u2554"));
    EXPECT_TRUE(KeyUntil("\x1b[<65;41;6M", 3, 1, "Row 3 "));
    EXPECT_TRUE(KeyUntil("\x1b[<65;41;6M\x1b[<65;41;6M", 3, 1, "Row 9 "));
    EXPECT_TRUE(KeyUntil("\x1b[<64;80;8M", 3, 1, "Row 6 "));  // over its scroll bar
    EXPECT_EQ(Cells(*term, 12, 0, 1), "\u2554");
    EXPECT_EQ(Cells(*term, 1, 0, 1), "\u2552");
    // Over the menu bar, the speed bar and b.dbf's short table: nothing moves.
    term->sendBytes("\x1b[<65;41;1M\x1b[<65;41;25M\x1b[<65;41;16M");
    ASSERT_TRUE(term->waitStable());
    EXPECT_EQ(Cells(*term, 3, 1, 6), "Row 6 ");
    EXPECT_EQ(Cells(*term, 14, 1, 21), "Auckland      1657200");
    ExitCleanly();
}

TEST_F(ViewerE2E, DraggingTheThumbSetsThePosition) {
    Start({"rows.dbf"});
    // The vertical bar: column 79, rows 3-22; the thumb of line 0 on row
    // 4, a track of 17 cells for lines 0 ... 80. SGR rows and columns are
    // 1-based: press, moves with the button held, release.
    ASSERT_EQ(Cells(*term, 4, 79, 1), "\u25a0");
    EXPECT_TRUE(KeyUntil("\x1b[<0;80;5M\x1b[<32;80;12M\x1b[<32;70;22M\x1b[<0;70;22m", 3, 1, "Row 80"));
    EXPECT_EQ(Cells(*term, 21, 79, 1), "\u25a0");
    EXPECT_TRUE(KeyUntil("\x1b[<0;80;22M\x1b[<32;80;13M\x1b[<0;80;13m", 3, 1, "Row 38"));
    // The keys still work afterwards: no button is left held.
    EXPECT_TRUE(KeyUntil(TmuxTerm::kDown, 3, 1, "Row 39"));
    ExitCleanly();
}

TEST_F(ViewerE2E, CtrlF5MovesAndSizesTheWindowAndAltF5TilesAgain) {
    Start({"a.dbf", "b.dbf"});
    // b.dbf is current, its tile from row 12. Ctrl-F5, Up twice, Shift-Left
    // (narrower by one), Enter: its frame starts on row 10 and ends at 78.
    ASSERT_TRUE(Shows(12, 0, "\u2554"));
    EXPECT_TRUE(KeyUntil("\x1b[15;5~\x1b[A\x1b[A\x1b[1;2D\r", 10, 0, "\u2554"));
    EXPECT_EQ(Cells(*term, 10, 78, 1), "\u2557");
    EXPECT_NE(term->row(10).find("b.dbf"), std::string::npos) << term->text();
    // Its title dragged two rows down: from row 12 again, still narrower.
    EXPECT_TRUE(KeyUntil("\x1b[<0;30;11M\x1b[<32;30;13M\x1b[<0;30;13m", 12, 0, "\u2554"));
    EXPECT_EQ(Cells(*term, 12, 78, 1), "\u2557");
    // Alt-F5: tiled again, the full width.
    EXPECT_TRUE(KeyUntil("\x1b[15;3~", 12, 79, "\u2557"));
    EXPECT_NE(term->row(1).find("a.dbf"), std::string::npos) << term->text();
    ExitCleanly();
}

TEST_F(ViewerE2E, ZoomedWindowTakesTheClicksOverTheTilesBeneath) {
    Start({"rows.dbf", "b.dbf"});
    // The older window (rows, above) current and zoomed: its scroll bar
    // now lies over the tile of b.dbf (rows 12-23).
    EXPECT_TRUE(KeyUntil(TmuxTerm::kShiftTab, 1, 0, "\u2554"));
    EXPECT_TRUE(KeyUntil(TmuxTerm::kF[5], 23, 0, "\u255a"));
    ASSERT_NE(term->row(1).find("rows.dbf"), std::string::npos) << term->text();
    EXPECT_TRUE(ClickUntil(79, 20, 3, 1, "Row 19"));
    EXPECT_TRUE(ClickUntil(79, 22, 3, 1, "Row 20"));
    EXPECT_NE(term->row(1).find("rows.dbf"), std::string::npos) << term->text();
    ExitCleanly();
}

TEST_F(ViewerE2E, F1TwiceOpensTwoHelpWindows) {
    Start({"b.dbf"});
    term->sendBytes(TmuxTerm::kF[1]);
    ASSERT_TRUE(term->waitForText("THE BASICS")) << term->text();
    term->sendBytes(TmuxTerm::kF[1]);
    ASSERT_TRUE(term->waitFor([](TmuxTerm& t) {
        const std::string s = t.text();
        const size_t first = s.find("THE BASICS");
        return first != std::string::npos && s.find("THE BASICS", first + 1) != std::string::npos;
    })) << term->text();
    const std::string s = term->text();
    size_t helps = 0;
    for (size_t p = s.find(" HELP "); p != std::string::npos; p = s.find(" HELP ", p + 1)) ++helps;
    EXPECT_EQ(helps, 2u) << s;
    ExitCleanly();
}

// The error box of a missing table with a long name: the code, the whole
// name as given (relative, in its own case) wrapped over the box's lines,
// and the reason in the system's words.
TEST_F(ViewerE2E, ErrorBoxShowsALongNameWholeWithTheReason) {
    const std::string dir = "Regional-Councils/of-the-North-Island/survey-tables-2026";
    ASSERT_EQ(std::system(("mkdir -p '" + WorkDir() + "/" + dir + "'").c_str()), 0);
    const std::string name = dir + "/Auckland-Region-boundaries.dbf";
    Start({name, "b.dbf"}, {});
    ASSERT_TRUE(ShowsPicture(15, 6,
                             {
                                 "╔═[■]════════════════ ERROR ════════════════════╗",
                                 "║                                               ║",
                                 "║ 101                                           ║",
                                 "║ Regional-Councils/of-the-North-Island/        ║",
                                 "║ survey-tables-2026/                           ║",
                                 "║ Auckland-Region-boundaries.dbf                ║",
                                 "║ No such file or directory                     ║",
                                 "║                                               ║",
                                 "║                                               ║",
                                 "║                                               ║",
                                 "║                  [    OK   ]                  ║",
                                 "║                                               ║",
                                 "╚═══════════════════════════════════════════════╝",
                             }));
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(Gone("ERROR")) << term->text();
    ExitCleanly();
}

TEST_F(ViewerE2E, MissingTableIsReportedAndGetsAnEmptyWindow) {
    Start({"missing.dbf", "b.dbf"}, {});
    // The About box went with Enter; the open of missing.dbf reports 101.
    ASSERT_TRUE(term->waitForText("ERROR")) << term->text();
    EXPECT_NE(term->text().find("101"), std::string::npos) << term->text();
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(term->waitForText("b.dbf")) << term->text();
    EXPECT_NE(term->row(1).find("missing.dbf"), std::string::npos) << term->text();
    // Its window is empty: a blank header and no records.
    EXPECT_TRUE(Shows(2, 1, std::string(78, ' ')));
    EXPECT_TRUE(Shows(3, 1, std::string(78, ' ')));
    ExitCleanly();
}

TEST_F(ViewerE2E, AltPPrintsToTheFileNamedByTavoPrn) {
    const std::string out = WorkDir() + "/printout-" + std::to_string(getpid()) + ".txt";
    std::remove(out.c_str());
    Start({"a.dbf"}, {{"TAVO_PRN", out}});
    term->sendBytes(TmuxTerm::alt('p'));
    const std::string expect = Page(kPrintA, "\r\n");
    ASSERT_TRUE(term->waitFor([&](TmuxTerm&) { return ReadFile(out).size() >= expect.size(); }, 10000));
    EXPECT_EQ(ReadFile(out), expect);
    // The box is gone and the window is as before.
    ASSERT_TRUE(term->waitFor([](TmuxTerm& t) { return t.text().find("Printing") == std::string::npos; }));
    EXPECT_EQ(Cells(*term, 3, 1, 19), "Ada Lovelace       ");
    ExitCleanly();
    std::remove(out.c_str());
}

TEST_F(ViewerE2E, ControlBytesShowAsGlyphsAndLeaveTheTerminalAlone) {
    Start({"ctrl.dbf"});
    const std::string title = term->query("#{pane_title}");
    ASSERT_TRUE(term->waitForText("END")) << term->text();
    // The escape character shows as its glyph, and the rest of the
    // sequence as text; nothing was cleared, retitled or left.
    EXPECT_EQ(Cells(*term, 3, 1, 5), "\u2190[2J\u2190");
    EXPECT_NE(term->row(3).find("pwned\u2022\u2190[?1049l\u2190[31mEND"), std::string::npos) << term->row(3);
    EXPECT_TRUE(term->alternateScreen());
    EXPECT_EQ(term->query("#{pane_title}"), title);
    EXPECT_NE(term->row(0).find("File"), std::string::npos);
    EXPECT_NE(term->row(24).find("F1 Help"), std::string::npos);
    // The rows of byte values: the first starts with the glyphs of 1 and 2
    // after the stand-in for 0; the row of 0x60-0x7F ends in the house
    // glyph of 0x7F; 0x80 onwards are code page glyphs too.
    EXPECT_EQ(Cells(*term, 4, 1, 3), ".\u263a\u263b");
    EXPECT_EQ(Cells(*term, 7, 1, 32), "`abcdefghijklmnopqrstuvwxyz{|}~\u2302");
    EXPECT_EQ(Cells(*term, 8, 1, 2), "\u00c7\u00fc");
    EXPECT_EQ(Cells(*term, 11, 32, 1), "\u00a0");
    ExitCleanly();
}

// The program itself, without a terminal: the printouts on standard
// output, one line on standard error for the table that cannot be opened,
// and a failing exit status.
TEST(ViewerCommandLine, PrintWithoutATerminal) {
    WriteTables();
    const std::string d = WorkDir() + "/";
    const std::string out = WorkDir() + "/print-" + std::to_string(getpid()) + ".out";
    const std::string err = WorkDir() + "/print-" + std::to_string(getpid()) + ".err";
    const std::string cmd = "env -u TERM " + std::string(TAVO_BINARY) + " --print '" + d + "a.dbf' '" + d +
                            "nofields.dbf' '" + d + "b.dbf' < /dev/null > '" + out + "' 2> '" + err + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadFile(out), Page(kPrintA) + Page(kPrintB));
    const std::string e = ReadFile(err);
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    EXPECT_NE(e.find("nofields.dbf"), std::string::npos) << e;

    EXPECT_EQ(WEXITSTATUS(std::system((std::string(TAVO_BINARY) + " --version > '" + out + "'").c_str())), 0);
    EXPECT_EQ(ReadFile(out), "TAVO - Database Viewer v1.0b (BETA 1)\n");
    std::remove(out.c_str());
    std::remove(err.c_str());
}

}  // namespace
