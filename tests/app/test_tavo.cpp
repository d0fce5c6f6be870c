// The program module: its menus and labels as built, its settings, the help
// texts, and its commands carried out in a running application on a
// headless screen (About and file dialog at start-up, printing with no
// window, the help topics).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/cmdline.h"
#include "app/help.h"
#include "app/tavo.h"
#include "shell/sysmenu.h"
#include "base/files.h"
#include "base/memory.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "shell/desktop.h"
#include "shell/menus.h"
#include "shell/speedbar.h"
#include "shell/uiapp.h"
#include "support/corpus.h"
#include "support/screen_probe.h"
#include "support/dbf_writer.h"
#include "views/uiwin.h"
#include "screen/keys.h"

namespace {

// Checks the menu and speed bar builders and the help texts by calling them directly, then drives
// the program itself on a headless screen. A running test is a queue of steps in g_steps: Idle,
// hooked into the keyboard as the script's idle function, takes steps off the queue until one of
// them has left a key waiting, and the program then handles that key. Steps that only look, such
// as those calling Screen, therefore see the picture left by the keys before them. The Program
// fixture sets up and tears down the state that outlives a single run, and its Run adds the Alt-X
// that ends the program.
struct Entry {
    const char* text;
    unsigned short command;
};

// Walks the menu's linked entries and the expected list in step, a null text standing for a
// separator, which has no text and command 0. Being a void helper, a failed ASSERT here leaves
// only this function; the calling test goes on with its next menu.
void ExpectEntries(const UIPULLDN* p, std::vector<Entry> expected) {
    const UIMENUITEM_LLE* e = p->m_pFirst;
    for (const Entry& x : expected) {
        ASSERT_NE(e, nullptr) << "missing " << (x.text ? x.text : "separator");
        if (x.text)
            EXPECT_STREQ(e->m_pszText, x.text);
        else
            EXPECT_EQ(e->m_pszText, nullptr);
        EXPECT_EQ(e->m_Command, x.command);
        e = e->next;
    }
    // The loop stops after the last expected entry, so an extra one at the end of the menu shows
    // only here, as a pointer that is not yet null.
    EXPECT_EQ(e, nullptr) << "more entries than expected";
}

TEST(ProgramMenus, FileTableWindowsHelp) {
    UIPULLDN* menu = BuildInitMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->m_pszText, "~F~ile");
    // KEYWORD takes the key out of the menu's command for the comparison, while the entries'
    // commands are compared whole in ExpectEntries.
    EXPECT_EQ(KEYWORD(menu->m_Command), kbAltF);
    ExpectEntries(menu, {{"~O~pen...\tF3", kbF3},
                         {"Save as ~C~SV...", TAVO_CMD_SAVECSV},
                         {"~P~rint...\tAlt-P", kbAltP},
                         {nullptr, 0},
                         {"E~x~it\tAlt-X", kbAltX}});
    UIPULLDN* table = menu->next;
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->m_pszText, "~T~able");
    EXPECT_EQ(KEYWORD(table->m_Command), kbAltT);
    ExpectEntries(table, {{"~G~o to record...\tCtrl-G", kbCtrlG},
                          {"~F~ind...\tF7", kbF7},
                          {"Find ~n~ext\tShift-F7", kbShiftF7},
                          {"~R~ecord\tEnter", kbEnter},
                          {"~S~tructure\tF2", kbF2},
                          {"Show ~d~eleted", TAVO_CMD_SHOWDELETED},
                          {"~C~olumns...", TAVO_CMD_COLUMNS},
                          {"Code ~p~age...", TAVO_CMD_CODEPAGE}});
    // Show deleted is the one check mark entry.
    for (const UIMENUITEM_LLE* e = table->m_pFirst; e; e = e->next)
        EXPECT_EQ(e->m_Flags, e->m_Command == TAVO_CMD_SHOWDELETED ? UIMENU_CHECKABLE : 0) << e->m_pszText;
    UIPULLDN* win = table->next;
    ASSERT_NE(win, nullptr);
    EXPECT_STREQ(win->m_pszText, "~W~indows");
    EXPECT_EQ(KEYWORD(win->m_Command), kbAltW);
    ExpectEntries(win,
                  {{"~Z~oom\tF5", kbF5}, {"~N~ext\tShift-Tab", kbShiftTab}, {"~C~lose\tAlt-F4", kbAltF4}});
    UIPULLDN* help = win->next;
    ASSERT_NE(help, nullptr);
    EXPECT_STREQ(help->m_pszText, "~H~elp");
    EXPECT_EQ(KEYWORD(help->m_Command), kbAltH);
    ExpectEntries(help, {{"~O~verview...", TAVO_CMD_OVERVIEW},
                         {"~B~asics...\tF1", kbF1},
                         {"~T~able keys...", TAVO_CMD_TABLEKEYS},
                         {"~F~eedback...", TAVO_CMD_FEEDBACK},
                         {"~A~bout...", TAVO_CMD_ABOUT}});
    EXPECT_EQ(help->next, nullptr);
    // Deleting a menu does not delete the one chained after it, so each is deleted by itself. The
    // pointers to the later menus were taken before this, as next can't be read from a deleted
    // menu.
    delete menu;
    delete table;
    delete win;
    delete help;
}

TEST(ProgramMenus, SpeedBarLabels) {
    UISPEEDITEM_LLE* l = BuildInitStat();
    const Entry expected[] = {{"~F1~ Help", kbF1},       {"~F3~ Open", kbF3},
                              {"~Alt-P~ Print", kbAltP}, {"~Shift-Tab~ Next window", kbShiftTab},
                              {"~Alt-X~ Exit", kbAltX},  {"~F10~ Menu", kbF10}};
    UISPEEDITEM_LLE* e = l;
    for (const Entry& x : expected) {
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->m_pszText, x.text);
        EXPECT_EQ(e->m_Command, x.command);
        e = e->next;
    }
    EXPECT_EQ(e, nullptr);
    while (l) {
        UISPEEDITEM_LLE* n = l->next;
        delete l;
        l = n;
    }
}

// Memory running out at any allocation gives null and leaves nothing
// allocated (the sanitizer's leak check would see it).
void FreeMenu(UIPULLDN* p) {
    // The next pointer is read before its owner is deleted. A null list is fine and does nothing,
    // so the result of a failed build may be passed too.
    while (p) {
        UIPULLDN* n = p->next;
        delete p;
        p = n;
    }
}

TEST(ProgramMenus, OutOfMemoryAnywhereGivesNullAndLeaksNothing) {
    // A complete build is measured first: the difference of the two counts is the number of
    // allocations a menu needs, which the loop below must arrive at by itself.
    const long start = P_TestAllocCount();
    FreeMenu(BuildInitMenu());
    const long needed = P_TestAllocCount() - start;
    // With after at 0 the very first allocation fails, with 1 the second, and so on, so each
    // allocation of the build gets its turn to fail. The loop ends at the first build that
    // succeeds.
    for (int after = 0;; ++after) {
        P_TestFailAllocAfter(after);
        UIPULLDN* menu = BuildInitMenu();
        // Failing is switched off before the result is looked at, so that nothing but the build
        // runs under it.
        P_TestAllocReset();
        if (menu) {
            FreeMenu(menu);
            // If a build succeeds with after smaller than needed, one of its allocations failed
            // and it returned a menu all the same, perhaps with an entry missing.
            EXPECT_EQ(after, needed) << "a failed allocation went unnoticed";
            break;
        }
        // Keeps the test from looping for ever if the builder returns null whatever the limit.
        ASSERT_LT(after, 100);
    }
    for (int after = 0;; ++after) {
        P_TestFailAllocAfter(after);
        UISPEEDITEM_LLE* l = BuildInitStat();
        P_TestAllocReset();
        if (l) {
            while (l) {
                UISPEEDITEM_LLE* n = l->next;
                delete l;
                l = n;
            }
            // Six allocations, as many as the speed bar has labels: with 0 to 5 allowed the build
            // must give null, with 6 it succeeds.
            EXPECT_EQ(after, 6);
            break;
        }
        ASSERT_LT(after, 100);
    }
}

TEST(ProgramTexts, OverviewLines) {
    std::vector<std::string> lines;
    std::string cur;
    for (const char* p = Hlp_OverviewText; *p; ++p) {
        if (*p == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += *p;
        }
    }
    // A line is stored only when its line feed is met, so text after the last one would be left in
    // cur and be missing from the count of 13.
    EXPECT_TRUE(cur.empty()) << "every line ends with a line feed";
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "TAVO .DBF browser overview");
    EXPECT_EQ(lines[1], "Features:");
    EXPECT_EQ(lines[10], "   Can deal with write-protected files (unique to our knowledge)");
    EXPECT_EQ(lines[12], "Hit Alt-F for the general help menu.");
    const std::string feedback = Hlp_FeedbackText;
    EXPECT_NE(feedback.find("TAVO"), std::string::npos);
    EXPECT_NE(feedback.find("issue tracker"), std::string::npos);
    EXPECT_EQ(feedback.back(), '\n');
}

// ------------------------------------------------------ the running program

std::deque<std::function<void()>> g_steps;

// Runs steps until one has put a key in the queue. Going on past that point would let later steps
// look at the screen before the program has handled the key.
void Idle() {
    while (!g_steps.empty()) {
        // The step is copied and taken off the queue before it is called, so a step that itself
        // gets back to Idle does not run a second time.
        auto f = g_steps.front();
        g_steps.pop_front();
        f();
        if (UIINP::sKeyWaiting()) return;
    }
}

// Makes a step and presses nothing yet: the key is scripted only when Idle reaches the step. The
// key code is captured by value, so the step may outlive the caller's variable.
std::function<void()> Key(unsigned short k) {
    return [k] { UIINP::sScriptKey(k); };
}

std::string Row(int y) { return tavo_test::ScreenBytes(y); }

std::string Screen() {
    std::string s;
    // Takes the height at the time of the call, so after a simulated resize the picture has the
    // new number of rows.
    for (int y = 0; y < UISCRN::s_Hgt; ++y) s += Row(y) + "\n";
    return s;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        // Keep the user's configuration out of the way.
        setenv("TAVO_CFG", TAVO_TEST_TMP "/test_tavo_none.cfg", 1);
        UISCRN::sHeadless(80, 25);
        UIINP::sTestReset(2);
        UIINP::s_pfScriptIdle = &Idle;
        // Steps left over from a test that ended early hold references to that test's local
        // variables and must not run in this one.
        g_steps.clear();
        CommandLine({});
        ASSERT_EQ(TAVO_Setup(), 0);
        // The static sInit and sRun called in Run work on this object, so it must be in place
        // before them. TearDown destroys it, not Run, which lets a test look at the desktop after
        // the program has ended.
        UIAPP::s_pSelf = new UIAPP;
    }
    // The tables named on the command line (none by default).
    static void CommandLine(std::vector<std::string> files) {
        // An argument vector as main gets it: the program name, the files, then a null pointer
        // that is not counted. Two files give a count of 3 and four pointers. The result -1 is the
        // one that lets the program start.
        std::vector<char*> argv;
        static char arg0[] = "tavo";
        argv.push_back(arg0);
        for (std::string& f : files) argv.push_back(f.data());
        argv.push_back(nullptr);
        ASSERT_EQ(CmdLine_Preflight(static_cast<int>(files.size()) + 1, argv.data()), -1);
    }
    void TearDown() override {
        // The names are kept outside the fixture, so they are cleared here; otherwise the tables
        // of this test would open in a later one.
        CommandLine({});
        UIVU::sDestroy(UIAPP::s_pSelf);
        UIINP::s_pfScriptIdle = nullptr;
        // The zoom flag is static and is not reset by destroying the application object.
        _DTOP::s_fZoom = 0;
    }
    // Start-up, then the steps, then Alt-X.
    void Run(std::vector<std::function<void()>> steps) {
        // The steps are only queued here; they run from Idle once sRun waits for keys. A test must
        // therefore leave no dialog open at its end, or the closing Alt-X goes to that dialog
        // instead of the program.
        for (auto& s : steps) g_steps.push_back(s);
        g_steps.push_back(Key(kbAltX));
        UIAPP::sInit();
        UIAPP::sRun();
    }
    static int WindowCount() {
        int n = 0;
        UIGRP* d = UIAPP::s_pDesktop;
        // The windows form a ring in which the last one leads back to the first, so the walk ends
        // at d->last and not at a null pointer. An empty desktop gives a null first() and the
        // count 0.
        for (UIVU* v = d->first(); v; v = (v == d->last) ? nullptr : v->next) ++n;
        return n;
    }
    // The desktop's current window's title.
    static std::string TopTitle() {
        // Gives an empty string when there is no desktop, no current window, or a current view
        // that is not a UIWIN.
        UIWIN* w = UIAPP::s_pDesktop ? dynamic_cast<UIWIN*>(UIAPP::s_pDesktop->current) : nullptr;
        return w ? w->vQryTitle() : "";
    }
};

TEST_F(Program, StartUpShowsAboutThenTheFileDialog) {
    std::string about, open;
    Run({[&] { about = Screen(); }, Key(kbEsc), [&] { open = Screen(); }, Key(kbEsc)});
    EXPECT_NE(about.find("TAVO - Database Viewer v1.0b (BETA 1)"), std::string::npos) << about;
    EXPECT_NE(open.find("Open file"), std::string::npos) << open;
    // Cancelled: an empty desktop.
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(Program, TablesNamedOnTheCommandLineOpenInPlaceOfTheDialog) {
    CommandLine({tavo_test::SamplePath("people.dbf"), tavo_test::SamplePath("deleted.dbf")});
    std::string screen;
    // One Esc is enough here, for the About box: with tables named, no file dialog follows that
    // would need a second.
    Run({Key(kbEsc), [&] { screen = Screen(); }});
    EXPECT_EQ(WindowCount(), 2);
    EXPECT_EQ(screen.find("Open file"), std::string::npos);
    EXPECT_NE(screen.find("people.dbf"), std::string::npos) << screen;
    EXPECT_NE(screen.find("deleted.dbf"), std::string::npos) << screen;
}

TEST_F(Program, AltPPrintsTheCurrentWindowsDocument) {
    tavo_test::TempDir tmp("tavo-altp");
    const std::string table = tmp.file("stock.dbf");
    ASSERT_TRUE(tavo_test::DbfWriter()
                    .field("ITEM", 'C', 8)
                    .field("QTY", 'N', 4)
                    .record({"bolts", "120"})
                    .record({"gone", "1"}, true)
                    .record({"nuts", "7"})
                    .write(table));
    const std::string prn = tmp.file("prn.txt");
    // Sends the printout to a file; it must be set before the run, and is removed afterwards so
    // that no later test prints there.
    setenv("TAVO_PRN", prn.c_str(), 1);
    CommandLine({table});
    Run({Key(kbEsc), Key(kbAltP)});
    unsetenv("TAVO_PRN");
    const std::string printed = tavo_test::ReadFile(prn);
    ASSERT_FALSE(printed.empty()) << "nothing was printed";
    // Lines as wide as the page (79 columns) but for the empty one under
    // the header, without the deleted record; the printer device gets CR LF
    // line ends, and the page ends with a form feed.
    std::string expected;
    // ITEM takes 8 columns, then comes one blank, then QTY in 4 with its numbers to the right:
    // "bolts" and 3 blanks, the separating blank, and " 120" make 13 characters, which resize
    // fills up to 79.
    for (std::string line : {"ITEM     QTY", "", "bolts     120", "nuts        7"}) {
        if (!line.empty()) line.resize(79, ' ');
        expected += line + "\r\n";
    }
    expected += "\f";
    EXPECT_EQ(printed, expected);
}

// A table on a bad disk: the Critical Error box's Fail fails the one read,
// the table reports its own error (not a table: its header could not be
// read) and stays closed, its window empty as for a missing file, and the
// program goes on.
TEST_F(Program, FailInTheCriticalErrorBoxLeavesTheTableClosed) {
    tavo_test::TempDir tmp("tavo-fail");
    const std::string table = tmp.file("bad.dbf");
    ASSERT_TRUE(tavo_test::DbfWriter().field("ITEM", 'C', 8).record({"bolts"}).write(table));
    CommandLine({table});
    std::string critical, report, after;
    // Set before the run so that the first read fails with EIO, which is also where the
    // "Input/output error" expected in the report comes from.
    P_TestFailFileOp(P_FOP_READ, 1, EIO);
    // Esc closes the About box, Alt-F picks Fail in the Critical Error box, and Enter closes the
    // table's own report. Each picture is taken between two keys, while its box is still up.
    Run({Key(kbEsc), [&] { critical = Screen(); }, Key(kbAltF), [&] { report = Screen(); }, Key(kbEnter),
         [&] { after = Screen(); }});
    P_TestFileReset();
    EXPECT_NE(critical.find("Critical Error"), std::string::npos) << critical;
    EXPECT_NE(critical.find("Read error"), std::string::npos) << critical;
    EXPECT_NE(critical.find("Fail"), std::string::npos) << critical;
    EXPECT_EQ(report.find("Critical Error"), std::string::npos) << report;
    EXPECT_NE(report.find("ERROR"), std::string::npos) << report;
    EXPECT_NE(report.find("200"), std::string::npos) << report;
    EXPECT_NE(report.find("bad.dbf"), std::string::npos) << report;
    EXPECT_NE(report.find("Input/output error"), std::string::npos) << report;
    EXPECT_EQ(after.find("ERROR"), std::string::npos) << after;
    EXPECT_NE(after.find("bad.dbf"), std::string::npos) << after;
    EXPECT_EQ(after.find("ITEM"), std::string::npos) << after;
    EXPECT_EQ(after.find("bolts"), std::string::npos) << after;
}

TEST_F(Program, F3AndTheMenuEntryOpenTheSameDialog) {
    // Both dialogs list the current directory: make it one that no test
    // running beside this one changes between the two.
    char dir[] = TAVO_TEST_TMP "/f3-menu-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    // The current directory belongs to the whole process, so the old one is restored below before
    // any picture is checked; the new one can be removed after that, being empty.
    ASSERT_EQ(chdir(dir), 0);
    std::string byKey, byMenu;
    // Alt-F opens the File menu with its first entry chosen, which is Open, so Enter alone carries
    // it out.
    Run({Key(kbEsc), Key(kbEsc),  // About, start-up dialog
         Key(kbF3), [&] { byKey = Screen(); }, Key(kbEsc), Key(kbAltF), Key(kbEnter),
         [&] { byMenu = Screen(); }, Key(kbEsc)});
    EXPECT_EQ(chdir(old), 0);
    rmdir(dir);
    EXPECT_NE(byKey.find("Open file"), std::string::npos) << byKey;
    EXPECT_EQ(byKey, byMenu);
}

TEST_F(Program, PrintWithNoWindowDoesNothing) {
    std::string before, after;
    Run({Key(kbEsc), Key(kbEsc), [&] { before = Screen(); }, Key(kbAltP), [&] { after = Screen(); }});
    EXPECT_EQ(before, after);
}

TEST_F(Program, UnknownKeysGoToTheSystemCommands) {
    std::string calc;
    Run({Key(kbEsc), Key(kbEsc), Key(SYSCMD_CALCULATOR), [&] { calc = Screen(); }, Key(kbEsc)});
    EXPECT_NE(calc.find("Calculator"), std::string::npos) << calc;
}

TEST_F(Program, AltXInADialogDoesNotEndTheProgram) {
    std::string about;
    Run({Key(kbAltX), [&] { about = Screen(); }, Key(kbEsc), Key(kbEsc)});
    EXPECT_NE(about.find("About"), std::string::npos) << "the About box took Alt-X" << about;
    // Had the first Alt-X ended the program, both Esc steps and the Alt-X added by Run would still
    // be in the queue.
    EXPECT_TRUE(g_steps.empty()) << "the program ran on to the scripted Alt-X";
}

TEST_F(Program, AResizeRedrawsTheDialogThatRuns) {
    std::string screen;
    Run({[] { UISCRN::sSimulateResize(100, 30); }, [&] { screen = Screen(); }, Key(kbEsc), Key(kbEsc)});
    EXPECT_NE(screen.find("TAVO - Database Viewer v1.0b (BETA 1)"), std::string::npos) << screen;
    // The dialog's own labels on the new last row, and no menu titles on
    // the first while it runs.
    EXPECT_EQ(Row(29).substr(0, 5), " F1 H");
    EXPECT_NE(screen.find(" Tab Next conrol"), std::string::npos) << screen;
    // The first 100 bytes of the picture are row 0 at its new width, as a blank takes one byte.
    EXPECT_EQ(screen.substr(0, 100), std::string(100, ' ')) << screen;
}

TEST_F(Program, AResizeKeepsTheHelpLineOfTheFocusedControl) {
    std::string before, after;
    Run({Key(kbEsc), [&] { before = Row(0); }, [] { UISCRN::sSimulateResize(100, 30); },
         [&] { after = Row(0); }, Key(kbEsc)});
    ASSERT_NE(before, std::string(80, ' ')) << "the file dialog shows a help line";
    // The same help line, filled up with 20 blanks from the old width of 80 to the new one of 100.
    EXPECT_EQ(after, before + std::string(20, ' '));
    EXPECT_NE(Row(0).find("File  Table  Windows  Help"), std::string::npos) << "back after the dialog";
}

TEST_F(Program, ADialogClosedAfterAResizeLeavesTheNewPictureBeneath) {
    // Two help windows, whose frames move with the new size, under the
    // file dialog.
    std::string closed, fresh;
    // The first two Esc clear the start-up boxes, each F1 opens a help window, and F3 puts the
    // dialog on top; the Esc after the resize closes it.
    Run({Key(kbEsc), Key(kbEsc), Key(kbF1), Key(kbF1), Key(kbF3), [] { UISCRN::sSimulateResize(100, 30); },
         Key(kbEsc),
         [&] {
             closed = Screen();
             // A full redraw gives the picture to compare with: a cell the closing dialog put back
             // from before the resize would differ from it.
             UIAPP::s_pSelf->vDraw();
             fresh = Screen();
         }});
    EXPECT_EQ(closed, fresh);
    EXPECT_NE(closed.find("File  Table  Windows  Help"), std::string::npos) << closed;
}

TEST_F(Program, HelpTopicsOpenTheirWindows) {
    struct Case {
        std::vector<unsigned short> keys;
        const char* title;
    } cases[] = {
        {{kbF1}, "THE BASICS"},
        {{kbAltH, kbEnter}, "OVERVIEW"},
        {{kbAltH, kbDown, kbDown, kbEnter}, "TABLE WINDOWS"},
        {{kbAltH, kbDown, kbDown, kbDown, kbEnter}, "USER FEEDBACK"},
    };
    std::vector<std::function<void()>> steps = {Key(kbEsc), Key(kbEsc)};
    std::vector<std::string> titles, screens;
    for (const Case& c : cases) {
        // The help windows are not closed between the cases, so each new one must come up on top
        // of those before it, and all four are still there at the end. The Down keys count from
        // the menu's first entry: two reach the table keys, three the feedback.
        for (unsigned short k : c.keys) steps.push_back(Key(k));
        steps.push_back([&] {
            titles.push_back(TopTitle());
            screens.push_back(Screen());
        });
    }
    Run(steps);
    // Every help window is titled "HELP"; the topic shows in its header row.
    ASSERT_EQ(titles.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(titles[i], "HELP");
        EXPECT_NE(screens[i].find(cases[i].title), std::string::npos) << screens[i];
    }
    EXPECT_EQ(WindowCount(), 4);
}

// The whole run through the application frame: with the configuration
// marked as changed, leaving asks whether to save it.
TEST(ProgramRun, AChangedConfigurationIsOfferedForSaving) {
    const std::string cfg = TAVO_TEST_TMP "/test_tavo_changed.cfg";
    struct Case {
        unsigned short answer;
        bool saved;
    } cases[] = {{kbEnter, true}, {kbEsc, false}};
    for (const Case& c : cases) {
        // Without a file left from the round before, its existence after the run shows that this
        // round saved it.
        std::remove(cfg.c_str());
        setenv("TAVO_CFG", cfg.c_str(), 1);
        UISCRN::sHeadless(80, 25);
        UIINP::sTestReset(2);
        UIINP::s_pfScriptIdle = &Idle;
        g_steps.clear();
        std::string question;
        // This run goes through UIAPPF::sRun without the fixture, so the list has its own Alt-X,
        // and the answer to the question is the last key.
        g_steps = {Key(kbEsc),
                   Key(kbEsc),
                   [] { UIAPPF::s_fCfgChanged = 1; },
                   Key(kbAltX),
                   [&] { question = Screen(); },
                   Key(c.answer)};
        ASSERT_EQ(TAVO_Setup(), 0);
        UIAPPF::sRun();
        UIINP::s_pfScriptIdle = nullptr;
        // The flag is static: left set, it would make a later run ask the question too.
        UIAPPF::s_fCfgChanged = 0;
        EXPECT_EQ(UIAPP::s_pSelf, nullptr);
        EXPECT_NE(question.find("Configuration has changed. Save?"), std::string::npos) << question;
        // Opened at its end, so that tellg gives the file's size. After Esc the file must not
        // exist and opening it fails.
        std::ifstream f(cfg, std::ios::binary | std::ios::ate);
        EXPECT_EQ(static_cast<bool>(f), c.saved);
        if (f) {
            EXPECT_EQ(f.tellg(), 6);
        }
    }
    std::remove(cfg.c_str());
}

}  // namespace
