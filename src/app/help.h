// The program's own help topics: the overview and the feedback notice.
#ifndef TAVO_APP_HELP_H
#define TAVO_APP_HELP_H

// The texts, each line ended by a line feed.
extern const char Hlp_OverviewText[];
extern const char Hlp_FeedbackText[];

// Open a help window titled "OVERVIEW" / "USER FEEDBACK".
void Hlp_Overview();
void Hlp_Feedback();

#endif
