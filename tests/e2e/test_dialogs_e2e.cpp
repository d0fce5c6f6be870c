// End-to-end tests of the dialogs: the real tavo in tmux. The start-up
// About box and file dialog, Tab order, opening a table from a
// subdirectory, F3 after a cancelled start, the colour dialog with its
// configuration file, the calculator, the shell escape, and the
// critical-error dialog (through a probe program that injects a device error).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "support/corpus.h"
#include "support/dbf_writer.h"
#include "support/e2e_fixture.h"

namespace {

using tavo_test::Cells;
using tavo_test::ReadFile;

std::string Root() { return tavo_test::E2EDir("dialogs_e2e"); }

// Each test in a folder of its own: a table beside a subfolder with another.
class DialogsE2E : public tavo_test::TavoE2E {
protected:
    std::string dir, cfg;

    void SetUp() override {
        dir = Root() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::system(("rm -rf '" + dir + "'").c_str());
        ::mkdir(dir.c_str(), 0755);
        ::mkdir((dir + "/sub1").c_str(), 0755);
        ASSERT_TRUE(tavo_test::CopyFile(tavo_test::SamplePath("deleted.dbf"), dir + "/customer.dbf"));
        ASSERT_TRUE(tavo_test::CopyFile(tavo_test::SamplePath("people.dbf"), dir + "/sub1/BALTIM.DBF"));
        cfg = dir + "/tavo.cfg";
    }

    void Start(tavo_test::EnvList env = {}) {
        env.push_back({"TAVO_CFG", cfg});
        Launch(tavo_test::TavoOptions(dir, {}, env));
    }
    // Enter on the About box, Esc on the file dialog: the empty desktop.
    void ToDesktop() {
        term->sendBytes(TmuxTerm::kEnter);
        ASSERT_TRUE(term->waitForText("Open file")) << term->text();
        term->sendBytes(TmuxTerm::kEsc);
        ASSERT_TRUE(Gone("Open file")) << term->text();
    }
    // Opens the system menu and clicks one of its entries (rows 2 to 11).
    void SystemMenu(int row) {
        term->sendBytes(TmuxTerm::kF[10]);
        ASSERT_TRUE(RowHas(2, "About")) << term->text();
        term->click(3, row);
    }
};

}  // namespace

TEST_F(DialogsE2E, StartUpOpensATableThroughTheFileDialog) {
    Start();
    // The About box, 49 x 13 at (15, 6), with its title centred in the top
    // frame row.
    EXPECT_EQ(Cells(*term, 6, 36, 7), " About ");
    EXPECT_TRUE(RowHas(8, "TAVO - Database Viewer v1.0b (BETA 1)"));
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(term->waitForText("Open file")) << term->text();
    // The list holds the table as the host spells it and the subdirectory.
    EXPECT_TRUE(RowHas(9, "customer.dbf")) << term->text();
    EXPECT_TRUE(RowHas(10, "sub1/")) << term->text();
    EXPECT_TRUE(RowHas(6, "customer.dbf")) << "the name line follows the focused file";
    EXPECT_TRUE(RowHas(24, "Tab Next conrol"));

    // Tab order, seen through the help line each control shows on row 0:
    // file list -> drive list -> OK -> Cancel -> name line -> file list.
    const char* lines[] = {"arrows move cursor", "OK", "Cancel", "Input line", "arrows move cursor"};
    for (const char* want : lines) {
        term->sendBytes(TmuxTerm::kTab);
        EXPECT_TRUE(RowHas(0, want)) << want << "\n" << term->text();
    }
    // Into the subdirectory (Down, space), then Enter on its table.
    term->sendBytes(TmuxTerm::kDown);
    term->sendBytes(" ");
    ASSERT_TRUE(RowHas(9, "BALTIM.DBF")) << term->text();
    ASSERT_TRUE(RowHas(6, "BALTIM.DBF")) << term->text();
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(Gone("Open file")) << term->text();
    // The table's window (its title is the table's path, cut to the window).
    EXPECT_TRUE(RowHas(2, "NAME                 BORN")) << term->text();
    EXPECT_TRUE(RowHas(1, "\u2550[\u25a0]")) << term->text();
    ExitCleanly();
}

// Two tables whose names differ only in case: the one chosen in the file
// dialog is the one that opens, each in a window of its own.
TEST_F(DialogsE2E, TheTableChosenOpensBesideOneNamedInAnotherCase) {
    ASSERT_TRUE(tavo_test::DbfWriter().field("LOWER", 'C', 5).record({"low"}).write(dir + "/t.dbf"));
    ASSERT_TRUE(tavo_test::DbfWriter().field("UPPER", 'C', 5).record({"UP"}).write(dir + "/T.DBF"));
    Start();
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(term->waitForText("Open file")) << term->text();
    // The list in name order: T.DBF, customer.dbf, t.dbf.
    term->sendBytes(TmuxTerm::kDown);
    term->sendBytes(TmuxTerm::kDown);
    ASSERT_TRUE(RowHas(6, "t.dbf")) << term->text();
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(Gone("Open file")) << term->text();
    EXPECT_TRUE(RowHas(2, "LOWER")) << term->text();
    EXPECT_TRUE(RowHas(3, "low")) << term->text();
    term->sendBytes(TmuxTerm::kF[3]);
    ASSERT_TRUE(term->waitForText("Open file")) << term->text();
    ASSERT_TRUE(RowHas(6, "T.DBF")) << term->text();
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(Gone("Open file")) << term->text();
    // Tiled: the older window above, the newer below.
    EXPECT_TRUE(RowHas(2, "LOWER")) << term->text();
    EXPECT_TRUE(RowHas(13, "UPPER")) << term->text();
    EXPECT_TRUE(RowHas(14, "UP")) << term->text();
    ExitCleanly();
}

TEST_F(DialogsE2E, TheWheelMovesTheFileListAndTheThumbTheDriveList) {
    for (int i = 0; i < 30; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/t%02d.dbf", i);
        ASSERT_TRUE(tavo_test::CopyFile(tavo_test::SamplePath("people.dbf"), dir + name));
    }
    Start();
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(term->waitForText("Open file")) << term->text();
    ASSERT_TRUE(RowHas(6, "customer.dbf")) << term->text();
    // The file list: rows 9-19 from column 17. A notch down moves it and
    // its focus by three (the name line follows), one up back; neither
    // takes the focus from the list.
    term->sendBytes("\x1b[<65;26;13M");
    EXPECT_TRUE(RowHas(6, "t02.dbf")) << term->text();
    term->sendBytes("\x1b[<65;26;13M\x1b[<65;26;13M\x1b[<65;26;13M\x1b[<64;26;13M");
    EXPECT_TRUE(RowHas(6, "t08.dbf")) << term->text();
    EXPECT_TRUE(RowHas(0, "arrows move cursor")) << term->text();
    // The drive list's thumb (column 61, row 14) dragged to the bar's end
    // (the list holds at least "/", "~" and the starting directory).
    ASSERT_EQ(Cells(*term, 14, 61, 1), "\u25a0") << term->text();
    term->sendBytes("\x1b[<0;62;15M\x1b[<32;62;17M\x1b[<32;62;19M\x1b[<0;62;19m");
    EXPECT_TRUE(term->waitFor([](TmuxTerm& t) { return Cells(t, 18, 61, 1) == "\u25a0"; })) << term->text();
    term->sendBytes(TmuxTerm::kEsc);
    ASSERT_TRUE(Gone("Open file")) << term->text();
    ExitCleanly();
}

TEST_F(DialogsE2E, EscAtStartUpLeavesAnEmptyDesktopAndF3OpensTheDialog) {
    Start();
    ToDesktop();
    EXPECT_TRUE(RowHas(24, "F3 Open"));
    term->sendBytes(TmuxTerm::kF[3]);
    ASSERT_TRUE(term->waitForText("Open file")) << term->text();
    term->sendBytes(TmuxTerm::kEnter);  // the focused customer.dbf
    ASSERT_TRUE(Gone("Open file")) << term->text();
    EXPECT_TRUE(RowHas(2, "CODE   QTY   STATUS")) << term->text();
    ExitCleanly();
}

TEST_F(DialogsE2E, ColourDialogSwitchesThePaletteSavesAndRepaints) {
    Start();
    ToDesktop();
    const auto before = term->cells()[12][40].fg;  // the desktop's pattern
    SystemMenu(9);                                 // "Colors..."
    ASSERT_TRUE(term->waitForText("APPLICATION PALETTE")) << term->text();
    EXPECT_TRUE(RowHas(10, "Subdued"));
    // Colorful -> Black and White, Enter.
    term->sendBytes(TmuxTerm::kDown);
    term->sendBytes(TmuxTerm::kDown);
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(Gone("APPLICATION PALETTE")) << term->text();
    EXPECT_TRUE(term->waitFor([&](TmuxTerm&) { return ReadFile(cfg).size() == 6; }));
    EXPECT_EQ(ReadFile(cfg), std::string("\0\0\0\0\x02\0", 6));
    // The desktop's pattern changes from blue on grey (0x71) to black on
    // grey (0x70).
    EXPECT_TRUE(term->waitFor([&](TmuxTerm& t) { return t.cells()[12][40].fg != before; })) << "repainted";
    ExitCleanly();

    // The next run starts with the saved palette.
    Start();
    ToDesktop();
    SystemMenu(9);
    ASSERT_TRUE(term->waitForText("APPLICATION PALETTE")) << term->text();
    EXPECT_TRUE(term->waitFor([](TmuxTerm& t) {
        return t.row(11).find("(\u2022) Black") != std::string::npos;
    })) << term->text();
    term->sendBytes(TmuxTerm::kEsc);
    ExitCleanly();
}

TEST_F(DialogsE2E, CalculatorFromTheSystemMenu) {
    Start();
    ToDesktop();
    SystemMenu(7);  // "Calculator"
    ASSERT_TRUE(term->waitForText("Calculator")) << term->text();
    term->sendBytes("200+10%");
    // 24 x 15 at (28, 5): the display on row 7, ending at column 49.
    EXPECT_TRUE(term->waitFor([](TmuxTerm& t) { return Cells(t, 7, 47, 5) == "220 \u2551"; }))
        << term->text();
    term->sendBytes(TmuxTerm::kEsc);
    ASSERT_TRUE(Gone("Calculator")) << term->text();
    ExitCleanly();
}

TEST_F(DialogsE2E, ShellEscapeRunsTheShellAndRedraws) {
    const std::string script = dir + "/shell.sh", mark = dir + "/shell.ran";
    {
        std::ofstream f(script);
        // The terminal's modes while the shell runs, then a mark.
        f << "#!/bin/sh\nstty -a < /dev/tty > '" << mark << ".modes'\necho ran > '" << mark << "'\n";
    }
    ::chmod(script.c_str(), 0755);
    Start({{"SHELL", script}});
    ToDesktop();
    SystemMenu(6);  // "DOS Shell"
    EXPECT_TRUE(term->waitFor([&](TmuxTerm&) { return ReadFile(mark) == "ran\n"; }));
    const std::string modes = ReadFile(mark + ".modes");
    EXPECT_NE(modes.find(" icanon"), std::string::npos) << "the terminal is in its normal mode\n" << modes;
    EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
    EXPECT_TRUE(RowHas(0, "File")) << term->text();
    EXPECT_TRUE(RowHas(24, "F3 Open")) << term->text();
    EXPECT_TRUE(RowHas(12, "\u2591")) << term->text();
    ExitCleanly();
}

// A device error inside a read, on a real terminal: the probe program reads
// "abc" with an injected EIO. Retry (Enter or its button) repeats the read,
// which then succeeds, and the screen under the dialog comes back; Fail
// (Alt-F or its button) fails that read alone and the probe goes on; Abort
// (Esc or its button) ends the program with status 255 and hands the
// terminal back.
TEST_F(DialogsE2E, CriticalErrorRetriesFailsOrAborts) {
    const std::string data = dir + "/data.bin";
    std::ofstream(data) << "abcdef";
    // The 49 x 10 dialog stands at (15, 7); its buttons on row 14.
    const struct {
        const char* how;
        std::string input;  // key bytes, or empty for a click
        int clickX;
        const char* shown;  // what the probe shows after, or null: aborted
    } kCases[] = {
        {"Enter", TmuxTerm::kEnter, 0, "PROBE read 3 [abc]"},
        {"click on Retry", "", 24, "PROBE read 3 [abc]"},
        {"Alt-F", TmuxTerm::alt('f'), 0, "PROBE read -1 []"},
        {"click on Fail", "", 54, "PROBE read -1 []"},
        {"Esc", TmuxTerm::kEsc, 0, nullptr},
        {"click on Abort", "", 39, nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.how);
        TmuxTerm::Options o;
        o.program = TAVO_CRITERR_PROBE;
        o.args = {data};
        o.env = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
        TmuxTerm t(o);
        ASSERT_TRUE(t.started()) << t.startError();
        ASSERT_TRUE(t.waitForText("Critical Error")) << t.text();
        EXPECT_NE(t.row(9).find("Read error"), std::string::npos) << t.text();
        EXPECT_NE(t.row(14).find("[  Retry  ]    [  Abort  ]    [  Fail   ]"), std::string::npos) << t.text();
        if (c.input.empty())
            t.click(c.clickX, 14);
        else
            t.sendBytes(c.input);
        int status = -1;
        if (c.shown) {
            ASSERT_TRUE(t.waitForText(c.shown)) << t.text();
            EXPECT_TRUE(t.waitFor([](TmuxTerm& tt) {
                return tt.text().find("Critical") == std::string::npos;
            })) << t.text();
            t.sendBytes("q");
            ASSERT_TRUE(t.waitExit(&status)) << t.text();
            EXPECT_EQ(status, 0);
        } else {
            ASSERT_TRUE(t.waitExit(&status)) << t.text();
            EXPECT_EQ(status, 255);
            EXPECT_FALSE(t.alternateScreen());
            EXPECT_TRUE(t.cursorVisible());
        }
    }
}

// Enter on a directory of the file list opens it (the directory line
// shows where the list is); the name line, taking the focus, has its text
// selected, so a name typed replaces it and Enter opens that name.
TEST_F(DialogsE2E, EnterOpensADirectoryAndATypedNameReplacesTheSelectedOne) {
    Start();
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(term->waitForText("Open file")) << term->text();
    term->sendBytes(TmuxTerm::kDown);  // sub1\ (the name line empties)
    ASSERT_TRUE(term->waitFor([](TmuxTerm& t) { return Cells(t, 6, 19, 12) == std::string(12, ' '); }))
        << term->text();
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(RowHas(9, "BALTIM.DBF")) << term->text();
    EXPECT_TRUE(RowHas(20, "/sub1")) << term->text();
    EXPECT_TRUE(RowHas(6, "BALTIM.DBF")) << term->text();
    term->sendBytes(TmuxTerm::kShiftTab);
    ASSERT_TRUE(RowHas(0, "Input line")) << term->text();
    term->sendBytes("../customer.dbf");
    ASSERT_TRUE(RowHas(6, "../customer.dbf ")) << term->text();
    EXPECT_EQ(term->row(6).find("BALTIM"), std::string::npos) << term->text();
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(Gone("Open file")) << term->text();
    // The window of customer.dbf (a table of other fields than BALTIM.DBF).
    EXPECT_TRUE(RowHas(1, "\u2550[\u25a0]")) << term->text();
    EXPECT_EQ(term->row(2).find("BORN"), std::string::npos) << term->text();
    ExitCleanly();
}
