// What a window needs of its document area. The scroller and the header
// row view that show a document belong to the documents layer above; a
// window reaches them only through this small interface and makes them
// through a factory that the documents layer installs at start-up. Without
// a factory a window has no document area (its title reads "???").
#ifndef TAVO_VIEWS_DOCAREA_H
#define TAVO_VIEWS_DOCAREA_H

#include "screen/geometry.h"

class RAMDOC;
class UIVU;
class UIW_HBAR;
class UIW_VBAR;

class UIDOCAREA {
public:
    // Attaches the document (the scroller's mSetDoc).
    virtual void vAreaSetDoc(RAMDOC* doc) = 0;
    // The attached document, or null.
    virtual RAMDOC* vAreaQryDoc() = 0;
    // The attached document's name (its vDocQryName); called only while a
    // document is attached.
    virtual const char* vAreaDocName() = 0;
    // Tells the attached document its window closes (its vDocClose);
    // called only while a document is attached.
    virtual void vAreaDocClose() = 0;
    // A bar reported a new value: scroll to it (the scroller's scrollDraw).
    virtual void vAreaScrollDraw() = 0;
    // The vertical bar is about to go to the document's end: the area makes
    // the document's last line known first (and may wait for it), giving
    // the bar its range. 0 keeps the bar where it is. The default: 1.
    virtual int vAreaToEnd() { return 1; }
    // A key for the document before the bars scroll on it: 1 when the
    // document took it (and the area showed it anew), else 0. An area
    // whose documents take no keys keeps this.
    virtual int vAreaKey(unsigned short key);

protected:
    UIDOCAREA() = default;
    ~UIDOCAREA() = default;
};

// What the factory makes for one window.
struct UIDOCPARTS {
    UIVU* pScroller = nullptr;   // the document area as a view
    UIDOCAREA* pArea = nullptr;  // the same object as a document area
    UIVU* pHeader = nullptr;     // the header row view, or null
};

// Makes the scroller over `scrollerRect` knowing both bars and the header,
// and the header over `headerRect` knowing the scroller (rectangles
// half-open, window coordinates). The views are made hidden and without
// owner; the window inserts and owns them. Returns 1 with `parts` filled,
// or 0 when memory ran out (nothing is left allocated then).
typedef int (*UIDOCAREA_FACTORY)(const RECT& scrollerRect, const RECT& headerRect, UIW_HBAR* hbar,
                                 UIW_VBAR* vbar, UIDOCPARTS& parts);

// Installs the factory (null removes it) and answers the previous one.
UIDOCAREA_FACTORY UIWIN_SetDocAreaFactory(UIDOCAREA_FACTORY fn);
UIDOCAREA_FACTORY UIWIN_DocAreaFactory();

#endif
