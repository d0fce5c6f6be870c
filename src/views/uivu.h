// The root of everything visible: UIVU, a rectangle in its owner's
// coordinates with state and option bits, links to its owner group and its
// next sibling, drawing through the screen service and one virtual entry
// for events. Also the free function message() and the state, option and
// broadcast codes the framework shares.
#ifndef TAVO_VIEWS_UIVU_H
#define TAVO_VIEWS_UIVU_H

#include "screen/event.h"
#include "screen/geometry.h"

class UIGRP;

// State bits.
enum : unsigned short {
    UISF_VISIBLE = 0x0001,   // shown (drawn only when every owner is visible too)
    UISF_ACTIVE = 0x0002,    // belongs to the active window
    UISF_FOCUSED = 0x0004,   // current child of its owner
    UISF_DISABLED = 0x0008,  // takes no presses, skipped by Tab
    UISF_MODAL = 0x0010,     // runs a modal loop
};

// Option bits.
enum : unsigned short {
    UIOF_SELECTABLE = 0x0001,  // a press or Tab may make the view current
    UIOF_FIRSTCLICK = 0x0002,  // the selecting press is not consumed
};

// Broadcast codes views send each other.
enum : unsigned short {
    UIBC_GRABDEFAULT = 0x003D,     // a button took the focus: the default button draws as plain
    UIBC_RELEASEDEFAULT = 0x003E,  // it gave the focus up: the default button draws as default again
    UIBC_ZOOM = 0x0064,            // a window asks its desktop to toggle zoom mode
    UIBC_FOCUSED = 0x041A,         // the sender became focused
    UIBC_UNFOCUSED = 0x041B,       // the sender stopped being focused
    UIBC_BARCHANGED = 0x041D,      // a scroll bar's value changed
    UIBC_BARACTING = 0x041E,       // a scroll bar is about to act on a key or press
    // A scroll bar is about to go to its end (Ctrl-PgDn, the thumb put in
    // the track's last cell): the owner clears the event to keep it where
    // it is. Sent with the event itself (not message()), which tells.
    UIBC_BARTOEND = 0x041F,
    UIBC_ITEMSELECTED = 0x0420,  // a list viewer's item was chosen
    UIBC_PRESSDEFAULT = 0xFF07,  // the default button presses itself
};

class UIVU {
public:
    // Hidden, no owner, options 0; origin r.a, size r.b - r.a (half-open).
    explicit UIVU(const RECT& r);

    // Fields, in the order of the data model.
    UIVU* next;  // next sibling in the owner's circular list; null without owner
    POINT size;  // width and height in cells
    unsigned short options;
    unsigned short state;
    POINT origin;  // top-left cell in the owner's coordinates
    UIGRP* owner;  // the group that holds the view, or null

    // The only way views end: vShutDown, then destruction (which detaches
    // the view from its owner), then the storage goes back. Null is ignored.
    static void sDestroy(UIVU* v);

    // Geometry. setBounds/mLocate take half-open rectangles; getExtent is
    // half-open, getBounds and getClipRect inclusive.
    void setBounds(const RECT& r);
    RECT getExtent() const;
    RECT getBounds() const;
    RECT getClipRect() const;
    void mLocate(RECT& r);
    POINT makeGlobal(POINT p) const;
    POINT makeLocal(POINT p) const;
    int mouseInView(POINT where) const;
    int containsMouse(const UIEVENT& e) const;

    // State.
    int mGetState(unsigned short mask) const;
    void show();
    void hide();
    // Points the screen service at the view; nothing else.
    void select();
    // The sibling whose next is this view (walking the circular list).
    UIVU* prev() const;

    // Draws the view when it and every owner up to the root are visible.
    void drawView();
    // A view draws into its own rectangle only, over whatever lies there:
    // after drawing outside its owners' drawing (a window scrolled while
    // another covers it), each owner up the chain draws again its children
    // that stand over the one holding this view (UIGRP::vChildDrawn).
    // Nothing while a view is being drawn; the screen is left pointed as
    // it was.
    void mMendAbove();
    // Consumes an event: kind 0, code 0, m_pInfo = this view.
    void clearEvent(UIEVENT& e);

    // --- virtual operations, in slot order ---
    virtual void vSizeLimits(POINT& min, POINT& max);
    virtual void vChangeBounds(const RECT& r);
    virtual void vHandleEvent(UIEVENT& e);
    virtual void vSetState(unsigned short bits, int enable);
    virtual unsigned short vDataSize();
    virtual unsigned short vExecModal();
    virtual void vGetData(void* rec);
    virtual void vSetData(void* rec);
    virtual void vDraw();
    virtual void vHandleKeyEvent(UIEVENT& e);
    virtual void vHandleMouseEvent(UIEVENT& e);
    virtual void vHandleBrdcastEvent(UIEVENT& e);
    virtual void vShutDown();
    // A wheel notch over the view (UIEV_WHEEL): what scrolls takes it and
    // clears the event; the base does nothing, and neither the focus nor
    // the current view changes.
    virtual void vHandleWheelEvent(UIEVENT& e);

    // Destruction detaches the view from its owner and asserts the heap.
    // Virtual so that sDestroy releases a view of any class through its
    // base pointer soundly; clean-up belongs in vShutDown.
    virtual ~UIVU();

    UIVU(const UIVU&) = delete;
    UIVU& operator=(const UIVU&) = delete;
};

// Builds an event of kind `what` with code and info (other fields zero) and
// hands it to the receiver's vHandleEvent. Always returns null; a null
// receiver gets nothing.
void* message(UIVU* receiver, unsigned short what, unsigned short code, void* info);

#endif
