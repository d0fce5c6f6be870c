// Table windows while their tables are counted behind the screen: the
// wake-up handler that takes in what the counts found and shows it, and
// the wait box of the commands that need a table's whole count.
#pragma once

class DBFRDRDOC;

// Whether doc's count is whole, waiting for it first when it is not: a box
// shows the count's progress until it is whole and then closes by itself.
// Esc (or its Cancel button) closes it sooner, the count going on, and the
// answer is false: the command that asked then does nothing. Every command
// that needs the whole count calls this (the documents' vDocWhole does).
// The wait is the document's (DBFRDRDOC::vCountWait): other windows' counts
// go on meanwhile and are drawn once the box has closed.
bool TableWin_WaitForCount(DBFRDRDOC* doc);

// The application's wake-up handler: every table window on the desktop
// takes in what its count found (DBFRDRDOC::vCountTakeIn), and those that
// changed are drawn again: their lines, bars and position. While a menu or
// dialog runs they are drawn once it has closed (the handler is called
// then too). While tables are counted their windows are drawn every
// 100 ms at most, and at once when a count ends.
void TableWin_Woken();

// Installs both: the application's wake-up handler and the documents'
// wait for the whole count.
void TableWin_Install();
