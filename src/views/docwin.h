// The window record: a document window paired with its document. The
// window points back at its record.
//
// Lifetimes: the record and its window end together. Destroying the window
// (closing it, or the desktop shutting down) deletes the record through its
// virtual destructor, and deleting the record destroys its window. Records
// are therefore always made with new; after UIAPPF::sInsertWin has answered
// 0 the window, and with it the record, are gone. The document is not
// deleted here: classes derived from DOCWIN release the documents they make.
#ifndef TAVO_VIEWS_DOCWIN_H
#define TAVO_VIEWS_DOCWIN_H

#include <string>

#include "screen/geometry.h"

class UIWIN;
class RAMDOC;

class DOCWIN {
public:
    UIWIN* m_pDW;    // the window; null once it is gone
    RAMDOC* m_pDoc;  // the document; null until mSetDoc

    // Makes the window over r (asserts it was made), points it back at this
    // record and makes its parts (UIWIN::mInit).
    explicit DOCWIN(const RECT& r);
    // Nothing without a window; else hands doc to the window and keeps it.
    void mSetDoc(RAMDOC* doc);
    // Destroys the window when there still is one.
    virtual ~DOCWIN();

    // The window's frame note (UIWIN::mDrawNote): a short text of at most
    // `room` cells, printable ASCII, that the frame shows left of the
    // horizontal bar; "" (the default) for none. Asked whenever the frame
    // is drawn and whenever the vertical bar moves.
    virtual std::string vFrameNote(int room);

    DOCWIN(const DOCWIN&) = delete;
    DOCWIN& operator=(const DOCWIN&) = delete;
};

#endif
