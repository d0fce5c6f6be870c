// The document area of windows: the screen port, the scroller and the
// header row view (see scroller.h).
#include "docs/scroller.h"

#include <cstdint>
#include <new>

#include "base/assert.h"
#include "screen/uchar.h"
#include "screen/uiscrn.h"
#include "views/uiwin.h"

namespace {

// Screen rows and columns are 16-bit and at most 255 cells; anything
// further from the view than this can never show, and keeping positions
// within it keeps the conversion to 16 bits exact.
constexpr int64_t kReach = 2000;

SCROLLER_LINEFN g_pfLineChosen = nullptr;

}  // namespace

SCROLLER_LINEFN Scroller_SetLineChosen(SCROLLER_LINEFN fn) {
    SCROLLER_LINEFN old = g_pfLineChosen;
    g_pfLineChosen = fn;
    return old;
}

// --- TP_SCROLLER -------------------------------------------------------------

TP_SCROLLER::TP_SCROLLER() = default;

TP_SCROLLER::TP_SCROLLER(UIVU* view, TP_POINT origin) { mPrepare(view, origin); }

void TP_SCROLLER::mPrepare(UIVU* _pView, TP_POINT origin) {
    P_ASSERT(_pView);
    m_pView = _pView;
    m_Origin = origin;
    const RECT c = _pView->getClipRect();
    m_Extent.a = {c.a.x + origin.x, c.a.y + origin.y};
    m_Extent.b = {c.b.x + origin.x, c.b.y + origin.y};
    UISCRN::sSetForView(_pView);
    m_ScrOrigin = UISCRN::Porigin;
    m_ScrClip = UISCRN::rectClip;
}

void TP_SCROLLER::mPrepare(UIVU* _pView, TP_POINT origin, int16_t from, int16_t to) {
    mPrepare(_pView, origin);
    const RECT c = _pView->getClipRect();
    const int32_t a = from > c.a.x ? from : c.a.x;
    const int32_t b = to < c.b.x ? to : c.b.x;
    m_Extent.a.x = a + origin.x;
    m_Extent.b.x = b + origin.x;
    // The screen's clip in screen cells: the view's, narrowed to the part.
    RECT& clip = UISCRN::rectClip;
    if (UISCRN::Porigin.x + a > clip.a.x) clip.a.x = static_cast<short>(UISCRN::Porigin.x + a);
    if (UISCRN::Porigin.x + b < clip.b.x) clip.b.x = static_cast<short>(UISCRN::Porigin.x + b);
    m_ScrClip = clip;
}

void TP_SCROLLER::mTarget() {
    const RECT& c = UISCRN::rectClip;
    if (UISCRN::Porigin.x != m_ScrOrigin.x || UISCRN::Porigin.y != m_ScrOrigin.y || c.a.x != m_ScrClip.a.x ||
        c.a.y != m_ScrClip.a.y || c.b.x != m_ScrClip.b.x || c.b.y != m_ScrClip.b.y) {
        UISCRN::sSetForView(m_pView);
        UISCRN::rectClip = m_ScrClip;
    }
}

void TP_SCROLLER::vWriteChar(int32_t x, int32_t y, char ch, unsigned char attr, int32_t count) {
    P_ASSERT(m_pView);
    const int64_t dy = static_cast<int64_t>(y) - m_Origin.y;
    int64_t dx = static_cast<int64_t>(x) - m_Origin.x;
    int64_t n = count;
    if (dy < -kReach || dy > kReach || dx > kReach) return;
    if (dx < -kReach) {
        n += dx + kReach;
        dx = -kReach;
    }
    if (n > 2 * kReach) n = 2 * kReach;
    if (n <= 0) return;
    mTarget();
    UISCRN::sWriteChar(static_cast<short>(dx), static_cast<short>(dy), ch, attr, static_cast<short>(n));
}

void TP_SCROLLER::vWriteStr(int32_t x, int32_t y, const char* str, unsigned char attr) {
    P_ASSERT(m_pView);
    if (!str) return;
    const int64_t dy = static_cast<int64_t>(y) - m_Origin.y;
    int64_t dx = static_cast<int64_t>(x) - m_Origin.x;
    if (dy < -kReach || dy > kReach || dx > kReach) return;
    while (dx < -kReach) {
        if (*str == '\0') return;
        ++str;
        ++dx;
    }
    mTarget();
    UISCRN::sWriteStr(static_cast<short>(dx), static_cast<short>(dy), str, attr);
    P_HeapChk();
}

void TP_SCROLLER::vWriteUStr(int32_t x, int32_t y, const char32_t* s, size_t n, unsigned char attr,
                             int32_t maxCells) {
    P_ASSERT(m_pView);
    if (!s || maxCells == 0) return;
    const int64_t dy = static_cast<int64_t>(y) - m_Origin.y;
    int64_t dx = static_cast<int64_t>(x) - m_Origin.x;
    int64_t limit = maxCells < 0 ? INT64_MAX : maxCells;
    if (dy < -kReach || dy > kReach || dx > kReach) return;
    // Far to the left: the characters that lie wholly out of reach go,
    // with the marks over the last of them.
    size_t i = 0;
    while (dx < -kReach && i < n && limit > 0) {
        const int kind = Scr_CharKind(s[i++]);
        if (kind == SCR_CHAR_DROP || kind == SCR_CHAR_MARK) continue;
        const int w = kind == SCR_CHAR_WIDE ? 2 : 1;
        dx += w;
        limit -= w;
    }
    while (i < n && (Scr_CharKind(s[i]) == SCR_CHAR_MARK || Scr_CharKind(s[i]) == SCR_CHAR_DROP)) ++i;
    if (limit <= 0 || i >= n) return;
    if (limit > 2 * kReach) limit = 2 * kReach;
    mTarget();
    UISCRN::sWriteUStr(static_cast<short>(dx), static_cast<short>(dy), s + i, n - i, attr,
                       static_cast<short>(limit));
    P_HeapChk();
}

// --- _HDRVU --------------------------------------------------------------------

_HDRVU::_HDRVU(const RECT& r) : UIVU(r) {}

void _HDRVU::vDraw() {
    if (!m_pScroller || !m_pScroller->m_pDoc) return;
    m_pScroller->mRenderInto(this, true);
}

void _HDRVU::vShutDown() {
    if (m_pScroller && m_pScroller->m_pHdr == this) m_pScroller->m_pHdr = nullptr;
    m_pScroller = nullptr;
    UIVU::vShutDown();
}

_HDRVU::~_HDRVU() = default;

// --- _SCROLLER ---------------------------------------------------------------

_SCROLLER::_SCROLLER(const RECT& r, UIW_HBAR* hbar, UIW_VBAR* vbar, _HDRVU* hdr)
    : UIVU(r), m_pHdr(hdr), m_pHBar(hbar), m_pVBar(vbar) {
    options |= UIOF_SELECTABLE;
}

void _SCROLLER::mSetDoc(RAMDOC* doc) {
    m_pDoc = doc;
    setLimit(doc ? TP_POINT{doc->m_Width, doc->m_Lines} : TP_POINT{0, 0});
}

void _SCROLLER::setLimit(TP_POINT limit) {
    m_Limit = limit;
    ++m_Lock;
    // Ranges in 64 bits: a document of 2^31 - 1 lines in a view of any
    // height still gives a range that fits the bars.
    if (m_pHBar) {
        // Frozen columns take nothing from the range (the part beside them
        // is narrower by as much as the columns it no longer shows), but a
        // page is what that part shows.
        const int64_t max = static_cast<int64_t>(limit.x) - size.x;
        const int32_t held = mHeldFrozen();
        int32_t page = size.x - 1;
        if (held > 0) page = size.x - held - 1 > 0 ? size.x - held - 1 : 1;
        m_pHBar->setParams(m_pHBar->m_Value, 0, static_cast<int32_t>(max < 0 ? 0 : max), page, 1);
    }
    if (m_pVBar) {
        const int64_t max = static_cast<int64_t>(limit.y) - size.y;
        m_pVBar->setParams(m_pVBar->m_Value, 0, static_cast<int32_t>(max < 0 ? 0 : max), size.y - 1, 1);
    }
    --m_Lock;
    checkDraw();
}

void _SCROLLER::checkDraw() {
    if (m_Lock == 0 && m_fRedraw) {
        m_fRedraw = 0;
        drawView();
    }
}

void _SCROLLER::scrollDraw() {
    const TP_POINT p{m_pHBar ? m_pHBar->m_Value : 0, m_pVBar ? m_pVBar->m_Value : 0};
    if (p.x == m_Offset.x && p.y == m_Offset.y) return;
    m_Offset = p;
    if (m_Lock)
        m_fRedraw = 1;
    else
        drawView();
}

void _SCROLLER::vChangeBounds(const RECT& r) {
    setBounds(r);
    // The ranges and page steps follow the new size; the redraw below
    // covers any offset change this makes.
    ++m_Lock;
    setLimit(m_Limit);
    --m_Lock;
    m_fRedraw = 0;
    drawView();
}

void _SCROLLER::vSetState(unsigned short bits, int enable) {
    UIVU::vSetState(bits, enable);
    if (bits & (UISF_ACTIVE | UISF_FOCUSED)) {
        if (m_pHBar) m_pHBar->show();
        if (m_pVBar) m_pVBar->show();
    }
}

void _SCROLLER::vDraw() {
    if (!m_pDoc) return;
    // The document lays itself out for the width it is shown in, and the
    // limits are refreshed on every redraw, so a resized window or a
    // document whose size changed gets correct ranges before it renders.
    m_pDoc->vFit(size.x);
    setLimit(TP_POINT{m_pDoc->m_Width, m_pDoc->m_Lines});
    mRenderInto(this, false);
    // The header row shows the same document columns as the body.
    if (m_pHdr) mRenderInto(m_pHdr, true);
}

int32_t _SCROLLER::mHeldFrozen() const {
    const int32_t f = m_pDoc ? m_pDoc->m_FrozenWidth : 0;
    return f > 0 && f < size.x ? f : 0;
}

void _SCROLLER::mRenderInto(UIVU* view, bool header) {
    if (!m_pDoc || !view) return;
    const TP_POINT at{m_Offset.x, header ? 0 : m_Offset.y};
    TP_SCROLLER port;
    const int32_t held = mHeldFrozen();
    if (held > 0) {
        // The frozen part first, as if never scrolled sideways; then the
        // rest beside it. Each part is a render of its own, so a document
        // reads the rows it shows once for each part.
        port.mPrepare(view, TP_POINT{0, at.y}, 0, static_cast<int16_t>(held - 1));
        if (header)
            m_pDoc->vHdrRender(&port);
        else
            m_pDoc->vRender(&port);
        port.mPrepare(view, at, static_cast<int16_t>(held), INT16_MAX);
    } else {
        port.mPrepare(view, at);
    }
    if (header)
        m_pDoc->vHdrRender(&port);
    else
        m_pDoc->vRender(&port);
}

int32_t _SCROLLER::mOffsetShowing(int32_t x, int32_t cells) const {
    const int32_t held = mHeldFrozen();
    if (held > 0 && x < held) return m_Offset.x;
    // The part that scrolls shows document columns [held + offset, offset
    // + width): for x beyond the frozen part, as a window of its own width
    // over the columns after it.
    const int64_t from = int64_t(x) - held, width = int64_t(size.x) - held;
    int64_t off = m_Offset.x;
    if (from < off || cells > width)
        off = from;
    else if (from + cells > off + width)
        off = from + cells - width;
    const int64_t max = int64_t(m_Limit.x) - size.x;
    if (off > max) off = max;
    if (off < 0) off = 0;
    return static_cast<int32_t>(off);
}

void _SCROLLER::vHandleMouseEvent(UIEVENT& e) {
    if (e.m_fDouble && g_pfLineChosen && m_pDoc) {
        const POINT p = makeLocal(e.m_Where);
        const int64_t line = static_cast<int64_t>(m_Offset.y) + p.y;
        UIWIN* w = dynamic_cast<UIWIN*>(owner);
        // The handler may open windows over this one; this view stays.
        if (p.y >= 0 && line < m_pDoc->m_Lines && w && w->m_pDocWin &&
            g_pfLineChosen(w->m_pDocWin, static_cast<int32_t>(line))) {
            clearEvent(e);
            return;
        }
    }
    UIVU::vHandleMouseEvent(e);
}

void _SCROLLER::vShutDown() {
    m_pHBar = nullptr;
    m_pVBar = nullptr;
    if (m_pHdr && m_pHdr->m_pScroller == this) m_pHdr->m_pScroller = nullptr;
    m_pHdr = nullptr;
    m_pDoc = nullptr;
    UIVU::vShutDown();
}

_SCROLLER::~_SCROLLER() = default;

void _SCROLLER::vAreaSetDoc(RAMDOC* doc) { mSetDoc(doc); }

RAMDOC* _SCROLLER::vAreaQryDoc() { return m_pDoc; }

const char* _SCROLLER::vAreaDocName() { return m_pDoc ? m_pDoc->vDocQryName() : ""; }

void _SCROLLER::vAreaDocClose() {
    if (m_pDoc) m_pDoc->vDocClose();
}

void _SCROLLER::vAreaScrollDraw() { scrollDraw(); }

int _SCROLLER::vAreaToEnd() {
    if (!m_pDoc) return 1;
    if (!m_pDoc->vDocWhole()) return 0;
    setLimit(TP_POINT{m_pDoc->m_Width, m_pDoc->m_Lines});
    return 1;
}

int _SCROLLER::vAreaKey(unsigned short key) {
    const int taken = m_pDoc ? m_pDoc->vKey(key) : RAMDOC_KEY_LEFT;
    if (taken == RAMDOC_KEY_LEFT) return 0;
    if (taken != RAMDOC_KEY_NEW) return 1;
    // Back to the top-left cell without a redraw for each bar; the window
    // is drawn once, frame and title with it.
    ++m_Lock;
    if (m_pHBar) m_pHBar->setValue(0);
    if (m_pVBar) m_pVBar->setValue(0);
    m_Offset = TP_POINT{0, 0};
    --m_Lock;
    m_fRedraw = 0;
    if (owner)
        owner->drawView();
    else
        drawView();
    return 1;
}

// --- the factory -------------------------------------------------------------

namespace {

int MakeDocArea(const RECT& scrollerRect, const RECT& headerRect, UIW_HBAR* hbar, UIW_VBAR* vbar,
                UIDOCPARTS& parts) {
    _HDRVU* hdr = new (std::nothrow) _HDRVU(headerRect);
    if (!hdr) return 0;
    _SCROLLER* sc = new (std::nothrow) _SCROLLER(scrollerRect, hbar, vbar, hdr);
    if (!sc) {
        UIVU::sDestroy(hdr);
        return 0;
    }
    hdr->m_pScroller = sc;
    parts.pScroller = sc;
    parts.pArea = sc;
    parts.pHeader = hdr;
    return 1;
}

}  // namespace

void Scroller_Install() {
    if (UIWIN_DocAreaFactory() != MakeDocArea) UIWIN_SetDocAreaFactory(MakeDocArea);
}
