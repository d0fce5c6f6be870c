// A table window's column choice on the headless screen: hidden columns
// take no place (the width and the horizontal bar follow), frozen columns
// stay at the left with their header while the rest scrolls beside them,
// through resizes that grow the window and that make it narrower than the
// frozen part; the choice kept by reading the table in another code page,
// and the printout of the shown columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errbox.h"
#include "docs/dbfrdrdoc.h"
#include "docs/scroller.h"
#include "screen/keys.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "support/dbf_writer.h"
#include "support/screen_probe.h"
#include "views/docwin.h"
#include "views/scrollbar.h"
#include "views/uigrp.h"
#include "views/uiwin.h"

namespace {

int Quiet(int, const char*, const char*, const char*) { return 0; }

// Six text fields laid out at 0, 3, 10, 19, 30 and 35 (66 cells with the
// blank after each); two live records and a deleted one.
tavo_test::DbfWriter SixFields() {
    tavo_test::DbfWriter w;
    w.field("K", 'C', 2).field("NAME", 'C', 6).field("CITY", 'C', 8);
    w.field("NOTE", 'C', 10).field("CODE", 'C', 4).field("LONG", 'C', 30);
    w.record({"k1", "Ada", "London", "first", "AAAA", "0123456789abcdefghijklmnopqrst"});
    w.record({"k2", "Bob", "Paris", "second", "BBBB", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"});
    w.record({"k3", "Cy", "Rome", "gone", "CCCC", "deleted-record-long-text------"}, true);
    return w;
}

// Hides the fields named by their indexes.
std::vector<unsigned char> Hiding(std::initializer_list<int> fields) {
    std::vector<unsigned char> h(6, 0);
    for (int f : fields) h[size_t(f)] = 1;
    return h;
}

class TableColumns : public ::testing::Test {
protected:
    tavo_test::TempDir tmp{"tavo-columns"};
    UISEL1GRP* desk = nullptr;
    DOCWIN* win = nullptr;
    DBFRDRDOC doc;
    P_ERRBOXFN old = nullptr;

    void SetUp() override {
        old = P_SetErrBoxHook(Quiet);
        UISCRN::sHeadless(80, 25);
        UIINP::sTestReset();
        Scroller_Install();
        desk = new UISEL1GRP(RECT(0, 1, 80, 24));
        desk->state |= UISF_VISIBLE;
        const std::string path = tmp.file("six.dbf");
        ASSERT_TRUE(SixFields().write(path));
        ASSERT_EQ(doc.mOpen(path.c_str()), 2);
    }
    void TearDown() override {
        UIVU::sDestroy(desk);
        P_SetErrBoxHook(old);
    }
    // The window of w x h cells at the desktop's top-left corner (screen
    // row 1): its header row is screen row 2, its first body row row 3.
    void Open(int w, int h) {
        win = new DOCWIN(RECT(0, 0, w, h));
        win->mSetDoc(&doc);
        desk->mInsertChild(win->m_pDW);
        RECT r(0, 0, w, h);
        win->m_pDW->mLocate(r);
        desk->vSetCurChild(win->m_pDW);
        desk->drawView();
    }
    void Resize(int w, int h) {
        RECT r(0, 0, w, h);
        win->m_pDW->mLocate(r);
        desk->drawView();
    }
    void Key(unsigned short code) {
        UIEVENT ev;
        ev.m_What = UIEV_KEY;
        ev.m_Code = code;
        win->m_pDW->vHandleEvent(ev);
    }
    _SCROLLER* Scroller() { return static_cast<_SCROLLER*>(win->m_pDW->m_pScroller); }
    UIW_HBAR* HBar() { return win->m_pDW->m_pHBar; }
};

TEST_F(TableColumns, HiddenColumnsTakeNoPlace) {
    doc.mSetColumnChoice(Hiding({1, 3}), 0);
    EXPECT_EQ(doc.m_Width, 48);
    std::vector<int> fields;
    for (const DBFDOC_COLUMN& c : doc.mColumns()) fields.push_back(c.field);
    EXPECT_EQ(fields, (std::vector<int>{0, 2, 4, 5}));
    EXPECT_TRUE(doc.mFieldHidden(1));
    EXPECT_FALSE(doc.mFieldHidden(2));
    Open(30, 8);  // 28 columns of text
    EXPECT_EQ(HBar()->m_Max, 48 - 28);
    EXPECT_TRUE(tavo_test::ScreenShows(1, 2,
                                       {
                                           "K  CITY     CODE LONG       ",
                                           "k1 London   AAAA 0123456789a",
                                           "k2 Paris    BBBB ABCDEFGHIJK",
                                           "                            ",
                                       }));
    // Shown again: the bar's range grows back with the width.
    doc.mSetColumnChoice({}, 0);
    desk->drawView();
    EXPECT_EQ(doc.m_Width, 66);
    EXPECT_EQ(HBar()->m_Max, 66 - 28);
    EXPECT_TRUE(tavo_test::ScreenShows(1, 2, {"K  NAME   CITY     NOTE     "}));
    // Hidden while scrolled to the end: the offset comes back to the new
    // end, and the window shows it.
    Key(kbEnd);
    doc.mSetColumnChoice(Hiding({1, 3}), 0);
    desk->drawView();
    EXPECT_EQ(HBar()->m_Max, 48 - 28);
    EXPECT_EQ(Scroller()->m_Offset.x, 48 - 28);
    EXPECT_TRUE(
        tavo_test::ScreenShows(1, 2, {"G                           ", "3456789abcdefghijklmnopqrst "}));
}

// Frozen columns stay at the left, header and rows, whatever the offset;
// the rest scrolls beside them and reaches the table's last column.
TEST_F(TableColumns, FrozenColumnsStayWhileTheRestScrolls) {
    const struct {
        const char* name;
        std::vector<unsigned char> hidden;
        int32_t frozen;
        int32_t frozenWidth;
        unsigned short key;  // kbRight: 20 steps; kbEnd: the last offset
        int32_t offset;
        std::vector<std::string> rows;  // header, record 1, record 2
    } cases[] = {
        {"one frozen",
         {},
         1,
         3,
         kbRight,
         20,
         {"K         CODE LONG         ", "k1 t      AAAA 0123456789abc", "k2 nd     BBBB ABCDEFGHIJKLM"}},
        {"two frozen",
         {},
         2,
         10,
         kbRight,
         20,
         {"K  NAME   CODE LONG         ", "k1 Ada    AAAA 0123456789abc", "k2 Bob    BBBB ABCDEFGHIJKLM"}},
        {"two frozen at the end",
         {},
         2,
         10,
         kbEnd,
         66 - 28,
         {"K  NAME                     ", "k1 Ada    defghijklmnopqrst ", "k2 Bob    NOPQRSTUVWXYZ0123 "}},
        {"the first shown is frozen, not the first field",
         Hiding({0}),
         1,
         7,
         kbRight,
         20,
         {"NAME   CODE LONG            ", "Ada    AAAA 0123456789abcdef", "Bob    BBBB ABCDEFGHIJKLMNOP"}},
    };
    Open(30, 8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.mSetColumnChoice(c.hidden, c.frozen);
        EXPECT_EQ(doc.mFrozenColumns(), c.frozen);
        EXPECT_EQ(doc.m_FrozenWidth, c.frozenWidth);
        Key(kbHome);
        desk->drawView();
        if (c.key == kbRight)
            for (int i = 0; i < 20; ++i) Key(kbRight);
        else
            Key(c.key);
        EXPECT_EQ(Scroller()->m_Offset.x, c.offset);
        // As the scroll drew it, and as the whole window draws it (the
        // header row by its own view).
        EXPECT_TRUE(tavo_test::ScreenShows(1, 2, c.rows));
        desk->drawView();
        EXPECT_TRUE(tavo_test::ScreenShows(1, 2, c.rows));
    }
}

// With deleted records shown, the column of their marks stays with the
// frozen columns before them.
TEST_F(TableColumns, TheDeletedMarksStayWithTheFrozenColumns) {
    doc.mSetShowDeleted(true);
    doc.mSetColumnChoice({}, 1);
    EXPECT_EQ(doc.m_FrozenWidth, 1 + 3);
    Open(30, 8);
    for (int i = 0; i < 20; ++i) Key(kbRight);
    EXPECT_TRUE(tavo_test::ScreenShows(1, 2,
                                       {" K         CODE LONG        ", " k1 t      AAAA 0123456789ab",
                                        " k2 nd     BBBB ABCDEFGHIJKL", "*k3        CCCC deleted-reco"}));
}

TEST_F(TableColumns, APageBesideFrozenColumnsIsWhatThatPartShows) {
    doc.mSetColumnChoice({}, 2);  // 10 cells frozen, 18 beside them
    Open(30, 8);
    Key(kbCtrlRight);
    EXPECT_EQ(Scroller()->m_Offset.x, 17);
    doc.mSetColumnChoice({}, 0);
    desk->drawView();
    Key(kbHome);
    Key(kbCtrlRight);
    EXPECT_EQ(Scroller()->m_Offset.x, 27);
}

// The offset that brings columns in sight (for a search that scrolls to
// the field found): beside frozen columns, within the part that scrolls;
// frozen columns are in sight already.
TEST_F(TableColumns, TheOffsetThatShowsAColumn) {
    const struct {
        int32_t frozen, from, x, cells, offset;
    } cases[] = {
        {2, 0, 3, 6, 0},     // NAME, frozen
        {2, 5, 3, 6, 5},     // frozen, wherever the rest is
        {2, 0, 19, 8, 0},    // CITY, in sight beside them
        {2, 20, 19, 8, 9},   // CITY, scrolled past: back to its start
        {2, 0, 30, 4, 6},    // CODE, beyond the right edge: just in
        {2, 0, 35, 30, 25},  // LONG, wider than the 18 cells that scroll
        {0, 0, 30, 4, 6},    // nothing frozen: the whole width scrolls
        {0, 0, 35, 30, 35},
    };
    Open(30, 8);  // 28 columns
    for (const auto& c : cases) {
        doc.mSetColumnChoice({}, c.frozen);
        desk->drawView();
        HBar()->setValue(c.from);
        ASSERT_EQ(Scroller()->m_Offset.x, c.from);
        EXPECT_EQ(Scroller()->mOffsetShowing(c.x, c.cells), c.offset)
            << c.frozen << " frozen, from " << c.from << ": " << c.x << "+" << c.cells;
    }
}

// A window that grows keeps the frozen part; one narrower than it scrolls
// its whole width, and holds the frozen part again once wide enough.
TEST_F(TableColumns, ResizesGrowingAndNarrowerThanTheFrozenPart) {
    doc.mSetColumnChoice({}, 4);  // 30 cells frozen
    Open(40, 8);                  // 38 columns
    Key(kbEnd);
    EXPECT_EQ(Scroller()->m_Offset.x, 66 - 38);
    EXPECT_TRUE(tavo_test::ScreenShows(
        1, 2,
        {"K  NAME   CITY     NOTE               ", "k1 Ada    London   first      nopqrst ",
         "k2 Bob    Paris    second     XYZ0123 "}));

    Resize(60, 8);  // 58 columns: the offset comes back to the new end
    EXPECT_EQ(HBar()->m_Max, 66 - 58);
    EXPECT_EQ(Scroller()->m_Offset.x, 66 - 58);
    EXPECT_TRUE(tavo_test::ScreenShows(1, 2,
                                       {"K  NAME   CITY     NOTE       G                           ",
                                        "k1 Ada    London   first      3456789abcdefghijklmnopqrst ",
                                        "k2 Bob    Paris    second     DEFGHIJKLMNOPQRSTUVWXYZ0123 "}));

    Resize(24, 8);  // 22 columns, fewer than the 30 frozen: all scrolls
    EXPECT_EQ(Scroller()->mHeldFrozen(), 0);
    EXPECT_EQ(HBar()->m_Max, 66 - 22);
    Key(kbHome);
    EXPECT_TRUE(tavo_test::ScreenShows(1, 2, {"K  NAME   CITY     NOT", "k1 Ada    London   fir"}));
    for (int i = 0; i < 10; ++i) Key(kbRight);
    EXPECT_TRUE(tavo_test::ScreenShows(1, 2, {"CITY     NOTE       CO", "London   first      AA"}));

    Resize(40, 8);  // held again, at the same offset
    EXPECT_EQ(Scroller()->mHeldFrozen(), 30);
    EXPECT_EQ(Scroller()->m_Offset.x, 10);
    EXPECT_TRUE(tavo_test::ScreenShows(
        1, 2, {"K  NAME   CITY     NOTE               ", "k1 Ada    London   first      56789abc"}));
}

// A wide character cut by the edge of the frozen part: its half beside
// the frozen columns is a blank, and the frozen part keeps its own cells.
TEST_F(TableColumns, AWideCharacterCutAtTheFrozenEdge) {
    tavo_test::DbfWriter w;
    w.field("K", 'C', 2).field("W", 'C', 12).field("PAD", 'C', 30);
    w.record({"k1", "\xE6\x9D\xB1\xE4\xBA\xAC\xE5\xA4\xA7\xE9\x98\xAA", "-"});  // 東京大阪
    const std::string path = tmp.file("wide-chars.dbf");
    ASSERT_TRUE(w.write(path));
    ASSERT_TRUE(tavo_test::WriteFile(tmp.file("wide-chars.cpg"), "UTF-8"));
    DBFRDRDOC wide;
    wide.mOpen(path.c_str());
    ASSERT_TRUE(wide.m_CodePage.mIsUtf8());
    wide.mSetColumnChoice({}, 1);  // K: 3 cells
    win = new DOCWIN(RECT(0, 0, 30, 8));
    win->mSetDoc(&wide);
    desk->mInsertChild(win->m_pDW);
    desk->vSetCurChild(win->m_pDW);
    desk->drawView();
    EXPECT_TRUE(tavo_test::ScreenShows(1, 3, {"k1 東京大阪"}));
    Key(kbRight);  // 東 cut: its right half at the part's left edge
    EXPECT_TRUE(tavo_test::ScreenShows(1, 2, {"K             ", "k1  京大阪    "}));
    EXPECT_EQ(tavo_test::CellChar(3, 3), ' ');
    Key(kbRight);
    EXPECT_TRUE(tavo_test::ScreenShows(1, 3, {"k1 京大阪     "}));
}

// Reading the table in another code page keeps what is hidden and frozen;
// a new table starts with every column.
TEST_F(TableColumns, TheChoiceOutlivesAReopen) {
    doc.mSetColumnChoice(Hiding({2}), 2);
    doc.mReopen("CP866");
    EXPECT_STREQ(doc.m_CodePage.mName(), "CP866");
    EXPECT_TRUE(doc.mFieldHidden(2));
    EXPECT_EQ(doc.mFrozenColumns(), 2);
    EXPECT_EQ(doc.m_Width, 66 - 9);
    EXPECT_EQ(doc.m_FrozenWidth, 10);
    doc.mOpen(tmp.file("six.dbf").c_str());
    EXPECT_FALSE(doc.mFieldHidden(2));
    EXPECT_EQ(doc.mFrozenColumns(), 0);
    EXPECT_EQ(doc.m_Width, 66);
    EXPECT_EQ(doc.m_FrozenWidth, 0);
}

class STRINGOUT : public PRINTOUT {
public:
    std::string text;
    void write(const char* s, size_t n) override { text.append(s, n); }
};

// The printout holds the shown columns; frozen columns do not change it,
// and with every column shown again it is the printout of a table never
// chosen on.
TEST_F(TableColumns, ThePrintoutHoldsTheShownColumns) {
    STRINGOUT fresh;
    ASSERT_EQ(doc.mPrintTo(fresh, 0), 1);
    doc.mSetColumnChoice(Hiding({0, 1, 3, 5}), 1);
    STRINGOUT some;
    ASSERT_EQ(doc.mPrintTo(some, 0), 1);
    const std::string pad(79 - 14, ' ');
    EXPECT_EQ(some.text,
              "CITY     CODE " + pad + "\n\nLondon   AAAA " + pad + "\nParis    BBBB " + pad + "\n\f");
    doc.mSetColumnChoice({}, 0);
    STRINGOUT again;
    ASSERT_EQ(doc.mPrintTo(again, 0), 1);
    EXPECT_EQ(again.text, fresh.text);
}

}  // namespace
