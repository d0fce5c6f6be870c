// The framed document window: a group of four parts (header row, document
// area, horizontal bar in the bottom frame line, vertical bar in the right
// frame line) with a title, a close icon and a zoom icon while active, and
// a frame note at the left of the bottom frame line when the window record
// gives one (DOCWIN::vFrameNote), the horizontal bar taking the rest. F5
// and the zoom icon ask the desktop to toggle zoom mode, Alt-F4 and the
// close icon close the window, all other keys go to the bars and the
// document area. Its place is always set by its owner (the desktop).
#ifndef TAVO_VIEWS_UIWIN_H
#define TAVO_VIEWS_UIWIN_H

#include "screen/event.h"
#include "screen/geometry.h"
#include "views/docarea.h"
#include "views/scrollbar.h"
#include "views/uigrp.h"

class DOCWIN;
class RAMDOC;

// The smallest window.
enum : short { UIWIN_MINWIDTH = 24, UIWIN_MINHEIGHT = 6 };
// The cells the horizontal bar keeps beside a frame note: its arrows and a
// track the thumb can still move along.
enum : short { UIWIN_NOTE_MINBAR = 8 };

// Icon texts (three characters and a zero).
extern const char _closeIcon[4];   // [■]
extern const char _zoomIcon[4];    // [↑] while smaller than the maximum
extern const char _unZoomIcon[4];  // [↕] at the maximum size

class UIWIN : public UIGRP {
public:
    // Selectable, without parts until mInit.
    explicit UIWIN(const RECT& r);

    // The parts (children of the group, which owns them) and the window
    // record this window belongs to.
    UIVU* m_pScroller;      // the document area as a view
    UIDOCAREA* m_pDocArea;  // the same object as a document area
    UIW_HBAR* m_pHBar;
    UIW_VBAR* m_pVBar;
    UIVU* m_pHdr;  // the header row view
    DOCWIN* m_pDocWin;

    // Makes the parts: the bars here, scroller and header through the
    // installed factory; inserts them at the front in the order horizontal
    // bar, vertical bar, header, scroller.
    void mInit();
    // Hands the document to the document area (asserts there is one).
    void mSetDoc(RAMDOC* doc);
    // The frame, title and (when active) the icons, the frame note, then
    // both bars.
    void mDrawFrame();
    // Asks the window record for the frame note, for as many cells as the
    // bottom frame line spares beside UIWIN_NOTE_MINBAR cells of bar and a
    // blank on each side of the note, and draws it at the line's left end,
    // between blanks; the horizontal bar is laid out anew when the note's
    // width changed. Nothing while the window is not on screen.
    void mDrawNote();
    // The cells the note took when last drawn (its blanks not counted).
    short mNoteCells() const { return m_NoteCells; }
    // A press on the top frame line: the icons, a double click, and a drag
    // of the title that moves the window; a drag of the bottom-right corner
    // sizes it.
    void mHandleFrameEvent(UIEVENT& e);
    // Move and size mode (Ctrl-F5): arrows move the window, Shift-arrows
    // size it, Enter keeps it so, Esc puts it back; the title and the
    // bottom-right corner can be dragged meanwhile, another press ends the
    // mode and goes on. The place holds until the desktop arranges again.
    void mMoveSize();
    // Follows a drag that starts at the press e on the title row (moves)
    // or the bottom-right corner (sizes) until the button comes up; 1 when
    // the window was placed anew, 0 for no such drag.
    int mDragFrame(const UIEVENT& e);
    // Puts the window at r held within its owner and at least at its
    // smallest size (sizing: by its right and bottom edges, else moved
    // whole), and draws the owner again beneath it.
    void mPlace(RECT r, int sizing);

    // --- overrides ---
    void vSizeLimits(POINT& min, POINT& max) override;
    void vChangeBounds(const RECT& r) override;
    void vHandleEvent(UIEVENT& e) override;
    void vSetState(unsigned short bits, int enable) override;
    void vDraw() override;
    void vHandleKeyEvent(UIEVENT& e) override;
    void vHandleBrdcastEvent(UIEVENT& e) override;
    // Anywhere over the window: the vertical wheel moves the vertical bar,
    // the horizontal one (or Shift with the wheel) the horizontal bar.
    void vHandleWheelEvent(UIEVENT& e) override;
    void vShutDown() override;

    // --- new virtual operations, in slot order ---
    virtual int valid(unsigned short command);
    // Tells the document (vDocClose) and destroys the window.
    virtual void close();
    // The document's name, "<Untitled>" for an empty one, "???" without
    // a document.
    virtual const char* vQryTitle();

    ~UIWIN() override;

private:
    short m_NoteCells = 0;
};

#endif
