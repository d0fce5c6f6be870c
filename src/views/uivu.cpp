// The root view: geometry, state changes, drawing when exposed, the event
// entry that dispatches by kind, and destruction through sDestroy. Also the
// views layer's half of pointing the screen service at a view.
#include "views/uivu.h"

#include "base/assert.h"
#include "screen/uiscrn.h"
#include "views/uigrp.h"
#include "screen/keys.h"

// The area starts at the view's global top-left cell, while its clip rectangle is in the view's
// own coordinates and comes from its size alone, not narrowed by the owners.
void UISCRN::sSetForView(UIVU* view) {
    if (!view) return;
    sSetForArea(view->makeGlobal(POINT(0, 0)), view->getClipRect(), view->size);
}

// The event is local, so the sender cannot see whether the receiver cleared it; whoever needs that
// answer calls vHandleEvent with an event of its own.
void* message(UIVU* receiver, unsigned short what, unsigned short code, void* info) {
    if (!receiver) return nullptr;
    UIEVENT e;
    e.m_What = what;
    e.m_Code = code;
    e.m_pInfo = info;
    receiver->vHandleEvent(e);
    return nullptr;
}

// RECT(2, 3, 12, 7) gives origin (2,3) and size 10 x 4.
UIVU::UIVU(const RECT& r)
    : next(nullptr), size(r.b - r.a), options(0), state(0), origin(r.a), owner(nullptr) {}

UIVU::~UIVU() {
    if (owner) owner->vRemoveChild(this);
    P_ASSERT(heapcheck() >= 0);
}

void UIVU::sDestroy(UIVU* v) {
    if (!v) return;
    // Has to run before delete: inside ~UIVU the derived parts are gone and a virtual call would
    // reach only the base version.
    v->vShutDown();
    delete v;
}

void UIVU::setBounds(const RECT& r) {
    origin = r.a;
    size = r.b - r.a;
    UISCRN::sSetForView(this);
}

void UIVU::vChangeBounds(const RECT& r) {
    setBounds(r);
    drawView();
}

RECT UIVU::getExtent() const { return RECT(0, 0, size.x, size.y); }

// Inclusive, hence the cell taken off: origin (2,3) with size 10 x 4 gives (2,3)-(11,6), and
// getClipRect shifts that to (0,0)-(9,3).
RECT UIVU::getBounds() const { return RECT(origin, origin + size - POINT(1, 1)); }

RECT UIVU::getClipRect() const {
    RECT r = getBounds();
    r.a = r.a - origin;
    r.b = r.b - origin;
    return r;
}

void UIVU::vSizeLimits(POINT& min, POINT& max) {
    min = POINT(0, 0);
    if (owner)
        max = owner->size;
    else
        max = POINT(0x7FFF, 0x7FFF);
}

// Limits the size only and writes it back into r; the top-left corner stays as given. With a
// maximum width of 80, x from 10 to 100 becomes 10 to 90. Unchanged bounds cause no vChangeBounds
// and so no drawing.
void UIVU::mLocate(RECT& r) {
    UISCRN::sSetForView(this);
    POINT min, max;
    vSizeLimits(min, max);
    int w = r.b.x - r.a.x;
    if (w < min.x)
        w = min.x;
    else if (w > max.x)
        w = max.x;
    r.b.x = static_cast<short>(r.a.x + w);
    int h = r.b.y - r.a.y;
    if (h < min.y)
        h = min.y;
    else if (h > max.y)
        h = max.y;
    r.b.y = static_cast<short>(r.a.y + h);
    if (r.a != origin || (r.b - r.a) != size) vChangeBounds(r);
}

// The view's own origin counts too, as p is in its coordinates: (1,1) in a view at (5,2) whose
// owner, the root, lies at (0,1) becomes (6,4).
POINT UIVU::makeGlobal(POINT p) const {
    for (const UIVU* v = this; v; v = v->owner) p = p + v->origin;
    return p;
}

POINT UIVU::makeLocal(POINT p) const {
    for (const UIVU* v = this; v; v = v->owner) p = p - v->origin;
    return p;
}

int UIVU::mouseInView(POINT where) const {
    POINT p = makeLocal(where);
    return p.x >= 0 && p.x < size.x && p.y >= 0 && p.y < size.y;
}

int UIVU::containsMouse(const UIEVENT& e) const { return (state & UISF_VISIBLE) && mouseInView(e.m_Where); }

// Every bit of the mask must be set, not just one of them.
int UIVU::mGetState(unsigned short mask) const { return (state & mask) == mask; }

void UIVU::vSetState(unsigned short bits, int enable) {
    // Only the value 1 sets the bits; any other value, nonzero ones included, clears them.
    if (enable == 1)
        state = static_cast<unsigned short>(state | bits);
    else
        state = static_cast<unsigned short>(state & ~bits);
    if (!owner) return;
    // Drawing here and the broadcast below happen only when the bit is passed alone; in a combined
    // mask it changes silently. Hiding does not erase the view's cells.
    if (bits == UISF_VISIBLE) {
        P_ASSERT(owner);
        if (enable == 1) drawView();
        UISCRN::sSetForView(this);
    }
    if (bits == UISF_FOCUSED) {
        P_ASSERT(owner);
        message(owner, UIEV_BROADCAST, enable == 1 ? UIBC_FOCUSED : UIBC_UNFOCUSED, this);
    }
    P_ASSERT(heapcheck() >= 0);
}

void UIVU::show() {
    if (!(state & UISF_VISIBLE)) vSetState(UISF_VISIBLE, 1);
}

void UIVU::hide() {
    if (state & UISF_VISIBLE) vSetState(UISF_VISIBLE, 0);
}

void UIVU::select() { UISCRN::sSetForView(this); }

// Costs up to a full turn of the list. An only child is its own predecessor.
UIVU* UIVU::prev() const {
    if (!next) return nullptr;
    UIVU* p = next;
    // The list is circular; a broken list (a null link) ends the walk.
    while (p && p->next != this) p = p->next;
    return p;
}

namespace {
int s_DrawDepth = 0;  // drawViews under way (one inside another's vDraw)
}  // namespace

void UIVU::drawView() {
    for (const UIVU* v = this; v; v = v->owner)
        if (!(v->state & UISF_VISIBLE)) return;
    P_HeapChk();
    UISCRN::sSetForView(this);
    // While the count is above zero mMendAbove does nothing, since the drawing under way already
    // goes in the owners' order.
    ++s_DrawDepth;
    vDraw();
    --s_DrawDepth;
    P_HeapChk();
}

void UIVU::mMendAbove() {
    if (s_DrawDepth != 0 || !owner) return;
    // Drawing the overlapping views points the screen service at them; the caller may go on
    // writing, so its area is put back at the end.
    const POINT origin0 = UISCRN::Porigin, size0 = UISCRN::size;
    const RECT clip0 = UISCRN::rectClip;
    // The views drawn again are drawn in their owners' order, each over
    // the one before: they need no mending of their own.
    ++s_DrawDepth;
    for (UIVU* v = this; v->owner; v = v->owner) v->owner->vChildDrawn(v);
    --s_DrawDepth;
    UISCRN::sSetForArea(origin0, clip0, size0);
}

void UIVU::vDraw() {
    RECT c = getClipRect();
    // The clip rectangle is inclusive, hence <= and the + 1: columns 0 to 9 are 10 cells. With
    // height 0 the loop does not run.
    for (short y = c.a.y; y <= c.b.y; ++y)
        UISCRN::sWriteChar(c.a.x, y, ' ', UICLR_BACKGROUND, static_cast<short>(c.b.x - c.a.x + 1));
}

void UIVU::clearEvent(UIEVENT& e) {
    // vHandleEvent returns at once for this kind, so a cleared event can still be passed on to
    // further views, as UIWIN does with its bars and scroller.
    e.m_What = UIEV_NOTHING;
    e.m_Code = 0;
    e.m_pInfo = this;
}

void UIVU::vHandleEvent(UIEVENT& e) {
    if (e.m_What == UIEV_NOTHING) return;
    P_HeapChk();
    // Lets handlers write in the view's own coordinates. A child handling the event points the
    // service elsewhere, so a handler that writes afterwards must set it again.
    UISCRN::sSetForView(this);
    switch (e.m_What) {
        case UIEV_BROADCAST:
            vHandleBrdcastEvent(e);
            break;
        case UIEV_MOUSE:
            if (mouseInView(e.m_Where)) vHandleMouseEvent(e);
            break;
        case UIEV_KEY:
            vHandleKeyEvent(e);
            break;
        case UIEV_WHEEL:
            if (mouseInView(e.m_Where)) vHandleWheelEvent(e);
            break;
        default:
            clearEvent(e);
            break;
    }
    // The handler may have destroyed this view, as UIWIN does on Alt-F4, so no member may be used
    // after the switch.
    P_HeapChk();
}

void UIVU::vHandleKeyEvent(UIEVENT&) {}

void UIVU::vHandleBrdcastEvent(UIEVENT&) {}

void UIVU::vHandleWheelEvent(UIEVENT&) {}

void UIVU::vHandleMouseEvent(UIEVENT& e) {
    // A focused, disabled or unselectable view leaves the press uncleared. Otherwise it is
    // consumed, unless UIOF_FIRSTCLICK lets it through.
    if ((state & (UISF_FOCUSED | UISF_DISABLED)) || !(options & UIOF_SELECTABLE)) return;
    select();
    if (!(options & UIOF_FIRSTCLICK)) clearEvent(e);
}

unsigned short UIVU::vExecModal() { return kbEsc; }

unsigned short UIVU::vDataSize() { return 0; }

void UIVU::vGetData(void*) {}

void UIVU::vSetData(void*) {}

void UIVU::vShutDown() { P_HeapChk(); }
