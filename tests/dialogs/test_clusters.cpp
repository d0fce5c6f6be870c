// Radio buttons, check boxes, list viewers and list boxes: keys, clicks,
// paging, drawing and what they tell their owner.
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/clusters.h"
#include "dialogs/uidlg.h"
#include "dlg_fixture.h"
#include "views/uigrp.h"
#include "screen/keys.h"

using namespace dlgtest;

namespace {

// Builds the linked item list in the order given: the first text makes the head and operator+
// appends the rest through it. At least one text is needed, since the head is read before the loop
// tests for the end.
CLUSTITEM_LLE* Items(std::initializer_list<const char*> texts) {
    auto it = texts.begin();
    CLUSTITEM_LLE* head = new CLUSTITEM_LLE(*it++);
    for (; it != texts.end(); ++it) *head + *it;
    return head;
}

// Tests make a new event for the next key, because a handler that uses a key turns m_What into
// UIEV_NOTHING.
UIEVENT KeyEv(unsigned short k) {
    UIEVENT e;
    e.m_What = UIEV_KEY;
    e.m_Code = k;
    return e;
}

// A group that records the broadcasts its children send it.
struct Recorder : UISEL1GRP {
    std::vector<unsigned short> heard;
    explicit Recorder(const RECT& r) : UISEL1GRP(r) {}
    // Focus broadcasts are left out so that moving the focus does not count as a choice. The event
    // is neither passed to the base class nor marked as used.
    void vHandleBrdcastEvent(UIEVENT& e) override {
        if (e.m_Code != UIBC_FOCUSED && e.m_Code != UIBC_UNFOCUSED) heard.push_back(e.m_Code);
    }
};

}  // namespace

TEST_F(DlgTest, RadioButtonsWrapAndChooseAsTheCursorMoves) {
    auto* r = new UIW_RADBUTS(RECT(0, 0, 20, 4), Items({"a", "b", "c", "d"}));
    // No group gives the view the focus here, so the flag is set by hand; a cluster without it
    // leaves keys alone.
    r->state |= UISF_FOCUSED;
    unsigned short v = 3;
    r->vSetData(&v);
    UIEVENT e = KeyEv(kbDown);
    // The value is the index of the chosen item and the cursor moves with it: from 3, Down wraps
    // to 0, and Up then wraps back to 3.
    r->vHandleKeyEvent(e);
    EXPECT_EQ(r->mValue(), 0);
    EXPECT_EQ(r->mCursor(), 0);
    e = KeyEv(kbUp);
    r->vHandleKeyEvent(e);
    EXPECT_EQ(r->mValue(), 3);
    EXPECT_EQ(e.m_What, UIEV_NOTHING);
    r->vGetData(&v);
    EXPECT_EQ(v, 3);
    UIVU::sDestroy(r);
}

TEST_F(DlgTest, CheckBoxesToggleWithSpaceAndArrowsMoveOnlyTheCursor) {
    auto* c = new UIW_CHKBOXES(RECT(0, 0, 20, 4), Items({"a", "b", "c", "d"}));
    c->state |= UISF_FOCUSED;
    for (unsigned short k : {kbDown, kbDown}) {
        UIEVENT e = KeyEv(k);
        c->vHandleKeyEvent(e);
    }
    EXPECT_EQ(c->mCursor(), 2);
    EXPECT_EQ(c->mValue(), 0);
    UIEVENT e = KeyEv(kbSpace);
    c->vHandleKeyEvent(e);
    // The value is a bit mask, not an index: item 2 is bit 2, hence 0x0004. Space flips that bit,
    // so pressing it again gives 0.
    EXPECT_EQ(c->mValue(), 0x0004);
    e = KeyEv(kbSpace);
    c->vHandleKeyEvent(e);
    EXPECT_EQ(c->mValue(), 0);
    // An unfocused cluster leaves keys alone.
    c->state &= static_cast<unsigned short>(~UISF_FOCUSED);
    e = KeyEv(kbDown);
    c->vHandleKeyEvent(e);
    EXPECT_EQ(e.m_What, UIEV_KEY);
    UIVU::sDestroy(c);
}

TEST_F(DlgTest, ClusterDrawsItsItemsOnly) {
    UISCRN::sSetForArea(POINT(0, 0), RECT(0, 0, 79, 24), POINT(80, 25));
    // The dots mark cells not drawn since, so a cluster painting below its two items in the
    // five-row rectangle would show.
    for (short y = 0; y < 5; ++y) UISCRN::sWriteChar(0, y, '.', UICLR_BACKGROUND, 20);
    auto* r = new UIW_RADBUTS(RECT(0, 0, 20, 5), Items({"~O~ne", "Two"}));
    r->state |= UISF_FOCUSED;
    unsigned short v = 1;
    r->vSetData(&v);
    r->vDraw();
    // The tildes of "~O~ne" take no cell. The mark fills columns 1 to 3 and the text starts at
    // column 5, which is where the hot letter's colour is looked up below.
    EXPECT_EQ(Row(0, 0, 20), " ( ) One            ");
    EXPECT_EQ(Row(1, 0, 20), " (\x07) Two            ");
    EXPECT_EQ(Row(2, 0, 20), std::string(20, '.'));       // below the items: untouched
    EXPECT_EQ(AttrAt(5, 0), Attr(UICLR_CLUSTER_HOTKEY));  // hot letter of a plain item
    EXPECT_EQ(AttrAt(6, 0), Attr(UICLR_CLUSTER));
    EXPECT_EQ(AttrAt(6, 1), Attr(UICLR_CLUSTER_FOCUSED));  // the cursor item while focused
    auto* c = new UIW_CHKBOXES(RECT(0, 3, 20, 4), Items({"x"}));
    unsigned short bits = 1;
    c->vSetData(&bits);
    c->vDraw();
    EXPECT_EQ(Row(3, 0, 20), " [X] x              ");
    UIVU::sDestroy(r);
    UIVU::sDestroy(c);
}

TEST_F(DlgTest, ClusterClickPressesTheItemUnderTheMouse) {
    auto* c = new UIW_CHKBOXES(RECT(2, 3, 20, 7), Items({"a", "b", "c"}));
    c->state |= UISF_FOCUSED | UISF_VISIBLE;
    UIEVENT e;
    e.m_What = UIEV_MOUSE;
    e.m_Where = POINT(4, 4);  // row 1
    c->vHandleMouseEvent(e);
    EXPECT_EQ(c->mCursor(), 1);
    EXPECT_EQ(c->mValue(), 0x0002);
    // The first click used the event up, so its type is set again. Row 6 - 3 = 3 lies past the
    // last item, 2, though still inside the rectangle.
    e.m_What = UIEV_MOUSE;
    e.m_Where = POINT(4, 6);  // below the items: nothing but the event is used up
    c->vHandleMouseEvent(e);
    EXPECT_EQ(c->mCursor(), 1);
    EXPECT_EQ(c->mValue(), 0x0002);
    EXPECT_EQ(e.m_What, UIEV_NOTHING);
    UIVU::sDestroy(c);
}

namespace {

// Makes heap copies "item 0" to "item n-1" in a new collection, an empty one for 0. The tests that
// end with a list in place free it through mList() before they destroy the viewer, which must not
// be used in between.
TCollection* Strings(int n) {
    TCollection* c = new TCollection(static_cast<short>(n), 10);
    for (int i = 0; i < n; ++i) c->insert(newStr(("item " + std::to_string(i)).c_str()));
    return c;
}

}  // namespace

TEST_F(DlgTest, ListViewerWheelScrollsThreeItemsHeldWithinItsEnds) {
    struct Case {
        const char* name;
        int count;  // items in the ten-row list
        std::vector<unsigned short> notches;
        short focused, top;
    } cases[] = {
        {"down once", 100, {UIWHEEL_DOWN}, 3, 3},
        {"down then up", 100, {UIWHEEL_DOWN, UIWHEEL_DOWN, UIWHEEL_UP}, 3, 3},
        {"up at the top", 100, {UIWHEEL_UP}, 0, 0},
        {"down past the end", 5, {UIWHEEL_DOWN, UIWHEEL_DOWN}, 4, 0},
        {"sideways is not the list's", 100, {UIWHEEL_RIGHT, UIWHEEL_LEFT}, 0, 0},
        {"empty", 0, {UIWHEEL_DOWN}, 0, 0},
    };
    for (const Case& c : cases) {
        auto* l = new UIW_LISTBOX(RECT(0, 0, 20, 10), nullptr);
        l->vNewList(Strings(c.count));
        for (unsigned short n : c.notches) {
            UIEVENT e;
            e.m_What = UIEV_WHEEL;
            e.m_Code = n;
            e.m_Where = POINT(3, 3);
            l->vHandleEvent(e);
            // A sideways notch must keep its event type, so that another view can still take it.
            const bool vertical = n == UIWHEEL_UP || n == UIWHEEL_DOWN;
            EXPECT_EQ(e.m_What, vertical ? UIEV_NOTHING : UIEV_WHEEL) << c.name;
        }
        // A notch moves focus and top by three, both held in range: with 5 items the focus goes 0,
        // 3, 4, while the top stays 0 because the items fit in the ten rows.
        EXPECT_EQ(l->mFocused(), c.focused) << c.name;
        EXPECT_EQ(l->mTop(), c.top) << c.name;
        EXPECT_EQ(l->state & UISF_FOCUSED, 0) << c.name;  // the wheel takes no focus
        TObject::sDestroy(l->mList());
        UIVU::sDestroy(l);
    }
    // Near the end the top stops at the last page while the focus goes on.
    auto* l = new UIW_LISTBOX(RECT(0, 0, 20, 10), nullptr);
    l->vNewList(Strings(12));
    for (int i = 0; i < 3; ++i) {
        UIEVENT e;
        e.m_What = UIEV_WHEEL;
        e.m_Code = UIWHEEL_DOWN;
        e.m_Where = POINT(3, 3);
        l->vHandleEvent(e);
    }
    // The top is held at 12 - 10 = 2 from the first notch on, while the focus goes 3, 6, 9.
    EXPECT_EQ(l->mTop(), 2);
    EXPECT_EQ(l->mFocused(), 9);
    TObject::sDestroy(l->mList());
    UIVU::sDestroy(l);
}

TEST_F(DlgTest, ListViewerPagingOverAHundredItemsInTenRows) {
    struct Case {
        const char* name;
        std::vector<unsigned short> keys;
        short focused, top;
    } cases[] = {
        {"PgDn", {kbPgDn}, 10, 1},
        {"Ctrl-PgDn", {kbCtrlPgDn}, 99, 90},
        {"End on the first page", {kbEnd}, 9, 0},
        {"Up at the top", {kbUp}, 0, 0},
        {"Down, Down", {kbDown, kbDown}, 2, 0},
        {"Ctrl-PgDn, PgDn clamps", {kbCtrlPgDn, kbPgDn}, 99, 90},
        {"Ctrl-PgDn, Home is the page top", {kbCtrlPgDn, kbHome}, 90, 90},
        {"Ctrl-PgDn, Ctrl-PgUp", {kbCtrlPgDn, kbCtrlPgUp}, 0, 0},
        {"Ctrl-End", {kbCtrlEnd}, 99, 90},
        {"Ctrl-End, Ctrl-Home", {kbCtrlEnd, kbCtrlHome}, 0, 0},
        {"PgUp from 15", {kbPgDn, kbDown, kbDown, kbDown, kbDown, kbDown, kbPgUp}, 5, 5},
    };
    // PgDn moves the focus by the ten rows and the top just far enough to show it, 10 - 9 = 1. In
    // the last case five Downs then give focus 15 and top 6, and PgUp takes the focus to 5, which
    // becomes the top.
    for (const Case& c : cases) {
        auto* l = new UIW_LISTBOX(RECT(0, 0, 20, 10), nullptr);
        l->vNewList(Strings(100));
        l->state |= UISF_FOCUSED;
        for (unsigned short k : c.keys) {
            UIEVENT e = KeyEv(k);
            l->vHandleKeyEvent(e);
            // A navigation key is used up even when it moves nothing, as Up does at the top.
            EXPECT_EQ(e.m_What, UIEV_NOTHING) << c.name;
        }
        EXPECT_EQ(l->mFocused(), c.focused) << c.name;
        EXPECT_EQ(l->mTop(), c.top) << c.name;
        TObject::sDestroy(l->mList());
        UIVU::sDestroy(l);
    }
}

TEST_F(DlgTest, EmptyListIgnoresNavigation) {
    auto* l = new UIW_LISTBOX(RECT(0, 0, 20, 10), nullptr);
    // A null list counts as a list without items. The focused index stays 0 although there is no
    // item 0, so code that uses the index must look at mRange() first.
    l->vNewList(nullptr);
    EXPECT_EQ(l->mRange(), 0);
    for (unsigned short k : {kbDown, kbPgDn, kbCtrlPgDn, kbSpace}) {
        UIEVENT e = KeyEv(k);
        l->vHandleKeyEvent(e);
        EXPECT_EQ(l->mFocused(), 0);
    }
    UIVU::sDestroy(l);
}

TEST_F(DlgTest, ListViewerClicksFocusThenSelect) {
    auto* g = new Recorder(RECT(0, 0, 40, 20));
    auto* l = new UIW_LISTBOX(RECT(2, 2, 22, 12), nullptr);
    l->vNewList(Strings(5));
    g->mInsertChild(l);
    g->vSetCurChild(l);
    auto click = [&](int row, int dbl) {
        UIEVENT e;
        e.m_What = UIEV_MOUSE;
        e.m_fDouble = static_cast<unsigned short>(dbl);
        // The row is counted within the list, whose top edge is at y = 2, so row 3 is screen row
        // 5.
        e.m_Where = POINT(5, 2 + row);
        l->vHandleMouseEvent(e);
        EXPECT_EQ(e.m_What, UIEV_NOTHING);
    };
    click(3, 0);
    EXPECT_EQ(l->mFocused(), 3);
    EXPECT_TRUE(g->heard.empty());
    click(3, 0);  // the focused item again: chosen
    EXPECT_EQ(g->heard, std::vector<unsigned short>{UIBC_ITEMSELECTED});
    // Moving from item 3 to item 1 focuses without a broadcast; the double click that follows
    // brings the total to two.
    click(1, 0);
    click(1, 1);  // a double click chooses the focused item
    EXPECT_EQ(g->heard, (std::vector<unsigned short>{UIBC_ITEMSELECTED, UIBC_ITEMSELECTED}));
    EXPECT_EQ(l->mFocused(), 1);
    TObject::sDestroy(l->mList());
    UIVU::sDestroy(g);
}

TEST_F(DlgTest, ListViewerDrawsTheFocusedItemWithMarkers) {
    UISCRN::sHeadless(80, 25, 1);  // markers shown
    UISCRN::sSetForArea(POINT(0, 0), RECT(0, 0, 79, 24), POINT(80, 25));
    auto* l = new UIW_LISTBOX(RECT(0, 0, 10, 3), nullptr);
    l->vNewList(Strings(2));
    l->vFocusItem(1);
    l->vDraw();  // not focused: the focused item marked as selected
    EXPECT_EQ(Row(0, 0, 10), " item 0   ");
    EXPECT_EQ(Row(1, 0, 10), "\x1Aitem 1  \x1B");
    // Unlike a cluster, the list blanks its rows below the last item.
    EXPECT_EQ(Row(2, 0, 10), std::string(10, ' '));
    EXPECT_EQ(AttrAt(3, 1), Attr(UICLR_LIST_MARKED));
    EXPECT_EQ(AttrAt(3, 0), Attr(UICLR_LIST));
    l->state |= UISF_FOCUSED;
    l->vDraw();
    EXPECT_EQ(Row(1, 0, 10), "\xAFitem 1  \xAE");
    // Column 3 of row 0 belongs to item 0, not to the focused item 1: while the list has the
    // focus, its plain rows take UICLR_LIST_SELECTED instead of UICLR_LIST.
    EXPECT_EQ(AttrAt(3, 0), Attr(UICLR_LIST_SELECTED));
    TObject::sDestroy(l->mList());
    UIVU::sDestroy(l);
}

// A list's bar shows while the list is active, and always in a dialog
// (which never takes the active state): it stays when the list takes the
// focus or loses it there, and comes and goes with the active state in any
// other group, as in a window.
TEST_F(DlgTest, ListViewerKeepsItsBarInADialogAndFollowsTheActiveStateElsewhere) {
    UIDLG* d = new UIDLG(RECT(0, 0, 40, 14), "L");
    auto* bar = static_cast<UIW_VBAR*>(d->mNewWidget(UIWK_VBAR, RECT(22, 2, 23, 12), nullptr, 0));
    auto* l = new UIW_LISTBOX(RECT(2, 2, 22, 12), bar);
    d->mInsertChild(l);
    auto* other = d->mNewWidget(UIWK_BUTTON, RECT(25, 2, 35, 4), "B", kbEnter);
    l->vNewList(Strings(30));
    // The list is ten rows high, so a page step is 10 - 1 = 9, and the last index of 30 items is
    // 29. Both follow from the new list and must be set again when it changes.
    EXPECT_EQ(bar->m_PgStep, 9);
    EXPECT_EQ(bar->m_Max, 29);
    d->vSetCurChild(l);
    EXPECT_TRUE(bar->mGetState(UISF_VISIBLE));
    d->vSetCurChild(other);
    EXPECT_TRUE(bar->mGetState(UISF_VISIBLE));
    TObject::sDestroy(l->mList());
    UIVU::sDestroy(d);

    auto* g = new UISEL1GRP(RECT(0, 0, 40, 14));
    bar = new UIW_VBAR(RECT(22, 2, 23, 12));
    g->mInsertChild(bar);
    l = new UIW_LISTBOX(RECT(2, 2, 22, 12), bar);
    g->mInsertChild(l);
    g->vSetCurChild(l);
    EXPECT_FALSE(bar->mGetState(UISF_VISIBLE));
    g->vSetState(UISF_ACTIVE, 1);
    EXPECT_TRUE(bar->mGetState(UISF_VISIBLE));
    g->vSetState(UISF_ACTIVE, 0);
    EXPECT_FALSE(bar->mGetState(UISF_VISIBLE));
    UIVU::sDestroy(g);
}

TEST_F(DlgTest, ListBoxRecordCarriesTheListAndTheFocusedItem) {
    auto* l = new UIW_LISTBOX(RECT(0, 0, 20, 5), nullptr);
    LISTBOXREC rec{Strings(8), 6};
    l->vSetData(&rec);
    EXPECT_EQ(l->mRange(), 8);
    EXPECT_EQ(l->mFocused(), 6);
    // Item 6 on the last of five rows gives 6 - 5 + 1 = 2 as the top.
    EXPECT_EQ(l->mTop(), 2);
    LISTBOXREC out{nullptr, 0};
    l->vGetData(&out);
    // The record carries the pointer itself; the items are not copied.
    EXPECT_EQ(out.list, rec.list);
    EXPECT_EQ(out.focused, 6);
    char buf[256];
    l->vGetText(buf, 7, 20);
    EXPECT_STREQ(buf, "item 7");
    // From here on rec.list and out.list point to a deleted collection, and mList() gives the new
    // one.
    l->vNewList(Strings(1));  // the old list goes
    TObject::sDestroy(l->mList());
    UIVU::sDestroy(l);
}

// The check list: check boxes drawn as a cluster draws them, scrolling as a
// list viewer does; Space and clicks turn a mark over, a typed letter moves
// to the next item that starts with it.
TEST_F(DlgTest, CheckListScrollsAndTurnsMarksOver) {
    UISCRN::sSetForArea(POINT(0, 0), RECT(0, 0, 79, 24), POINT(80, 25));
    auto* g = new UISEL1GRP(RECT(0, 0, 40, 20));
    g->state |= UISF_VISIBLE;
    auto* l = new UIW_CHKLIST(RECT(2, 2, 16, 5), nullptr);  // three rows
    const char* names[] = {"alpha", "beta", "gamma", "delta", "epsilon", "Zeta", "Ärger"};
    // Even indices start checked: 0, 2, 4 and 6, the four that mCheckedCount() reports below.
    for (int i = 0; i < 7; ++i) l->mAdd(names[i], i % 2 == 0);
    g->mInsertChild(l);
    g->vSetCurChild(l);
    l->vDraw();
    EXPECT_TRUE(tavo_test::ScreenShows(2, 2, {" [X] alpha    ", " [ ] beta     ", " [X] gamma    "}));
    EXPECT_EQ(AttrAt(3, 2), Attr(UICLR_CLUSTER_FOCUSED));
    EXPECT_EQ(AttrAt(3, 3), Attr(UICLR_CLUSTER));
    EXPECT_EQ(l->mCheckedCount(), 4);

    UIEVENT e = KeyEv(kbCtrlPgDn);
    l->vHandleKeyEvent(e);
    EXPECT_EQ(l->mFocused(), 6);
    EXPECT_TRUE(tavo_test::ScreenShows(2, 2, {" [X] epsilon  ", " [ ] Zeta     ", " [X] Ärger    "}));
    e = KeyEv(kbSpace);
    l->vHandleKeyEvent(e);
    EXPECT_FALSE(l->mChecked(6));
    EXPECT_TRUE(tavo_test::ScreenShows(2, 4, {" [ ] Ärger    "}));

    // A click on an item focuses it and turns it over; below the items of
    // a list that fills its rows there is none.
    e.m_What = UIEV_MOUSE;
    // The last page starts at item 4 and screen row 3 is the list's row 1, so the click meets item
    // 5. Its odd index left it unchecked, and the click checks it.
    e.m_Where = POINT(8, 3);  // Zeta
    l->vHandleMouseEvent(e);
    EXPECT_EQ(l->mFocused(), 5);
    EXPECT_TRUE(l->mChecked(5));
    EXPECT_EQ(e.m_What, UIEV_NOTHING);

    struct {
        unsigned short key;
        short focused;
    } typed[] = {
        {Key_Char('e'), 4},  // round from Zeta to epsilon, case aside
        {Key_Char('Z'), 5},
        {Key_Char('q'), 5},  // none starts with it: the focus stays
        {Key_Char('B'), 1},
    };
    // The search starts behind the focused item and wraps: 'e' from 5 passes 6 and 0 to 3 before
    // it finds 4. The focus carries over from one entry to the next, so the order of the table
    // matters. A letter without a match is still used up.
    for (const auto& t : typed) {
        e = KeyEv(t.key);
        l->vHandleKeyEvent(e);
        EXPECT_EQ(l->mFocused(), t.focused) << Key_Name(t.key);
        EXPECT_EQ(e.m_What, UIEV_NOTHING);
    }
    // Going to item 1 from a page that began at 4 scrolls up just until that item is the top row.
    EXPECT_EQ(l->mTop(), 1);
    l->mSetAll(false);
    EXPECT_EQ(l->mCheckedCount(), 0);
    l->mSetAll(true);
    EXPECT_EQ(l->mCheckedCount(), 7);
    UIVU::sDestroy(g);
}
