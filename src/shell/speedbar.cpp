// The speed bar: label chains, drawing, hit tests and the turning of a click
// on a label into that label's key event.
#include "shell/speedbar.h"
#include "shell/chain.h"

#include <new>

#include "base/assert.h"
#include "screen/uiscrn.h"
#include "shell/uiapp.h"

// Keeps one chain of labels, shared by static pointers, and lays it out from left to right for
// both drawing and hit tests. sInit sets the chain and sFindItems makes it the current one, which
// asserts that a bar is registered, so the bar must be constructed first. UIAPP::sGetEvent passes
// each event here before it is routed, so a click on a label is already a key event when the menu
// bar and desktop see it.
UISPEEDITEM_LLE* _SPEEDBAR::s_pDefs = nullptr;
UISPEEDITEM_LLE* _SPEEDBAR::m_pItems = nullptr;
const char _SPEEDBAR::hintSeparator[3] = {static_cast<char>(0xB3), ' ', 0};

UISPEEDITEM_LLE& operator+(UISPEEDITEM_LLE& first, UISPEEDITEM_LLE& other) {
    return Chain_Append(first, other);
}

UISPEEDITEM_LLE& operator+(UISPEEDITEM_LLE& first, const UISPEEDITEM& item) {
    UISPEEDITEM_LLE* e = new (std::nothrow) UISPEEDITEM_LLE(item.m_pszText, item.m_Command);
    if (e) first + *e;
    return first;
}

_SPEEDBAR::_SPEEDBAR(const RECT& r) : UIVU(r) {
    state |= UISF_VISIBLE;
    UIAPP::s_pSpeedBar = this;
}

_SPEEDBAR::~_SPEEDBAR() {
    // m_pItems points into this same chain, so both pointers are cleared once it is freed.
    Chain_Free(s_pDefs);
    s_pDefs = nullptr;
    m_pItems = nullptr;
    if (UIAPP::s_pSpeedBar == this) UIAPP::s_pSpeedBar = nullptr;
}

void _SPEEDBAR::sInit(UISPEEDITEM_LLE* defs) {
    s_pDefs = defs;
    sFindItems();
}

void _SPEEDBAR::sFindItems() {
    _SPEEDBAR* pSpeedBar = UIAPP::s_pSpeedBar;
    P_ASSERT(pSpeedBar);
    m_pItems = s_pDefs;
}

void _SPEEDBAR::update() {
    sFindItems();
    drawView();
}

const char* _SPEEDBAR::hint(unsigned short) { return ""; }

void _SPEEDBAR::vDraw() { drawSelect(nullptr); }

void _SPEEDBAR::drawSelect(UISPEEDITEM_LLE* selected) {
    _SPEEDBAR* pSpeedBar = UIAPP::s_pSpeedBar;
    P_ASSERT(pSpeedBar);
    UISCRN::sSetForView(this);
    const int w = UISCRN::s_Wid;
    UISCRN::sWriteChar(0, 0, ' ', UICLR_SPEEDBAR, static_cast<short>(w));
    int x = 0;
    for (UISPEEDITEM_LLE* e = m_pItems; e; e = e->next) {
        // An element without text takes no cells, yet vHandleKeyEvent still matches its command.
        if (!e->m_pszText) continue;
        const int n = cstrlen(e->m_pszText);
        // The last text cell, x + n, must lie on the row: with w = 80 and n = 7, x = 72 is drawn
        // and 73 is not.
        if (x + n < w) {
            const unsigned char c = (e == selected) ? UICLR_SPEEDBAR_SELECTED : UICLR_SPEEDBAR;
            UISCRN::sWriteChar(static_cast<short>(x), 0, ' ', c, 1);
            UISCRN::sWriteCStr(static_cast<short>(x + 1), 0, e->m_pszText, c);
            UISCRN::sWriteChar(static_cast<short>(x + n + 1), 0, ' ', c, 1);
        }
        x += n + 2;
    }
}

UISPEEDITEM_LLE* _SPEEDBAR::itemMouseIsIn(POINT p) {
    if (p.y != 0) return nullptr;
    int x0 = 0;
    for (UISPEEDITEM_LLE* e = m_pItems; e; e = e->next) {
        if (!e->m_pszText) continue;
        const int n = cstrlen(e->m_pszText);
        // The blanks on both sides count as the label: with n = 7 the first covers cells 0 to 8
        // and the next starts at 9.
        if (p.x >= x0 && p.x <= x0 + n + 1) return e;
        x0 += n + 2;
    }
    return nullptr;
}

void _SPEEDBAR::vHandleMouseEvent(UIEVENT& ev) {
    UISCRN::sSetForView(this);
    UISPEEDITEM_LLE* e = itemMouseIsIn(makeLocal(ev.m_Where));
    if (e) {
        drawSelect(e);
        // The event is rewritten in place, so the caller goes on with a key event.
        ev.m_What = UIEV_KEY;
        ev.m_Code = e->m_Command;
        ev.m_pInfo = nullptr;
    }
    drawSelect(nullptr);
}

void _SPEEDBAR::vHandleKeyEvent(UIEVENT& ev) {
    for (UISPEEDITEM_LLE* e = m_pItems; e; e = e->next) {
        if (e->m_Command == ev.m_Code) {
            ev.m_pInfo = nullptr;
            return;
        }
    }
}

void _SPEEDBAR::vHandleBrdcastEvent(UIEVENT&) {}
