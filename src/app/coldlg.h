// The column chooser: a dialog of check boxes, one per field of a table in
// table order, that hides and shows the table window's columns, with the
// number of leftmost shown columns that stay in place while the rest
// scrolls sideways ("Frozen columns"); and the program's command that runs
// it for the current table window.
#pragma once

#include <cstdint>
#include <string>

class DBFRDRDOC;

// Reads the "Frozen columns" text for a choice that shows `shown` columns:
// "" with the number in *frozen when it is a whole number from 0 to shown
// (blanks around it allowed), else the words that say why it is refused
// (*frozen is then left alone).
std::string ColumnsDlg_CheckFrozen(const char* text, int32_t shown, int32_t* frozen);

// Runs the chooser on doc's fields as the document shows them now. OK with
// a choice that holds applies it to the document (its columns are laid
// out again) and answers 1; Esc, Cancel or a dialog that could not be made
// change nothing and answer 0. A choice that hides every field, or a
// "Frozen columns" text refused by ColumnsDlg_CheckFrozen, is refused with
// a message box and the dialog stays open.
int ColumnsDlg_ForDoc(DBFRDRDOC* doc);

// The command: the chooser for the current window's table, which is drawn
// again with the new columns; a message box when the current window shows
// no table.
void ColumnsDlg_Command();
