// Message, input and error boxes: layouts, results, the error box's console
// lines and the codes that end the program.
#include <cstring>
#include <string>
#include <vector>

#include "base/errbox.h"
#include "dialogs/msgbox.h"
#include "dialogs/uicdlg.h"
#include "dialogs/uidlg.h"
#include "dlg_fixture.h"
#include "platform/console_out.h"
#include "screen/keys.h"
#include "support/screen_probe.h"

using namespace dlgtest;

namespace {

std::string& Console() {
    static std::string out;
    return out;
}
void Sink(const char* s, size_t n) { Console().append(s, n); }

}  // namespace

TEST_F(DlgTest, MessageBoxLaysOutItsButtonsAsACentredBlock) {
    // The 40 x 9 box stands at (20, 8); its buttons on row 6 (screen row 14).
    struct Case {
        unsigned short options;
        const char* title;
        std::string row;  // screen row 14, columns 17 to 62 (box column -3 on)
    } cases[] = {
        {mfWarning | mfOKButton, "Warning",
         "   \xBA" + std::string(14, ' ') + "[   OK   ]" + std::string(14, ' ') + "\xBA   "},
        {mfError | mfYesButton | mfNoButton, "Error",
         "   \xBA" + std::string(8, ' ') + "[  Yes   ]  [   No   ]" + std::string(8, ' ') + "\xBA   "},
        {mfInformation | mfYesButton | mfNoButton | mfOKButton | mfCancelButton, "Information",
         "[  Yes   ]  [   No   ]  [   OK   ]  [ Cancel ]"},
    };
    for (const Case& c : cases) {
        Script({Do([&c] {
                    EXPECT_NE(Row(8, 20, 40).find(c.title), std::string::npos) << c.title;
                    EXPECT_EQ(Row(14, 17, 46), c.row) << c.title;
                }),
                Key(kbEsc)});
        messageBox("Text", c.options);
    }
}

TEST_F(DlgTest, MessageBoxTextWrapsInFourRows) {
    Script({Do([] {
                // The long line wraps at a word; the fifth row ("e") is not shown.
                EXPECT_TRUE(tavo_test::ScreenShows(20, 8,
                                                   {
                                                       "╔═[■]══════════ Warning ═══════════════╗",
                                                       "║                                      ║",
                                                       "║  one two three four five six seven   ║",
                                                       "║  eight                               ║",
                                                       "║  b                                   ║",
                                                       "║  d                                   ║",
                                                       "║                                      ║",
                                                       "║                                      ║",
                                                       "╚══════════════════════════════════════╝",
                                                   }));
            }),
            Key(kbEsc)});
    messageBox("one two three four five six seven eight\nb\nd\ne", mfWarning);
}

TEST_F(DlgTest, MessageBoxResults) {
    struct Case {
        const char* name;
        unsigned short options;
        std::vector<Step> steps;
        unsigned short result;
    } cases[] = {
        {"no buttons: Enter", mfWarning, {Key(kbEnter)}, kbEnter},
        {"no buttons: close icon", mfWarning, {Click(22, 8)}, kbEsc},
        {"space on No", mfYesButton | mfNoButton, {Key(kbTab), Key(kbTab), Key(kbSpace)}, kbEsc},
        {"space on Yes", mfYesButton | mfNoButton, {Key(kbTab), Key(kbSpace)}, kbEnter},
        {"Enter with No focused", mfYesButton | mfNoButton, {Key(kbTab), Key(kbTab), Key(kbEnter)}, kbEnter},
        {"Esc", mfYesButton | mfNoButton, {Key(kbEsc)}, kbEsc},
        {"click on OK", mfOKButton, {Click(38, 14)}, kbEnter},
    };
    for (const Case& c : cases) {
        for (const Step& s : c.steps) Steps().push_back(s);
        EXPECT_EQ(messageBox("Question?", c.options), c.result) << c.name;
        Steps().clear();
    }
}

TEST_F(DlgTest, FormattedMessageBox) {
    Script({Do([] { EXPECT_EQ(Row(10, 23, 12), "File 42 of x"); }), Key(kbEnter)});
    EXPECT_EQ(KEYWORD(messageBox(mfOKButton, "File %d of %s", 42, "x")), kbEnter);
}

TEST_F(DlgTest, InputBoxChangesTheTextOnlyWhenAccepted) {
    char s[8] = "abc";
    Script({Do([] {
                EXPECT_NE(Row(8, 10, 60).find("Name"), std::string::npos);
                EXPECT_EQ(Row(10, 12, 5), "Path ");
            }),
            Key(Key_Char('d')), Key(kbEsc)});  // 'd', Esc
    EXPECT_EQ(KEYWORD(inputBox("Name", "Path", s, sizeof s)), kbEsc);
    EXPECT_STREQ(s, "abc");
    Script({Key(kbEnd), Key(Key_Char('d')), Key(kbEnter)});  // End, 'd', Enter
    EXPECT_EQ(KEYWORD(inputBox("Name", "Path", s, sizeof s)), kbEnter);
    EXPECT_STREQ(s, "abcd");
    // The line takes at most limit - 1 characters.
    Script({Key(kbEnd), Key('1'), Key('2'), Key('3'), Key('4'), Key(kbEnter)});
    inputBox("Name", "Path", s, sizeof s);
    EXPECT_STREQ(s, "abcd123");
}

TEST_F(DlgTest, ErrorBoxWritesItsConsoleLinesAndShowsItsTexts) {
    Console().clear();
    PLAT_CONSOLESINK old = Plat_ConsoleSetSink(&Sink);
    UICDLG::sInstallErrBox();
    Script({Do([] {
                // The code, then the texts that are there, each from a line
                // of its own.
                EXPECT_TRUE(tavo_test::ScreenShows(15, 6,
                                                   {
                                                       "╔═[■]════════════════ ERROR ════════════════════╗",
                                                       "║                                               ║",
                                                       "║ 101                                           ║",
                                                       "║ C:\\X.DBF                                      ║",
                                                       "║ detail                                        ║",
                                                       "║                                               ║",
                                                       "║                                               ║",
                                                       "║                                               ║",
                                                       "║                                               ║",
                                                       "║                                               ║",
                                                       "║                  [    OK   ]                  ║",
                                                       "║                                               ║",
                                                       "╚═══════════════════════════════════════════════╝",
                                                   }));
            }),
            Key(kbEsc)});
    EXPECT_EQ(Util_ErrBox(P_ERR_OPEN, "C:\\X.DBF", nullptr, "detail"), 0);
    UICDLG::sRemoveErrBox();
    Plat_ConsoleSetSink(old);
    EXPECT_EQ(Console(), "ERROR\n101\n");
}

TEST_F(DlgTest, ErrorBoxButtonNeedsTheFocusFirst) {
    // Nothing is current when the box opens: a space does nothing. The first
    // Tab picks the first control made (the code's text), the second the OK
    // button, and space then presses it.
    Script({Key(kbSpace), Key(kbTab), Key(kbTab), Key(kbSpace)});
    EXPECT_EQ(UICDLG::sError(P_ERR_NOT_TABLE, "x", nullptr, nullptr), 0);
    EXPECT_TRUE(Steps().empty());
}

TEST_F(DlgTest, FatalCodesEndTheProgram) {
    EXPECT_EXIT(
        {
            Plat_ConsoleSetSink(nullptr);
            UICDLG::sError(P_ERR_FATAL_NOBOX, "gone", nullptr, nullptr);
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_EXIT(
        {
            // The box shows first, and the program ends once it is closed.
            Script({Do([] { std::fprintf(stderr, "box:%s\n", Row(6, 15, 49).c_str()); }), Key(kbEnter)});
            UICDLG::sError(P_ERR_FATAL, nullptr, nullptr, nullptr);
            std::fprintf(stderr, "returned\n");
        },
        ::testing::ExitedWithCode(255), "box:.*ERROR");
}

TEST_F(DlgTest, BoxesSurviveRunningOutOfMemory) {
    for (int after : {0, 1, 2, 3}) {
        P_TestFailAllocAfter(after, -1);
        Script({Key(kbEnter)});
        messageBox("x", mfOKButton | mfCancelButton);
        UICDLG::sError(300, "x", nullptr, nullptr);
        P_TestAllocReset();
        Steps().clear();
    }
}

// The error box gives the code, the whole name and the reason in words: a
// long name wraps over the lines (after a slash where it can, else where
// the line is full) and is never cut before its end; a UTF-8 name shows its characters (wide ones in two
// cells); a name longer than the screen holds loses lines from its start, so that its end (the file's own
// name) and the reason stay in sight.
TEST_F(DlgTest, ErrorBoxWrapsTheWholeNameAndGivesTheReason) {
    PLAT_CONSOLESINK old = Plat_ConsoleSetSink(&Sink);
    UICDLG::sInstallErrBox();
    const std::string longDir = "/srv/gis/tables/" + std::string(40, 'd') + "/regional-councils";
    struct Case {
        const char* what;
        std::string name, reason;
        std::vector<std::string> rows;  // from the box's text row 2 on
    } cases[] = {
        {"long name",
         longDir + "/auckland.dbf",
         "No such file or directory",
         {
             "║ 101                                           ║",
             "║ /srv/gis/tables/                              ║",
             "║ dddddddddddddddddddddddddddddddddddddddd/     ║",
             "║ regional-councils/auckland.dbf                ║",
             "║ No such file or directory                     ║",
         }},
        {"UTF-8 name",
         "/data/\xC3\x84rger/\xE6\x97\xA5\xE6\x9C\xAC.dbf",
         "Permission denied",
         {
             "║ 101                                           ║",
             "║ /data/Ärger/日本.dbf                          ║",
             "║ Permission denied                             ║",
             "║                                               ║",
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script({Do([&c] { EXPECT_TRUE(tavo_test::ScreenShows(15, 8, c.rows)); }), Key(kbEsc)});
        Util_ErrBoxWhy(P_ERR_OPEN, c.reason.c_str(), c.name.c_str(), nullptr, nullptr);
        EXPECT_TRUE(Steps().empty());
    }

    // 30 lines of name on a 25-row screen: the box fills the screen; the
    // name's first lines give way, its end and the reason stay.
    std::string huge;
    for (int i = 0; i < 30; ++i) huge += "/" + std::string(43, char('a' + i % 26)) + "/";
    huge += "end.dbf";
    std::vector<std::string> rows;
    Script({Do([&rows] {
                for (int y = 0; y < 25; ++y) rows.push_back(tavo_test::ScreenRow(y, 15, 49));
            }),
            Key(kbEsc)});
    Util_ErrBoxWhy(P_ERR_OPEN, "Is a directory", huge.c_str(), nullptr, "more");
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_NE(rows[0].find("ERROR"), std::string::npos) << rows[0];
    EXPECT_NE(rows[2].find(" 101 "), std::string::npos) << rows[2];
    EXPECT_EQ(rows[3].substr(0, 7), "║ …") << rows[3];
    EXPECT_EQ(rows[18].find("║ end.dbf "), 0u) << rows[18];
    EXPECT_NE(rows[19].find(" Is a directory "), std::string::npos) << rows[19];
    EXPECT_NE(rows[20].find(" more "), std::string::npos) << rows[20];
    EXPECT_NE(rows[22].find("OK"), std::string::npos) << rows[22];
    UICDLG::sRemoveErrBox();
    Plat_ConsoleSetSink(old);
}
