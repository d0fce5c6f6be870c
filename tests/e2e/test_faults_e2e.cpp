// End-to-end tests of faults found by using the real tavo in tmux as users
// do, with several windows, screens larger than 100 x 30 and resizes that
// grow: printers that go away or ignore being asked to end, no printer at
// all, clicks where windows cover the speed bar or each other, pull-downs
// across a resize, the file dialog's list and name line, the configuration
// file on awkward file systems, and tables that are sockets or bad disks.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/e2e_fixture.h"
#include "support/fifo_reader.h"

namespace {

using tavo_test::Has;
using tavo_test::PutTable;
using tavo_test::ReadFile;
using tavo_test::StartFifoReader;

std::string WorkDir() { return tavo_test::E2EDir("faults_e2e"); }

// A name of this process in the work folder, so that tests running beside
// this one never share a file.
std::string Own(const std::string& name) { return WorkDir() + "/" + name + "." + std::to_string(getpid()); }

// A table of `records` lines "line N" in one 30-character field.
void PutLines(const std::string& path, int records) {
    tavo_test::DbfWriter w;
    w.field("TXT", 'C', 30);
    for (int i = 0; i < records; ++i) w.record({"line " + std::to_string(i)});
    PutTable(w, path);
}

class FaultsE2E : public tavo_test::TavoE2E {
protected:
    // Starts tavo on args in cwd ("" = the work folder) with the extra
    // environment and the fixture's own (support/e2e_fixture.h); closes the
    // About box and waits until `ready` shows.
    struct Run {
        std::vector<std::string> args;
        std::string ready;
        tavo_test::EnvList env = {};
        int cols = 120, rows = 36;
        std::string cwd = "";
    };
    void Start(const Run& r) {
        tavo_test::EnvList env = {{"LC_ALL", "C.UTF-8"}};
        env.insert(env.end(), r.env.begin(), r.env.end());
        TmuxTerm::Options o = tavo_test::TavoOptions(r.cwd.empty() ? WorkDir() : r.cwd, r.args, env);
        o.cols = r.cols;
        o.rows = r.rows;
        Launch(o);
        if (HasFatalFailure()) return;
        term->sendBytes(TmuxTerm::kEsc);
        ASSERT_TRUE(term->waitForText(r.ready)) << term->text();
        ASSERT_TRUE(term->waitStable());
    }
    // The program still answers keys: F1 opens the help window.
    void StillAnswers() {
        TmuxTerm& t = *term;
        t.sendBytes(TmuxTerm::kF[1]);
        ASSERT_TRUE(t.waitForText("THE BASICS")) << t.text();
    }
};

// ---- printing ------------------------------------------------------------

// A FIFO whose reader reads a little and goes away: the print goes on and
// the program with it, instead of ending through SIGPIPE with status 141.
TEST_F(FaultsE2E, PrintingToAFifoWhoseReaderGoesAwayKeepsTheProgram) {
    PutLines(WorkDir() + "/fifo.dbf", 3000);
    // The current window (the last opened) prints more than a pipe holds.
    for (const char* other : {"t2.dbf", "t3.dbf", "t4.dbf"}) PutLines(WorkDir() + "/" + other, 3000);
    const std::string fifo = Own("prn.fifo");
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Start({{"fifo.dbf", "t2.dbf", "t3.dbf", "t4.dbf"}, "fifo.dbf", {{"TAVO_PRN", fifo}}});
    const pid_t reader = StartFifoReader(fifo, 1000);
    ASSERT_GE(reader, 0);
    TmuxTerm& t = *term;
    t.sendBytes(TmuxTerm::alt('p'));
    int status = 0;
    waitpid(reader, &status, 0);
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return !Has(tt, "Printing"); }, 20000)) << t.text();
    ASSERT_TRUE(t.running()) << t.text();
    StillAnswers();
    ExitCleanly();
    unlink(fifo.c_str());
}

// A print command that ignores SIGTERM: the first Esc closes the print box,
// the command is ended outright shortly after, and the program goes on.
TEST_F(FaultsE2E, EscEndsAPrintCommandThatIgnoresTerm) {
    PutLines(WorkDir() + "/noterm.dbf", 3000);
    const std::string pidFile = Own("noterm.pid");
    unlink(pidFile.c_str());
    Start({{"noterm.dbf"},
           "noterm.dbf",
           {{"TAVO_PRN", "|trap '' TERM; sleep 30 & echo $! > " + pidFile + "; wait"}}});
    TmuxTerm& t = *term;
    t.sendBytes(TmuxTerm::alt('p'));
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
        << "the command's sleep still runs";
    StillAnswers();
    ExitCleanly();
    unlink(pidFile.c_str());
}

// With no TAVO_PRN and no lp on the PATH, Alt-P prints nothing and says so.
TEST_F(FaultsE2E, AltPWithoutAPrinterSaysSo) {
    PutLines(WorkDir() + "/noprn.dbf", 20);
    const std::string empty = Own("nolp");
    mkdir(empty.c_str(), 0755);
    Start({{"noprn.dbf"}, "noprn.dbf", {{"PATH", empty}}});
    TmuxTerm& t = *term;
    t.sendBytes(TmuxTerm::alt('p'));
    ASSERT_TRUE(t.waitForText("No printer")) << t.text();
    ASSERT_TRUE(t.waitStable());
    const std::string screen = t.text();
    EXPECT_NE(screen.find("TAVO_PRN"), std::string::npos) << screen;
    EXPECT_NE(screen.find("install lp"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Printing"), std::string::npos) << screen;
    t.sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return !Has(tt, "No printer"); })) << t.text();
    StillAnswers();
    ExitCleanly();
    rmdir(empty.c_str());
}

// ---- presses where windows overlap -------------------------------------------

// Thirty-six windows on 120 x 32: the bottom tiles, held at their minimum
// height, reach over the speed bar, and their bottom frames are drawn on
// its row. A click on what is drawn there (a window's scroll arrow, over
// the place of the "Alt-X Exit" label) goes to that window; it used to end
// the program through the label beneath.
TEST_F(FaultsE2E, AClickOnAWindowOverTheSpeedBarGoesToTheWindow) {
    std::vector<std::string> args;
    for (int k = 1; k <= 36; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "w%02d.dbf", k);
        PutLines(WorkDir() + "/" + name, 50);
        args.push_back(name);
    }
    Start({args, "w36.dbf", {}, 120, 32});
    TmuxTerm& t = *term;
    const std::string bottom = t.row(31);
    ASSERT_EQ(bottom.find("Alt-X"), std::string::npos) << t.text();
    // W18's right scroll arrow, at column 62 of the speed bar's row.
    const std::vector<std::vector<TmuxTerm::Cell>> cells = t.cells();
    ASSERT_EQ(cells[31][62].text, "\u25ba") << t.text();
    t.click(62, 31);
    // The current window's frame is double: its title ends in a double corner.
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) {
        for (const std::string& r : tt.rows()) {
            const size_t at = r.find("w18.dbf");
            if (at == std::string::npos) continue;
            const size_t single = r.find("\u2555", at), dbl = r.find("\u2557", at);
            return dbl != std::string::npos && dbl < single;
        }
        return false;
    })) << t.text();
    ASSERT_TRUE(t.waitStable());
    EXPECT_TRUE(t.running()) << t.text();
    EXPECT_EQ(t.row(31).find("Alt-X"), std::string::npos) << t.text();
    ExitCleanly();
}

// After a re-tile and changes of focus, where tiles overlap the current
// window is drawn on top, and a click on its close icon closes that window,
// not one hidden beneath (a click on one window's frame used to close
// another).
TEST_F(FaultsE2E, AfterARetileTheCloseIconSeenClosesItsOwnWindow) {
    std::vector<std::string> args;
    for (int k = 1; k <= 36; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "v%02d.dbf", k);
        PutLines(WorkDir() + "/" + name, 50);
        args.push_back(name);
    }
    Start({args, "v36.dbf", {}, 120, 32});
    TmuxTerm& t = *term;
    t.sendBytes("\x1b[1;3S");  // Alt-F4 closes the current window: a re-tile
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return !Has(tt, "v36.dbf"); })) << t.text();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        t.sendBytes(TmuxTerm::kShiftTab);
        ASSERT_TRUE(t.waitStable());
        // The close icon of the current window and the title beside it.
        int x = -1, y = -1;
        std::string title;
        const std::vector<std::string> rows = t.rows();
        for (int r = 0; r < static_cast<int>(rows.size()) && y < 0; ++r) {
            const size_t at = rows[r].find("[\u25a0]");
            if (at == std::string::npos || r == 0) continue;
            const size_t v = rows[r].find(" v", at);
            if (v == std::string::npos) continue;
            title = rows[r].substr(v + 1, 7);
            y = r;
            // Cells, not bytes: count the characters before the icon.
            x = 0;
            for (size_t i = 0; i < at; ++i)
                if ((static_cast<unsigned char>(rows[r][i]) & 0xC0) != 0x80) ++x;
        }
        ASSERT_GE(y, 0) << "no close icon seen:\n" << t.text();
        t.click(x + 1, y);
        ASSERT_TRUE(t.waitFor([&title](TmuxTerm& tt) { return !Has(tt, title); })) << title << "\n"
                                                                                   << t.text();
        ASSERT_TRUE(t.waitStable());
        EXPECT_TRUE(t.running());
    }
    ExitCleanly();
}

// ---- menus ------------------------------------------------------------------

// Four windows for the pull-down tests.
std::vector<std::string> FourTables() {
    std::vector<std::string> args;
    for (const char* name : {"m1.dbf", "m2.dbf", "m3.dbf", "m4.dbf"}) {
        PutLines(WorkDir() + "/" + name, 60);
        args.push_back(name);
    }
    return args;
}

// Growing the terminal while a pull-down is open, then closing it: nothing
// of the pull-down is left on the new screen, and the windows show whole.
TEST_F(FaultsE2E, APullDownOpenAcrossAGrowingResizeLeavesNoPieces) {
    Start({FourTables(), "m4.dbf", {}, 100, 30});
    TmuxTerm& t = *term;
    for (const char* menu : {"f", "h"}) {
        SCOPED_TRACE(menu);
        t.sendBytes(TmuxTerm::alt(menu[0]));
        const std::string entry = menu[0] == 'f' ? "Print..." : "Basics...";
        ASSERT_TRUE(t.waitForText(entry)) << t.text();
        const int cols = menu[0] == 'f' ? 130 : 150, rows = menu[0] == 'f' ? 40 : 45;
        ASSERT_TRUE(t.resize(cols, rows));
        ASSERT_TRUE(t.waitFor([rows](TmuxTerm& tt) { return tt.row(rows - 1).rfind(" F1 Help", 0) == 0; }))
            << t.text();
        ASSERT_TRUE(t.waitStable());
        t.sendBytes(TmuxTerm::kEsc);
        ASSERT_TRUE(t.waitFor([&entry](TmuxTerm& tt) { return !Has(tt, entry); })) << t.text();
        ASSERT_TRUE(t.waitStable());
        const std::string screen = t.text();
        EXPECT_EQ(screen.find("\u250c"), std::string::npos) << "a pull-down corner is left:\n" << screen;
        // Each window's first rows are whole.
        int seen = 0;
        for (const std::string& r : t.rows()) seen += r.find("line 0 ") != std::string::npos ? 1 : 0;
        EXPECT_GE(seen, 2) << screen;
    }
    ExitCleanly();
}

// A pull-down opened again has its menu-bar title highlighted as the first
// time, by key and by mouse.
TEST_F(FaultsE2E, APullDownOpenedAgainHighlightsItsTitle) {
    Start({FourTables(), "m4.dbf", {}, 110, 32});
    TmuxTerm& t = *term;
    // "File" on the menu bar: the title's cells at columns 4 to 7.
    auto titleBg = [&t]() { return t.cells()[0][5].bg; };
    const TmuxTerm::Colour idle = titleBg();
    std::vector<TmuxTerm::Colour> open;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        if (round < 2)
            t.sendBytes(TmuxTerm::alt('f'));
        else
            t.click(5, 0);
        ASSERT_TRUE(t.waitForText("Print...")) << t.text();
        ASSERT_TRUE(t.waitStable());
        open.push_back(titleBg());
        t.sendBytes(TmuxTerm::kEsc);
        ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return !Has(tt, "Print..."); })) << t.text();
        // A menu closed by Esc may keep the bar active: Esc again leaves it.
        t.sendBytes(TmuxTerm::kEsc);
        ASSERT_TRUE(t.waitStable());
    }
    EXPECT_NE(open[0], idle) << open[0].str();
    EXPECT_EQ(open[1], open[0]) << open[1].str() << " vs " << open[0].str();
    EXPECT_EQ(open[2], open[0]) << open[2].str() << " vs " << open[0].str();
    ExitCleanly();
}

// ---- tables that are no files -----------------------------------------------

// A dBASE II table beside a table: the error box names it and says why in
// words, and once it is closed only the other table has a window.
TEST_F(FaultsE2E, ADbaseTwoTableIsRefusedInWordsWithNoWindow) {
    PutLines(WorkDir() + "/after2.dbf", 5);
    const std::string oldName = "old" + std::to_string(getpid()) + ".dbf";
    std::string dbase2(521, '\0');
    dbase2[0] = 0x02;
    ASSERT_TRUE(tavo_test::WriteFile(WorkDir() + "/" + oldName, dbase2));
    Start({{oldName, "after2.dbf"}, "ERROR"});
    TmuxTerm& t = *term;
    ASSERT_TRUE(t.waitStable());
    const std::string screen = t.text();
    EXPECT_NE(screen.find("200"), std::string::npos) << screen;
    EXPECT_NE(screen.find("is a dBASE II table,"), std::string::npos) << screen;
    EXPECT_NE(screen.find("which TAVO cannot read"), std::string::npos) << screen;
    t.sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return !Has(tt, "ERROR") && Has(tt, "after2.dbf"); }))
        << t.text();
    ASSERT_TRUE(t.waitStable());
    EXPECT_FALSE(Has(t, oldName)) << t.text();
    EXPECT_TRUE(Has(t, "line 4")) << t.text();
    ExitCleanly();
    std::remove((WorkDir() + "/" + oldName).c_str());
}

// A socket named as a table, beside three tables: the error box gives 101
// and the reason, never the Critical Error box, and the other tables open.
TEST_F(FaultsE2E, ASocketNamedAsATableIsRefusedWithItsReason) {
    for (const char* other : {"s1.dbf", "s2.dbf", "s3.dbf"}) PutLines(WorkDir() + "/" + other, 40);
    const std::string sockName = "sock" + std::to_string(getpid()) + ".dbf";
    const std::string sockPath = WorkDir() + "/" + sockName;
    unlink(sockPath.c_str());
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sockPath.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    Start({{"s1.dbf", sockName, "s2.dbf", "s3.dbf"}, "ERROR"});
    TmuxTerm& t = *term;
    ASSERT_TRUE(t.waitStable());
    std::string screen = t.text();
    EXPECT_EQ(screen.find("Critical Error"), std::string::npos) << screen;
    EXPECT_NE(screen.find("101"), std::string::npos) << screen;
    EXPECT_NE(screen.find("a socket, not a regular file"), std::string::npos) << screen;
    t.sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(t.waitFor([](TmuxTerm& tt) { return !Has(tt, "ERROR") && Has(tt, "s3.dbf"); })) << t.text();
    ASSERT_TRUE(t.waitStable());
    EXPECT_TRUE(Has(t, "s1.dbf") && Has(t, "s2.dbf")) << t.text();
    EXPECT_TRUE(Has(t, "line 1")) << t.text();
    ExitCleanly();
    close(sock);
    unlink(sockPath.c_str());
}

// ---- the configuration file -------------------------------------------------

// "Save config" on a small tmpfs of a private mount namespace (made by
// unshare for this run alone): read-only, full, a device node or a link at
// the configuration path. The old file survives, a device is neither
// removed nor written, a link is followed; none of them opens the Critical
// Error box or ends the program. After tavo ends, the shell notes what
// stands at the path in a file outside the mount.
TEST_F(FaultsE2E, SaveConfigOnAwkwardFileSystems) {
    if (geteuid() != 0 || access("/usr/bin/unshare", X_OK) != 0) GTEST_SKIP() << "needs root and unshare";
    PutLines(WorkDir() + "/cfg.dbf", 40);
    for (const char* other : {"c2.dbf", "c3.dbf", "c4.dbf"}) PutLines(WorkDir() + "/" + other, 40);
    const std::string mnt = Own("mnt");
    mkdir(mnt.c_str(), 0755);
    const std::string cfg = mnt + "/tavo.cfg";
    const std::string old = "printf '\\007\\000\\000\\000\\001\\000' > " + cfg;
    const struct {
        const char* what;
        std::string setup;   // after the mount
        std::string report;  // after tavo
        std::vector<std::string> boxes;
        std::string expected;  // the report
    } cases[] = {
        {"read-only",
         old + " && mount -o remount,ro " + mnt,
         "od -An -tx1 " + cfg,
         {"ERROR", "Could not write config file."},
         " 07 00 00 00 01 00\n"},
        {"full",
         old + " && (dd if=/dev/zero of=" + mnt + "/fill bs=1k count=64 2>/dev/null; true)",
         "od -An -tx1 " + cfg,
         {"Could not write config file."},
         " 07 00 00 00 01 00\n"},
        {"device node",
         "mknod " + cfg + " c 1 3",
         "test -c " + cfg + " && echo device",
         {"write config file: not a"},
         "device\n"},
        {"link",
         "ln -s real.cfg " + cfg,
         "test -L " + cfg + " && od -An -tx1 " + mnt + "/real.cfg",
         {},
         " 00 00 00 00 00 00\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = Own("cfg.out");
        unlink(out.c_str());
        const std::string script = "mount -t tmpfs -o size=16k tmpfs " + mnt + " || exit 77; " + c.setup +
                                   " || exit 78; " + TAVO_BINARY + " cfg.dbf c2.dbf c3.dbf c4.dbf; s=$?; (" +
                                   c.report + ") > " + out + "; exit $s";
        TmuxTerm::Options o;
        o.program = "/usr/bin/unshare";
        o.args = {"-m", "--propagation", "private", "sh", "-c", script};
        o.cwd = WorkDir();
        o.cols = 110;
        o.rows = 32;
        o.env = {{"LC_ALL", "C.UTF-8"}, {"TAVO_CFG", cfg}};
        o.unsetEnv = {"NO_COLOR", "TAVO_PRN", "TAVO_LOG"};
        term = std::make_unique<TmuxTerm>(o);
        TmuxTerm& t = *term;
        ASSERT_TRUE(t.started()) << t.startError();
        ASSERT_TRUE(t.waitForText("About")) << t.text();
        t.sendBytes(TmuxTerm::kEsc);
        ASSERT_TRUE(t.waitForText("c4.dbf")) << t.text();
        ASSERT_TRUE(t.waitStable());
        // The system menu's "Save config" entry, on row 10.
        t.sendBytes(TmuxTerm::kF[10]);
        ASSERT_TRUE(t.waitForText("Save config")) << t.text();
        t.click(5, 10);
        for (const std::string& box : c.boxes) {
            ASSERT_TRUE(t.waitForText(box)) << t.text();
            EXPECT_FALSE(Has(t, "Critical Error")) << t.text();
            t.sendBytes(TmuxTerm::kEnter);
            ASSERT_TRUE(t.waitFor([&box](TmuxTerm& tt) { return !Has(tt, box); })) << t.text();
        }
        ASSERT_TRUE(t.waitStable());
        EXPECT_FALSE(Has(t, "Critical Error")) << t.text();
        EXPECT_FALSE(Has(t, "Could not")) << t.text();
        EXPECT_TRUE(Has(t, "line 1")) << t.text();
        ExitCleanly();
        EXPECT_EQ(ReadFile(out), c.expected);
        unlink(out.c_str());
    }
    rmdir(mnt.c_str());
}

}  // namespace
