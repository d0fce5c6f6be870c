// Groups: the circular child list (insert, remove, walk), drawing the
// children in list order, routing presses to the child under the mouse,
// the modal loop, and destroying the children at shutdown; and the group
// with one current child that takes the keys and moves with Tab.
#include "views/uigrp.h"

#include "base/assert.h"
#include "views/appsvc.h"
#include "screen/keys.h"

namespace {
// mFirstThat takes only the answer 1 as a hit; the && in containsMouse yields exactly 1 for a
// visible view under the pointer.
int containsMouseTest(UIVU* v, void* arg) { return v->containsMouse(*static_cast<const UIEVENT*>(arg)); }

struct StateArgs {
    unsigned short bits;
    int enable;
};

void setStateAction(UIVU* v, void* arg) {
    const StateArgs* a = static_cast<const StateArgs*>(arg);
    v->vSetState(a->bits, a->enable);
}
}  // namespace

// --------------------------------------------------------------- UIGRP

UIGRP::UIGRP(const RECT& r) : UIVU(r), last(nullptr), clip(getExtent()), endCode(0) {
    // Lets Tab stop on a nested group, since mSelNext and firstMatch pass over children without
    // this bit.
    options = static_cast<unsigned short>(options | UIOF_SELECTABLE);
}

UIVU* UIGRP::first() const { return last ? last->next : nullptr; }

// Walks n links on from the last child and wraps round: with three children at(3) is the last
// again and at(4) the first. An empty group gives null.
UIVU* UIGRP::at(short n) const {
    UIVU* p = last;
    while (p && n-- > 0) p = p->next;
    return p;
}

short UIGRP::indexOf(UIVU* v) const {
    if (!last || !v) return 0;
    short i = 1;
    // Compares before testing for the end, so the last child is found too; the circular list has
    // no null link to stop at.
    for (UIVU* p = first();; p = p->next, ++i) {
        if (p == v) return i;
        if (p == last) return 0;
    }
}

UIVU* UIGRP::mFirstThat(int (*test)(UIVU*, void*), void* arg) {
    if (!last) return nullptr;
    for (UIVU* p = first();; p = p->next) {
        if (test(p, arg) == 1) return p;
        if (p == last) return nullptr;
    }
}

void UIGRP::mForEach(void (*action)(UIVU*, void*), void* arg) {
    if (!last) return;
    UIVU* end = last;
    UIVU* p = first();
    for (;;) {
        // Link and end test are both taken before the call, because the action may unlink or
        // destroy p. A list the action has emptied shows as a null last and ends the walk.
        UIVU* nx = p->next;
        const bool atEnd = (p == end);
        action(p, arg);
        if (atEnd || !last) return;
        p = nx;
    }
}

// With children A, B, C the order of trial is C, A, B. As mInsertChild puts new children in front,
// the search begins with the one inserted first.
UIVU* UIGRP::firstMatch(unsigned short st, unsigned short opts) {
    if (!last) return nullptr;
    UIVU* p = last;
    do {
        if ((p->state & st) == st && (p->options & opts) == opts) return p;
        p = p->next;
    } while (p != last);
    return nullptr;
}

// In an empty group first() is null, which mInsertViewInList takes as "append", so v becomes the
// only child.
void UIGRP::mInsertChild(UIVU* v) { insertBefore(v, first()); }

void UIGRP::insertBefore(UIVU* v, UIVU* target) {
    if (!v || v->owner) return;
    if (target && target->owner != this) return;
    vInsertView(v, target);
}

void UIGRP::vInsertView(UIVU* v, UIVU* target) {
    // Coming from insertBefore, v has no owner yet, so hiding merely clears its bit. Once linked,
    // show() finds the bit clear and the owner set, and so draws v at its place in the list.
    v->hide();
    mInsertViewInList(v, target);
    v->show();
}

void UIGRP::mInsertViewInList(UIVU* v, UIVU* target) {
    v->owner = this;
    if (target) {
        // Linking in front of the first child leaves last alone: the child before it is last,
        // whose next now leads to v as the new first.
        UIVU* before = target->prev();
        P_ASSERT(before);
        v->next = target;
        before->next = v;
    } else if (!last) {
        // A single child is its own neighbour, which keeps the list circular.
        v->next = v;
        last = v;
    } else {
        v->next = last->next;
        last->next = v;
        last = v;
    }
}

// Only the links of the remaining children change; v keeps its owner and next, which vRemoveChild
// clears afterwards. The search starts at last, so removing the first child needs no walk.
void UIGRP::removeView(UIVU* v) {
    if (!last || !v) return;
    UIVU* pBefore = last;
    while (pBefore->next != v) {
        pBefore = pBefore->next;
        P_ASSERT(pBefore);
        if (pBefore == last) return;  // not a child
    }
    // Must be settled before the unlinking below. Taking C from A, B, C makes B the last child,
    // and B's next then becomes A; taking an only child leaves last null.
    if (v == last) last = (v->next == v) ? nullptr : pBefore;
    pBefore->next = v->next;
}

void UIGRP::vChildDrawn(UIVU*) {}

void UIGRP::vRemoveChild(UIVU* v) {
    if (!v || v->owner != this) return;
    v->hide();
    removeView(v);
    // With the owner cleared, the destructor of v will not ask for the removal a second time.
    v->owner = nullptr;
    v->next = nullptr;
    P_ASSERT(heapcheck() >= 0);
}

void UIGRP::vDraw() {
    // For a group of 10 x 4 cells clip is (0,0)-(9,3) while the children draw and (0,0)-(10,4)
    // afterwards.
    clip = getClipRect();
    redraw();
    clip = getExtent();
    P_ASSERT(heapcheck() >= 0);
}

void UIGRP::redraw() { mDrawChildren(first(), nullptr); }

// Draws from start up to, but not including, stop, and never past the last child: the list is
// circular, but the drawing does not wrap to the front.
void UIGRP::mDrawChildren(UIVU* start, UIVU* stop) {
    UIVU* p = start;
    // Drawing the group as its own child would never end.
    if (!P_CHECK(p != this)) return;
    if (!p) return;
    do {
        if (p == stop) return;
        p->drawView();
        if (p == last) return;
        p = p->next;
    } while (p && p != start);
}

void UIGRP::vSetState(unsigned short bits, int enable) {
    UIVU::vSetState(bits, enable);
    // Of all state bits only the active one makes a change travel down to the children.
    if (bits & UISF_ACTIVE) {
        StateArgs a{bits, enable};
        mForEach(setStateAction, &a);
    }
}

void UIGRP::selectView(UIVU* v, int enable) {
    if (v) v->vSetState(UISF_FOCUSED, enable);
}

void UIGRP::focusView(UIVU* v, int enable) {
    if (!v) return;
    const int focused = (state & UISF_FOCUSED) != 0;
    if (focused == (enable != 0)) v->vSetState(UISF_FOCUSED, enable);
}

unsigned short UIGRP::vExecModal() {
    vSetState(UISF_MODAL, 1);
    // A code left from an earlier run would end this one after its first event. For the same
    // reason vEndModal(0) does not end the loop.
    endCode = 0;
    do {
        UIEVENT e;
        AppSvc_GetEvent(e);
        vHandleEvent(e);
        P_ASSERT(heapcheck() >= 0);
    } while (endCode == 0 && (state & UISF_MODAL));
    return endCode;
}

void UIGRP::vEndModal(unsigned short code) { endCode = code; }

void UIGRP::vHandleMouseEvent(UIEVENT& e) {
    UIVU* child = mFirstThat(containsMouseTest, &e);
    // A disabled child still covers what lies under it: the press goes to no other sibling.
    if (!child || (child->state & UISF_DISABLED)) return;
    child->vHandleEvent(e);
    P_ASSERT(heapcheck() >= 0);
}

void UIGRP::vHandleWheelEvent(UIEVENT& e) {
    UIVU* child = mFirstThat(containsMouseTest, &e);
    if (!child || (child->state & UISF_DISABLED)) return;
    child->vHandleEvent(e);
}

void UIGRP::vShutDown() {
    int outrageous = 100;
    UIVU* p = last;
    while (last && outrageous > 0) {
        // Must be read before p is destroyed. Destroying p calls vRemoveChild on this group, which
        // moves last on, so the loop ends when last becomes null; the counter stops it after 100
        // children at the latest.
        UIVU* before = p->prev();
        UIVU::sDestroy(p);
        --outrageous;
        p = before;
    }
    if (last) (void)P_CHECK(outrageous > 0);
    UIVU::vShutDown();
}

// ----------------------------------------------------------- UISEL1GRP

UISEL1GRP::UISEL1GRP(const RECT& r) : UIGRP(r), current(nullptr) {}

UISEL1GRP::~UISEL1GRP() = default;

void UISEL1GRP::vSetCurChild(UIVU* p) {
    // Choosing the same child again sends no focus broadcasts.
    if (p == current) return;
    // The old child announces its loss before the new one its gain, and current changes after
    // both, so handlers of these broadcasts still find the old child there.
    if (current) current->vSetState(UISF_FOCUSED, 0);
    if (p) p->vSetState(UISF_FOCUSED, 1);
    current = p;
}

void UISEL1GRP::mSelNext(int forward) {
    if (!current) {
        if (last) vSetCurChild(last);
        return;
    }
    UIVU* p = current;
    do {
        p = forward ? p->next : p->prev();
        if (!p) return;  // the current child is no longer linked
    } while (p != current &&
             !((p->state & UISF_VISIBLE) && !(p->state & UISF_DISABLED) && (p->options & UIOF_SELECTABLE)));
    vSetCurChild(p);
}

void UISEL1GRP::mResetCurrent() { vSetCurChild(firstMatch(UISF_VISIBLE, UIOF_SELECTABLE)); }

void UISEL1GRP::vSetState(unsigned short bits, int enable) {
    UIGRP::vSetState(bits, enable);
    // The current child follows the group's own focus, yet stays current when the group loses it.
    if ((bits & UISF_FOCUSED) && current) current->vSetState(UISF_FOCUSED, enable);
}

void UISEL1GRP::vHandleKeyEvent(UIEVENT& e) {
    if (e.m_Code == kbTab) {
        // Backwards through the list is the order of insertion: mInsertChild called for A, B, C
        // leaves C, B, A, and prev leads from A to B to C.
        mSelNext(0);
        clearEvent(e);
    } else if (e.m_Code == kbShiftTab) {
        mSelNext(1);
        clearEvent(e);
    } else if (current) {
        current->vHandleEvent(e);
    }
    P_ASSERT(heapcheck() >= 0);
}

void UISEL1GRP::vHandleMouseEvent(UIEVENT& e) {
    UIVU* child = mFirstThat(containsMouseTest, &e);
    if (!child || (child->state & UISF_DISABLED)) return;
    // The child is focused before it sees the press, so the base vHandleMouseEvent returns at its
    // first test and leaves the event uncleared.
    vSetCurChild(child);
    child->vHandleEvent(e);
    P_ASSERT(heapcheck() >= 0);
}

void UISEL1GRP::vRemoveChild(UIVU* v) {
    // The successor is sought while v is still linked, since vRemoveChild clears the next pointer
    // the search follows.
    if (v == current) mSelNext(1);
    UIGRP::vRemoveChild(v);
    // When no other child was eligible, the search came back to v, which must not stay current.
    if (!last || current == v) current = nullptr;
}
