// Finding a text in a table window: the Find dialog, the found record on the
// top line, the window scrolled sideways to the field, the field's cells
// marked until the window moves, the messages for a wrap and for nothing
// found, Find next (also from a find on the last page, which cannot reach
// the top), text beyond ASCII typed into the dialog, and the progress box
// with its Cancel.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "app/tblcmd.h"
#include "app/viewwin.h"
#include "base/errbox.h"
#include "data/search.h"
#include "dialogs/progress.h"
#include "dialogs/dlg_fixture.h"
#include "docs/dbfrdrdoc.h"
#include "screen/colour_roles.h"
#include "screen/keys.h"
#include "shell/desktop.h"
#include "shell/uiapp.h"
#include "support/dbf_writer.h"
#include "support/screen_probe.h"
#include "views/scrollbar.h"
#include "views/uiwin.h"

namespace {

using dlgtest::Bytes;
using dlgtest::Do;
using dlgtest::Key;
using dlgtest::Script;

int Quiet(int, const char*, const char*, const char*) { return 0; }

// The first row showing text (one byte a cell), or -1; its column in *x.
int RowOf(const std::string& text, int* x = nullptr) {
    for (int y = 0; y < UISCRN::s_Hgt; ++y) {
        const size_t at = tavo_test::ScreenBytes(y).find(text);
        if (at == std::string::npos) continue;
        if (x) *x = int(at);
        return y;
    }
    return -1;
}
int RowOfText(const std::string& utf8) {
    for (int y = 0; y < UISCRN::s_Hgt; ++y)
        if (tavo_test::ScreenRow(y).find(utf8) != std::string::npos) return y;
    return -1;
}

bool Found(int x, int y) { return tavo_test::CellAttr(x, y) == UISCRN::sAttr(UICLR_TABLE_FOUND); }

class Find : public dlgtest::DlgTest {
protected:
    _DTOP* desk = nullptr;
    P_ERRBOXFN old = nullptr;
    tavo_test::TempDir tmp{"tavo-find"};
    uint32_t savedBlock = TBLSEARCH::s_BlockBytes;
    unsigned savedDelay = PROGRESSBOX::s_DelayMs;
    void SetUp() override {
        dlgtest::DlgTest::SetUp();
        old = P_SetErrBoxHook(Quiet);
        desk = new _DTOP(RECT(0, 1, 80, 24));
        UIAPP::s_pDesktop = desk;
        TableCmd_FindForget();
    }
    void TearDown() override {
        UIVU::sDestroy(desk);
        UIAPP::s_pDesktop = nullptr;
        P_SetErrBoxHook(old);
        TBLSEARCH::s_BlockBytes = savedBlock;
        TBLSEARCH::s_Parallel = true;
        PROGRESSBOX::s_DelayMs = savedDelay;
        PROGRESSBOX::s_pfPolling = nullptr;
        dlgtest::DlgTest::TearDown();
    }
    // ID "R01".."R60", then NEAR and MID of 40 and FAR of 30, which lies
    // past the right edge of the window. Record 40 holds "Needle" in FAR, 58 and 59
    // hold "tail" in ID's neighbour NEAR.
    VIEWWIN* OpenWide() {
        tavo_test::DbfWriter w;
        w.field("ID", 'C', 3).field("NEAR", 'C', 40).field("MID", 'C', 40).field("FAR", 'C', 30);
        for (int i = 1; i <= 60; ++i) {
            char id[8];
            std::snprintf(id, sizeof id, "R%02d", i);
            w.record({id, i == 58 || i == 59 ? "tail" : "near", "mid", i == 40 ? "a Needle here" : "far"});
        }
        const std::string table = tmp.file("wide.dbf");
        if (!w.write(table)) return nullptr;
        VIEWWIN* win = OpenTableWin(table.c_str(), 1);
        if (win) desk->drawView();
        return win;
    }
    int32_t Top(VIEWWIN* w) { return w->m_pDW->m_pVBar->m_Value; }
    int32_t Left(VIEWWIN* w) { return w->m_pDW->m_pHBar->m_Value; }
};

// A field out of view: the window scrolls to it and its cells on the top
// line are marked, blanks too, until the window moves.
TEST_F(Find, TheFoundRecordComesOnTopWithItsFieldMarked) {
    VIEWWIN* w = OpenWide();
    ASSERT_NE(w, nullptr);
    const int top = RowOf("R01");
    ASSERT_GT(top, 0);
    ASSERT_EQ(RowOf("far"), -1) << "FAR starts out of view";
    ASSERT_EQ(TableCmd_FindIn(w, &w->m_Doc, "NEEDLE", -1), FIND_MOVED);
    EXPECT_EQ(Top(w), 39);
    const DBFDOC_COLUMN* far = w->m_Doc.mColumnOf(3);
    ASSERT_NE(far, nullptr);
    EXPECT_GT(Left(w), 0);
    EXPECT_LE(Left(w), far->x);
    int x = -1;
    EXPECT_EQ(RowOf("a Needle here", &x), top);
    ASSERT_GE(x, 0);
    for (int k = 0; k < 30; ++k) EXPECT_TRUE(Found(x + k, top)) << k;
    EXPECT_FALSE(Found(x - 2, top));
    EXPECT_FALSE(Found(x, top + 1)) << "only the top line's record";

    // Any movement takes the mark away, and coming back does not bring it.
    w->m_pDW->m_pVBar->setValue(40);
    w->m_pDW->m_pVBar->setValue(39);
    EXPECT_EQ(RowOf("a Needle here", &x), top);
    EXPECT_FALSE(Found(x, top));
}

// With frozen columns the field found scrolls into the part beside them,
// and the mark stands over both parts' redraws.
TEST_F(Find, AFieldComesIntoViewBesideFrozenColumns) {
    VIEWWIN* w = OpenWide();
    ASSERT_NE(w, nullptr);
    w->m_Doc.mSetColumnChoice({}, 2);  // ID and NEAR stay
    desk->drawView();
    ASSERT_EQ(TableCmd_FindIn(w, &w->m_Doc, "needle", -1), FIND_MOVED);
    int x = -1;
    const int top = RowOf("R40");
    ASSERT_GT(top, 0);
    EXPECT_EQ(RowOf("a Needle here", &x), top);
    for (int k = 0; k < 30; ++k) EXPECT_TRUE(Found(x + k, top)) << k;
    EXPECT_NE(tavo_test::ScreenBytes(top).find("R40 near"), std::string::npos);
    // Only the FAR column is marked, not the frozen ones.
    int idX = -1;
    RowOf("R40", &idX);
    EXPECT_FALSE(Found(idX, top));
}

// A field the column choice hides is not searched, nor listed.
TEST_F(Find, HiddenFieldsAreNotSearched) {
    VIEWWIN* w = OpenWide();
    ASSERT_NE(w, nullptr);
    w->m_Doc.mSetColumnChoice({0, 0, 0, 1}, 0);  // FAR hidden
    desk->drawView();
    EXPECT_EQ(TableCmd_FindIn(w, &w->m_Doc, "needle", -1), FIND_NOTFOUND);
    EXPECT_EQ(Top(w), 0);
    bool listed = true;
    Script({Do([&] { listed = RowOfText("FAR") >= 0; }), Key(kbEsc)});
    TableCmd_Find();
    EXPECT_FALSE(listed);
}

// The messages: a wrap moves and says so; nothing found says what was
// looked for and moves nothing.
TEST_F(Find, WrapAndNotFoundSaySo) {
    VIEWWIN* w = OpenWide();
    ASSERT_NE(w, nullptr);
    w->m_pDW->m_pVBar->setValue(44);  // R45 on top: the needle lies behind
    std::string said;
    Script({Bytes("needle"), Key(kbEnter), Do([&] { said = tavo_test::ScreenRow(RowOfText("wrapped")); }),
            Key(kbEnter)});
    TableCmd_Find();
    EXPECT_NE(said.find("Search wrapped to the first record"), std::string::npos) << said;
    EXPECT_EQ(Top(w), 39);

    Script({Bytes("nowhere"), Key(kbEnter), Do([&] { said = tavo_test::ScreenRow(RowOfText("Not found")); }),
            Key(kbEnter)});
    TableCmd_Find();
    EXPECT_NE(said.find("Not found: nowhere"), std::string::npos) << said;
    EXPECT_EQ(Top(w), 39);
    EXPECT_EQ(RowOfText("Not found"), -1) << "the box is gone";
}

// On the last page a record cannot come to the top: its line is marked
// where it shows, and Find next goes on after it, not after the top line.
TEST_F(Find, FindNextGoesOnAfterTheRecordFound) {
    VIEWWIN* w = OpenWide();
    ASSERT_NE(w, nullptr);
    // With no search yet, Find next opens the dialog.
    std::string dialog;
    Script({Do([&] { dialog = tavo_test::ScreenRow(RowOfText("Fields")); }), Bytes("TAIL"), Key(kbEnter)});
    TableCmd_FindNext();
    EXPECT_NE(dialog.find("Fields"), std::string::npos);
    const int32_t lastTop = Top(w);
    EXPECT_LT(lastTop, 57) << "the last page";
    int x = -1;
    const int y58 = RowOf("R58", &x);
    ASSERT_GT(y58, 0);
    EXPECT_TRUE(Found(x + 4, y58));
    EXPECT_FALSE(Found(x + 4, y58 + 1));

    TableCmd_FindNext();
    EXPECT_EQ(Top(w), lastTop);
    EXPECT_FALSE(Found(x + 4, y58));
    EXPECT_TRUE(Found(x + 4, y58 + 1));

    Script({Key(kbEnter)});  // the wrap's message
    TableCmd_FindNext();
    EXPECT_EQ(RowOf("R58", &x), y58);
    EXPECT_TRUE(Found(x + 4, y58));
}

// The list chooses the field: "mid" is in MID of every record, never in
// ID; the dialog keeps the last text and field.
TEST_F(Find, TheListChoosesTheField) {
    VIEWWIN* w = OpenWide();
    ASSERT_NE(w, nullptr);
    std::string list;
    Script({Bytes("R1"), Key(kbTab), Key(kbDown),  // All fields -> ID
            Do([&] { list = tavo_test::ScreenRow(RowOfText("All fields")); }), Key(kbEnter)});
    TableCmd_Find();
    EXPECT_NE(list.find("All fields"), std::string::npos);
    EXPECT_EQ(Top(w), 9);  // R10
    std::string line;
    Script({Do([&] { line = tavo_test::ScreenRow(RowOfText("Text")); }), Key(kbEnter)});
    TableCmd_Find();
    EXPECT_NE(line.find("R1"), std::string::npos) << line;
    EXPECT_EQ(Top(w), 10);                               // R11
    Script({Bytes("mid"), Key(kbEnter), Key(kbEnter)});  // in ID: nowhere
    TableCmd_Find();
    EXPECT_EQ(Top(w), 10);
}

// Any character the terminal sends goes into the text; the table's code
// page is decoded before the comparison.
TEST_F(Find, TextBeyondAsciiIsFoundInTheTablesCodePage) {
    const std::string table = std::string(TAVO_SOURCE_DIR) + "/tests/data/codepage/cyr_cp866.dbf";
    VIEWWIN* w = OpenTableWin(table.c_str(), 1);
    ASSERT_NE(w, nullptr);
    desk->drawView();
    std::string typed;
    Script({Bytes("київ"), Do([&] { typed = tavo_test::ScreenRow(RowOfText("Text")); }), Key(kbEnter)});
    TableCmd_Find();
    EXPECT_NE(typed.find("київ"), std::string::npos) << typed;
    // Two records: the second cannot come to the top, and is marked where
    // it shows.
    const int y = RowOfText("Київ");
    ASSERT_GT(y, 0);
    int x = -1;
    for (int i = 0; i < UISCRN::s_Wid && x < 0; ++i)
        if (tavo_test::ScreenRow(y, i, 4) == "Київ") x = i;
    ASSERT_GE(x, 0);
    EXPECT_TRUE(Found(x, y));
    EXPECT_TRUE(Found(x + 10, y));
    EXPECT_FALSE(Found(x, y - 1));
}

// A long search shows its progress in the progress box; Cancel leaves the
// window as it was. A search quicker than the box's delay shows none.
TEST_F(Find, ALongSearchShowsItsProgressAndCanBeCancelled) {
    VIEWWIN* w = OpenWide();
    ASSERT_NE(w, nullptr);
    w->m_pDW->m_pVBar->setValue(3);
    TBLSEARCH::s_Parallel = false;  // a block at a time, told after each
    TBLSEARCH::s_BlockBytes = 1;    // of one record
    std::string what, count;
    int polls = 0;
    static std::function<void()> poll;
    poll = [&] {
        if (++polls != 5) return;
        const int y = RowOfText("Searching");
        what = tavo_test::ScreenRow(y);
        count = tavo_test::ScreenRow(y + 1);
        UIINP::sScriptKey(kbEsc);
    };
    PROGRESSBOX::s_pfPolling = [] { poll(); };

    // The clock stands still: the search never runs for a fifth of a
    // second, so no box shows and a waiting Esc is not read.
    UIINP::sScriptMillis(10000);
    UIINP::sScriptKey(kbEsc);
    EXPECT_EQ(TableCmd_FindIn(w, &w->m_Doc, "needle", -1), FIND_MOVED);
    EXPECT_EQ(polls, 0);
    EXPECT_EQ(Top(w), 39);
    UIINP::sTestReset(2);
    TableCmd_FindForget();
    w->m_pDW->m_pVBar->setValue(3);
    w->m_pDW->m_pHBar->setValue(0);
    desk->drawView();

    PROGRESSBOX::s_DelayMs = 0;
    EXPECT_EQ(TableCmd_FindIn(w, &w->m_Doc, "needle", -1), FIND_CANCELLED);
    EXPECT_NE(what.find(" Searching for \"needle\" "), std::string::npos) << what;
    EXPECT_NE(count.find(" 5 of 60 records "), std::string::npos) << count;
    EXPECT_EQ(polls, 5);
    EXPECT_EQ(RowOfText("Searching"), -1) << "the box is gone";
    EXPECT_EQ(Top(w), 3);
    EXPECT_EQ(Left(w), 0);
}

}  // namespace
