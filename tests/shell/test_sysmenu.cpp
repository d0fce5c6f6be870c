// The system menu and its commands in a running application: the entries,
// the colour dialog with its save and repaint, the About box, the error box
// wiring and the shell escape.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/errbox.h"
#include "dialogs/uicdlg.h"
#include "platform/console_out.h"
#include "shell/sysmenu.h"
#include "shell_fixture.h"
#include "screen/keys.h"

using namespace shelltest;

namespace {

// A file that cannot be opened reads as an empty string, just like an empty one; the colour test
// relies on this to check that Cancel wrote nothing.
std::string Bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The sink installed in SetUp is a lambda without captures, so the text it collects has to live in
// static storage. It outlasts a single test, which is why SetUp clears it.
std::string& Console() {
    static std::string s;
    return s;
}

// Adds two things to the running application: a configuration file of the test's own, named
// through TAVO_CFG, and a console sink that collects output in Console(). Each test calls Start()
// itself, so it can set the environment or the title first.
class SysMenuTest : public ShellApp {
protected:
    std::string cfg;
    PLAT_CONSOLESINK oldSink = nullptr;
    void SetUp() override {
        ShellApp::SetUp();
        // One file per test: the tests may run at the same time.
        cfg = std::string(TAVO_TEST_TMP) + "/sysmenu-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".cfg";
        // A file left by an earlier run would spoil the check that a cancelled dialog writes
        // nothing.
        std::remove(cfg.c_str());
        ::setenv("TAVO_CFG", cfg.c_str(), 1);
        Console().clear();
        oldSink = Plat_ConsoleSetSink([](const char* s, size_t n) { Console().append(s, n); });
    }
    void TearDown() override {
        // The base goes first, while the sink and TAVO_CFG are still in place, so whatever it
        // prints is still caught.
        ShellApp::TearDown();
        Plat_ConsoleSetSink(oldSink);
        ::unsetenv("TAVO_CFG");
        std::remove(cfg.c_str());
        // The title is static and the About test changes it; later tests in the same process must
        // not inherit it.
        UIAPPF::s_pszApp = "";
    }
};

}  // namespace

TEST_F(SysMenuTest, SystemPulldownEntries) {
    Start();
    // The menu is built apart from the one on the screen, and the test deletes it at the end.
    UIPULLDN* m = UIAPP::sSysMakeSysMenu();
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->m_pszText, "~\xF0~");
    EXPECT_EQ(KEYWORD(m->m_Command), kbAltF10);
    std::vector<std::pair<std::string, unsigned short>> got;
    // An entry with null text is recorded as "-", since a std::string must not be built from a
    // null pointer. The vectors compare element by element, so the order of the entries is checked
    // as well.
    for (UIMENUITEM_LLE* e = m->m_pFirst; e; e = e->next)
        got.emplace_back(e->m_pszText ? e->m_pszText : "-", e->m_Command);
    const std::vector<std::pair<std::string, unsigned short>> want = {{"~A~bout...", UIAPP_CMD_ABOUT},
                                                                      {"Change ~D~ir...", kbAltD},
                                                                      {"E~x~it", kbAltX},
                                                                      {"-", 0},
                                                                      {"~D~OS Shell", SYSCMD_DOSSHELL},
                                                                      {"~C~alculator", SYSCMD_CALCULATOR},
                                                                      {"-", 0},
                                                                      {"C~o~lors...", SYSCMD_COLORS},
                                                                      {"~S~ave config", SYSCMD_SAVECFG},
                                                                      {"~R~etrieve config", SYSCMD_LOADCFG}};
    EXPECT_EQ(got, want);
    delete m;
}

// Runs the dialog three times: cancelled, confirmed with a change, and confirmed without one. Each
// run is scripted before the command is sent, because the call returns only once the dialog has
// closed.
TEST_F(SysMenuTest, ColourChoiceSwitchesSavesAndRepaints) {
    Start();
    // Drawn at once, so that the screen really carries the Subdued attributes that `before`
    // samples further down.
    UISCRN::s_Palette = UISCRN_PAL_SUBDUED;
    UIAPP::s_pSelf->vDraw();
    // The dialog 49 x 12 at (15, 6), the current palette marked.
    Script({Do([] {
                EXPECT_TRUE(tavo_test::ScreenShows(15, 6,
                                                   {
                                                       "╔═[■]═════════ APPLICATION PALETTE ═════════════╗",
                                                       "║                                               ║",
                                                       "║                                               ║",
                                                       "║  ( ) Colorful                                 ║",
                                                       "║  (•) Subdued                                  ║",
                                                       "║  ( ) Black and White                          ║",
                                                       "║  ( ) Monochrome                               ║",
                                                       "║                                               ║",
                                                       "║                                               ║",
                                                       "║          [   OK   ]     [  Cancel]            ║",
                                                       "║                                               ║",
                                                       "╚═══════════════════════════════════════════════╝",
                                                   }));
                // Screen (25, 10) is column 10, row 4 of the dialog at (15, 6): the first "d" of
                // "Subdued".
                EXPECT_EQ(AttrAt(25, 10), Attr(UICLR_CLUSTER_FOCUSED));  // marked and highlighted
            }),
            Key(kbDown), Key(kbDown), Key(kbEsc)});
    UIAPP::sSysHandleSysCommand(SYSCMD_COLORS);
    // The two Downs had moved the choice from Subdued to Monochrome; Esc must drop it.
    EXPECT_EQ(UISCRN::s_Palette, UISCRN_PAL_SUBDUED);
    EXPECT_EQ(Bytes(cfg), "");  // cancelled: nothing written

    const unsigned char before = AttrAt(0, 0);
    // Subdued to Black and White, then to Monochrome, and Enter confirms.
    Script({Key(kbDown), Key(kbDown), Key(kbEnter)});
    UIAPP::sSysHandleSysCommand(SYSCMD_COLORS);
    EXPECT_EQ(UISCRN::s_Palette, UISCRN_PAL_MONO);
    // The length is given because the literal starts with a zero byte; without it the string would
    // end there and be empty.
    EXPECT_EQ(Bytes(cfg), std::string("\0\0\0\0\x03\0", 6));
    EXPECT_EQ(AttrAt(0, 0), Attr(UICLR_MENU));  // the menu bar redrawn in the new palette
    // Guards the line above: if both palettes gave the menu bar the same attribute, a missing
    // repaint would go unnoticed.
    EXPECT_NE(AttrAt(0, 0), before);

    // Enter without a change still saves.
    std::remove(cfg.c_str());
    // Monochrome is already current and the file has just been removed, so the bytes read next can
    // only come from this run.
    Script({Key(kbEnter)});
    UIAPP::sSysHandleSysCommand(SYSCMD_COLORS);
    EXPECT_EQ(Bytes(cfg), std::string("\0\0\0\0\x03\0", 6));
}

TEST_F(SysMenuTest, ClickOnOkInsideTheRadioRectanglePressesTheButton) {
    Start();
    UISCRN::s_Palette = UISCRN_PAL_COLOR;
    // OK stands at dialog (11, 9) = screen (26, 15), inside the radio
    // buttons' rectangle; Down moved the choice to Subdued first.
    Script({Key(kbDown), Click(28, 15)});
    // The click is dialog (28 - 15, 15 - 6) = (13, 9), two columns into the button. The script
    // holds no Enter, so Subdued can only become the palette if the click itself confirmed the
    // dialog.
    UIAPP::sSysHandleSysCommand(SYSCMD_COLORS);
    EXPECT_EQ(UISCRN::s_Palette, UISCRN_PAL_SUBDUED);
}

TEST_F(SysMenuTest, AboutBoxShowsTheTitleCentred) {
    UIAPPF::s_pszApp = "TAVO - Database Viewer v1.0b (BETA 1)";
    Start();
    // 49 x 13 at (15, 6): the title's static text on row 8 from column 17,
    // 45 wide; the notice below it.
    Script({Do([] {
                EXPECT_TRUE(tavo_test::ScreenShows(15, 6,
                                                   {
                                                       "╔═[■]════════════════ About ════════════════════╗",
                                                       "║                                               ║",
                                                       "║ TAVO - Database Viewer v1.0b (BETA 1)         ║",
                                                       "║                                               ║",
                                                       "║      TAVO is a viewer for dBASE tables.       ║",
                                                       "║         Tables are opened read-only.          ║",
                                                       "║      Please report problems through the       ║",
                                                       "║         TAVO project's issue tracker.         ║",
                                                       "║                                               ║",
                                                       "║                                               ║",
                                                       "║                  [    OK   ]                  ║",
                                                       "║                                               ║",
                                                       "╚═══════════════════════════════════════════════╝",
                                                   }));
            }),
            Key(kbEnter)});
    UICDLG::sAbout();
    // An expectation inside a scripted step counts only if the step runs. An empty list shows that
    // the dialog took both, so the picture was compared.
    EXPECT_TRUE(s_steps.empty());
}

TEST_F(SysMenuTest, ErrorReportsShowTheBoxWhileTheApplicationRuns) {
    Start();
    // Looks at row 6, 49 columns from column 15, while the box is open; Enter then closes it.
    Script({Do([] { EXPECT_NE(Row(6, 15, 49).find("ERROR"), std::string::npos); }), Key(kbEnter)});
    Util_ErrBox(P_ERR_NOT_TABLE, "C:\\BAD.DBF", nullptr, nullptr);
    EXPECT_TRUE(s_steps.empty());
    // The report goes to the console besides the box. The whole text is compared, so nothing else
    // may have been printed since SetUp.
    EXPECT_EQ(Console(), "ERROR\n200\n");
}

TEST_F(SysMenuTest, ShellEscapeWithoutAShell) {
    Start();
    ::unsetenv("SHELL");
    const char* saved = std::getenv("SHELL");
    // An ASSERT, because with SHELL still set the command below would start that program in the
    // middle of the test.
    ASSERT_EQ(saved, nullptr);
    // Opens the drawing area to the full 80 x 25 screen, so that the next line can write straight
    // onto it, outside any view.
    UISCRN::sSetForArea(POINT(0, 0), RECT(0, 0, 79, 24), POINT(80, 25));
    // Stands for what a shell leaves on the screen. No view knows of this text, so it goes away
    // only if the application redraws that row.
    UISCRN::sWriteStr(0, 5, "garbage", UICLR_BACKGROUND);
    UIAPP::sSysHandleSysCommand(SYSCMD_DOSSHELL);
    EXPECT_NE(Console().find("Type EXIT to return..."), std::string::npos);
    EXPECT_EQ(Row(5, 0, 7).find("garbage"), std::string::npos);  // redrawn
}

// Puts a script in the place of the shell; the script leaves a mark file as proof that it ran.
TEST_F(SysMenuTest, ShellEscapeRunsTheShellAndComesBack) {
    const std::string script = std::string(TAVO_TEST_TMP) + "/fake-shell.sh";
    const std::string mark = std::string(TAVO_TEST_TMP) + "/fake-shell.ran";
    // A mark from an earlier run would let the test pass without the script running.
    std::remove(mark.c_str());
    {
        // The inner block closes the stream before the script is run. Until then the text may sit
        // in the buffer, and the system can refuse to execute a file still open for writing.
        std::ofstream f(script);
        // The single quotes keep a folder name with spaces in one piece for the shell.
        f << "#!/bin/sh\necho ran > '" << mark << "'\n";
    }
    ::chmod(script.c_str(), 0755);
    const char* old = std::getenv("SHELL");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    std::string keep = old ? old : "";
    ::setenv("SHELL", script.c_str(), 1);
    Start();
    UIAPP::sSysHandleSysCommand(SYSCMD_DOSSHELL);
    // Put back before the checks. An unset and an empty SHELL both end up unset.
    if (keep.empty())
        ::unsetenv("SHELL");
    else
        ::setenv("SHELL", keep.c_str(), 1);
    EXPECT_EQ(Bytes(mark), "ran\n");
    EXPECT_NE(Row(24).find("F1"), std::string::npos);  // the speed bar drawn again
}
