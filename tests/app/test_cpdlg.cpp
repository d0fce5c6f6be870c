// The code page chooser: the code pages listed by name, the one in force
// and its source, the choice answered on OK and nothing on Esc, and the
// command that reads the current table window again in the chosen one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/cpdlg.h"
#include "app/viewwin.h"
#include "base/errbox.h"
#include "data/codepage.h"
#include "dialogs/dlg_fixture.h"
#include "docs/dbfrdrdoc.h"
#include "screen/keys.h"
#include "shell/desktop.h"
#include "shell/uiapp.h"
#include "support/screen_probe.h"

namespace {

using dlgtest::Do;
using dlgtest::Key;
using dlgtest::Script;

const std::string kCyr = std::string(TAVO_SOURCE_DIR) + "/tests/data/codepage/cyr_cp1251.dbf";

size_t IndexOf(const char* name) {
    for (size_t i = 0; i < CodePage_Count(); ++i)
        if (std::strcmp(CodePage_NameAt(i), name) == 0) return i;
    ADD_FAILURE() << name << " is not listed";
    return 0;
}

// The keys that move the list's focus from code page `from` to `to`.
void MoveFocus(const char* from, const char* to) {
    const size_t a = IndexOf(from), b = IndexOf(to);
    for (size_t i = a; i < b; ++i) Script({Key(kbDown)});
    for (size_t i = b; i < a; ++i) Script({Key(kbUp)});
}

// Where a text shows on the screen: its row, or -1.
int RowOf(const std::string& text) {
    for (int y = 0; y < UISCRN::s_Hgt; ++y)
        if (tavo_test::ScreenRow(y).find(text) != std::string::npos) return y;
    return -1;
}

class CodePageDlg : public dlgtest::DlgTest {};

TEST_F(CodePageDlg, ListsTheCodePagesAndAnswersTheChosenOne) {
    std::string shown[2];
    Script({Do([&] {
        shown[0] = tavo_test::ScreenRow(RowOf("In force"));
        const int y = RowOf("CP1251 (Windows");
        shown[1] = y >= 0 ? tavo_test::ScreenRow(y) : "";
    })});
    MoveFocus("CP1251", "CP866");
    Script({Key(kbEnter)});
    char chosen[32] = "";
    ASSERT_EQ(CodePageDlg_Run("CP1251", "language driver", chosen, sizeof chosen), 1);
    EXPECT_STREQ(chosen, "CP866");
    EXPECT_NE(shown[0].find("In force: CP1251 (language driver)"), std::string::npos) << shown[0];
    EXPECT_NE(shown[1].find(CodePage_LabelAt(IndexOf("CP1251"))), std::string::npos) << shown[1];

    // Esc answers nothing and leaves the buffer alone; so does a buffer
    // too short for the name.
    Script({Key(kbDown), Key(kbEsc)});
    std::strcpy(chosen, "kept");
    EXPECT_EQ(CodePageDlg_Run("CP437", "default", chosen, sizeof chosen), 0);
    EXPECT_STREQ(chosen, "kept");
    Script({Key(kbEnter)});
    EXPECT_EQ(CodePageDlg_Run("CP437", "default", chosen, 3), 0);
    EXPECT_STREQ(chosen, "kept");
}

// Every label shows whole in the list: the longest one, focused, is on the
// screen in full.
TEST_F(CodePageDlg, TheLongestLabelShowsWhole) {
    size_t longest = 0;
    for (size_t i = 1; i < CodePage_Count(); ++i)
        if (std::strlen(CodePage_LabelAt(i)) > std::strlen(CodePage_LabelAt(longest))) longest = i;
    const std::string label = CodePage_LabelAt(longest);
    int row = -1;
    Script({Do([&] { row = RowOf(label); }), Key(kbEsc)});
    char chosen[32] = "";
    EXPECT_EQ(CodePageDlg_Run(CodePage_NameAt(longest), "chosen", chosen, sizeof chosen), 0);
    EXPECT_GE(row, 0) << label;
}

// The list keeps its scroll bar while it has the focus, and clicks on the
// bar's track below the thumb page the list down: the dialog stands at
// (8, 3), the list's rows at (11, 8)-(54, 19), its bar in column 55.
TEST_F(CodePageDlg, TheListShowsItsBarAndFollowsClicksOnIt) {
    const size_t n = CodePage_Count();
    ASSERT_GT(n, size_t(24));  // more than two pages
    std::vector<std::string> before, after;
    Script({Do([&] { before = tavo_test::ScreenRows(11, 8, 45, 12); }), dlgtest::Click(55, 17),
            dlgtest::Click(55, 17), Do([&] { after = tavo_test::ScreenRows(11, 8, 45, 12); }), Key(kbDown),
            Key(kbEnter)});
    char chosen[32] = "";
    ASSERT_EQ(CodePageDlg_Run(CodePage_NameAt(0), "default", chosen, sizeof chosen), 1);
    // Each row: the label from column 1, then the bar's cell; the thumb at
    // the place that stands for the focused item.
    auto picture = [n](size_t top, size_t focused) {
        const size_t thumb = (9 * focused + (n - 1) / 2) / (n - 1) + 1;
        std::vector<std::string> rows;
        for (size_t y = 0; y < 12; ++y) {
            std::string s = std::string(" ") + CodePage_LabelAt(top + y);
            s += std::string(size_t(44 - tavo_test::GlyphCount(s)), ' ');
            rows.push_back(s + (y == 0 ? "▲" : y == 11 ? "▼" : y == thumb ? "■" : "▒"));
        }
        return rows;
    };
    EXPECT_TRUE(tavo_test::SamePicture(picture(0, 0), before, 11, 8));
    // A page is the list's height less one: item 22 is focused, on the
    // last row.
    EXPECT_TRUE(tavo_test::SamePicture(picture(11, 22), after, 11, 8));
    // The keys are still the list's.
    EXPECT_STREQ(chosen, CodePage_NameAt(23));
}

int Quiet(int, const char*, const char*, const char*) { return 0; }

// The command on a desktop: the current window's table read again in the
// chosen code page, shown at once; back to the .cpg file's on choosing it.
TEST_F(CodePageDlg, CommandRereadsTheCurrentWindowsTable) {
    P_ERRBOXFN old = P_SetErrBoxHook(Quiet);
    _DTOP* desk = new _DTOP(RECT(0, 1, 80, 24));
    UIAPP::s_pDesktop = desk;
    // Without a table window the command says so and runs no chooser.
    Script({Key(kbEnter)});
    CodePageDlg_Command();
    VIEWWIN* w = OpenTableWin(kCyr.c_str(), 1);
    ASSERT_NE(w, nullptr);
    desk->drawView();
    EXPECT_GE(RowOf("Москва"), 0);
    std::string inForce;
    Script({Do([&] { inForce = tavo_test::ScreenRow(RowOf("In force")); })});
    MoveFocus("CP1251", "CP866");
    Script({Key(kbEnter)});
    CodePageDlg_Command();
    EXPECT_NE(inForce.find("In force: CP1251 (.cpg file)"), std::string::npos) << inForce;
    EXPECT_STREQ(w->m_Doc.m_CodePage.mName(), "CP866");
    EXPECT_EQ(w->m_Doc.m_CodePageSource, CPSRC_CHOSEN);
    EXPECT_EQ(RowOf("Москва"), -1);
    EXPECT_GE(RowOf("╠юёътр"), 0);
    EXPECT_EQ(w->m_Doc.m_Lines, 2);

    Script({Do([&] { inForce = tavo_test::ScreenRow(RowOf("In force")); })});
    MoveFocus("CP866", "CP1251");
    Script({Key(kbEnter)});
    CodePageDlg_Command();
    EXPECT_NE(inForce.find("In force: CP866 (chosen)"), std::string::npos) << inForce;
    EXPECT_GE(RowOf("Москва"), 0);
    UIVU::sDestroy(desk);
    UIAPP::s_pDesktop = nullptr;
    P_SetErrBoxHook(old);
}

}  // namespace
