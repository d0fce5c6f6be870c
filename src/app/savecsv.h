// "Save as CSV" of the File menu: the current table window's shown columns
// and records written as CSV (the same text as `tavo --csv`) to a file the
// user names in the file dialog. The file is made beside the target under
// a temporary name and renamed into place only once it is whole, so that a
// cancel or a failure leaves any file of that name as it was and no part
// of a file behind. The table itself is never written.
#pragma once

#include <string>

#include "data/export.h"

class DBFRDRDOC;

// How a save ended.
enum SAVECSV_RESULT {
    SAVECSV_SAVED,      // the file is in place
    SAVECSV_KEPT,       // the file there was not to be replaced (No)
    SAVECSV_CANCELLED,  // the user stopped the export
    SAVECSV_REFUSED,    // a target that may not be written (reported)
    SAVECSV_FAILED,     // the file could not be made or written (reported)
};

// The name the dialog offers: the table's base name with ".csv".
std::string SaveCsv_DefaultName(DBFRDRDOC* doc);

// The export of what the document shows: its columns in their order, and
// the deleted records when it shows them (with the first column _deleted,
// as `tavo --csv --deleted` writes them).
EXPORTOPTIONS SaveCsv_Options(DBFRDRDOC* doc);

// Everything after the dialog: writes doc's CSV to path (a host or DOS
// path), asking before an existing file is replaced, with the progress box
// while it runs. Answers a SAVECSV_* result.
int SaveCsv_To(DBFRDRDOC* doc, const char* path);

// The command: the file dialog for the current table window, then
// SaveCsv_To.
void SaveCsv_Command();
