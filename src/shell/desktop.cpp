// The desktop: window arrangement (tiles or zoom), the shaded background,
// and the keys and broadcasts that select windows and toggle zoom mode.
#include "shell/desktop.h"

#include <cmath>
#include <cstdint>

#include "base/assert.h"
#include "screen/keys.h"
#include "screen/uiscrn.h"
#include "shell/speedbar.h"
#include "shell/uiapp.h"

namespace {

// The grid for n windows: `rows` windows per ordinary column, `cols`
// columns, the last `extra` columns holding one window more.
struct Grid {
    int rows;
    int cols;
    int extra;
};

Grid gridFor(int n) {
    int r = iSqr(static_cast<short>(n));
    if (r < 1) r = 1;
    if (n % r != 0 && n % (r + 1) == 0) ++r;
    if (n / r > r) r = n / r;
    Grid g;
    g.rows = r;
    g.cols = n / r;
    g.extra = n % g.cols;
    return g;
}

}  // namespace

short _DTOP::s_fZoom = 0;

short iSqr(short n) {
    if (n <= 0) return 0;
    // The floating-point root may land just below an exact square; settle
    // on the integer whose square does not exceed n.
    int r = static_cast<int>(std::sqrt(static_cast<double>(n)));
    while (r * r > n) --r;
    while ((r + 1) * (r + 1) <= n) ++r;
    return static_cast<short>(r);
}

int dividerLoc(int a, int b, int n, int k) {
    const int32_t prod = static_cast<int32_t>(k) * static_cast<int32_t>(b - a);
    return a + static_cast<int>(prod / n);
}

int Dtop_TileRect(int n, int i, int w, int h, RECT& tile) {
    if (n <= 0 || i < 0 || i >= n) return 0;
    const Grid g = gridFor(n);
    if (w / g.cols == 0 || h / g.rows == 0) return 0;
    const int t = (g.cols - g.extra) * g.rows;
    int c, k, hh;
    if (i < t) {
        c = i / g.rows;
        k = i % g.rows;
        hh = g.rows;
    } else {
        c = (i - t) / (g.rows + 1) + (g.cols - g.extra);
        k = (i - t) % (g.rows + 1);
        hh = g.rows + 1;
    }
    tile = RECT(dividerLoc(0, w, g.cols, c), dividerLoc(0, h, hh, k), dividerLoc(0, w, g.cols, c + 1),
                dividerLoc(0, h, hh, k + 1));
    return 1;
}

// ------------------------------------------------------------------- _DTOP

_DTOP::_DTOP(const RECT& r) : UISEL1GRP(r) { state |= UISF_VISIBLE; }

_DTOP::~_DTOP() = default;

void _DTOP::vShutDown() { UISEL1GRP::vShutDown(); }

void _DTOP::vInsertView(UIVU* view, UIVU* before) {
    view->hide();
    mInsertViewInList(view, before);
    mArrange();
    vSetCurChild(view);
    view->show();
}

void _DTOP::vRemoveChild(UIVU* view) {
    const bool wasCurrent = (current == view);
    UISEL1GRP::vRemoveChild(view);
    // No other window could take the focus (all hidden, say): the oldest
    // window left becomes current, so that keys still reach a window.
    if (wasCurrent && (current == nullptr || current == view)) {
        current = nullptr;
        if (last) vSetCurChild(last);
    }
    mArrange();
    // Hiding a window does not repaint what lay under it. Tiles are drawn
    // anew by the arrangement; in zoom mode the window that takes over may
    // already have the whole desktop (or none is left), so the desktop is
    // drawn again with the zoomed window on top.
    if (s_fZoom) drawView();
    mMendRowsBelow();
}

void _DTOP::mMendRowsBelow() {
    // Bounds are inclusive: a window whose last row is the desktop's row
    // count or more reaches below it.
    const auto below = [this](UIVU* v) {
        return v && (v->state & UISF_VISIBLE) && v->getBounds().b.y >= size.y;
    };
    const bool was = m_fPastBottom;
    m_fPastBottom = false;
    for (UIVU* v = first(); v; v = (v == last) ? nullptr : v->next) m_fPastBottom = m_fPastBottom || below(v);
    if (!was || !UIAPP::s_pSpeedBar) return;
    UIAPP::s_pSpeedBar->drawView();
    if (s_fZoom) return;  // the zoomed window lies within the desktop
    for (UIVU* v = first(); v; v = (v == last) ? nullptr : v->next)
        if (v != current && below(v)) v->drawView();
    if (below(current)) current->drawView();
}

void _DTOP::vSetCurChild(UIVU* view) {
    if (view == current) return;
    UISEL1GRP::vSetCurChild(view);
    if (s_fZoom) {
        mZoomCurChild();
        // The window that lost the focus has just redrawn its frame, which
        // may lie over the zoomed window: bring that one back on top.
        if (current) current->drawView();
    }
}

void _DTOP::mZoomCurChild() {
    if (!current) return;
    RECT e = getExtent();
    current->mLocate(e);
}

void _DTOP::vDraw() {
    UISCRN::sSetForView(this);
    const RECT c = getClipRect();
    for (int y = c.a.y; y <= c.b.y; ++y)
        UISCRN::sWriteChar(c.a.x, static_cast<short>(y), static_cast<char>(0xB0), UICLR_DESKTOP,
                           static_cast<short>(c.b.x - c.a.x + 1));
    UISEL1GRP::vDraw();
    // The other windows keep their tiles beneath a zoomed window, and tiles
    // overlap where windows are held at their minimum size; drawn in list
    // order, another window would cover the current one there. The current
    // window is drawn last, so that it is on top whatever redraws the
    // desktop (and a press goes where it is seen, see mTopChildAt).
    if (current && (s_fZoom || mOverlapsOthers(current))) current->drawView();
}

void _DTOP::vChildDrawn(UIVU* view) {
    // The current window is the one on top (vDraw draws it last, a press
    // goes to it first, mTopChildAt): what another window drew where the
    // two share cells goes back under it.
    if (!current || view == current || !(view->state & UISF_VISIBLE) || !(current->state & UISF_VISIBLE))
        return;
    const RECT a = view->getBounds(), b = current->getBounds();
    if (a.a.x <= b.b.x && b.a.x <= a.b.x && a.a.y <= b.b.y && b.a.y <= a.b.y) current->drawView();
}

bool _DTOP::mOverlapsOthers(UIVU* w) const {
    const RECT a = w->getBounds();
    for (UIVU* v = first(); v; v = (v == last) ? nullptr : v->next) {
        if (v == w || !(v->state & UISF_VISIBLE)) continue;
        const RECT b = v->getBounds();
        if (a.a.x <= b.b.x && b.a.x <= a.b.x && a.a.y <= b.b.y && b.a.y <= a.b.y) return true;
    }
    return false;
}

UIVU* _DTOP::mTopChildAt(const UIEVENT& ev) {
    // The current window is drawn last (vDraw, vSetCurChild); the others
    // are drawn from first to last, so the last of them under the press is
    // the one on top.
    if (current && current->containsMouse(ev)) return current;
    UIVU* top = nullptr;
    for (UIVU* v = first(); v; v = (v == last) ? nullptr : v->next)
        if (v->containsMouse(ev)) top = v;
    return top;
}

UIVU* _DTOP::mWindowBelowAt(const UIEVENT& ev) {
    // Windows that reach below are drawn after the speed bar (mMendRowsBelow);
    // a zoomed window lies within the desktop.
    if (s_fZoom || (ev.m_What != UIEV_MOUSE && ev.m_What != UIEV_WHEEL) || mouseInView(ev.m_Where))
        return nullptr;
    return mTopChildAt(ev);
}

void _DTOP::vHandleEvent(UIEVENT& ev) {
    // A press belongs to the window drawn on top where it lands: the zoomed
    // window over the old tiles beneath it, where tiles overlap the window
    // whose cells are seen there, not the first in the list, and below the
    // desktop a window drawn over the speed bar.
    if (ev.m_What == UIEV_MOUSE && (mouseInView(ev.m_Where) || mWindowBelowAt(ev))) {
        P_HeapChk();
        UISCRN::sSetForView(this);
        UIVU* target = mTopChildAt(ev);
        if (target && !(target->state & UISF_DISABLED)) {
            vSetCurChild(target);
            target->vHandleEvent(ev);
        }
        P_ASSERT(heapcheck() >= 0);
    } else if (ev.m_What == UIEV_WHEEL && (mouseInView(ev.m_Where) || mWindowBelowAt(ev))) {
        // The wheel scrolls the window seen under the pointer and leaves the
        // current window as it is; over the bare desktop it does nothing.
        UISCRN::sSetForView(this);
        UIVU* target = mTopChildAt(ev);
        if (target && !(target->state & UISF_DISABLED)) {
            target->vHandleEvent(ev);
            // What the scrolled window drew may lie over the current one
            // where tiles overlap: that one goes back on top.
            if (target != current && current && mOverlapsOthers(target)) current->drawView();
        }
    } else {
        UIVU::vHandleEvent(ev);
    }
    if (ev.m_What == UIEV_KEY && ev.m_Code == kbAltF5 && last) {
        // Tile: every window back to its tile, also those moved or sized
        // by hand, and out of zoom mode.
        s_fZoom = 0;
        mArrange();
        clearEvent(ev);
    }
    if (ev.m_What == UIEV_KEY && ev.m_Code == DTOP_CMD_SELECTNEXT) {
        mSelNext(1);
        clearEvent(ev);
    }
    if (ev.m_What == UIEV_BROADCAST && ev.m_Code == UIBC_ZOOM) {
        s_fZoom = s_fZoom ? 0 : 1;
        mArrange();
        clearEvent(ev);
    }
}

void _DTOP::mArrange() {
    _DTOP* pDesktop = UIAPP::s_pDesktop;
    P_ASSERT(pDesktop);
    if (s_fZoom) {
        mZoomCurChild();
        return;
    }
    int n = 0;
    for (UIVU* v = first(); v; v = (v == last) ? nullptr : v->next) ++n;
    const RECT e = getExtent();
    const int w = e.b.x - e.a.x;
    const int h = e.b.y - e.a.y;
    RECT probe;
    if (n > 0 && Dtop_TileRect(n, 0, w, h, probe)) {
        int index = n - 1;
        UIVU* v = first();
        for (int i = 0; i < n; ++i) {
            UIVU* nxt = v->next;
            v->hide();
            RECT tile;
            Dtop_TileRect(n, index, w, h, tile);
            tile.a = tile.a + e.a;
            tile.b = tile.b + e.a;
            v->mLocate(tile);
            --index;
            v = nxt;
        }
    }
    vDraw();
    UIVU* v = first();
    for (int i = 0; i < n; ++i) {
        UIVU* nxt = v->next;
        v->show();
        v = nxt;
    }
    mMendRowsBelow();
}
