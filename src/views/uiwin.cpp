// The framed document window: layout of its parts, frame, title and icons,
// the zoom and close keys and icon clicks, and handing scroll changes to
// the document area. Also the document-area factory the documents layer
// installs.
#include "views/uiwin.h"

#include <new>
#include <string>

#include "base/assert.h"
#include "screen/keydecode.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "views/appsvc.h"
#include "views/docwin.h"
#include "screen/keys.h"

const char _closeIcon[4] = {'[', '\xFE', ']', '\0'};
const char _zoomIcon[4] = {'[', '\x18', ']', '\0'};
const char _unZoomIcon[4] = {'[', '\x12', ']', '\0'};

namespace {
UIDOCAREA_FACTORY g_pfDocArea = nullptr;

// The rectangles of the parts in a window of w x h cells (half-open).
RECT scrollerRect(short w, short h) { return RECT(1, 2, w - 1, h - 1); }
RECT headerRect(short w, short) { return RECT(1, 1, w - 1, 2); }
// The bar starts after the frame note and its two blanks, when there is one.
RECT hbarRect(short w, short h, short note = 0) { return RECT(note > 0 ? note + 3 : 1, h - 1, w - 1, h); }
RECT vbarRect(short w, short h) { return RECT(w - 1, 2, w, h - 1); }
}  // namespace

UIDOCAREA_FACTORY UIWIN_SetDocAreaFactory(UIDOCAREA_FACTORY fn) {
    UIDOCAREA_FACTORY old = g_pfDocArea;
    g_pfDocArea = fn;
    return old;
}

UIDOCAREA_FACTORY UIWIN_DocAreaFactory() { return g_pfDocArea; }

int UIDOCAREA::vAreaKey(unsigned short) { return 0; }

UIWIN::UIWIN(const RECT& r)
    : UIGRP(r),
      m_pScroller(nullptr),
      m_pDocArea(nullptr),
      m_pHBar(nullptr),
      m_pVBar(nullptr),
      m_pHdr(nullptr),
      m_pDocWin(nullptr) {
    options = static_cast<unsigned short>(options | UIOF_SELECTABLE);
}

UIWIN::~UIWIN() {
    m_pScroller = nullptr;
    m_pDocArea = nullptr;
    m_pHBar = nullptr;
    m_pVBar = nullptr;
    m_pHdr = nullptr;
}

void UIWIN::mInit() {
    const short w = size.x, h = size.y;
    m_pHBar = new (std::nothrow) UIW_HBAR(hbarRect(w, h));
    m_pVBar = new (std::nothrow) UIW_VBAR(vbarRect(w, h));
    if (g_pfDocArea) {
        UIDOCPARTS parts;
        if (g_pfDocArea(scrollerRect(w, h), headerRect(w, h), m_pHBar, m_pVBar, parts)) {
            m_pScroller = parts.pScroller;
            m_pDocArea = parts.pScroller ? parts.pArea : nullptr;
            m_pHdr = parts.pHeader;
        }
        P_ASSERT(m_pScroller);
    }
    mInsertChild(m_pHBar);
    mInsertChild(m_pVBar);
    mInsertChild(m_pHdr);
    mInsertChild(m_pScroller);
}

void UIWIN::mSetDoc(RAMDOC* doc) {
    P_ASSERT(m_pScroller);
    m_pDocArea->vAreaSetDoc(doc);
}

const char* UIWIN::vQryTitle() {
    // A window made without a document area (no factory installed) reads
    // as one without a document.
    if (!m_pScroller || !m_pDocArea->vAreaQryDoc()) return "???";
    const char* name = m_pDocArea->vAreaDocName();
    if (!name || !*name) return "<Untitled>";
    return name;
}

int UIWIN::valid(unsigned short) { return 1; }

void UIWIN::close() {
    if (m_pDocArea && m_pDocArea->vAreaQryDoc()) m_pDocArea->vAreaDocClose();
    UIVU::sDestroy(this);
}

void UIWIN::vShutDown() {
    state = static_cast<unsigned short>(state & ~UISF_VISIBLE);
    UIGRP::vShutDown();
    m_pScroller = nullptr;
    m_pDocArea = nullptr;
    m_pHBar = nullptr;
    m_pVBar = nullptr;
    m_pHdr = nullptr;
    // The window record ends with its window.
    if (DOCWIN* rec = m_pDocWin) {
        m_pDocWin = nullptr;
        rec->m_pDW = nullptr;
        delete rec;
    }
}

void UIWIN::vSizeLimits(POINT& min, POINT& max) {
    UIVU::vSizeLimits(min, max);
    min = POINT(UIWIN_MINWIDTH, UIWIN_MINHEIGHT);
}

void UIWIN::vChangeBounds(const RECT& r) {
    setBounds(r);
    const short w = size.x, h = size.y;
    if (m_pScroller) m_pScroller->vChangeBounds(scrollerRect(w, h));
    if (m_pHdr) m_pHdr->vChangeBounds(headerRect(w, h));
    if (m_pHBar) m_pHBar->vChangeBounds(hbarRect(w, h, m_NoteCells));
    if (m_pVBar) m_pVBar->vChangeBounds(vbarRect(w, h));
    drawView();
}

void UIWIN::vSetState(unsigned short bits, int enable) {
    UIGRP::vSetState(bits, enable);
    if (bits & UISF_FOCUSED) {
        vSetState(UISF_ACTIVE, enable);
        if (state & UISF_VISIBLE) mDrawFrame();
    }
}

void UIWIN::mDrawFrame() {
    UISCRN::sSetForView(this);
    const bool active = (state & UISF_ACTIVE) != 0;
    const unsigned char color = active ? UICLR_WINDOW_ACTIVE : UICLR_WINDOW_PASSIVE;
    UISCRN::sWriteFrame(color, active ? 2 : 1);
    UISCRN::sWriteTitle(color, vQryTitle());
    if (active) {
        UISCRN::sWriteStr(2, 0, _closeIcon, color);
        POINT min, max;
        vSizeLimits(min, max);
        UISCRN::sWriteStr(static_cast<short>(size.x - 5), 0, size == max ? _unZoomIcon : _zoomIcon, color);
    }
    mDrawNote();
    if (m_pHBar) m_pHBar->drawView();
    if (m_pVBar) m_pVBar->drawView();
}

void UIWIN::mDrawNote() {
    for (const UIVU* v = this; v; v = v->owner)
        if (!(v->state & UISF_VISIBLE)) return;
    const short w = size.x, h = size.y;
    const int room = w - 2 - 2 - UIWIN_NOTE_MINBAR;
    std::string note = m_pDocWin && room > 0 ? m_pDocWin->vFrameNote(room) : std::string();
    // Only printable ASCII goes on the frame, and never more than asked.
    for (char& c : note)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    if (room <= 0 || note.size() > size_t(room)) note.clear();
    const short cells = static_cast<short>(note.size());
    UISCRN::sSetForView(this);
    const unsigned char color = (state & UISF_ACTIVE) ? UICLR_WINDOW_ACTIVE : UICLR_WINDOW_PASSIVE;
    if (cells != m_NoteCells) {
        // The frame line where a longer note was shows the frame again;
        // the bar is drawn over it at its new place.
        const int style = (state & UISF_ACTIVE) ? 2 : 1;
        UISCRN::sWriteChar(1, static_cast<short>(h - 1), static_cast<char>(_frameChars[9 * style + 7]), color,
                           static_cast<short>(w - 2));
        m_NoteCells = cells;
        if (m_pHBar) m_pHBar->vChangeBounds(hbarRect(w, h, cells));
        UISCRN::sSetForView(this);
    }
    if (cells == 0) return;
    UISCRN::sWriteChar(1, static_cast<short>(h - 1), ' ', color, 1);
    UISCRN::sWriteStr(2, static_cast<short>(h - 1), note.c_str(), color);
    UISCRN::sWriteChar(static_cast<short>(cells + 2), static_cast<short>(h - 1), ' ', color, 1);
}

void UIWIN::vDraw() {
    if (!owner) return;
    UISCRN::sSetForView(this);
    // Without a document area nothing else would paint the interior.
    if (!m_pScroller) UISCRN::sFill(UICLR_WINDOW_PASSIVE);
    mDrawFrame();
    if (m_pScroller) m_pScroller->drawView();
    if (m_pHdr) m_pHdr->drawView();
}

void UIWIN::vHandleEvent(UIEVENT& e) {
    UIVU::vHandleEvent(e);
    // The window may be gone now (Alt-F4 closes it); only e is looked at.
    if (e.m_What == UIEV_MOUSE) mHandleFrameEvent(e);
}

void UIWIN::mPlace(RECT r, int sizing) {
    if (!owner) return;
    // Sized, the window keeps its top-left corner and ends at the desktop's
    // edge; moved, it keeps its size and stops there.
    if (sizing) {
        if (r.b.x > owner->size.x) r.b.x = owner->size.x;
        if (r.b.y > owner->size.y) r.b.y = owner->size.y;
    }
    POINT min, max;
    vSizeLimits(min, max);
    // Not below the smallest size, not past the desktop: a window larger
    // than the desktop keeps its top-left corner at the desktop's.
    const short dw = owner->size.x, dh = owner->size.y;
    short w = static_cast<short>(r.b.x - r.a.x), h = static_cast<short>(r.b.y - r.a.y);
    if (w < min.x) w = min.x;
    if (h < min.y) h = min.y;
    if (w > dw && min.x <= dw) w = dw;
    if (h > dh && min.y <= dh) h = dh;
    short x = r.a.x, y = r.a.y;
    if (x + w > dw) x = static_cast<short>(dw - w);
    if (y + h > dh) y = static_cast<short>(dh - h);
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    RECT to(x, y, x + w, y + h);
    if (to.a == origin && to.b - to.a == size) return;
    mLocate(to);
    // What the window left shows again, the window on top.
    owner->drawView();
    drawView();
}

int UIWIN::mDragFrame(const UIEVENT& e) {
    const POINT p = makeLocal(e.m_Where);
    const bool title = p.y == 0 && p.x >= 0 && p.x < size.x;
    const bool corner = p.x == size.x - 1 && p.y == size.y - 1;
    if (!owner || (!title && !corner)) return 0;
    const RECT start(origin, origin + size);
    const POINT from = e.m_Where;
    UIEVENT m;
    int moved = 0, more;
    // The release counts too, for terminals that report no moves.
    do {
        more = UIINP::sTrackMouse(m);
        if (m.m_What != UIEV_MOUSE || (!more && m.m_Where == from)) continue;
        const short dx = static_cast<short>(m.m_Where.x - from.x),
                    dy = static_cast<short>(m.m_Where.y - from.y);
        RECT r = start;
        if (corner) {
            r.b.x = static_cast<short>(r.b.x + dx);
            r.b.y = static_cast<short>(r.b.y + dy);
        } else {
            r.a = POINT(r.a.x + dx, r.a.y + dy);
            r.b = POINT(r.b.x + dx, r.b.y + dy);
        }
        mPlace(r, corner);
        moved = 1;
    } while (more);
    return moved;
}

void UIWIN::mMoveSize() {
    if (!owner) return;
    const RECT home(origin, origin + size);
    for (;;) {
        UIEVENT e;
        AppSvc_GetEvent(e);
        if (e.m_What == UIEV_MOUSE) {
            // The title and the corner drag; any other press ends the mode
            // and then does what it always does.
            if (mouseInView(e.m_Where) &&
                (makeLocal(e.m_Where).y == 0 || makeLocal(e.m_Where) == size - POINT(1, 1))) {
                mDragFrame(e);
                continue;
            }
            AppSvc_PutEvent(e);
            return;
        }
        if (e.m_What != UIEV_KEY) continue;
        const bool shift = (UIINP::sKeyMods() & KEYDEC_SHIFT) != 0;
        short dx = 0, dy = 0;
        switch (e.m_Code) {
            case kbEnter:
                return;
            case kbEsc:
                mPlace(home, 0);
                return;
            case kbUp:
                dy = -1;
                break;
            case kbDown:
                dy = 1;
                break;
            case kbLeft:
                dx = -1;
                break;
            case kbRight:
                dx = 1;
                break;
            default:
                continue;  // nothing else means anything here
        }
        RECT r(origin, origin + size);
        if (!shift) r.a = POINT(r.a.x + dx, r.a.y + dy);
        r.b = POINT(r.b.x + dx, r.b.y + dy);
        mPlace(r, shift);
    }
}

void UIWIN::vHandleKeyEvent(UIEVENT& e) {
    if (e.m_Code == kbCtrlF5 && owner) {
        clearEvent(e);
        mMoveSize();
        return;
    }
    if (e.m_Code == kbF5 && owner) {
        e.m_What = UIEV_BROADCAST;
        e.m_Code = UIBC_ZOOM;
        e.m_pInfo = this;
        UIVU* o = owner;
        o->vHandleEvent(e);
        clearEvent(e);
        return;
    }
    if (e.m_Code == kbAltF4) {
        // Cleared before closing: nothing of the window may be touched once
        // close() has destroyed it.
        clearEvent(e);
        close();
        return;
    }
    // A document that pages through items of its own (a record window's
    // PgDn) takes its keys before the bars would scroll on them.
    if (m_pDocArea && m_pDocArea->vAreaQryDoc() && m_pDocArea->vAreaKey(e.m_Code)) {
        clearEvent(e);
        return;
    }
    if (m_pHBar) m_pHBar->vHandleEvent(e);
    if (m_pVBar) m_pVBar->vHandleEvent(e);
    if (m_pScroller) m_pScroller->vHandleEvent(e);
}

void UIWIN::mHandleFrameEvent(UIEVENT& e) {
    if (e.m_What != UIEV_MOUSE || !(state & UISF_ACTIVE)) return;
    const POINT p = makeLocal(e.m_Where);
    const short w = size.x;
    if (p.x == w - 1 && p.y == size.y - 1) {
        // The bottom-right corner sizes the window.
        if (mDragFrame(e)) clearEvent(e);
        return;
    }
    if (p.y != 0 || p.x < 0 || p.x >= w) return;
    unsigned short key = 0;
    if (p.x >= 2 && p.x <= 4)
        key = kbAltF4;
    else if (p.x >= w - 5 && p.x <= w - 3)
        key = kbF5;
    else if (e.m_fDouble)
        key = kbF5;
    else if (mDragFrame(e))
        clearEvent(e);  // the title dragged: the window moved
    if (!key) return;
    void* self = this;
    e.m_What = UIEV_KEY;
    e.m_Code = key;
    vHandleKeyEvent(e);
    // The window may have closed: clear without touching it.
    e.m_What = UIEV_NOTHING;
    e.m_Code = 0;
    e.m_pInfo = self;
}

void UIWIN::vHandleWheelEvent(UIEVENT& e) {
    const bool vertical = e.m_Code == UIWHEEL_UP || e.m_Code == UIWHEEL_DOWN;
    UIW_BAR* bar = vertical ? static_cast<UIW_BAR*>(m_pVBar) : static_cast<UIW_BAR*>(m_pHBar);
    if (bar && bar->mWheel(e.m_Code)) clearEvent(e);
}

void UIWIN::vHandleBrdcastEvent(UIEVENT& e) {
    if (e.m_Code == UIBC_BARTOEND) {
        if (e.m_pInfo == m_pVBar && m_pDocArea && !m_pDocArea->vAreaToEnd()) clearEvent(e);
        return;
    }
    if (e.m_Code != UIBC_BARCHANGED || !m_pDocArea) return;
    if (e.m_pInfo == m_pHBar || e.m_pInfo == m_pVBar) m_pDocArea->vAreaScrollDraw();
    // The note tells where the window is: it follows every movement.
    if (e.m_pInfo == m_pVBar) mDrawNote();
    // A window scrolled while another lies over it (a record window's
    // PgDn, the count's take-in, a find) has just drawn over that one.
    if (e.m_pInfo == m_pHBar || e.m_pInfo == m_pVBar) mMendAbove();
}
