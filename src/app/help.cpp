// The program's help topics: the overview of what TAVO does, the keys and
// menu entries of table windows, and the notice that tells users where to
// send comments and problem reports.
#include "app/help.h"

#include "docs/helpwin.h"

// The adjacent literals join into one string with no separator added, so each line carries its own
// \n; leaving one out would run two lines together. The declaration in help.h gives this const
// array external linkage, which it would otherwise lack in C++.
const char Hlp_OverviewText[] =
    "TAVO .DBF browser overview\n"
    "Features:\n"
    "   Tabular display and printing\n"
    "   Text mode GUI\n"
    "   Full mouse support\n"
    "   Multiple datasets open at a time\n"
    "   Multiple help windows open at a time\n"
    "   Help windows open concurrent with datasets\n"
    "   Calculator tool\n"
    "   Configurable display colors\n"
    "   Can deal with write-protected files (unique to our knowledge)\n"
    "Hit F1 for information on operating the program\n"
    "Hit Alt-F for the general help menu.\n";

// A literal holding only \n makes a blank line between paragraphs. Line breaks are set by hand
// here, so rewording a sentence means breaking its lines again.
const char Hlp_FeedbackText[] =
    "TAVO welcomes your comments.\n"
    "\n"
    "If something does not work as you expect, or you have an idea\n"
    "that would make TAVO more useful, please tell us.\n"
    "\n"
    "Problems and suggestions are reported through the issue tracker\n"
    "of the TAVO project. A helpful report says what you did, what you\n"
    "expected and what happened instead, and names the table file\n"
    "involved, if there was one.\n"
    "\n"
    "Thank you for using TAVO.\n";

// This repeats by hand what tavo.cpp binds, and nothing checks that the two agree. F7 and Shift-F7
// are the keys shown in kCommands, while Ctrl-F and Ctrl-L come from kKeyAliases; a key changed
// there must be changed here too. Descriptions start after 22 characters, and continuation lines
// are padded with spaces to match.
const char Hlp_TableKeysText[] =
    "TABLE WINDOWS\n"
    "\n"
    "The record on the top line of a table window is its current\n"
    "record. The bottom frame line tells its number (1 = the file's\n"
    "first record, deleted records keep their numbers) and how many\n"
    "records the window shows.\n"
    "\n"
    "Keys of the Table menu (Alt-T)\n"
    "\n"
    "  Ctrl-G              Go to record: the record with the number\n"
    "                      typed becomes the top line\n"
    "  F7 or Ctrl-F        Find: a text in one field or in all\n"
    "  Shift-F7 or Ctrl-L  Find next: the same search again\n"
    "  Enter               Record: the current record whole\n"
    "  double click        Record: the record of the row clicked\n"
    "  F2                  Structure: the table's header and fields\n"
    "\n"
    "Entries without a key\n"
    "\n"
    "  Show deleted        the deleted records too, each marked with\n"
    "                      a * in front; choose it again to hide them\n"
    "  Columns...          the columns shown, and how many stay in\n"
    "                      place while the rest scrolls sideways\n"
    "  Code page...        the code page the table is read in\n"
    "\n"
    "Letters typed in a table window do nothing; the scrolling keys\n"
    "scroll as in every window (F1, THE BASICS).\n";

// HandleKeyEvent reaches this through the action pointer in kCommands, so it must keep taking no
// arguments and returning nothing.
void Hlp_Overview() { P_HlpWin("OVERVIEW", Hlp_OverviewText); }

void Hlp_Feedback() { P_HlpWin("USER FEEDBACK", Hlp_FeedbackText); }

// The title repeats the first line of the text, so a renamed topic needs both changed.
void Hlp_TableKeys() { P_HlpWin("TABLE WINDOWS", Hlp_TableKeysText); }
