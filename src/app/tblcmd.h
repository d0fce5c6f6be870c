// The Table menu's commands on the current table window: go to a record by
// its number, find a text (and find it again), the structure window that
// lists a table's header and fields, and showing the deleted records too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DBFRDRDOC;
class DBFRDR;
class DOCWIN;
class UIWIN;

// The current table window's document, and in *win its window: the window
// on top when it shows a table; over a record window, the window of its
// table; over another window (structure, help), the first table window of
// the desktop. A table window found so becomes the current window. Null (after
// a message box saying so) when no table window is open.
DBFRDRDOC* TableCmd_Current(DOCWIN** win);

// What a record number typed by the user leads to in a table document.
struct GOTO_ANSWER {
    int32_t line = -1;    // the document line to show on top, or -1
    std::string message;  // why nothing moves, when line is -1
};

// The line of the record numbered by `text` (1 = the file's first record;
// deleted records keep their numbers, and a deleted one leads to the next
// live record), or the message saying why there is none. A record past
// those known while the table is still counted waits for the whole count
// (DBFRDRDOC::vDocWhole); given up waiting, the answer is no line and no
// message.
GOTO_ANSWER TableCmd_LineOf(DBFRDRDOC* doc, const char* text);

// The command: the "Go to record" input box for the current table window,
// whose top line becomes that record; a message box when there is no such
// record or no table window, and nothing moves.
void TableCmd_GoTo();

// The lines of a table's structure window, as shown and printed.
std::vector<std::string> TableCmd_StructureLines(DBFRDR* table);

// The command: a structure window for the current table window's table.
void TableCmd_Structure();

// Shows (on) or hides the deleted records of the table window `win` showing
// `doc`: the record on the top line stays there when it is still shown,
// else the nearest record shown takes its place (as far as the window can
// scroll), and the columns stay where they were on screen.
void TableCmd_SetShowDeleted(UIWIN* win, DBFRDRDOC* doc, bool on);

// The command: the current table window shows its deleted records, or
// hides them again.
void TableCmd_ShowDeleted();
// Whether the current window is a table window showing its deleted records
// (the Table menu's check mark).
bool TableCmd_ShowsDeleted();

// ---- find ----
// What a finished search did to a table window, for the message it gives.
enum FIND_OUTCOME {
    FIND_MOVED,      // found: the record is on top, the field marked
    FIND_WRAPPED,    // found after going on from the first record
    FIND_NOTFOUND,   // nothing moved
    FIND_CANCELLED,  // the user stopped it: nothing moved
    FIND_FAILED,     // a record could not be read (reported): nothing moved
};

// Searches the table window `win` (showing doc) for text (UTF-8) in field
// (its own index, -1 every shown field) from the record after its current
// one: the top line's record, or the record the last search marked while
// the mark stands. On a find the record becomes the top line, the window
// scrolls sideways until the field's column is in view and its cells are
// marked. A search that runs longer than PROGRESSBOX::s_DelayMs shows a
// progress box whose Cancel (Esc) stops it.
FIND_OUTCOME TableCmd_FindIn(DOCWIN* win, DBFRDRDOC* doc, const char* text, int field);

// The command: the "Find" dialog (a text, and the fields to look in) for
// the current table window, then the search; a message box for a wrap
// ("Search wrapped to the first record") and for nothing found
// ("Not found: TEXT").
void TableCmd_Find();
// The command: the last search again from the record after the current
// one; the Find dialog when there was none.
void TableCmd_FindNext();

// Forgets the last search, as a new run of the program starts.
void TableCmd_FindForget();
