// Windows: parts and their layout, frames, titles and icons in their
// colours, zoom and close by key and by click, keys to the bars, bar
// changes to the document area, and the window record's lifetime.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "views/docwin.h"
#include "views/uiwin.h"
#include "support/screen_probe.h"
#include "views_fixture.h"
#include "screen/keys.h"
#include "support/key_words.h"

using namespace viewtest;

namespace {
int g_docCloses = 0;
int g_recordsGone = 0;
int g_scrolls = 0;
KeyWords g_areaKeys;

// Stands in for the documents layer: an area that fills itself with '.'
// and a header that fills itself with 'h'.
struct FakeArea : UIVU, UIDOCAREA {
    explicit FakeArea(const RECT& r) : UIVU(r) { options = UIOF_SELECTABLE; }
    RAMDOC* doc = nullptr;
    const char* name = "";
    void vAreaSetDoc(RAMDOC* d) override { doc = d; }
    RAMDOC* vAreaQryDoc() override { return doc; }
    const char* vAreaDocName() override { return name; }
    void vAreaDocClose() override { ++g_docCloses; }
    void vAreaScrollDraw() override { ++g_scrolls; }
    void vDraw() override {
        UISCRN::sFill(UICLR_TABLE_ROWS);
        UISCRN::sWriteChar(0, 0, '.', UICLR_TABLE_ROWS, size.x);
    }
    void vHandleKeyEvent(UIEVENT& e) override {
        g_areaKeys.push_back(static_cast<KEYWORD>(e.m_Code));
        clearEvent(e);
    }
};

struct FakeHdr : UIVU {
    explicit FakeHdr(const RECT& r) : UIVU(r) {}
    void vDraw() override { UISCRN::sWriteChar(0, 0, 'h', UICLR_TABLE_HEADER, size.x); }
};

int fakeFactory(const RECT& sr, const RECT& hr, UIW_HBAR*, UIW_VBAR*, UIDOCPARTS& parts) {
    FakeArea* a = new (std::nothrow) FakeArea(sr);
    FakeHdr* h = new (std::nothrow) FakeHdr(hr);
    parts.pScroller = a;
    parts.pArea = a;
    parts.pHeader = h;
    return 1;
}

struct CountedRecord : DOCWIN {
    explicit CountedRecord(const RECT& r) : DOCWIN(r) {}
    ~CountedRecord() override { ++g_recordsGone; }
};

// A pretend document: the fake area only stores and compares the pointer.
RAMDOC* fakeDoc() {
    static int dummy;
    return reinterpret_cast<RAMDOC*>(&dummy);
}

FakeArea* areaOf(UIWIN* w) { return static_cast<FakeArea*>(w->m_pScroller); }
}  // namespace

class UiwinTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        g_docCloses = g_recordsGone = g_scrolls = 0;
        g_areaKeys.clear();
        UIWIN_SetDocAreaFactory(fakeFactory);
        m_pDesk = new (std::nothrow) RecGrp(RECT(0, 1, 80, 24));  // 80 x 23
        m_pDesk->state |= UISF_VISIBLE;
    }
    void TearDown() override {
        UIVU::sDestroy(m_pDesk);
        ViewsTest::TearDown();
    }
    // A window record with a named document, placed on the desk at r.
    CountedRecord* place(const RECT& r, const char* name, int makeCurrent) {
        CountedRecord* rec = new (std::nothrow) CountedRecord(RECT(0, 0, 30, 10));
        rec->mSetDoc(fakeDoc());
        areaOf(rec->m_pDW)->name = name;
        m_pDesk->mInsertChild(rec->m_pDW);
        RECT rr = r;
        rec->m_pDW->mLocate(rr);
        if (makeCurrent) m_pDesk->vSetCurChild(rec->m_pDW);
        return rec;
    }
    RecGrp* m_pDesk = nullptr;
};

TEST_F(UiwinTest, PartsAndLayout) {
    CountedRecord* rec = new (std::nothrow) CountedRecord(RECT(0, 0, 30, 10));
    UIWIN* w = rec->m_pDW;
    ASSERT_TRUE(w);
    EXPECT_EQ(w->m_pDocWin, rec);
    EXPECT_TRUE(w->options & UIOF_SELECTABLE);
    // Each part went in at the front: scroller, header, vertical, horizontal.
    EXPECT_EQ(w->first(), w->m_pScroller);
    EXPECT_EQ(w->at(2), w->m_pHdr);
    EXPECT_EQ(w->at(3), static_cast<UIVU*>(w->m_pVBar));
    EXPECT_EQ(w->last, static_cast<UIVU*>(w->m_pHBar));
    EXPECT_EQ(w->m_pDocArea, areaOf(w));

    m_pDesk->mInsertChild(w);
    RECT r(5, 2, 45, 17);  // 40 x 15
    w->mLocate(r);
    EXPECT_TRUE(w->m_pScroller->getBounds() == RECT(1, 2, 38, 13));
    EXPECT_TRUE(w->m_pHdr->getBounds() == RECT(1, 1, 38, 1));
    EXPECT_TRUE(w->m_pHBar->getBounds() == RECT(1, 14, 38, 14));
    EXPECT_TRUE(w->m_pVBar->getBounds() == RECT(39, 2, 39, 13));

    // Never smaller than 24 x 6, never larger than the owner.
    POINT mn, mx;
    w->vSizeLimits(mn, mx);
    EXPECT_TRUE(mn == POINT(24, 6));
    EXPECT_TRUE(mx == POINT(80, 23));
    RECT small(0, 0, 3, 2);
    w->mLocate(small);
    EXPECT_TRUE(w->size == POINT(24, 6));

    delete rec;  // the record takes its window along, out of the desk
    EXPECT_EQ(g_recordsGone, 1);
    EXPECT_EQ(m_pDesk->last, nullptr);
}

TEST_F(UiwinTest, FramesTitlesAndIcons) {
    CountedRecord* rec = place(RECT(0, 0, 40, 10), "PEOPLE.DBF", 0);
    UIWIN* w = rec->m_pDW;
    const int top = 1;  // the desk starts at screen row 1

    // Inactive: single sides, passive colour, no icons. The title centred
    // ((40 - 10) / 2 = 15), the header row (h), the document area (.), the
    // vertical bar in the right frame line, the horizontal one in the bottom.
    EXPECT_TRUE(tavo_test::ViewShows(*w, {
                                             "╒═════════════ PEOPLE.DBF ═════════════╕",
                                             "│hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh│",
                                             "│......................................▲",
                                             "│                                      ▒",
                                             "│                                      ▒",
                                             "│                                      ▒",
                                             "│                                      ▒",
                                             "│                                      ▒",
                                             "│                                      ▼",
                                             "└◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►┘",
                                         }));
    EXPECT_TRUE(colorAt(0, top, UICLR_WINDOW_PASSIVE));
    EXPECT_TRUE(colorAt(15, top, UICLR_WINDOW_PASSIVE));

    // Current means focused means active: double frame, active colour, icons.
    m_pDesk->vSetCurChild(w);
    EXPECT_TRUE(w->mGetState(UISF_ACTIVE));
    EXPECT_TRUE(w->m_pHBar->mGetState(UISF_ACTIVE));
    // The zoom icon ([↑]) says the window is smaller than the desk.
    EXPECT_TRUE(tavo_test::ViewShows(*w, {
                                             "╔═[■]═════════ PEOPLE.DBF ═════════[↑]═╗",
                                             "║hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh║",
                                             "║......................................▲",
                                             "║                                      ▒",
                                             "║                                      ▒",
                                             "║                                      ▒",
                                             "║                                      ▒",
                                             "║                                      ▒",
                                             "║                                      ▼",
                                             "╚◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►╝",
                                         }));
    EXPECT_TRUE(colorAt(0, top, UICLR_WINDOW_ACTIVE));
    EXPECT_TRUE(colorAt(3, top, UICLR_WINDOW_ACTIVE));
    EXPECT_TRUE(colorAt(36, top, UICLR_WINDOW_ACTIVE));

    RECT full(0, 0, 80, 23);
    w->mLocate(full);
    EXPECT_EQ(rowText(75, top, 3), "[\x12]");  // at the maximum size

    // Losing the focus goes back to the inactive frame without icons.
    m_pDesk->vSetCurChild(nullptr);
    EXPECT_FALSE(w->mGetState(UISF_ACTIVE));
    EXPECT_EQ(chAt(0, top), 0xD5);
    EXPECT_EQ(chAt(3, top), 0xCD);
}

TEST_F(UiwinTest, TitleForms) {
    CountedRecord* rec = place(RECT(0, 0, 30, 8), "", 1);
    UIWIN* w = rec->m_pDW;
    EXPECT_STREQ(w->vQryTitle(), "<Untitled>");
    areaOf(w)->name = "A_VERY_LONG_TABLE_NAME.DBF";
    EXPECT_STREQ(w->vQryTitle(), "A_VERY_LONG_TABLE_NAME.DBF");
    w->drawView();
    // Cut to width - 10 = 20 characters, centred from column 5 (the blanks
    // around it lie under the icons of the active window).
    EXPECT_EQ(rowText(5, 1, 20), "A_VERY_LONG_TABLE_NA");
    areaOf(w)->doc = nullptr;
    EXPECT_STREQ(w->vQryTitle(), "???");

    // Without a document area (no factory) the window still works.
    UIWIN_SetDocAreaFactory(nullptr);
    UIWIN* bare = new (std::nothrow) UIWIN(RECT(0, 0, 30, 8));
    bare->mInit();
    EXPECT_EQ(bare->m_pScroller, nullptr);
    EXPECT_NE(bare->m_pHBar, nullptr);
    EXPECT_STREQ(bare->vQryTitle(), "???");
    m_pDesk->mInsertChild(bare);
    EXPECT_EQ(rowText(12, 1, 5), " ??? ");
    EXPECT_EQ(bare->valid(kbEnter), 1);
    UIVU::sDestroy(bare);
}

TEST_F(UiwinTest, ZoomRequests) {
    CountedRecord* rec = place(RECT(0, 0, 40, 10), "T.DBF", 1);
    UIWIN* w = rec->m_pDW;
    const struct {
        UIEVENT e;
        int zooms;
    } cases[] = {
        {keyEvent(kbF5), 1},       {mouseEvent(35, 1), 1},     // zoom icon, columns w - 5 ... w - 3
        {mouseEvent(37, 1), 1},    {mouseEvent(20, 1, 1), 1},  // double click on the top line
        {mouseEvent(20, 1, 0), 0},                             // single click there: nothing
        {mouseEvent(20, 2, 1), 0},                             // not the top line
    };
    for (const auto& c : cases) {
        m_pDesk->brd.clear();
        UIEVENT e = c.e;
        w->vHandleEvent(e);
        int zooms = 0;
        for (const auto& b : m_pDesk->brd) zooms += b.first == UIBC_ZOOM;
        EXPECT_EQ(zooms, c.zooms) << c.e.m_What << " " << c.e.m_Where.x;
        if (c.zooms) {
            EXPECT_EQ(e.m_What, UIEV_NOTHING);
        }
    }

    // An inactive window takes no frame clicks.
    m_pDesk->vSetCurChild(nullptr);
    m_pDesk->brd.clear();
    UIEVENT e = mouseEvent(35, 1);
    w->vHandleEvent(e);
    for (const auto& b : m_pDesk->brd) EXPECT_NE(b.first, UIBC_ZOOM);

    // Without an owner F5 goes on to the parts like any other key.
    m_pDesk->vRemoveChild(w);
    UIEVENT f5 = keyEvent(kbF5);
    w->vHandleEvent(f5);
    EXPECT_EQ(g_areaKeys, Keys({kbF5}));
    delete rec;
}

TEST_F(UiwinTest, CloseByKeyAndByIcon) {
    place(RECT(0, 0, 40, 11), "ONE.DBF", 1);
    place(RECT(40, 0, 80, 11), "TWO.DBF", 1);
    UIWIN* one = static_cast<UIWIN*>(m_pDesk->last);
    UIWIN* two = static_cast<UIWIN*>(m_pDesk->first());
    ASSERT_EQ(m_pDesk->current, two);

    UIEVENT f4 = keyEvent(kbAltF4);
    m_pDesk->vHandleEvent(f4);  // to the current window
    EXPECT_EQ(f4.m_What, UIEV_NOTHING);
    EXPECT_EQ(g_docCloses, 1);
    EXPECT_EQ(g_recordsGone, 1);
    EXPECT_EQ(m_pDesk->first(), one);
    EXPECT_EQ(m_pDesk->last, one);
    EXPECT_EQ(m_pDesk->current, one);  // the focus moved on
    m_pDesk->vSetCurChild(nullptr);

    // A click on the close icon of an inactive window closes it at once:
    // the owner makes it current (and active) before it sees the press.
    ASSERT_NE(m_pDesk->current, one);
    UIEVENT click = mouseEvent(3, 1);
    m_pDesk->vHandleEvent(click);
    EXPECT_EQ(click.m_What, UIEV_NOTHING);
    EXPECT_EQ(g_docCloses, 2);
    EXPECT_EQ(g_recordsGone, 2);
    EXPECT_EQ(m_pDesk->last, nullptr);
    EXPECT_EQ(m_pDesk->current, nullptr);
}

TEST_F(UiwinTest, KeysGoToTheBarsAndThenTheArea) {
    CountedRecord* rec = place(RECT(0, 0, 40, 12), "T.DBF", 1);
    UIWIN* w = rec->m_pDW;
    w->m_pVBar->setParams(0, 0, 100, 9, 1);
    w->m_pHBar->setParams(0, 0, 50, 37, 1);
    g_scrolls = 0;

    const struct {
        unsigned short key;
        int32_t h, v;
        int scrolls;
    } steps[] = {
        {kbDown, 0, 1, 1},         // Down: vertical bar
        {kbPgDn, 0, 10, 1},        // PgDn
        {kbRight, 1, 10, 1},       // Right: horizontal bar
        {kbEnd, 50, 10, 1},        // End
        {kbHome, 0, 10, 1},        // Home
        {kbUp, 0, 9, 1},           // Up
        {Key_Char('a'), 0, 9, 0},  // a letter: on to the area
    };
    for (const auto& s : steps) {
        g_scrolls = 0;
        UIEVENT e = keyEvent(s.key);
        m_pDesk->vHandleEvent(e);
        EXPECT_EQ(e.m_What, UIEV_NOTHING) << std::hex << s.key;
        EXPECT_EQ(w->m_pHBar->m_Value, s.h) << std::hex << s.key;
        EXPECT_EQ(w->m_pVBar->m_Value, s.v) << std::hex << s.key;
        EXPECT_EQ(g_scrolls, s.scrolls) << std::hex << s.key;
    }
    EXPECT_EQ(g_areaKeys, Keys({Key_Char('a')}));

    // A bar change from somewhere else is ignored.
    g_scrolls = 0;
    UIW_VBAR stranger(RECT(0, 0, 1, 5));
    message(w, UIEV_BROADCAST, UIBC_BARCHANGED, &stranger);
    EXPECT_EQ(g_scrolls, 0);
    message(w, UIEV_BROADCAST, UIBC_BARCHANGED, w->m_pVBar);
    EXPECT_EQ(g_scrolls, 1);
}

TEST_F(UiwinTest, RecordAndWindowEndTogether) {
    // Destroying the window deletes its record...
    CountedRecord* a = place(RECT(0, 0, 40, 10), "A", 1);
    UIVU::sDestroy(a->m_pDW);
    EXPECT_EQ(g_recordsGone, 1);
    EXPECT_EQ(g_docCloses, 0);  // only close() tells the document

    // ...and the desk shutting down takes windows and records along.
    place(RECT(0, 0, 40, 10), "B", 1);
    place(RECT(0, 0, 40, 10), "C", 0);
    UIVU::sDestroy(m_pDesk);
    m_pDesk = nullptr;
    EXPECT_EQ(g_recordsGone, 3);

    // A record whose window has not been placed anywhere.
    CountedRecord* lone = new (std::nothrow) CountedRecord(RECT(0, 0, 30, 8));
    lone->mSetDoc(fakeDoc());
    EXPECT_EQ(lone->m_pDoc, fakeDoc());
    lone->m_pDW->close();  // tells the document, goes, takes the record
    EXPECT_EQ(g_docCloses, 1);
    EXPECT_EQ(g_recordsGone, 4);
}

namespace {
// A window record whose frame note tells the vertical bar's value, in a
// text as long as `pad` asks, or a fixed text when one is set.
struct NotedRecord : DOCWIN {
    explicit NotedRecord(const RECT& r) : DOCWIN(r) {}
    std::string fixed;
    int asked = -1;
    std::string vFrameNote(int room) override {
        asked = room;
        if (!fixed.empty()) return fixed;
        return "at " + std::to_string(m_pDW->m_pVBar->m_Value);
    }
};
}  // namespace

// The frame note: at the left of the bottom frame line between blanks, in
// the frame's colour, the horizontal bar after it; it follows the vertical
// bar, the bar is laid out anew when its width changes, and a note longer
// than the room asked for is not shown.
TEST_F(UiwinTest, FrameNoteSitsBesideTheHorizontalBar) {
    NotedRecord* rec = new (std::nothrow) NotedRecord(RECT(0, 0, 30, 10));
    rec->mSetDoc(fakeDoc());
    UIWIN* w = rec->m_pDW;
    m_pDesk->mInsertChild(w);
    RECT r(0, 0, 30, 8);
    w->mLocate(r);
    m_pDesk->vSetCurChild(w);
    w->m_pVBar->setParams(0, 0, 100, 5, 1);
    w->drawView();
    const int bottom = 1 + 7;
    EXPECT_EQ(rec->asked, 30 - 4 - UIWIN_NOTE_MINBAR);
    EXPECT_EQ(tavo_test::ScreenRow(bottom, 0, 30), "╚ at 0 ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►╝");
    EXPECT_TRUE(w->m_pHBar->getBounds() == RECT(7, 7, 28, 7));
    EXPECT_TRUE(colorAt(3, bottom, UICLR_WINDOW_ACTIVE));

    // Down moves the vertical bar: the note follows, the bar stays.
    UIEVENT e;
    e.m_What = UIEV_KEY;
    e.m_Code = kbDown;
    w->vHandleEvent(e);
    EXPECT_EQ(tavo_test::ScreenRow(bottom, 0, 8), "╚ at 1 ◄");
    // Two digits: the bar moves one cell right.
    w->m_pVBar->setValue(10);
    EXPECT_EQ(tavo_test::ScreenRow(bottom, 0, 30), "╚ at 10 ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►╝");
    EXPECT_TRUE(w->m_pHBar->getBounds() == RECT(8, 7, 28, 7));
    // Shorter again: the frame line shows where the longer note was.
    w->m_pVBar->setValue(3);
    EXPECT_EQ(tavo_test::ScreenRow(bottom, 0, 30), "╚ at 3 ◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►╝");

    // Too long for the room, or none: the whole line is the bar's.
    for (const char* text : {"a note far too long for the room", ""}) {
        rec->fixed = text;
        w->m_pVBar->setValue(4);
        EXPECT_EQ(tavo_test::ScreenRow(bottom, 0, 30), "╚◄▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►╝") << text;
        EXPECT_EQ(w->mNoteCells(), 0);
    }
    // Passive, the note takes the passive frame's colour.
    rec->fixed = "x";
    m_pDesk->vSetCurChild(nullptr);
    EXPECT_EQ(tavo_test::ScreenRow(bottom, 0, 4), "└ x ");
    EXPECT_TRUE(colorAt(2, bottom, UICLR_WINDOW_PASSIVE));
}
