// Help windows: document windows that show a fixed help topic. Every call
// of P_HlpWin opens a new window, so several help windows (also on the same
// topic) can be open together with the table windows.
#pragma once

#include "docs/helpdoc.h"
#include "views/docwin.h"

class HELPWIN : public DOCWIN {
public:
    explicit HELPWIN(const RECT& r);
    // Releases the window's document, then the document window part.
    ~HELPWIN();
};

// Opens a help window titled "HELP" with `title` in its header row and
// `text` (lines ended by line feeds) as its body. Nothing without a text.
void P_HlpWin(const char* title, const char* text);

// The framework's own topic, "THE BASICS" (key F1).
void P_HlpBasics();

// The text of "THE BASICS", 59 lines each ended by a line feed.
extern const char P_HlpBasicsText[];
