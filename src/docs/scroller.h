// A document on screen: the scroller is a window's document area, which
// keeps the scroll offset that the window's bars dictate and, on every
// redraw, has the document render the visible cells into a port over the
// scroller, and the document's header row into the header view above it.
// Offsets and limits are 32-bit: a table of millions of lines scrolls to
// its last one.
#pragma once

#include <cstdint>

#include "docs/ramdoc.h"
#include "docs/textport.h"
#include "views/docarea.h"
#include "views/scrollbar.h"
#include "views/uivu.h"

// A port that writes document cells into a view: document cell (x, y) goes
// to view cell (x - origin.x, y - origin.y); the screen clips to the view.
class TP_SCROLLER : public TEXTPORT {
public:
    UIVU* m_pView = nullptr;
    TP_POINT m_Origin;

    TP_SCROLLER();
    TP_SCROLLER(UIVU* view, TP_POINT origin);

    // Writes into `_pView` with the document cell `origin` at its top-left
    // cell: the extent becomes the document cells the view can show, and
    // the screen is pointed at the view.
    void mPrepare(UIVU* _pView, TP_POINT origin);
    // The same, writing only into the view's columns [from, to] (view
    // cells, inclusive): the extent and the screen's clip are held to them,
    // so that two parts of a view can show different document columns.
    void mPrepare(UIVU* _pView, TP_POINT origin, int16_t from, int16_t to);

    void vWriteChar(int32_t x, int32_t y, char ch, unsigned char attr, int32_t count) override;
    void vWriteStr(int32_t x, int32_t y, const char* str, unsigned char attr) override;
    void vWriteUStr(int32_t x, int32_t y, const char32_t* s, size_t n, unsigned char attr,
                    int32_t maxCells) override;

private:
    // Where the screen pointed after mPrepare. A report made while the
    // document renders (a record that cannot be read) draws its box and
    // leaves the screen pointed at it; the port then points the screen
    // back at its view before it writes on.
    POINT m_ScrOrigin;
    RECT m_ScrClip;
    void mTarget();
};

class _SCROLLER;
class DOCWIN;

// The header row view above the scroller; it shows the document's header
// at the scroller's horizontal offset.
class _HDRVU : public UIVU {
public:
    _SCROLLER* m_pScroller = nullptr;

    explicit _HDRVU(const RECT& r);
    void vDraw() override;
    void vShutDown() override;
    ~_HDRVU() override;
};

class _SCROLLER : public UIVU, public UIDOCAREA {
public:
    _HDRVU* m_pHdr;
    RAMDOC* m_pDoc = nullptr;
    // While non-zero, redraws caused by bar changes wait (m_fRedraw).
    uint8_t m_Lock = 0;
    int16_t m_fRedraw = 0;
    UIW_HBAR* m_pHBar;
    UIW_VBAR* m_pVBar;
    // The document cell at the scroller's top-left cell, and the size last
    // given to setLimit (width, lines).
    TP_POINT m_Offset;
    TP_POINT m_Limit;

    _SCROLLER(const RECT& r, UIW_HBAR* hbar, UIW_VBAR* vbar, _HDRVU* hdr);

    // Attaches the document (null detaches) and takes its size as limit.
    void mSetDoc(RAMDOC* doc);
    // Gives both bars their range and steps for a document of limit.x
    // columns and limit.y lines in this view's size.
    void setLimit(TP_POINT limit);
    // Performs a postponed redraw once the lock is down.
    void checkDraw();

    void vChangeBounds(const RECT& r) override;
    void vSetState(unsigned short bits, int enable) override;
    // Fits the document to the view's width (RAMDOC::vFit), takes its size
    // as limit and renders it.
    void vDraw() override;
    // A double click on a body row goes to the installed line handler
    // (Scroller_SetLineChosen); anything else selects as a view does.
    void vHandleMouseEvent(UIEVENT& e) override;
    void vShutDown() override;
    ~_SCROLLER() override;
    // Takes the bars' values as the new offset and redraws.
    virtual void scrollDraw();
    // The document's frozen width as this view holds it: m_FrozenWidth
    // while the view is wider than it, else 0 (the whole width scrolls).
    // With frozen columns held, view columns [0, held) show document
    // columns [0, held) and view column held + i shows document column
    // held + m_Offset.x + i.
    int32_t mHeldFrozen() const;
    // Renders the document's body (header: its header row, origin row 0)
    // into `view` at the current offset, the frozen part apart.
    void mRenderInto(UIVU* view, bool header);
    // The horizontal offset nearest the current one at which document
    // columns [x, x + cells) are all in sight (at their start when they
    // are wider than the part that scrolls); the current offset for
    // columns of the frozen part, which are always in sight.
    int32_t mOffsetShowing(int32_t x, int32_t cells) const;

    // The document area of the window.
    void vAreaSetDoc(RAMDOC* doc) override;
    RAMDOC* vAreaQryDoc() override;
    const char* vAreaDocName() override;
    void vAreaDocClose() override;
    void vAreaScrollDraw() override;
    // The document made whole (vDocWhole) and its size taken as limit.
    int vAreaToEnd() override;
    // The document's vKey; when it shows something else then, the view
    // starts again at the document's top-left cell and the whole window is
    // drawn anew (its title may have changed with what the document shows).
    int vAreaKey(unsigned short key) override;
};

// What a double click on a body row of a document window does: told the
// window's record and the document line under the pointer (below the
// document's m_Lines), it answers 1 when it acted on the line. The program
// installs it; without one, or when it answers 0, the press does what a
// single press does. Answers the previous handler.
typedef int (*SCROLLER_LINEFN)(DOCWIN* win, int32_t line);
SCROLLER_LINEFN Scroller_SetLineChosen(SCROLLER_LINEFN fn);

// Installs the factory that gives every window a scroller and a header row
// (idempotent). Document windows call it before they are made.
void Scroller_Install();
