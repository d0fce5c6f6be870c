// End-to-end tests of faults found by using the real tavo in tmux the way a
// user does: a terminal resize while a dialog runs, tables whose names
// differ only in case, printers that take no data, a resize while printing,
// the debug log, and clicks where tiled windows overlap.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/e2e_fixture.h"

namespace {

using tavo_test::Has;
using tavo_test::PutTable;

std::string WorkDir() { return tavo_test::E2EDir("explore_e2e"); }

class ExploreE2E : public tavo_test::TavoE2E {
protected:
    // Starts tavo on the given tables in the work folder, with the extra
    // environment variables, and closes the About box; waits until `ready`
    // shows.
    void Start(const std::vector<std::string>& args, const std::string& ready,
               const tavo_test::EnvList& extraEnv = {}) {
        tavo_test::EnvList env = {{"LC_ALL", "C.UTF-8"}};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        Launch(tavo_test::TavoOptions(WorkDir(), args, env));
        if (HasFatalFailure()) return;
        term->sendBytes(TmuxTerm::kEsc);
        ASSERT_TRUE(term->waitForText(ready)) << term->text();
        ASSERT_TRUE(term->waitStable());
    }
};

// A resize while the file dialog runs used to redraw the menu titles on the
// row that the dialog had given over to help lines; after the dialog closed,
// the screen beneath it must be the new picture, not pieces of the old one.
TEST_F(ExploreE2E, ResizeWhileADialogRunsKeepsTheDialogsRows) {
    tavo_test::DbfWriter w;
    w.field("NAME", 'C', 20).field("CITY", 'C', 12);
    for (int i = 0; i < 30; ++i) w.record({"Name " + std::to_string(i), "City " + std::to_string(i)});
    PutTable(w, WorkDir() + "/rsz.dbf");

    Start({"rsz.dbf"}, "rsz.dbf");
    TmuxTerm& t = *term;
    t.sendBytes(TmuxTerm::kF[3]);
    ASSERT_TRUE(t.waitForText("Open file")) << t.text();
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return tt.row(0).find("selects item") != std::string::npos; }))
        << t.text();

    ASSERT_TRUE(t.resize(100, 30));
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return tt.row(29).rfind(" Tab Next conrol", 0) == 0; }))
        << t.text();
    ASSERT_TRUE(t.waitStable());
    EXPECT_EQ(t.row(0).find("File  Windows"), std::string::npos) << "menu titles while a dialog runs:\n"
                                                                 << t.text();
    EXPECT_NE(t.row(0).find("selects item"), std::string::npos) << t.text();

    // Closing the dialog brings back the menu and the speed bar, and the
    // window beneath shows its records at the new size.
    t.sendBytes(TmuxTerm::kEsc);
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return !Has(tt, "Open file"); })) << t.text();
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return tt.row(29).rfind(" F1 Help", 0) == 0; })) << t.text();
    ASSERT_TRUE(t.waitStable());
    EXPECT_NE(t.row(0).find("File  Table  Windows  Help"), std::string::npos) << t.text();
    EXPECT_FALSE(Has(t, "Drives:")) << t.text();
    EXPECT_FALSE(Has(t, "Cancel")) << t.text();
    for (int y = 3; y <= 26; ++y)
        EXPECT_NE(t.row(y).find("Name " + std::to_string(y - 3) + " "), std::string::npos)
            << "row " << y << "\n"
            << t.text();
    ExitCleanly();
}

// A resize that leaves a running dialog partly off the screen moves it back
// onto it, so no dialog holds the input out of sight; after it closes, the
// rows it covered show the application's own menu row and speed bar again.
TEST_F(ExploreE2E, AResizeThatCutsADialogMovesItOntoTheScreen) {
    tavo_test::DbfWriter w;
    w.field("NAME", 'C', 20);
    for (int i = 0; i < 30; ++i) w.record({"Name " + std::to_string(i)});
    PutTable(w, WorkDir() + "/cut.dbf");

    Start({"cut.dbf"}, "cut.dbf");
    TmuxTerm& t = *term;
    t.sendBytes(TmuxTerm::kF[3]);
    ASSERT_TRUE(t.waitForText("Open file")) << t.text();
    ASSERT_TRUE(t.resize(60, 20));
    // The dialog's whole frame and both buttons are on the smaller screen.
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) {
        const std::string top = tt.row(1);
        return top.find("Open file") != std::string::npos && top.rfind("\u2557") == top.size() - 3 &&
               Has(tt, "[   OK    ]") && Has(tt, "[ Cancel  ]") && Has(tt, "Drives:");
    })) << t.text();
    t.sendBytes(TmuxTerm::kEsc);
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return !Has(tt, "Open file"); })) << t.text();
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return tt.row(19).rfind(" F1 Help  F3 Open", 0) == 0; }))
        << t.text();
    ASSERT_TRUE(t.waitStable());
    EXPECT_EQ(t.row(19).find("conrol"), std::string::npos) << t.text();
    EXPECT_NE(t.row(0).find("File  Table  Windows  Help"), std::string::npos) << t.text();
    ExitCleanly();
}

// Two tables whose names differ only in case each open in their own window
// when named on the command line (the names are not folded to one file).
TEST_F(ExploreE2E, NamesThatDifferOnlyInCaseOpenTheirOwnTables) {
    tavo_test::DbfWriter lower;
    lower.field("LOWERCOL", 'C', 10).record({"small"});
    PutTable(lower, WorkDir() + "/k.dbf");
    tavo_test::DbfWriter upper;
    upper.field("UPPERCOL", 'C', 10).record({"CAPITAL"});
    PutTable(upper, WorkDir() + "/K.DBF");

    Start({"k.dbf", "K.DBF"}, "UPPERCOL");
    TmuxTerm& t = *term;
    EXPECT_TRUE(Has(t, "LOWERCOL")) << t.text();
    EXPECT_TRUE(Has(t, "small")) << t.text();
    EXPECT_TRUE(Has(t, "CAPITAL")) << t.text();
    ExitCleanly();
}

// The printer may be a command or a device that takes no data: printing
// must not freeze the program. A FIFO without a reader cannot be opened
// (nothing is printed); a command that reads nothing leaves the print box
// up, Esc still stops the print at once, and the command ends with it,
// also a process the command started (the stuck spooler's helper).
TEST_F(ExploreE2E, APrinterThatTakesNoDataDoesNotFreezeTheProgram) {
    tavo_test::DbfWriter w;
    w.field("TXT", 'C', 30);
    for (int i = 0; i < 3000; ++i) w.record({"line " + std::to_string(i)});
    PutTable(w, WorkDir() + "/prn.dbf");
    const std::string fifo = WorkDir() + "/prn.fifo." + std::to_string(getpid());
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    const std::string pidFile = WorkDir() + "/prn.pid." + std::to_string(getpid());
    unlink(pidFile.c_str());
    const std::string command = "|sleep 20 & echo $! > " + pidFile + "; wait";
    for (const std::string& device : {fifo, command}) {
        SCOPED_TRACE(device);
        Start({"prn.dbf"}, "prn.dbf", {{"TAVO_PRN", device}});
        TmuxTerm& t = *term;
        t.sendBytes(TmuxTerm::alt('p'));
        if (device[0] == '|') {
            ASSERT_TRUE(t.waitForText("Printing")) << t.text();
            t.sendBytes(TmuxTerm::kEsc);
            ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return !Has(tt, "Printing"); })) << t.text();
            long pid = 0;
            if (FILE* f = std::fopen(pidFile.c_str(), "r")) {
                if (std::fscanf(f, "%ld", &pid) != 1) pid = 0;
                std::fclose(f);
            }
            ASSERT_GT(pid, 0);
            EXPECT_TRUE(t.waitFor([pid](TmuxTerm&) { return tavo_test::ProcessGone(pid); }))
                << "the printer command's sleep still runs";
            unlink(pidFile.c_str());
        }
        // The program still answers keys.
        t.sendBytes(TmuxTerm::kF[1]);
        ASSERT_TRUE(t.waitForText("THE BASICS")) << t.text();
        ExitCleanly();
    }
    unlink(fifo.c_str());
}

// TAVO_LOG names a file that the program appends its reports to (the
// manual page and --help promise it): an error report shown in a box is
// also in the log, and so are the keys read, by name.
TEST_F(ExploreE2E, TavoLogReceivesTheErrorReports) {
    const std::string log = WorkDir() + "/tavo.log." + std::to_string(getpid());
    unlink(log.c_str());
    Start({"nosuch.dbf"}, "nosuch.dbf", {{"TAVO_LOG", log}});
    TmuxTerm& t = *term;
    ASSERT_TRUE(t.waitForText("ERROR")) << t.text();
    t.sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return !Has(tt, "ERROR"); })) << t.text();
    ExitCleanly();
    const std::string text = tavo_test::ReadFile(log);
    EXPECT_NE(text.find("101"), std::string::npos) << text;
    EXPECT_NE(text.find("nosuch.dbf"), std::string::npos) << text;
    EXPECT_NE(text.find("] key Enter\n"), std::string::npos) << text;
    unlink(log.c_str());
}

// Twelve tiles on 80 x 25 give the top row 5-line tiles that grow to the
// 6-line minimum, so each top window's bottom frame covers the top line of
// the window below it. A click on what is drawn there (the top window's
// scroll arrow) must reach that window, not the one hidden beneath.
TEST_F(ExploreE2E, AClickWhereTilesOverlapGoesToTheWindowDrawnOnTop) {
    std::vector<std::string> args;
    for (int k = 1; k <= 12; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "t%02d.dbf", k);
        tavo_test::DbfWriter w;
        w.field("ABCDEFGH", 'C', 40);
        for (int i = 0; i < 10; ++i) w.record({"row " + std::to_string(i)});
        PutTable(w, WorkDir() + "/" + name);
        args.push_back(name);
    }
    Start(args, "t12.dbf");
    TmuxTerm& t = *term;
    // The oldest window holds tile 0 (top left), drawn last, so its frame
    // is whole; its header starts with the field name.
    ASSERT_NE(t.row(1).find("t01.dbf"), std::string::npos) << t.text();
    ASSERT_EQ(t.row(2).substr(0, 11), "\u2502ABCDEFGH") << t.text();
    // Its right scroll arrow sits on row 6, column 24, over T02's top line.
    t.click(24, 6);
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return tt.row(2).find("BCDEFGH") == 3; })) << t.text();
    ASSERT_TRUE(t.waitStable());
    EXPECT_EQ(t.row(1).rfind("\u2554", 0), 0u) << "T01 is the current window:\n" << t.text();
    EXPECT_EQ(t.row(6).rfind("\u255a", 0), 0u) << "T01's bottom frame stays on top:\n" << t.text();
    ExitCleanly();
}

// The print box is not run modally, yet a resize while it shows must draw
// it again on top of the redrawn screen (the printer here is a command that
// takes nothing, so the box stays up until Esc).
TEST_F(ExploreE2E, ResizeWhilePrintingKeepsThePrintBox) {
    tavo_test::DbfWriter w;
    w.field("TXT", 'C', 30);
    for (int i = 0; i < 3000; ++i) w.record({"line " + std::to_string(i)});
    PutTable(w, WorkDir() + "/prnrsz.dbf");
    Start({"prnrsz.dbf"}, "prnrsz.dbf", {{"TAVO_PRN", "|sleep 20"}});
    TmuxTerm& t = *term;
    t.sendBytes(TmuxTerm::alt('p'));
    ASSERT_TRUE(t.waitForText("Printing")) << t.text();
    ASSERT_TRUE(t.resize(100, 30));
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return tt.row(29).rfind(" F1 Help", 0) == 0; })) << t.text();
    ASSERT_TRUE(t.waitStable());
    EXPECT_TRUE(Has(t, "Printing")) << t.text();
    EXPECT_TRUE(Has(t, "Cancel")) << t.text();
    t.sendBytes(TmuxTerm::kEsc);
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return !Has(tt, "Printing"); })) << t.text();
    ExitCleanly();
}

}  // namespace
