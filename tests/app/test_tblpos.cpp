// The position text of table windows: its forms at every width, and the
// frames of table windows that show it (wide, narrow, four tiled on an
// 80 x 25 screen), following the window's movements.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <string>
#include <vector>

#include "app/tblpos.h"
#include "app/viewwin.h"
#include "base/errbox.h"
#include "app/desk_test.h"
#include "dialogs/dlg_fixture.h"
#include "screen/keys.h"
#include "shell/desktop.h"
#include "shell/uiapp.h"
#include "support/dbf_writer.h"
#include "support/screen_probe.h"
#include "views/scrollbar.h"
#include "views/uiwin.h"

namespace {

TEST(TablePos, ShortCountsAreCutDownNeverUp) {
    const struct {
        int64_t n;
        const char* text;
    } cases[] = {
        {0, "0"},          {999, "999"},      {9999, "9999"},      {10000, "10K"},     {12345, "12K"},
        {999999, "999K"},  {1000000, "1M"},   {1099999, "1M"},     {4500000, "4.5M"},  {4599999, "4.5M"},
        {9999999, "9.9M"}, {12000000, "12M"}, {999999999, "999M"}, {1000000000, "1G"}, {2147483647, "2.1G"},
    };
    for (const auto& c : cases) EXPECT_EQ(TablePos_Short(c.n), c.text) << c.n;
}

// Every width from 0 to 40 for a few positions: the longest form that
// fits, never wider than the room, the current number padded to the width
// its widest value takes.
TEST(TablePos, TheLongestFormThatFitsAtEveryWidth) {
    const TABLE_POS big{12345, 4500000, 4500000, 0, false};
    const TABLE_POS del{12345, 5000000, 5000000, 500000, true};
    const TABLE_POS small{7, 60, 58, 0, false};
    const TABLE_POS none{0, 0, 0, 0, false};
    // Still counted: how far in place of the count, deleted ones shown or not.
    const TABLE_POS counting{12, 4500000, 3000, 0, false, 37};
    const TABLE_POS countingDel{12, 4500000, 3000, 0, true, 5};
    const struct {
        const char* name;
        TABLE_POS pos;
        // The forms from the widest down, each with the width it needs.
        std::vector<std::string> forms;
    } cases[] = {
        {"big", big, {"   12,345 / 4,500,000", "  12345/4500000", "  12345/4.5M", "  12345"}},
        {"deleted",
         del,
         {"   12,345 / 5,000,000 incl. 500,000 deleted", "   12,345 / 5,000,000", "  12345/5000000",
          "  12345/5M", "  12345"}},
        {"small", small, {" 7 / 58", " 7/58", " 7"}},
        {"empty", none, {"0 / 0", "0/0", "0"}},
        {"counting",
         counting,
         {"       12 / counting 37%", "     12/counting 37%", "     12/37%", "     12"}},
        {"counting, deleted shown",
         countingDel,
         {"       12 / counting 5%", "     12/counting 5%", "     12/5%", "     12"}},
    };
    for (const auto& c : cases) {
        for (int width = 0; width <= 40; ++width) {
            std::string want;
            for (const std::string& f : c.forms)
                if (f.size() <= size_t(width)) {
                    want = f;
                    break;
                }
            EXPECT_EQ(TablePos_Text(c.pos, width), want) << c.name << " at width " << width;
        }
    }
    // The issue of widths: a wide one gives the whole text, the same record
    // as its widest value needs no padding.
    EXPECT_EQ(TablePos_Text({4500000, 4500000, 4500000, 0, false}, 40), "4,500,000 / 4,500,000");
    EXPECT_EQ(TablePos_Text(del, 80), "   12,345 / 5,000,000 incl. 500,000 deleted");
    EXPECT_EQ(TablePos_Text(del, -3), "");
}

class Position : public apptest::DeskTest {
protected:
    tavo_test::TempDir tmp{"tavo-position"};
    // A table of `n` records "R1".."Rn", those in `deleted` deleted.
    std::string Table(const char* name, int n, std::vector<int> deleted = {}) {
        tavo_test::DbfWriter w;
        w.field("ITEM", 'C', 8);
        for (int i = 1; i <= n; ++i) {
            bool del = false;
            for (int d : deleted) del = del || d == i;
            w.record({"R" + std::to_string(i)}, del);
        }
        const std::string path = tmp.file(name);
        EXPECT_TRUE(w.write(path));
        return path;
    }
    // The bottom frame line of a window, its first n cells (all by default).
    static std::string Bottom(UIWIN* w, int n = -1) {
        const POINT o = w->makeGlobal(POINT(0, 0));
        return tavo_test::ScreenRow(o.y + w->size.y - 1, o.x, n < 0 ? w->size.x : n);
    }
};

// One window fills the desktop: the position sits at the left of the
// bottom frame line and follows the top line as the window scrolls.
TEST_F(Position, FollowsTheTopLine) {
    VIEWWIN* w = OpenTableWin(Table("sixty.dbf", 60, {2, 60}).c_str(), 1);
    ASSERT_TRUE(w);
    desk->drawView();
    EXPECT_EQ(Bottom(w->m_pDW),
              "╚  1 / 58 ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►╝");
    EXPECT_EQ(w->m_pDW->mNoteCells(), 7);
    // Down: record 2 is deleted, the top line is record 3.
    UIEVENT e;
    e.m_What = UIEV_KEY;
    e.m_Code = kbDown;
    w->m_pDW->vHandleEvent(e);
    EXPECT_EQ(Bottom(w->m_pDW, 11), "╚  3 / 58 ◄");
    // Line 20 shows record 22 (record 2 is not shown).
    w->m_pDW->m_pVBar->setValue(20);
    EXPECT_EQ(Bottom(w->m_pDW, 11), "╚ 22 / 58 ◄");
    // The bar keeps its place: the note's width stays.
    EXPECT_EQ(w->m_pDW->mNoteCells(), 7);
}

// Four windows tiled on the 80 x 25 screen: each frame keeps its title and
// icons whole, the position beside its bar; the active window's too.
TEST_F(Position, FourTiledWindowsKeepTitlesAndIcons) {
    Table("alpha.dbf", 9);
    Table("bravo.dbf", 120);
    Table("charlie.dbf", 5000, {1});
    Table("d.dbf", 0);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(tmp.path().c_str()), 0);
    VIEWWIN* d = nullptr;
    for (const char* name : {"alpha.dbf", "bravo.dbf", "charlie.dbf", "d.dbf"}) {
        d = OpenTableWin(name, 1);
        ASSERT_TRUE(d) << name;
    }
    ASSERT_EQ(chdir(cwd), 0);
    desk->drawView();
    EXPECT_TRUE(tavo_test::ScreenShows(
        0, 1,
        {
            "╒═════════════ alpha.dbf ══════════════╕╒════════════ charlie.dbf ═════════════╕",
            "│ITEM                                  ││ITEM                                  │",
            "│R1                                    ▲│R2                                    ▲",
            "│R2                                    ■│R3                                    ■",
            "│R3                                    ▒│R4                                    ▒",
            "│R4                                    ▒│R5                                    ▒",
            "│R5                                    ▒│R6                                    ▒",
            "│R6                                    ▒│R7                                    ▒",
            "│R7                                    ▒│R8                                    ▒",
            "│R8                                    ▼│R9                                    ▼",
            "└ 1 / 9 ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►┘└     2 / 4,999 ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►┘",
            "╒═════════════ bravo.dbf ══════════════╕╔═[■]═══════════ d.dbf ════════════[↑]═╗",
            "│ITEM                                  │║ITEM                                  ║",
            "│R1                                    ▲║                                      ▲",
            "│R2                                    ■║                                      ▒",
            "│R3                                    ▒║                                      ▒",
            "│R4                                    ▒║                                      ▒",
            "│R5                                    ▒║                                      ▒",
            "│R6                                    ▒║                                      ▒",
            "│R7                                    ▒║                                      ▒",
            "│R8                                    ▒║                                      ▒",
            "│R9                                    ▼║                                      ▼",
            "└   1 / 120 ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►┘╚ 0 / 0 ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►╝",
        }));
    EXPECT_EQ(d->m_pDW->mNoteCells(), 5);
}

// A narrow window gives the shortest form that fits, down to none; the
// bar keeps its few cells.
TEST_F(Position, NarrowWindowsShortenTheText) {
    VIEWWIN* w = OpenTableWin(Table("many.dbf", 123456).c_str(), 1);
    ASSERT_TRUE(w);
    // The forms below are those of a table counted whole: a slow run (the
    // thread sanitizer's) may open it while it is still being counted.
    w->m_Doc.vCountWait([](int) { return true; });
    desk->drawView();
    w->m_pDW->m_pVBar->setValue(12344);
    const struct {
        short width;
        const char* bottom;
    } cases[] = {
        {80, "╚  12,345 / 123,456 ◄"},
        {28, "╚  12345/123456 ◄▒▒▒▒▒▒▒▒▒►╝"},
        {24, "╚  12345/123K ◄▒▒▒▒▒▒▒►╝"},
    };
    for (const auto& c : cases) {
        w->m_pDW->mPlace(RECT(0, 0, c.width, 20), 1);
        EXPECT_EQ(Bottom(w->m_pDW, tavo_test::GlyphCount(c.bottom)), c.bottom) << c.width;
    }
    // The top line is what the frame tells, whatever the width.
    EXPECT_EQ(w->mPosition().current, 12345);
}

}  // namespace
