// Document windows on the headless screen: the scroll limits and steps, the
// header row that follows horizontal scrolling, re-applied limits after a
// resize, and the port that writes into a view.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/errbox.h"
#include "base/files.h"
#include "docs/dbfrdrdoc.h"
#include "docs/scroller.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "views/docwin.h"
#include "views/uigrp.h"
#include "views/uiwin.h"
#include "screen/keys.h"
#include "support/dbf_writer.h"
#include "support/screen_probe.h"

namespace {

// Line i shows "L<i>" at column 0 and "R<i>" at column 60; the header
// shows "C<x>" every 10 columns. Counts the lines it was asked for.
class LINESDOC : public RAMDOC {
public:
    int32_t asked = 0;
    LINESDOC(int32_t w, int32_t n) {
        m_Width = w;
        m_Lines = n;
    }
    void vHdrRender(TEXTPORT* p) override {
        p->vWriteChar(p->m_Extent.a.x, 0, ' ', UICLR_TABLE_HEADER, p->m_Extent.b.x + 1);
        for (int32_t x = 0; x < m_Width; x += 10)
            p->vWriteStr(x, 0, std::string("C").append(std::to_string(x)).c_str(), UICLR_TABLE_HEADER);
    }
    void vRender(TEXTPORT* p) override {
        for (int32_t y = p->m_Extent.a.y; y <= p->m_Extent.b.y; ++y) {
            p->vWriteChar(p->m_Extent.a.x, y, ' ', UICLR_TABLE_ROWS, p->m_Extent.b.x + 1);
            if (y < m_Lines) {
                ++asked;
                p->vWriteStr(0, y, std::string("L").append(std::to_string(y)).c_str(), UICLR_TABLE_ROWS);
                p->vWriteStr(60, y, std::string("R").append(std::to_string(y)).c_str(), UICLR_TABLE_ROWS);
            }
        }
    }
    const char* vDocQryName() override { return "LINES"; }
};

class DocWindow : public ::testing::Test {
protected:
    UISEL1GRP* desk = nullptr;
    DOCWIN* win = nullptr;

    void SetUp() override {
        UISCRN::sHeadless(80, 25);
        UIINP::sTestReset();
        Scroller_Install();
        desk = new UISEL1GRP(RECT(0, 1, 80, 24));
        desk->state |= UISF_VISIBLE;
    }
    void TearDown() override { UIVU::sDestroy(desk); }

    // A window of w x h cells at the desktop's top-left corner, current.
    DOCWIN* Open(RAMDOC* doc, int w, int h) {
        win = new DOCWIN(RECT(0, 0, w, h));
        win->mSetDoc(doc);
        desk->mInsertChild(win->m_pDW);
        RECT r(0, 0, w, h);
        win->m_pDW->mLocate(r);
        desk->vSetCurChild(win->m_pDW);
        win->m_pDW->drawView();
        return win;
    }
    _SCROLLER* Scroller() { return static_cast<_SCROLLER*>(win->m_pDW->m_pScroller); }
    void Key(unsigned short code) {
        UIEVENT ev;
        ev.m_What = UIEV_KEY;
        ev.m_Code = code;
        win->m_pDW->vHandleEvent(ev);
    }
    static unsigned char CharAtScreen(int x, int y) { return tavo_test::CellChar(x, y); }
    // Screen text of the window's interior row `row` (1 = header row).
    std::string Row(int row, int from, int n) {
        char buf[256];
        UISCRN::sRowText(from, 1 + row, n, buf);
        return buf;
    }
};

TEST_F(DocWindow, VerticalLimitsAndSteps) {
    LINESDOC doc(30, 100);
    Open(&doc, 40, 23);  // scroller: 38 columns, 20 rows
    _SCROLLER* sc = Scroller();
    EXPECT_EQ(sc->size.y, 20);
    EXPECT_EQ(win->m_pDW->m_pVBar->m_Max, 80);
    EXPECT_EQ(Row(2, 1, 3), "L0 ");

    struct {
        unsigned short key;
        int32_t offset;
    } steps[] = {
        {kbPgDn, 19},      // PgDn: one line of the old screen stays visible
        {kbDown, 20},      // Down
        {kbCtrlPgDn, 80},  // Ctrl-PgDn: the last screenful
        {kbPgDn, 80},      // PgDn at the end
        {kbPgUp, 61},      // PgUp
        {kbUp, 60},        // Up
        {kbCtrlPgUp, 0},   // Ctrl-PgUp
        {kbUp, 0},         // Up at the top
        {kbCtrlEnd, 80},   // Ctrl-End: the last line, as Ctrl-PgDn
        {kbCtrlHome, 0},   // Ctrl-Home: the first line, as Ctrl-PgUp
    };
    for (const auto& s : steps) {
        Key(s.key);
        EXPECT_EQ(sc->m_Offset.y, s.offset) << std::hex << s.key;
    }
    Key(kbCtrlPgDn);
    EXPECT_EQ(Row(2, 1, 3), "L80");
    EXPECT_EQ(Row(21, 1, 3), "L99");
}

TEST_F(DocWindow, TheWheelScrollsThreeLinesOrColumnsANotch) {
    LINESDOC doc(120, 100);
    Open(&doc, 40, 23);  // 38 x 20 cells of text: 0 ... 80 down, 0 ... 82 across
    _SCROLLER* sc = Scroller();
    struct {
        unsigned short dir;
        short x, y;  // where the notch is (screen), on the window or beside it
        int32_t line, column;
    } steps[] = {
        {UIWHEEL_DOWN, 10, 10, 3, 0},  {UIWHEEL_DOWN, 39, 5, 6, 0},   // over the vertical bar too
        {UIWHEEL_UP, 2, 1, 3, 0},                                     // over the title
        {UIWHEEL_UP, 10, 10, 0, 0},    {UIWHEEL_UP, 10, 10, 0, 0},    // held at the top
        {UIWHEEL_RIGHT, 10, 10, 0, 3}, {UIWHEEL_LEFT, 10, 23, 0, 0},  // over the horizontal bar
        {UIWHEEL_DOWN, 60, 10, 0, 0},                                 // beside the window: nothing
    };
    for (const auto& s : steps) {
        UIEVENT ev;
        ev.m_What = UIEV_WHEEL;
        ev.m_Code = s.dir;
        ev.m_Where = POINT(s.x, s.y);
        desk->vHandleEvent(ev);
        EXPECT_EQ(sc->m_Offset.y, s.line) << s.dir << " at " << s.x << "," << s.y;
        EXPECT_EQ(sc->m_Offset.x, s.column) << s.dir << " at " << s.x << "," << s.y;
    }
    UIEVENT ev;
    ev.m_What = UIEV_WHEEL;
    ev.m_Code = UIWHEEL_DOWN;
    ev.m_Where = POINT(10, 10);
    desk->vHandleEvent(ev);
    EXPECT_EQ(Row(2, 1, 3), "L3 ");  // the text scrolled with it
    EXPECT_EQ(win->m_pDW->m_pVBar->m_Value, 3);
}

TEST_F(DocWindow, DraggingTheThumbSetsThePosition) {
    LINESDOC doc(30, 100);
    Open(&doc, 40, 23);
    _SCROLLER* sc = Scroller();
    // The vertical bar: column 39, screen rows 3-22 (20 cells, a track of
    // 17 for 0 ... 80); the thumb of line 0 is on row 4.
    struct {
        const char* name;
        short x, y;  // where the pointer is dragged to and let go
        int32_t line;
    } cases[] = {
        {"to the track's end", 39, 21, 80},   {"to the middle", 39, 13, 42},
        {"off the bar sideways", 20, 13, 42}, {"past the bar's end", 39, 24, 80},
        {"past its start", 39, 0, 0},         {"not moved", 39, 4, 0},
    };
    for (const auto& c : cases) {
        Key(kbCtrlPgUp);
        ASSERT_EQ(CharAtScreen(39, 4), 0xFE) << "the thumb";
        UIINP::sScriptMouse(UIMB_LEFT, 39, 4);
        UIINP::sScriptMouse(UIMB_LEFT, 39, 10);  // on the way
        UIINP::sScriptMouse(UIMB_LEFT, c.x, c.y);
        UIINP::sScriptMouse(UIMB_NONE, c.x, c.y);
        UIEVENT ev;
        UIINP::sGetEvent(ev);
        ASSERT_EQ(ev.m_What, UIEV_MOUSE) << c.name;
        EXPECT_EQ(ev.m_Where, POINT(39, 4)) << c.name << ": the press is where it was made";
        desk->vHandleEvent(ev);
        EXPECT_EQ(sc->m_Offset.y, c.line) << c.name;
        EXPECT_EQ(Row(2, 1, 3), ("L" + std::to_string(c.line) + " ").substr(0, 3)) << c.name;
        UIINP::sPeekEvent(ev);
        EXPECT_EQ(ev.m_What, UIEV_NOTHING) << c.name << ": the drag took its reports";
    }
    // A terminal that reports no moves: the release is where it went.
    Key(kbCtrlPgUp);
    UIINP::sScriptMouse(UIMB_LEFT, 39, 4);
    UIINP::sScriptMouse(UIMB_NONE, 39, 13);
    {
        UIEVENT ev;
        UIINP::sGetEvent(ev);
        desk->vHandleEvent(ev);
        EXPECT_EQ(sc->m_Offset.y, 42);
    }
    // A press on the track pages once; moving on with the button held does
    // not drag anything.
    Key(kbCtrlPgUp);
    UIINP::sScriptMouse(UIMB_LEFT, 39, 15);
    UIINP::sScriptMouse(UIMB_LEFT, 39, 4);
    UIINP::sScriptMouse(UIMB_NONE, 39, 4);
    UIEVENT ev;
    UIINP::sGetEvent(ev);
    desk->vHandleEvent(ev);
    UIINP::sPeekEvent(ev);
    EXPECT_EQ(ev.m_What, UIEV_NOTHING);
    EXPECT_EQ(sc->m_Offset.y, 19);
}

TEST_F(DocWindow, SmallDocumentDoesNotScroll) {
    LINESDOC doc(20, 10);
    Open(&doc, 40, 23);
    EXPECT_EQ(win->m_pDW->m_pVBar->m_Max, 0);
    Key(kbPgDn);
    Key(kbRight);
    EXPECT_EQ(Scroller()->m_Offset.y, 0);
    EXPECT_EQ(Scroller()->m_Offset.x, 0);
    // Rows past the last line are blank.
    EXPECT_EQ(Row(12, 1, 5), "     ");
}

TEST_F(DocWindow, HeaderFollowsHorizontalScrolling) {
    LINESDOC doc(120, 5);
    Open(&doc, 40, 23);
    EXPECT_EQ(Row(1, 1, 7), "C0     ");
    EXPECT_EQ(win->m_pDW->m_pHBar->m_Max, 120 - 38);
    for (int i = 0; i < 30; ++i) Key(kbRight);
    EXPECT_EQ(Scroller()->m_Offset.x, 30);
    EXPECT_EQ(Row(1, 1, 12), "C30       C4");
    EXPECT_EQ(Row(2, 31, 3), "R0 ");
    // A full redraw keeps header and body together.
    desk->drawView();
    EXPECT_EQ(Row(1, 1, 12), "C30       C4");
    EXPECT_EQ(Row(2, 31, 3), "R0 ");
    // Ctrl-Right pages by the width less one; End and Home go to the ends.
    Key(kbCtrlRight);
    EXPECT_EQ(Scroller()->m_Offset.x, 30 + 37);
    Key(kbEnd);
    EXPECT_EQ(Scroller()->m_Offset.x, 82);
    Key(kbHome);
    EXPECT_EQ(Scroller()->m_Offset.x, 0);
}

TEST_F(DocWindow, EnlargingTheWindowBringsTheOffsetBack) {
    LINESDOC doc(30, 30);
    Open(&doc, 40, 13);  // 10 rows
    Key(kbCtrlPgDn);
    EXPECT_EQ(Scroller()->m_Offset.y, 20);
    RECT r(0, 0, 40, 23);  // 20 rows
    win->m_pDW->mLocate(r);
    EXPECT_EQ(win->m_pDW->m_pVBar->m_Max, 10);
    EXPECT_EQ(Scroller()->m_Offset.y, 10);
    EXPECT_EQ(Row(2, 1, 3), "L10");
    RECT big(0, 0, 80, 23);
    win->m_pDW->mLocate(big);
    desk->drawView();
    EXPECT_EQ(Scroller()->m_Offset.y, 10);
    EXPECT_EQ(Row(2, 1, 3), "L10");
}

TEST_F(DocWindow, EnlargingUntilTheDocumentFitsScrollsBackToTheTop) {
    LINESDOC doc(30, 15);
    Open(&doc, 40, 13);  // 10 rows
    Key(kbCtrlPgDn);
    EXPECT_EQ(Scroller()->m_Offset.y, 5);
    RECT r(0, 0, 40, 23);  // 20 rows: all 15 lines fit
    win->m_pDW->mLocate(r);
    EXPECT_EQ(win->m_pDW->m_pVBar->m_Max, 0);
    EXPECT_EQ(Scroller()->m_Offset.y, 0);
    EXPECT_EQ(Row(2, 1, 3), "L0 ");
    EXPECT_EQ(Row(16, 1, 3), "L14");
    EXPECT_EQ(Row(17, 1, 3), "   ");
}

TEST_F(DocWindow, RedrawAsksOnlyForTheVisibleLines) {
    LINESDOC doc(30, 100000);
    Open(&doc, 40, 23);
    Key(kbCtrlPgDn);
    doc.asked = 0;
    Scroller()->drawView();
    EXPECT_EQ(doc.asked, 20);
    EXPECT_EQ(Row(21, 1, 6), "L99999");
}

TEST_F(DocWindow, TenMillionLinesReachTheLastOne) {
    LINESDOC doc(30, 10000000);
    Open(&doc, 40, 23);
    Key(kbCtrlPgDn);
    EXPECT_EQ(Scroller()->m_Offset.y, 10000000 - 20);
    EXPECT_EQ(Row(21, 1, 8), "L9999999");
    Key(kbPgUp);
    EXPECT_EQ(Scroller()->m_Offset.y, 10000000 - 20 - 19);
}

TEST_F(DocWindow, TableBeyondSixteenBitsReachesItsLastRecord) {
    tavo_test::DbfWriter t;
    t.field("N", 'N', 6);
    for (int i = 0; i < 70000; ++i) t.record({std::to_string(i)});
    tavo_test::TempDir tmp("tavo-scroller");
    ASSERT_TRUE(t.write(tmp.file("seventyk.dbf")));
    DBFRDRDOC doc;
    ASSERT_EQ(doc.mOpen(tmp.file("seventyk.dbf").c_str()), 70000);
    Open(&doc, 40, 23);
    Key(kbCtrlPgDn);
    EXPECT_EQ(Scroller()->m_Offset.y, 70000 - 20);
    EXPECT_EQ(Row(21, 1, 6), " 69999");
    Key(kbPgUp);
    EXPECT_EQ(Row(2, 1, 6), " 69961");
}

TEST_F(DocWindow, TitleIsTheDocumentName) {
    LINESDOC doc(30, 3);
    Open(&doc, 40, 23);
    EXPECT_STREQ(win->m_pDW->vQryTitle(), "LINES");
    // A document without a name (the base class's empty one).
    struct NONAMEDOC : RAMDOC {
        void vRender(TEXTPORT*) override {}
    } unnamed;
    win->mSetDoc(&unnamed);
    EXPECT_STREQ(win->m_pDW->vQryTitle(), "<Untitled>");
}

// An error box made while a window draws: it draws itself elsewhere on the
// screen and leaves the screen pointed at itself.
UIVU* g_box = nullptr;
int g_boxes = 0;
int DrawBox(int, const char*, const char*, const char*) {
    ++g_boxes;
    UISCRN::sSetForView(g_box);
    UISCRN::sWriteStr(0, 0, "BOX", UICLR_TABLE_ROWS);
    return 0;
}

TEST_F(DocWindow, ReportWhileDrawingLeavesTheRestOfTheWindowInPlace) {
    tavo_test::DbfWriter t;
    t.field("N", 'N', 6);
    for (int i = 0; i < 30; ++i) t.record({std::to_string(i)});
    tavo_test::TempDir tmp("tavo-scroller");
    ASSERT_TRUE(t.write(tmp.file("reportdraw.dbf")));
    DBFRDRDOC doc;
    ASSERT_EQ(doc.mOpen(tmp.file("reportdraw.dbf").c_str()), 30);
    g_box = new UIVU(RECT(50, 10, 60, 12));
    g_box->state |= UISF_VISIBLE;
    g_boxes = 0;
    Open(&doc, 40, 23);
    P_ERRBOXFN old = P_SetErrBoxHook(DrawBox);
    // The third record of the redraw after PgDn cannot be read.
    P_TestFailFileOp(P_FOP_READ, 2, EBADF);
    Key(kbPgDn);
    P_TestFileReset();
    P_SetErrBoxHook(old);
    EXPECT_EQ(g_boxes, 1);
    EXPECT_EQ(Row(1, 1, 6), "N     ");
    EXPECT_EQ(Scroller()->m_Offset.y, 10);
    EXPECT_EQ(Row(5, 1, 6), "    13");
    EXPECT_EQ(Row(20, 1, 6), "    28");
    // Nothing of the window landed where the box is.
    char buf[16];
    UISCRN::sRowText(50, 11, 6, buf);
    EXPECT_STREQ(buf, "      ");

    // A field without a name is reported once, by the open, and not again
    // while the header row draws; the names after it still show.
    tavo_test::DbfWriter u;
    u.field("", 'C', 5).field("B", 'C', 3).record({"hello", "abc"});
    ASSERT_TRUE(u.write(tmp.file("unnamed.dbf")));
    DBFRDRDOC unnamed;
    old = P_SetErrBoxHook(DrawBox);
    g_boxes = 0;
    ASSERT_EQ(unnamed.mOpen(tmp.file("unnamed.dbf").c_str()), 1);
    EXPECT_EQ(g_boxes, 1);
    win->mSetDoc(&unnamed);
    win->m_pDW->drawView();
    win->m_pDW->drawView();
    P_SetErrBoxHook(old);
    EXPECT_EQ(g_boxes, 1);
    EXPECT_EQ(Row(1, 1, 9), "      B  ");
    EXPECT_EQ(Row(2, 1, 9), "hello abc");
    UIVU::sDestroy(g_box);
}

TEST(ScrollerPort, ExtentIsTheViewMovedByTheOrigin) {
    UISCRN::sHeadless(80, 25);
    UIVU* v = new UIVU(RECT(5, 3, 15, 8));
    v->state |= UISF_VISIBLE;
    TP_SCROLLER port(v, TP_POINT{100, 2000000});
    EXPECT_EQ(port.m_Extent.a.x, 100);
    EXPECT_EQ(port.m_Extent.a.y, 2000000);
    EXPECT_EQ(port.m_Extent.b.x, 109);
    EXPECT_EQ(port.m_Extent.b.y, 2000004);
    // A cell far left of the view is dropped and the part of a run that
    // reaches into the view is drawn.
    port.vWriteStr(101, 2000001, "abc", UICLR_TABLE_ROWS);
    port.vWriteChar(-2000000000, 2000000, 'x', UICLR_TABLE_ROWS, 5);
    port.vWriteChar(98, 2000002, 'y', UICLR_TABLE_ROWS, 4);
    char buf[16];
    UISCRN::sRowText(5, 4, 4, buf);
    EXPECT_STREQ(buf, " abc");
    UISCRN::sRowText(5, 3, 2, buf);
    EXPECT_STREQ(buf, "  ");
    UISCRN::sRowText(5, 5, 3, buf);
    EXPECT_STREQ(buf, "yy ");
    UIVU::sDestroy(v);
}

// Unicode text through the port lands in the view as the screen lays it
// out, the part left of the view cut in whole cells, far left included.
TEST(ScrollerPort, UnicodeTextInTheView) {
    UISCRN::sHeadless(80, 25);
    UIVU* v = new UIVU(RECT(5, 3, 15, 8));
    v->state |= UISF_VISIBLE;
    TP_SCROLLER port(v, TP_POINT{100, 0});
    const std::u32string cjk = U"日本語です";
    port.vWriteUStr(101, 0, cjk.data(), cjk.size(), UICLR_TABLE_ROWS, -1);
    port.vWriteUStr(99, 1, cjk.data(), cjk.size(), UICLR_TABLE_ROWS, 5);
    // Column 2,000,000,000 cells to the left: the text ends long before the view.
    port.vWriteUStr(-2000000000, 2, cjk.data(), cjk.size(), UICLR_TABLE_ROWS, -1);
    const std::u32string mark = U"e\u0301\u0301ab";
    port.vWriteUStr(99, 3, mark.data(), mark.size(), UICLR_TABLE_ROWS, -1);
    EXPECT_TRUE(tavo_test::ScreenShows(5, 3,
                                       {
                                           " 日本語で ",
                                           " 本       ",
                                           "          ",
                                           "ab        ",
                                       }));
    port.vWriteUStr(100, 4, cjk.data(), cjk.size(), UICLR_TABLE_ROWS, 0);
    EXPECT_TRUE(tavo_test::ScreenShows(5, 7, {"          "}));
    UIVU::sDestroy(v);
}

}  // namespace
