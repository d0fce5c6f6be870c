// The program's help topics: the overview of what TAVO does and the notice
// that tells users where to send comments and problem reports.
#include "app/help.h"

#include "docs/helpwin.h"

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

void Hlp_Overview() { P_HlpWin("OVERVIEW", Hlp_OverviewText); }

void Hlp_Feedback() { P_HlpWin("USER FEEDBACK", Hlp_FeedbackText); }
