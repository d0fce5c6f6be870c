// The program's own help topics: the overview, the keys of table windows
// and the feedback notice.
#ifndef TAVO_APP_HELP_H
#define TAVO_APP_HELP_H

// The texts, each line ended by a line feed.
extern const char Hlp_OverviewText[];
extern const char Hlp_FeedbackText[];
extern const char Hlp_TableKeysText[];

// Open a help window titled "OVERVIEW" / "USER FEEDBACK".
void Hlp_Overview();
void Hlp_Feedback();
// Opens a help window titled "TABLE WINDOWS": the Table menu's keys.
void Hlp_TableKeys();

#endif
