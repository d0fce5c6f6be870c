// Viewer windows on a desktop: the growing offset of new windows, several
// windows on one table, and a table that cannot be opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <string>

#include "app/viewwin.h"
#include "base/errbox.h"
#include "base/memory.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "shell/desktop.h"
#include "shell/uiapp.h"
#include "support/corpus.h"
#include "support/dbf_writer.h"
#include "support/screen_probe.h"
#include "views/uiwin.h"

namespace {

int g_reports = 0;
int g_lastCode = 0;
std::string g_lastDetails;
int CountReports(int code, const char*, const char* detail1, const char* detail2) {
    ++g_reports;
    g_lastCode = code;
    g_lastDetails = std::string(detail1 ? detail1 : "") + " " + (detail2 ? detail2 : "");
    return 0;
}

const std::string kPeople = tavo_test::SamplePath("people.dbf");
const std::string kDeleted = tavo_test::SamplePath("deleted.dbf");

class ViewWin : public ::testing::Test {
protected:
    _DTOP* desk = nullptr;
    P_ERRBOXFN old = nullptr;
    void SetUp() override {
        UISCRN::sHeadless(80, 25);
        UIINP::sTestReset();
        desk = new _DTOP(RECT(0, 1, 80, 24));
        UIAPP::s_pDesktop = desk;
        old = P_SetErrBoxHook(CountReports);
        g_reports = 0;
    }
    void TearDown() override {
        UIVU::sDestroy(desk);
        UIAPP::s_pDesktop = nullptr;
        P_SetErrBoxHook(old);
    }
    std::string Row(int y, int x, int n) { return tavo_test::ScreenBytes(y, x, n); }
};

TEST_F(ViewWin, EachNewWindowStartsFurtherRightAndLower) {
    const int16_t base = ViewWin_Counter();
    VIEWWIN* a = OpenTableWin(kPeople.c_str(), 1);
    VIEWWIN* b = OpenTableWin(kDeleted.c_str(), 1);
    ASSERT_TRUE(a && b);
    // Whatever happens to the first two, the counter only grows.
    a->m_pDW->close();
    b->m_pDW->close();
    VIEWWIN* c = OpenTableWin(kPeople.c_str(), 1);
    ASSERT_TRUE(c);
    EXPECT_EQ(ViewWin_Counter(), base + 3);
    const int n = base + 2;
    EXPECT_EQ(c->m_MadeOn.a.x, 2 * n);
    EXPECT_EQ(c->m_MadeOn.a.y, n);
    EXPECT_EQ(c->m_MadeOn.b.x, 80);
    EXPECT_EQ(c->m_MadeOn.b.y, 23);
    // The desktop then arranges it: alone, it fills the desktop.
    EXPECT_EQ(c->m_pDW->origin.x, 0);
    EXPECT_EQ(c->m_pDW->size.x, 80);
    EXPECT_EQ(g_reports, 0);
}

TEST_F(ViewWin, TwoTiledWindowsShowTheirTables) {
    VIEWWIN* a = OpenTableWin(kPeople.c_str(), 1);
    VIEWWIN* b = OpenTableWin(kDeleted.c_str(), 1);
    ASSERT_TRUE(a && b);
    // Stacked full width, the older on top.
    EXPECT_EQ(a->m_pDW->origin.y, 0);
    EXPECT_EQ(b->m_pDW->origin.y, 11);
    EXPECT_NE(std::string(a->m_pDW->vQryTitle()).find("people.dbf"), std::string::npos);
    // Screen row 1 + 1 is the first window's header, row 3 its first record.
    EXPECT_EQ(Row(2, 1, 5), "NAME ");
    EXPECT_EQ(Row(3, 1, 24), "Ada Lovelace         181");
}

TEST_F(ViewWin, SameTableTwiceGivesIndependentWindows) {
    const std::string& path = kPeople;
    VIEWWIN* a = OpenTableWin(path.c_str(), 1);
    VIEWWIN* b = OpenTableWin(path.c_str(), 1);
    ASSERT_TRUE(a && b);
    EXPECT_NE(&a->m_Doc, &b->m_Doc);
    EXPECT_NE(a->m_Doc.m_hFile, b->m_Doc.m_hFile);
    a->m_pDW->close();
    // The other window still reads its table.
    EXPECT_TRUE(b->m_Doc.mIsOpen());
    b->m_pDW->drawView();
    EXPECT_EQ(Row(3, 1, 24), "Ada Lovelace         181");
}

TEST_F(ViewWin, UnopenableTableGetsAnEmptyWindowWithItsName) {
    const std::string path = std::string(TAVO_TEST_TMP) + "/truncated.dbf";
    // The first 10 bytes of a two-field header: it says 97 bytes, none follow.
    const std::string header =
        tavo_test::DbfWriter().field("NAME", 'C', 10).field("AGE", 'N', 3).record({"x"}).bytes();
    ASSERT_EQ(header[8], 97);
    ASSERT_TRUE(tavo_test::WriteFile(path, header.substr(0, 10)));
    VIEWWIN* w = OpenTableWin(path.c_str(), 1);
    ASSERT_TRUE(w);
    EXPECT_EQ(g_reports, 1);
    EXPECT_EQ(g_lastCode, P_ERR_NOT_TABLE);
    EXPECT_EQ(w->m_Doc.m_Width, 0);
    EXPECT_EQ(w->m_Doc.m_Lines, 0);
    EXPECT_NE(std::string(w->m_pDW->vQryTitle()).find("truncated.dbf"), std::string::npos);
}

// A format the reader refuses is reported in words, and no empty window
// stays behind for it.
TEST_F(ViewWin, RefusedFormatGetsNoWindow) {
    const std::string path = std::string(TAVO_TEST_TMP) + "/dbase2.dbf";
    std::string dbase2(521, '\0');
    dbase2[0] = 0x02;
    ASSERT_TRUE(tavo_test::WriteFile(path, dbase2));
    VIEWWIN* before = OpenTableWin(kPeople.c_str(), 1);
    ASSERT_TRUE(before);
    g_reports = 0;
    EXPECT_EQ(OpenTableWin(path.c_str(), 1), nullptr);
    EXPECT_EQ(g_reports, 1);
    EXPECT_EQ(g_lastCode, P_ERR_NOT_TABLE);
    EXPECT_EQ(g_lastDetails, "is a dBASE II table, which TAVO cannot read");
    // The desktop's newest window is still the table opened before.
    EXPECT_EQ(desk->last, before->m_pDW);
    std::remove(path.c_str());
}

TEST_F(ViewWin, NoMemoryForTheWindowGivesNull) {
    const int16_t before = ViewWin_Counter();
    P_TestFailAllocAfter(0, 1);
    VIEWWIN* w = OpenTableWin(kPeople.c_str(), 1);
    P_TestAllocReset();
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(desk->last, nullptr);
    EXPECT_EQ(ViewWin_Counter(), before + 1);
}

}  // namespace

// A window's title is its table's name as the host has it: in its own
// case, relative as given; t.dbf and T.DBF are two tables with two titles;
// a name given in another case than the file's shows the file's own; a
// UTF-8 name shows its characters.
TEST_F(ViewWin, TitlesAreTheHostsNames) {
    tavo_test::TempDir tmp("tavo-titles");
    const std::string utf8 = "\xC3\x84rger \xE6\x97\xA5\xE6\x9C\xAC.dbf";  // "Ärger 日本.dbf"
    struct Case {
        std::string file, given, title, field;
    } cases[] = {
        {"t.dbf", "t.dbf", "t.dbf", "LOWER"},
        {"T.DBF", "T.DBF", "T.DBF", "UPPER"},
        {"Mixed.Dbf", "MIXED.DBF", "Mixed.Dbf", "MIXED"},
        {utf8, utf8, utf8, "UTF8"},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(tavo_test::DbfWriter().field(c.field, 'C', 5).record({"x"}).write(tmp.file(c.file)));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(tmp.path().c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        VIEWWIN* w = OpenTableWin(c.given.c_str(), 1);
        ASSERT_TRUE(w);
        EXPECT_EQ(std::string(w->m_pDW->vQryTitle()), c.title);
        EXPECT_STREQ(w->m_Doc.mFieldname(0), c.field.c_str());
    }
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(g_reports, 0);
    // The last window (tiled at the bottom) shows the UTF-8 title in the
    // frame, each character in its cells.
    bool seen = false;
    for (int y = 1; y < 24; ++y)
        if (tavo_test::ScreenRow(y).find(" " + utf8 + " ") != std::string::npos) seen = true;
    EXPECT_TRUE(seen) << tavo_test::ScreenRow(1) << "\n" << tavo_test::ScreenRow(12);
}

// A window that lies under another (moved there by hand) and scrolls, as a
// record window's PgDn, the count's take-in or a find move its bar: its
// rows, its bars and its frame note change where it is seen, and the
// window on top keeps every cell. The window on top covers the first's
// right side (its rows and vertical bar), or its bottom-left corner (its
// frame note and horizontal bar).
TEST_F(ViewWin, AScrolledWindowUnderAnotherLeavesTheOneOnTopAlone) {
    tavo_test::DbfWriter w;
    w.field("N", 'N', 5);
    for (int i = 1; i <= 200; ++i) w.record({std::to_string(i)});
    const std::string path = std::string(TAVO_TEST_TMP) + "/under.dbf";
    ASSERT_TRUE(w.write(path));
    const struct {
        const char* where;
        RECT over;      // the window on top, on the desktop (row 0 = screen row 1)
        int seenX;      // a column of the window beneath that stays in sight
        int noteShown;  // whether its frame note stays in sight
    } cases[] = {
        {"right side", RECT(30, 5, 80, 15), 1, 1},
        {"bottom-left corner", RECT(0, 8, 40, 18), 45, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        VIEWWIN* a = OpenTableWin(path.c_str(), 1);
        VIEWWIN* b = OpenTableWin(kPeople.c_str(), 1);
        ASSERT_TRUE(a && b);
        RECT r = c.over;
        b->m_pDW->mLocate(r);
        desk->drawView();
        const RECT on = b->m_pDW->getBounds();  // inclusive, desktop rows
        const int bx = on.a.x, by = on.a.y + 1, bw = on.b.x - on.a.x + 1, bh = on.b.y - on.a.y + 1;
        const auto top = tavo_test::ScreenRows(bx, by, bw, bh);
        // A longer table (the count took in more) first, then a move.
        UIW_VBAR* bar = a->m_pDW->m_pVBar;
        bar->setParams(bar->m_Value, bar->m_Min, bar->m_Max + 100, bar->m_PgStep, bar->m_ArStep);
        EXPECT_TRUE(tavo_test::SamePicture(top, tavo_test::ScreenRows(bx, by, bw, bh), bx, by));
        bar->setValue(37);
        EXPECT_TRUE(tavo_test::SamePicture(top, tavo_test::ScreenRows(bx, by, bw, bh), bx, by));
        // The window beneath shows the move where it is seen.
        EXPECT_EQ(Row(3, c.seenX, 5), c.seenX == 1 ? "   38" : std::string(5, ' '));
        if (c.noteShown) {
            EXPECT_EQ(tavo_test::ScreenRow(11, 1, 11), "  38 / 200 ");
        }
        a->m_pDW->close();
        b->m_pDW->close();
    }
}
