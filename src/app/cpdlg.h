// The code page chooser: a dialog that lists the code pages this host can
// decode by name, says which one is in force for a table and where it came
// from, and answers the one the user chose; and the program's command that
// runs it for the current table window and reads that window's table again
// in the chosen code page.
#pragma once

#include <cstddef>

class DBFRDRDOC;

// Runs the chooser for a table whose code page is `current` (a canonical
// name) from the source named `source` (CodePage_SourceName). On OK the
// chosen code page's canonical name goes into chosen (size bytes) and the
// answer is 1; 0 when the dialog was cancelled or could not be made.
int CodePageDlg_Run(const char* current, const char* source, char* chosen, size_t size);

// Runs the chooser for doc and, on OK, reopens it in the chosen code page.
// Answers 1 when the document was reopened.
int CodePageDlg_ForDoc(DBFRDRDOC* doc);

// The command: the chooser for the current window's table, which is drawn
// again when its code page changed; a message box when the current window
// shows no table.
void CodePageDlg_Command();
