// The column chooser on a desktop: its check list of decoded field names
// scrolling over a table of two thousand fields, the choice applied to the
// table window on OK and nothing on Esc, the "Frozen columns" texts it
// refuses and the choice that hides every field, and the choice kept when
// the window's table is read in another code page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/coldlg.h"
#include "app/cpdlg.h"
#include "app/viewwin.h"
#include "base/errbox.h"
#include "data/codepage.h"
#include "app/desk_test.h"
#include "dialogs/dlg_fixture.h"
#include "docs/dbfrdrdoc.h"
#include "screen/keys.h"
#include "shell/desktop.h"
#include "shell/uiapp.h"
#include "support/dbf_writer.h"
#include "support/screen_probe.h"
#include "views/scrollbar.h"
#include "views/uiwin.h"

namespace {

using dlgtest::Do;
using dlgtest::Key;
using dlgtest::Script;

// Where a text shows on the screen: its row, or -1.
int RowOf(const std::string& text) {
    for (int y = 0; y < UISCRN::s_Hgt; ++y)
        if (tavo_test::ScreenRow(y).find(text) != std::string::npos) return y;
    return -1;
}

// The dialog stands centred: 60 x 20 cells from (10, 2); its check list
// over screen rows 5-17 from column 13.
constexpr int kListX = 13, kListY = 5;

class ColumnsDlg : public apptest::DeskTest {
protected:
    tavo_test::TempDir tmp{"tavo-coldlg"};
    VIEWWIN* Open(const tavo_test::DbfWriter& w, const char* name) {
        const std::string path = tmp.file(name);
        if (!w.write(path)) return nullptr;
        VIEWWIN* win = OpenTableWin(path.c_str(), 1);
        if (win) desk->drawView();
        return win;
    }
    // ID, NAME, CITY: three text fields.
    VIEWWIN* OpenThree() {
        tavo_test::DbfWriter w;
        w.field("ID", 'C', 3).field("NAME", 'C', 8).field("CITY", 'C', 8);
        w.record({"001", "Ada", "London"});
        return Open(w, "three.dbf");
    }
};

// Two thousand fields F0001 ... F2000: the list scrolls to its last item,
// and a field unchecked there is hidden from the window on OK.
TEST_F(ColumnsDlg, TheCheckListScrollsOverTwoThousandFields) {
    tavo_test::DbfWriter w;
    std::vector<std::string> values;
    for (int i = 1; i <= 2000; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "F%04d", i);
        w.field(name, 'C', 1);
        values.push_back(i % 2 ? "x" : "y");
    }
    w.record(values);
    VIEWWIN* win = Open(w, "wide.dbf");
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(win->m_Doc.mColumns().size(), 2000u);
    std::vector<std::string> top, paged, end, endAfter;
    std::string barTop, barEnd;  // the list's bar, top to bottom
    auto bar = [] {
        std::string b;
        for (int y = kListY; y < kListY + 13; ++y) b += tavo_test::ScreenRow(y, kListX + 38, 1);
        return b;
    };
    Script({Do([&] {
                top = tavo_test::ScreenRows(kListX, kListY, 12, 2);
                barTop = bar();
            }),
            // Two clicks on the bar's track below the thumb: two pages of
            // twelve down, item 25 on the last row.
            dlgtest::Click(kListX + 38, kListY + 11), dlgtest::Click(kListX + 38, kListY + 11),
            Do([&] { paged = tavo_test::ScreenRows(kListX, kListY, 12, 1); }), Key(kbCtrlPgDn), Do([&] {
                end = tavo_test::ScreenRows(kListX, kListY + 11, 12, 2);
                barEnd = bar();
            }),
            Key(kbSpace), Key(kbUp), Key(kbSpace),
            Do([&] { endAfter = tavo_test::ScreenRows(kListX, kListY + 11, 12, 2); }), Key(kbEnter)});
    ColumnsDlg_Command();
    EXPECT_EQ(top, (std::vector<std::string>{" [X] F0001  ", " [X] F0002  "}));
    EXPECT_EQ(paged, (std::vector<std::string>{" [X] F0013  "}));
    EXPECT_EQ(end, (std::vector<std::string>{" [X] F1999  ", " [X] F2000  "}));
    EXPECT_EQ(endAfter, (std::vector<std::string>{" [ ] F1999  ", " [ ] F2000  "}));
    EXPECT_EQ(barTop, "▲■▒▒▒▒▒▒▒▒▒▒▼");
    EXPECT_EQ(barEnd, "▲▒▒▒▒▒▒▒▒▒▒■▼");
    EXPECT_EQ(win->m_Doc.mColumns().size(), 1998u);
    EXPECT_TRUE(win->m_Doc.mFieldHidden(1999));
    EXPECT_FALSE(win->m_Doc.mFieldHidden(1997));
    EXPECT_EQ(win->m_Doc.m_Width, 1998 * 6);
}

// OK applies the marks and the frozen count, and the window shows the
// shown columns at once; Esc after changes leaves all as it was.
TEST_F(ColumnsDlg, OkAppliesAndEscLeavesAllAsItWas) {
    VIEWWIN* win = OpenThree();
    ASSERT_NE(win, nullptr);
    EXPECT_GE(RowOf("ID  NAME     CITY"), 0);
    // Down to NAME, uncheck it; Tab to the frozen line, 1; OK.
    Script(
        {Key(kbDown), Key(kbSpace), Key(kbTab), Key(kbEnd), Key(kbBack), Key(Key_Char('1')), Key(kbEnter)});
    ColumnsDlg_Command();
    EXPECT_TRUE(win->m_Doc.mFieldHidden(1));
    EXPECT_EQ(win->m_Doc.mFrozenColumns(), 1);
    EXPECT_EQ(RowOf("Frozen columns"), -1) << "the dialog is gone";
    EXPECT_GE(RowOf("ID  CITY    "), 0);
    EXPECT_GE(RowOf("001 London  "), 0);

    // Show all, frozen 0, then Esc: the choice made before stays.
    std::string frozenLine;
    Script({Do([&] { frozenLine = tavo_test::ScreenRow(RowOf("Frozen columns")); }), Key(kbTab), Key(kbBack),
            Key(Key_Char('0')), Key(kbEsc)});
    ColumnsDlg_Command();
    EXPECT_NE(frozenLine.find("Frozen columns:   1 "), std::string::npos) << frozenLine;
    EXPECT_TRUE(win->m_Doc.mFieldHidden(1));
    EXPECT_EQ(win->m_Doc.mFrozenColumns(), 1);
    EXPECT_GE(RowOf("ID  CITY    "), 0);
}

// The window stays where it was: the field at the left edge of the part
// that scrolls stays there when columns are frozen, and the next one shown
// takes its place when it is hidden.
TEST_F(ColumnsDlg, TheFieldAtTheLeftEdgeStaysThere) {
    tavo_test::DbfWriter w;
    w.field("ID", 'C', 3);
    for (const char* name : {"A", "B", "C", "D", "E"}) w.field(name, 'C', 30);
    w.record({"001", "a-value", "b-value", "c-value", "d-value", "e-value"});
    VIEWWIN* win = Open(w, "edge.dbf");
    ASSERT_NE(win, nullptr);
    win->m_pDW->m_pHBar->setValue(35);  // B at the left edge
    ASSERT_EQ(tavo_test::ScreenRow(2, 1, 8), "B       ");
    // One frozen column: B right beside it.
    Script({Key(kbTab), Key(kbBack), Key(Key_Char('1')), Key(kbEnter)});
    ColumnsDlg_Command();
    EXPECT_EQ(tavo_test::ScreenRow(2, 1, 8), "ID  B   ");
    EXPECT_EQ(tavo_test::ScreenRow(3, 1, 12), "001 b-value ");
    // B hidden: C takes its place.
    Script({Key(kbDown), Key(kbDown), Key(kbSpace), Key(kbEnter)});
    ColumnsDlg_Command();
    EXPECT_EQ(tavo_test::ScreenRow(2, 1, 8), "ID  C   ");
    EXPECT_EQ(tavo_test::ScreenRow(3, 1, 12), "001 c-value ");
}

TEST_F(ColumnsDlg, FrozenColumnsTextsAreReadOrRefusedInWords) {
    const struct {
        const char* text;
        int32_t shown;
        int32_t frozen;  // -1: refused
        const char* words;
    } cases[] = {
        {"0", 3, 0, ""},
        {" 3 ", 3, 3, ""},
        {"2", 3, 2, ""},
        {"4", 3, -1, "Frozen columns: 4 is more than the 3 columns shown"},
        {"99999999999999", 3, -1, "Frozen columns: 99999999999999 is more than the 3 columns shown"},
        {"-1", 3, -1, "Frozen columns: \"-1\" is not a number; type 0 to 3"},
        {"two", 3, -1, "Frozen columns: \"two\" is not a number; type 0 to 3"},
        {"1 2", 3, -1, "Frozen columns: \"1 2\" is not a number; type 0 to 3"},
        {"", 5, -1, "Frozen columns: \"\" is not a number; type 0 to 5"},
    };
    for (const auto& c : cases) {
        int32_t frozen = -1;
        EXPECT_EQ(ColumnsDlg_CheckFrozen(c.text, c.shown, &frozen), c.words) << '"' << c.text << '"';
        EXPECT_EQ(frozen, c.frozen) << '"' << c.text << '"';
    }
}

// A refused text, and a choice that hides every field, keep the dialog
// open with a message box; nothing changes until a choice holds.
TEST_F(ColumnsDlg, RefusedChoicesSayWhyAndChangeNothing) {
    VIEWWIN* win = OpenThree();
    ASSERT_NE(win, nullptr);
    std::string box[2];
    bool dialogStayed = false;
    Script({Key(kbTab), Key(kbBack), Key(Key_Char('x')), Key(kbEnter), Do([&] {
                for (int y = 0; y < 25; ++y) box[0] += tavo_test::ScreenRow(y);
            }),
            Key(kbEnter),  // the message box's OK
            Do([&] { dialogStayed = RowOf("Frozen columns") >= 0; }),
            // Every field hidden (Tab past OK, Cancel and Show all to
            // Hide all, pressed), with a frozen count that would hold.
            Key(kbBack), Key(Key_Char('0')), Key(kbTab), Key(kbTab), Key(kbTab), Key(kbTab), Key(kbSpace),
            Key(kbEnter), Do([&] {
                for (int y = 0; y < 25; ++y) box[1] += tavo_test::ScreenRow(y);
            }),
            Key(kbEnter), Key(kbEsc)});
    ColumnsDlg_Command();
    EXPECT_NE(box[0].find("\"x\" is not a number"), std::string::npos) << box[0];
    EXPECT_TRUE(dialogStayed);
    EXPECT_NE(box[1].find("Every field is hidden"), std::string::npos) << box[1];
    for (int f = 0; f < 3; ++f) EXPECT_FALSE(win->m_Doc.mFieldHidden(f)) << f;
    EXPECT_EQ(win->m_Doc.mFrozenColumns(), 0);
    EXPECT_GE(RowOf("ID  NAME     CITY"), 0);
}

// A table in CP1251 (language driver 0xC9) with a Cyrillic field name: the
// list shows the name decoded; after File > Code page... reads it as CP866
// the hidden column stays hidden and the frozen one frozen.
TEST_F(ColumnsDlg, TheChoiceIsKeptAcrossACodePageChange) {
    tavo_test::DbfWriter w;
    w.languageId(0xC9);
    w.field("ID", 'C', 3).field("\xC3\xCE\xD0\xCE\xC4", 'C', 8).field("NOTE", 'C', 4);  // ГОРОД
    w.record({"001", "\xCC\xEE\xF1\xEA\xE2\xE0", "ok"});                                // Москва
    VIEWWIN* win = Open(w, "cyr.dbf");
    ASSERT_NE(win, nullptr);
    ASSERT_STREQ(win->m_Doc.m_CodePage.mName(), "CP1251");
    std::string item;
    Script({Do([&] { item = tavo_test::ScreenRow(kListY + 1, kListX, 12); }), Key(kbDown), Key(kbDown),
            Key(kbSpace), Key(kbTab), Key(kbBack), Key(Key_Char('1')), Key(kbEnter)});
    ColumnsDlg_Command();
    EXPECT_EQ(item, " [X] ГОРОД  ");
    EXPECT_GE(RowOf("ID  ГОРОД    "), 0);
    EXPECT_GE(RowOf("001 Москва   "), 0);

    size_t from = 0, to = 0;
    for (size_t i = 0; i < CodePage_Count(); ++i) {
        if (std::strcmp(CodePage_NameAt(i), "CP1251") == 0) from = i;
        if (std::strcmp(CodePage_NameAt(i), "CP866") == 0) to = i;
    }
    for (size_t i = from; i < to; ++i) Script({Key(kbDown)});
    for (size_t i = to; i < from; ++i) Script({Key(kbUp)});
    Script({Key(kbEnter)});
    CodePageDlg_Command();
    ASSERT_STREQ(win->m_Doc.m_CodePage.mName(), "CP866");
    EXPECT_TRUE(win->m_Doc.mFieldHidden(2));
    EXPECT_EQ(win->m_Doc.mFrozenColumns(), 1);
    EXPECT_GE(RowOf("ID  ├╬╨╬─    "), 0);
    EXPECT_EQ(RowOf("NOTE"), -1);
}

}  // namespace
