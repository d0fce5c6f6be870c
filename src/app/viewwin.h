// Viewer windows: a document window that owns the table document it shows
// and tells the current record's position on its frame, and OpenTableWin, which makes one for a file name and
// puts it on the desktop at an offset that moves with every window made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/tblpos.h"

#include "docs/dbfrdrdoc.h"
#include "screen/geometry.h"
#include "views/docwin.h"

class VIEWWIN : public DOCWIN {
    std::unique_ptr<DBFRDRDOC> m_pOwnDoc;

public:
    // The window's own table document, attached to its scroller.
    DBFRDRDOC& m_Doc;
    // The rectangle the window was made on, before the desktop arranged it.
    RECT m_MadeOn;

    // Builds the window over `r`, opens the table `name` when given
    // (whatever the outcome: a table that cannot be opened gives an empty
    // document titled with its name) and attaches the document. `n`, the
    // window counter's value, is not used. codePage (a name, or null or ""
    // to let the table say) is the code page the table is read in. The
    // table is counted behind the screen once its first screenful is there
    // (DBFRDRDOC::mCountBehind). `doc`,
    // when given, is the document to use (the window owns it from now on:
    // tests give one that counts in a way they play).
    VIEWWIN(const RECT& r, const char* name, int n, const char* codePage = nullptr, DBFRDRDOC* doc = nullptr);
    // However the window ends (closed, or the desktop going with the
    // program), its table's count stops at once, and the record windows
    // reading through m_Doc let go of it.
    ~VIEWWIN() override;

    // What the position text tells now (the record on the top line).
    TABLE_POS mPosition() const;
    // The position text (TablePos_Text) for the frame; none for a table
    // that is not open.
    std::string vFrameNote(int room) override;
};

// Opens the table `name` in a new viewer window on the desktop (shown when
// `show` is non-zero). Returns the window, or nullptr when the application
// refused it or the table's format is one the reader refuses (dBASE II, an
// unknown version byte: reported in words, no window). Any other table that
// cannot be opened still gets its (empty) window. codePage and doc as
// VIEWWIN's (doc is owned from the call on, whatever the outcome).
VIEWWIN* OpenTableWin(const char* name, int show, const char* codePage = nullptr, DBFRDRDOC* doc = nullptr);

// The number of viewer windows made so far in this run; it only grows.
int16_t ViewWin_Counter();
