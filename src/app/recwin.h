// Record windows: a document window showing one record of a table window
// whole (docs/recdoc.h), opened by the Table menu's Record command (Enter)
// on the table window's current record and by a double click on one of its
// rows. A record window reads through its table window's document, so it
// never outlives that window: when the table window goes, its record windows
// let go of the document at once and close at the next event.
#pragma once

#include <cstdint>

#include "docs/recdoc.h"
#include "screen/geometry.h"
#include "views/docwin.h"

class DBFRDRDOC;

class RECWIN : public DOCWIN {
public:
    // The window's record document, attached to its scroller.
    RECDOC m_Doc;

    // A window over r on record recno of the table document.
    RECWIN(const RECT& r, DBFRDRDOC* table, int32_t recno);
    ~RECWIN() override;
};

// Opens a record window on the record of document line `line` of the table
// window `table`; null when that window shows no table, the line no record,
// or the window could not be made.
RECWIN* RecWin_Open(DOCWIN* table, int32_t line);

// The command: a record window on the current table window's current record
// (its top line). Without a window, the message box the Table menu's
// commands give; over another kind of window (a record, structure or help
// window, where Enter means nothing else) nothing happens.
void RecWin_Command();

// The handler of a double click on a body row (SCROLLER_LINEFN): on a table
// window's row, a record window on its record (1); elsewhere 0.
int RecWin_LineChosen(DOCWIN* win, int32_t line);

// The table document `table` goes with its window: its record windows let go
// of it now and are closed by RecWin_CloseOrphans, which a posted command
// (TAVO_CMD_RECCLOSE) runs at the next event. Closing them here would destroy
// windows while the desktop may be walking its list.
void RecWin_TableGone(DBFRDRDOC* table);
// Closes the record windows whose table went.
void RecWin_CloseOrphans();

// The record windows open now (for tests).
int RecWin_Count();
