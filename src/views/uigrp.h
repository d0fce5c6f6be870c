// Groups of views: UIGRP keeps its children in a circular list (drawn first
// to last, the first visible one under the mouse gets a press), runs modal
// loops and destroys its children when it shuts down. UISEL1GRP adds one
// current child that receives the keys; Tab and Shift-Tab move it.
#ifndef TAVO_VIEWS_UIGRP_H
#define TAVO_VIEWS_UIGRP_H

#include "screen/event.h"
#include "screen/geometry.h"
#include "views/uivu.h"

class UIGRP : public UIVU {
public:
    // Empty, end code 0, clip = extent, selectable.
    explicit UIGRP(const RECT& r);

    UIVU* last;              // last child; the first is last->next; null when empty
    RECT clip;               // extent (half-open); while drawing the clip rectangle (inclusive)
    unsigned short endCode;  // result of the modal loop; 0 while it runs

    // The list: first child (null when empty); at(0) the last child, at(1)
    // the first; 1-based position from the first child (0: not a child).
    UIVU* first() const;
    UIVU* at(short n) const;
    short indexOf(UIVU* v) const;

    // First child (first to last) for which test answers 1, or null.
    UIVU* mFirstThat(int (*test)(UIVU*, void*), void* arg);
    // Calls action for every child, first to last; the next child is taken
    // before the call, so action may remove the child it is given.
    void mForEach(void (*action)(UIVU*, void*), void* arg);
    // First child, starting at the last child and going on from the first,
    // whose state holds all bits of `st` and options all bits of `opts`.
    UIVU* firstMatch(unsigned short st, unsigned short opts);

    // Inserting. mInsertChild puts v at the front. insertBefore refuses a
    // null v, a v that has an owner and a target of another group.
    void mInsertChild(UIVU* v);
    void insertBefore(UIVU* v, UIVU* target);
    // Sets v's owner and links it before target (at the end without one).
    void mInsertViewInList(UIVU* v, UIVU* target);
    // Unlinks v; nothing when it is not a child.
    void removeView(UIVU* v);

    // Drawing the children: redraw() draws all, first to last.
    void redraw();
    void mDrawChildren(UIVU* start, UIVU* stop);

    // Focus helpers: selectView always, focusView only when the group's own
    // focused bit agrees with enable.
    void selectView(UIVU* v, int enable);
    void focusView(UIVU* v, int enable);

    // --- overrides ---
    void vSetState(unsigned short bits, int enable) override;
    unsigned short vExecModal() override;
    void vDraw() override;
    void vHandleMouseEvent(UIEVENT& e) override;
    // To the child under the pointer, as a press goes, without selecting it.
    void vHandleWheelEvent(UIEVENT& e) override;
    void vShutDown() override;

    // --- new virtual operations, in slot order ---
    // Hides v, links it before target, shows it.
    virtual void vInsertView(UIVU* v, UIVU* target);
    // Stores the end code; the modal loop sees it after the event in hand.
    virtual void vEndModal(unsigned short code);
    // Hides v, unlinks it, clears its owner and next.
    virtual void vRemoveChild(UIVU* v);
    // The child v has drawn itself (or part of itself) outside this
    // group's drawing: a group whose children overlap draws again those
    // that lie over v. Base: nothing (the children of a plain group lie
    // side by side).
    virtual void vChildDrawn(UIVU* v);
};

class UISEL1GRP : public UIGRP {
public:
    explicit UISEL1GRP(const RECT& r);

    UIVU* current;  // the current child, or null

    // Moves the choice to the next eligible child: forward along next, else
    // backwards (prev). Without a current child the last child is chosen.
    void mSelNext(int forward);
    // The first visible selectable child (firstMatch order) becomes current.
    void mResetCurrent();

    void vSetState(unsigned short bits, int enable) override;
    void vHandleKeyEvent(UIEVENT& e) override;
    void vHandleMouseEvent(UIEVENT& e) override;
    void vRemoveChild(UIVU* v) override;

    // Makes p (may be null) current: the old one loses the focused bit, p
    // gains it.
    virtual void vSetCurChild(UIVU* p);
    virtual ~UISEL1GRP();
};

#endif
