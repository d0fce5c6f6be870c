// Clusters (radio buttons, check boxes) and list viewers (the list viewer,
// the list box over a collection of strings, the sorted list box, the check
// list).
#include "dialogs/clusters.h"

#include <cstring>
#include <new>

#include "base/bytes.h"
#include "base/memory.h"
#include "screen/uchar.h"
#include "screen/uiscrn.h"
#include "dialogs/uidlg.h"
#include "views/uigrp.h"
#include "screen/keys.h"

// Draws and steers two families of controls: small fixed groups of buttons whose state is one
// 16-bit value, and scrolling lists that fetch their texts through vGetText. Key and mouse
// handlers change the cursor or focused item, call virtual hooks (vPress and vMovedTo for groups,
// vSelectItem for lists), then redraw and consume the event. In lists, m_Range, m_Top and
// m_Focused are shared by drawing, input and the scroll bar; vFocusItem brings them into line, and
// vFocusItemNum clamps an item number before it gets there. Subclasses supply the texts and what
// selecting means.
const char _clusterHelp[] = "\x18 and \x19 arrows move cursor, <space> selects item under cursor";

namespace {
// Items are drawn from a 256-byte buffer: at most 255 characters each.
enum { ITEM_TEXTMAX = 255 };
}  // namespace

// ------------------------------------------------------------ item chain

CLUSTITEM_LLE::CLUSTITEM_LLE(const char* text) : m_pszText(newStr(text)), m_pNext(nullptr) {}

// Walks to the end on each call and answers the head, so that a + "b" + "c" keeps appending to the
// same chain.
CLUSTITEM_LLE& operator+(CLUSTITEM_LLE& head, const char* text) {
    CLUSTITEM_LLE* last = &head;
    while (last->m_pNext) last = last->m_pNext;
    last->m_pNext = new (std::nothrow) CLUSTITEM_LLE(text);  // nothing appended without memory
    return head;
}

// --------------------------------------------------------------- clusters

UIW_CLUSTER::UIW_CLUSTER(const RECT& r, CLUSTITEM_LLE* items)
    : TWIDGET(r), m_Value(0), m_Sel(0), m_pStrings(nullptr) {
    // Every element of the chain, the head included, must come from new, since each is deleted
    // here. The caller must not touch the chain afterwards.
    options |= UIOF_SELECTABLE | UIOF_FIRSTCLICK;
    short n = 0;
    for (CLUSTITEM_LLE* p = items; p; p = p->m_pNext) ++n;
    m_pStrings = new (std::nothrow) TStringCollection(n, 0);
    // The chain is consumed: each text moves into the collection (in chain
    // order, not sorted) and the element goes.
    while (items) {
        CLUSTITEM_LLE* following = items->m_pNext;
        // A text that was placed belongs to the collection, so the element's pointer is cleared
        // before freeStr sees it. A text that could not be placed is freed here instead, and the
        // texts after it then take lower item numbers.
        if (m_pStrings && items->m_pszText &&
            m_pStrings->atInsert(m_pStrings->m_Count, items->m_pszText) >= 0)
            items->m_pszText = nullptr;
        freeStr(items->m_pszText);
        delete items;
        items = following;
    }
}

// Answers 0 when the collection could not be made or has been shut down, which keeps drawing and
// hit testing away from the null pointer.
short UIW_CLUSTER::mCount() const { return m_pStrings ? m_pStrings->m_Count : 0; }

void UIW_CLUSTER::vSetState(unsigned short bits, int on) {
    TWIDGET::vSetState(bits, on);
    mHelpLine(_clusterHelp);
    if (bits == UISF_FOCUSED) drawView();
}

unsigned short UIW_CLUSTER::vDataSize() { return sizeof(unsigned short); }

void UIW_CLUSTER::vGetData(void* rec) {
    std::memcpy(rec, &m_Value, sizeof m_Value);
    drawView();
}

void UIW_CLUSTER::vSetData(void* rec) {
    std::memcpy(&m_Value, rec, sizeof m_Value);
    drawView();
}

int UIW_CLUSTER::vMark(int) { return 0; }
void UIW_CLUSTER::vPress(int) {}
void UIW_CLUSTER::vMovedTo(int) {}

// Each row is cleared across its full width first, then the icon, the mark and the text go on top.
// The marker lands in column 2, between the brackets of the five-character icon, and the text
// starts at column 5. The focus markers come last because they overwrite the first and last
// columns.
void UIW_CLUSTER::mDrawBox(const char* icon, char marker) {
    UISCRN::sSetForView(this);
    const short w = size.x;
    const short n = mCount();
    const int focused = (state & UISF_FOCUSED) != 0;
    for (short i = 0; i < size.y && i < n; ++i) {
        unsigned char c = (i == m_Sel && focused) ? UICLR_CLUSTER_FOCUSED : UICLR_CLUSTER;
        UISCRN::sWriteChar(0, i, ' ', c, w);
        UISCRN::sWriteCStr(0, i, icon, c);
        if (vMark(i)) UISCRN::sWriteChar(2, i, marker, c, 1);
        UISCRN::sWriteCStr(5, i, static_cast<const char*>(m_pStrings->at(i)), c);
        if (UISCRN::s_fShowMarkers && focused && i == m_Sel) {
            UISCRN::sWriteChar(0, i, '\xAF', c, 1);
            UISCRN::sWriteChar(static_cast<short>(w - 1), i, '\xAE', c, 1);
        }
    }
}

// Takes a point in the view's own coordinates. A cluster does not scroll, so the row is the item
// number; -1 stands for a point outside the view or a row below the last item.
int UIW_CLUSTER::mFindSel(POINT p) {
    if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y) return -1;
    return p.y < mCount() ? p.y : -1;
}

void UIW_CLUSTER::vHandleKeyEvent(UIEVENT& e) {
    if (!(state & UISF_FOCUSED) || e.m_What != UIEV_KEY) return;
    const short n = mCount();
    if (e.m_Code == kbUp || e.m_Code == kbDown) {
        if (n == 0) return;
        // The cursor wraps at both ends: with three items, Up from 0 goes to 2 and Down from 2
        // goes to 0.
        if (e.m_Code == kbUp)
            m_Sel = static_cast<short>(m_Sel <= 0 ? n - 1 : m_Sel - 1);
        else
            m_Sel = static_cast<short>(m_Sel >= n - 1 ? 0 : m_Sel + 1);
        // Radio buttons use this hook to make the choice follow the cursor; check boxes leave it
        // alone, so moving there changes no mark.
        vMovedTo(m_Sel);
    } else if ((e.m_Code & 0xFF) == 0x20) {
        vPress(m_Sel);
    } else {
        // Other keys are left in the event, uncleared, for whoever handles it next.
        return;
    }
    drawView();
    clearEvent(e);
}

void UIW_CLUSTER::vHandleMouseEvent(UIEVENT& e) {
    UIVU::vHandleMouseEvent(e);
    // The base handler may have consumed the event, so its type is tested again before the
    // position is used.
    if (e.m_What != UIEV_MOUSE) return;
    int item = mFindSel(makeLocal(e.m_Where));
    if (item != -1) {
        m_Sel = static_cast<short>(item);
        vPress(m_Sel);
    }
    drawView();
    clearEvent(e);
}

void UIW_CLUSTER::vShutDown() {
    TObject::sDestroy(m_pStrings);
    m_pStrings = nullptr;
    TWIDGET::vShutDown();
}

void UIW_RADBUTS::vDraw() { mDrawBox(" ( ) ", 0x07); }

void UIW_RADBUTS::vSetData(void* rec) {
    UIW_CLUSTER::vSetData(rec);
    // Puts the cursor on the chosen button, so that the next arrow key moves on from the choice.
    m_Sel = static_cast<short>(m_Value);
}

int UIW_RADBUTS::vMark(int item) { return item == m_Value; }
void UIW_RADBUTS::vPress(int item) { m_Value = static_cast<unsigned short>(item); }
// The value is the number of the one chosen item, so storing a new number also unmarks the old
// one.
void UIW_RADBUTS::vMovedTo(int item) { m_Value = static_cast<unsigned short>(item); }

void UIW_CHKBOXES::vDraw() { mDrawBox(" [ ] ", 'X'); }

int UIW_CHKBOXES::vMark(int item) { return item >= 0 && item < 16 && (m_Value & (1u << item)) != 0; }

void UIW_CHKBOXES::vPress(int item) {
    // Item n is bit n of the value. With the value 5 (items 0 and 2 marked), pressing item 1 gives
    // 7, and pressing item 2 then gives 3. Items from 16 on have no bit, so pressing them changes
    // nothing.
    if (item >= 0 && item < 16) m_Value = static_cast<unsigned short>(m_Value ^ (1u << item));
}

// ------------------------------------------------------------ list viewer

UIW_LISTVU::UIW_LISTVU(const RECT& r, UIW_VBAR* bar)
    : TWIDGET(r), m_pBar(bar), m_Top(0), m_Focused(0), m_Range(0) {
    options |= UIOF_SELECTABLE | UIOF_FIRSTCLICK;
    if (bar) bar->setStep(size.y - 1, 1);
}

void UIW_LISTVU::setRange(short n) {
    m_Range = n;
    if (m_pBar) {
        if (m_Focused > n) m_Focused = 0;
        // The bar's value is an item number, hence the range 0 to n - 1; its page and arrow steps
        // are handed back unchanged.
        m_pBar->setParams(m_Focused, 0, n - 1, m_pBar->m_PgStep, m_pBar->m_ArStep);
    }
}

void UIW_LISTVU::vChangeBounds(const RECT& r) { TWIDGET::vChangeBounds(r); }

void UIW_LISTVU::vSetState(unsigned short bits, int on) {
    TWIDGET::vSetState(bits, on);
    mHelpLine(_clusterHelp);
    // The bar's visibility depends on the active state, so it is worked out anew whenever that or
    // the focus changes.
    if (bits & (UISF_ACTIVE | UISF_FOCUSED)) {
        if (m_pBar) {
            if (mBarInSight())
                m_pBar->show();
            else
                m_pBar->hide();
        }
        drawView();
    }
}

int UIW_LISTVU::mBarInSight() const {
    if (state & UISF_ACTIVE) return 1;
    // A dialog stands in front of everything on the screen while it is
    // there, yet never takes the active state (its buttons draw as they
    // do for that); its lists keep their bars, so that a long list shows
    // how far it scrolls and can be scrolled by them.
    for (const UIVU* v = owner; v; v = v->owner)
        if (dynamic_cast<const UIDLG*>(v)) return 1;
    return 0;
}

void UIW_LISTVU::vDraw() {
    UISCRN::sSetForView(this);
    const int focused = (state & UISF_FOCUSED) != 0;
    const unsigned char normal = focused ? UICLR_LIST_SELECTED : UICLR_LIST;
    const short w = size.x;
    for (short y = 0; y < size.y; ++y) {
        const int item = m_Top + y;
        unsigned char c = normal;
        const char* pair = "  ";
        // While the list has the focus, its focused item gets the cursor's marker pair. Other
        // selected items, and the focused one once the list loses the focus, get the second pair
        // through vQryItemSelected.
        if (focused && item == m_Focused && m_Range > 0) {
            c = UICLR_LIST_MARKED;
            pair = "\xAF\xAE";
        } else if (item < m_Range && vQryItemSelected(static_cast<short>(item))) {
            c = UICLR_LIST_MARKED;
            pair = "\x1A\x1B";
        }
        UISCRN::sWriteChar(0, y, ' ', c, w);
        if (item < m_Range) {
            char buf[ITEM_TEXTMAX + 1];
            buf[0] = '\0';
            // An override may write up to ITEM_TEXTMAX + 1 bytes whatever length is passed, as the
            // list box and check list do, so the buffer must not be made smaller than that.
            vGetText(buf, static_cast<short>(item), static_cast<short>(w + 1));
            buf[ITEM_TEXTMAX] = '\0';
            // UTF-8 is decoded first and clipped by the width given to the write: cutting the
            // bytes at a column number could split a character.
            if (m_fUtf8Text) {
                char32_t text[ITEM_TEXTMAX + 1];
                size_t n = 0, len = std::strlen(buf);
                for (const char* p = buf; len > 0 && n < ITEM_TEXTMAX;) {
                    size_t used = 0;
                    text[n++] = Scr_Utf8Decode(p, len, &used);
                    p += used;
                    len -= used;
                }
                UISCRN::sWriteUStr(1, y, text, n, c, static_cast<short>(w - 1));
            } else {
                // Cuts the text to a little over the view's width; with w = 20 the terminator goes
                // to buf[21]. The test keeps that position inside the buffer for very wide views.
                if (w + 1 >= 0 && w + 1 < ITEM_TEXTMAX) buf[w + 1] = '\0';
                UISCRN::sWriteStr(1, y, buf, c);
            }
        }
        if (UISCRN::s_fShowMarkers) {
            UISCRN::sWriteChar(0, y, pair[0], c, 1);
            UISCRN::sWriteChar(static_cast<short>(w - 1), y, pair[1], c, 1);
        }
    }
    mDrawBarOver();
}

void UIW_LISTVU::mDrawBarOver() {
    // A bar may stand over the list's last column (the file dialog's
    // does); the rows just written covered it.
    if (!m_pBar || !(m_pBar->state & UISF_VISIBLE) || m_pBar->owner != owner) return;
    const RECT list = getBounds(), bar = m_pBar->getBounds();  // inclusive
    // As the bounds are inclusive, touching columns count as overlap: a list in columns 2 to 30
    // and a bar in column 30 overlap, a bar in column 31 does not. The rectangles can be compared
    // because both views have the same owner.
    if (bar.a.x > list.b.x || bar.b.x < list.a.x || bar.a.y > list.b.y || bar.b.y < list.a.y) return;
    m_pBar->drawView();
    // Makes the list the drawing target again after the bar has drawn itself.
    UISCRN::sSetForView(this);
}

// Does not check item; callers with an unchecked number go through vFocusItemNum. The list scrolls
// only as far as needed: with 10 rows and m_Top 0, focusing item 12 sets m_Top to 3, so that item
// 12 is on the last row.
void UIW_LISTVU::vFocusItem(short item) {
    m_Focused = item;
    if (m_pBar) m_pBar->setValue(item);
    if (item < m_Top)
        m_Top = item;
    else if (item >= m_Top + size.y)
        m_Top = static_cast<short>(item - size.y + 1);
    drawView();
}

void UIW_LISTVU::vFocusItemNum(short item) {
    if (item < 0)
        item = 0;
    else if (item >= m_Range && m_Range > 0)
        item = static_cast<short>(m_Range - 1);
    // An empty list has no item to focus, so nothing changes, not even the bar.
    if (m_Range != 0) vFocusItem(item);
}

void UIW_LISTVU::vGetText(char* dest, short, short) { dest[0] = '\0'; }

int UIW_LISTVU::vQryItemSelected(short item) { return item == m_Focused; }

void UIW_LISTVU::vSelectItem(short) { message(owner, UIEV_BROADCAST, UIBC_ITEMSELECTED, this); }

void UIW_LISTVU::vHandleKeyEvent(UIEVENT& e) {
    if (e.m_What == UIEV_NOTHING) return;
    if ((e.m_Code & 0xFF) == 0x20 && m_Focused < m_Range) {
        vSelectItem(m_Focused);
        vFocusItemNum(m_Focused);
        clearEvent(e);
        return;
    }
    int item;
    switch (e.m_Code) {
        // Home and End go to the first and last rows in view; only the Ctrl combinations reach the
        // ends of the list.
        case kbHome:
            item = m_Top;
            break;
        case kbUp:
            item = m_Focused - 1;
            break;
        case kbPgUp:
            item = m_Focused - size.y;
            break;
        case kbEnd:
            item = m_Top + size.y - 1;
            break;
        case kbDown:
            item = m_Focused + 1;
            break;
        case kbPgDn:
            item = m_Focused + size.y;
            break;
        case kbCtrlPgDn:
        case kbCtrlEnd:
            item = m_Range - 1;
            break;
        case kbCtrlPgUp:
        case kbCtrlHome:
            item = 0;
            break;
        default:
            return;
    }
    // Limits the number before it is narrowed to short. Page Down from item 32760 with 25 rows
    // gives 32785, which would turn negative in the cast and send the focus to the first item
    // rather than the last.
    if (item > 0x7FFF) item = 0x7FFF;
    if (item < -0x8000) item = -0x8000;
    vFocusItemNum(static_cast<short>(item));
    clearEvent(e);
}

void UIW_LISTVU::vHandleMouseEvent(UIEVENT& e) {
    UIVU::vHandleMouseEvent(e);
    if (e.m_What != UIEV_MOUSE) return;
    const short item = static_cast<short>(m_Top + makeLocal(e.m_Where).y);
    if (e.m_fDouble) {
        // A double click selects the focused item. A single click focuses another item, and
        // selects only when it hits the one already focused. A click below the last item is
        // clamped to that item by vFocusItemNum.
        if (m_Focused < m_Range) vSelectItem(m_Focused);
    } else if (item != m_Focused) {
        vFocusItemNum(item);
    } else {
        vSelectItem(m_Focused);
    }
    clearEvent(e);
}

void UIW_LISTVU::vHandleWheelEvent(UIEVENT& e) {
    if (e.m_Code != UIWHEEL_UP && e.m_Code != UIWHEEL_DOWN) return;
    const int step = e.m_Code == UIWHEEL_UP ? -UIBAR_WHEELLINES : UIBAR_WHEELLINES;
    clearEvent(e);
    if (m_Range <= 0) return;
    const int lastTop = m_Range > size.y ? m_Range - size.y : 0;
    int top = m_Top + step;
    // The view and the focus move by the same step, each clamped on its own. With 50 items in 10
    // rows the last top is 40; a step of 3 from top 39 and item 45 gives top 40 and item 48. m_Top
    // is set before vFocusItem, which then finds the item in view.
    top = top < 0 ? 0 : top > lastTop ? lastTop : top;
    int item = m_Focused + step;
    item = item < 0 ? 0 : item >= m_Range ? m_Range - 1 : item;
    m_Top = static_cast<short>(top);
    vFocusItem(static_cast<short>(item));
}

void UIW_LISTVU::vHandleBrdcastEvent(UIEVENT& e) {
    TWIDGET::vHandleBrdcastEvent(e);
    if (e.m_What == UIEV_NOTHING || !(options & UIOF_SELECTABLE) || !m_pBar) return;
    // Broadcasts from other bars arrive here too; only the list's own bar may move it.
    if (e.m_pInfo != m_pBar) return;
    if (e.m_Code == UIBC_BARACTING) {
        // A press on the bar made the bar its group's current child; the
        // keys stay the list's.
        UISEL1GRP* g = dynamic_cast<UISEL1GRP*>(owner);
        if (g && g->current != this) g->vSetCurChild(this);
        select();
    } else if (e.m_Code == UIBC_BARCHANGED) {
        int v = m_pBar->m_Value;
        vFocusItemNum(static_cast<short>(v < 0 ? 0 : v > 0x7FFF ? 0x7FFF : v));
        drawView();
    }
}

void UIW_LISTVU::vShutDown() {
    // The list does not own the bar: it only drops the pointer, so that nothing calls through it
    // afterwards.
    m_pBar = nullptr;
    TWIDGET::vShutDown();
}

// --------------------------------------------------------------- list box

UIW_LISTBOX::UIW_LISTBOX(const RECT& r, UIW_VBAR* bar) : UIW_LISTVU(r, bar), m_pList(nullptr) { setRange(0); }

unsigned short UIW_LISTBOX::vDataSize() { return sizeof(LISTBOXREC); }

void UIW_LISTBOX::vGetData(void* rec) {
    // Hands out the collection's pointer, not a copy; the list box goes on using the same
    // collection.
    LISTBOXREC r{m_pList, m_Focused};
    std::memcpy(rec, &r, sizeof r);
}

void UIW_LISTBOX::vSetData(void* rec) {
    LISTBOXREC r;
    std::memcpy(&r, rec, sizeof r);
    vNewList(r.list);
    // Must follow vNewList, which moves the focus to item 0.
    vFocusItem(r.focused);
    drawView();
}

// Leaves the collection alive, unlike UIW_TEXTLIST, which destroys the one it made.
void UIW_LISTBOX::vShutDown() { UIW_LISTVU::vShutDown(); }

void UIW_LISTBOX::vGetText(char* dest, short item, short) {
    if (!m_pList || item < 0 || item >= m_pList->m_Count || !m_pList->at(item)) {
        dest[0] = '\0';
        return;
    }
    P_CopyText(dest, ITEM_TEXTMAX + 1, static_cast<const char*>(m_pList->at(item)));
}

UIW_TEXTLIST::UIW_TEXTLIST(const RECT& r, UIW_VBAR* bar, const std::vector<std::string>& texts, bool utf8)
    : UIW_LISTBOX(r, bar) {
    // Set before vNewList, which draws the list.
    m_fUtf8Text = utf8 ? 1 : 0;
    TCollection* list = new (std::nothrow) TCollection(16, 8);
    for (size_t i = 0; list && i < texts.size(); ++i) {
        char* copy = newStr(texts[i].c_str());
        // When memory runs out, the list is shown with the texts copied so far; a copy the
        // collection refused is freed, as nobody else holds it.
        if (!copy) break;
        if (list->insert(copy) < 0) {
            freeStr(copy);
            break;
        }
    }
    vNewList(list);
}

void UIW_TEXTLIST::vShutDown() {
    TObject::sDestroy(m_pList);
    m_pList = nullptr;
    UIW_LISTBOX::vShutDown();
}

void UIW_LISTBOX::vNewList(TCollection* list) {
    // Takes over the new collection and destroys the old one. Passing the current collection again
    // is allowed and takes up its changed count, with the focus back on the first item.
    if (m_pList && m_pList != list) TObject::sDestroy(m_pList);
    m_pList = list;
    setRange(list ? list->m_Count : 0);
    if (m_Range > 0) vFocusItem(0);
    drawView();
}

TSortedListBox::TSortedListBox(const RECT& r, UIW_VBAR* bar)
    : UIW_LISTBOX(r, bar), m_ShiftState(0), m_SearchPos(-1) {}

void TSortedListBox::vHandleEvent(UIEVENT& e) { UIVU::vHandleEvent(e); }

void* TSortedListBox::getKey(const char* text) { return const_cast<char*>(text); }

void TSortedListBox::mNewList(TSortedCollection* list) {
    vNewList(list);
    m_SearchPos = -1;
}

// ------------------------------------------------------------- check list

UIW_CHKLIST::UIW_CHKLIST(const RECT& r, UIW_VBAR* bar) : UIW_LISTVU(r, bar) { setRange(0); }

void UIW_CHKLIST::mAdd(const char* text, bool checked) {
    // Item numbers are short, so the list stops at 32767 items. m_Texts and m_Marks grow together,
    // and one index serves both.
    if (m_Range >= 0x7FFF) return;
    m_Texts.emplace_back(text ? text : "");
    m_Marks.push_back(checked ? 1 : 0);
    setRange(static_cast<short>(m_Texts.size()));
}

bool UIW_CHKLIST::mChecked(short item) const {
    return item >= 0 && size_t(item) < m_Marks.size() && m_Marks[size_t(item)] != 0;
}

void UIW_CHKLIST::mSetChecked(short item, bool on) {
    if (item < 0 || size_t(item) >= m_Marks.size()) return;
    m_Marks[size_t(item)] = on ? 1 : 0;
    drawView();
}

void UIW_CHKLIST::mSetAll(bool on) {
    for (unsigned char& m : m_Marks) m = on ? 1 : 0;
    drawView();
}

short UIW_CHKLIST::mCheckedCount() const {
    short n = 0;
    // The count fits a short because mAdd stops at 0x7FFF items.
    for (unsigned char m : m_Marks) n = static_cast<short>(n + (m != 0));
    return n;
}

void UIW_CHKLIST::vGetText(char* dest, short item, short) {
    if (item < 0 || size_t(item) >= m_Texts.size()) {
        dest[0] = '\0';
        return;
    }
    P_CopyText(dest, ITEM_TEXTMAX + 1, m_Texts[size_t(item)].c_str());
}

void UIW_CHKLIST::vDraw() {
    // As a cluster of check boxes draws, from the list's top item.
    UISCRN::sSetForView(this);
    const short w = size.x;
    const int focused = (state & UISF_FOCUSED) != 0;
    for (short y = 0; y < size.y; ++y) {
        const int item = m_Top + y;
        const unsigned char c = (item == m_Focused && focused) ? UICLR_CLUSTER_FOCUSED : UICLR_CLUSTER;
        UISCRN::sWriteChar(0, y, ' ', c, w);
        if (item >= m_Range) continue;
        UISCRN::sWriteCStr(0, y, " [ ] ", c);
        if (mChecked(static_cast<short>(item))) UISCRN::sWriteChar(2, y, 'X', c, 1);
        // mAdd sets the range to the size of m_Texts, so an item below m_Range has a text here.
        const std::string& t = m_Texts[size_t(item)];
        char32_t text[ITEM_TEXTMAX];
        size_t n = 0;
        for (size_t at = 0; at < t.size() && n < ITEM_TEXTMAX;) {
            size_t used = 0;
            text[n++] = Scr_Utf8Decode(t.data() + at, t.size() - at, &used);
            // Moves on by at least one byte, so the loop ends even if the decoder reports none
            // used.
            at += used ? used : 1;
        }
        if (w > 5) UISCRN::sWriteUStr(5, y, text, n, c, static_cast<short>(w - 5));
        if (UISCRN::s_fShowMarkers && focused && item == m_Focused) {
            UISCRN::sWriteChar(0, y, '\xAF', c, 1);
            UISCRN::sWriteChar(static_cast<short>(w - 1), y, '\xAE', c, 1);
        }
    }
    mDrawBarOver();
}

void UIW_CHKLIST::vSelectItem(short item) {
    if (item < 0 || size_t(item) >= m_Marks.size()) return;
    // Marks are stored as 0 or 1 only, so flipping the lowest bit toggles them. This replaces the
    // base class's broadcast: the owner is not told. The space bar arrives here through
    // UIW_LISTVU::vHandleKeyEvent.
    m_Marks[size_t(item)] ^= 1;
    drawView();
}

void UIW_CHKLIST::vHandleKeyEvent(UIEVENT& e) {
    if (e.m_What == UIEV_KEY && e.m_Char == 0 && m_Range > 0) {
        // A letter or digit: the next item after the focused one whose
        // text starts with it, round to the top.
        const char ch = static_cast<char>(e.m_Code & 0xFF);
        if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) {
            // Starts one past the focused item and ends on it: with 5 items and item 3 focused,
            // the order is 4, 0, 1, 2, 3. Repeating a letter thus steps through all items that
            // begin with it, in either case.
            for (short k = 1; k <= m_Range; ++k) {
                const short item = static_cast<short>((m_Focused + k) % m_Range);
                const std::string& t = m_Texts[size_t(item)];
                if (!t.empty() && P_UpperAscii(t[0]) == P_UpperAscii(ch)) {
                    vFocusItemNum(item);
                    break;
                }
            }
            // The key is consumed even when no item matches.
            clearEvent(e);
            return;
        }
    }
    UIW_LISTVU::vHandleKeyEvent(e);
}

void UIW_CHKLIST::vHandleMouseEvent(UIEVENT& e) {
    UIVU::vHandleMouseEvent(e);
    if (e.m_What != UIEV_MOUSE) return;
    // A click turns its item's mark over, as a cluster's does.
    const POINT p = makeLocal(e.m_Where);
    const int item = m_Top + p.y;
    // Rows below the last item are ruled out here, because vFocusItemNum would clamp such a click
    // to the last item and its mark must not change.
    if (p.y >= 0 && p.y < size.y && item < m_Range) {
        vFocusItemNum(static_cast<short>(item));
        vSelectItem(static_cast<short>(item));
    }
    clearEvent(e);
}
