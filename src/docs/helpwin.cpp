// Help windows and the basics topic (see helpwin.h).
#include "docs/helpwin.h"

#include <new>

#include "base/assert.h"
#include "docs/scroller.h"
#include "shell/uiapp.h"

// Builds help windows: a topic's title and text go into a new HELPDOC, the document goes into a
// new HELPWIN, and the window is handed to the application. The window then owns the document and
// deletes it in its destructor, while the strings stay outside that ownership. A topic should fit
// in HELPDOC_LINES (60) rows, since m_Lines bounds scrolling and printing; this one uses 59.
const char P_HlpBasicsText[] =
    "HELP ON THE BASICS\n"
    "\n"
    "Keyboard movements\n"
    "\n"
    "  Help menu - Alt-H\n"
    "  Menu bar - F10, then arrow keys to move around.\n"
    "   or to go straight to a manu item, hit Alt-Letter,\n"
    "   where Letter is the letter highlighted in the menu item.\n"
    "   In an open menu, the highlighted letter of an item chooses it.\n"
    "  Windows:\n"
    "   Size/move current window - Ctrl-F5\n"
    "     Arrow keys drag the window. Shift-arrow to size.\n"
    "     Hit Enter to exit move/size mode.\n"
    "     Esc puts the window back; the mouse drags title or corner.\n"
    "   Zoom current window - F5\n"
    "   Close current window - Alt-F4\n"
    "   Print current window - Alt-P\n"
    "   Table window: its keys - Help menu, Table keys\n"
    "   Next window - Shift-Tab\n"
    "   Tile - Alt-F5\n"
    "   Cascade - Alt-F4\n"
    "  Scrolling a document or help window\n"
    "   Page up and page down move by nearly a screenful.\n"
    "   Home and End scroll to far left and far right.\n"
    "   Ctl-Home - scrolls to top\n"
    "   Ctl-End - scrolls to bottom\n"
    "   Arrow keys scroll by single line or col.\n"
    "  Dialog boxes\n"
    "   Use the Tab key to move from one dialog control to another.\n"
    "   Hit Enter to finish the dialog and save your entries.\n"
    "   Hit Escape to abort the dialog and disregard your entries.\n"
    "  List boxes and check box fields\n"
    "   \x18 and \x19 arrows move cursor.\n"
    "   <space> bar selects item under cursor\n"
    "\n"
    "Mouse actions\n"
    "\n"
    "   Click on the menu bar to bring down a sub-menu\n"
    "   Click on a help bar (bottom of screen) item to execute\n"
    "    the corresponding command.\n"
    "   To zoom a window, click the icon in the upper right corner.\n"
    "   To close a window, click the icon in the upper left corner.\n"
    "   The wheel scrolls the window or list under the pointer by\n"
    "     three lines; Shift-wheel or the side wheel scrolls sideways.\n"
    "  Scroll bars:\n"
    "   Clicking the arrows at the end of the scroll bars\n"
    "     is equivalent to the arrow keys.\n"
    "   The 'thumb' is a dark square that may occur somewhere in the\n"
    "     middle of the scroll bar. It indicates the scroll position\n"
    "     of the window. Dragging it sets the scroll position.\n"
    "   Clicking the space between thumb and arrow\n"
    "     is equivalent to the page up, page down, home and end keys.\n"
    "\n"
    "System menu\n"
    "\n"
    "   Calculator - a calculator window.\n"
    "   Dos Shell - a shell to the command prompt.\n"
    "   Colors config - set the display colors\n"
    "   Save settings - saves the selected colors, etc.\n";

HELPWIN::HELPWIN(const RECT& r) : DOCWIN(r) {}

// Runs before the DOCWIN part is destroyed, so the document goes first.
HELPWIN::~HELPWIN() {
    delete m_pDoc;
    // The pointer is a base class member that outlives this body, so it is cleared to keep the
    // DOCWIN destructor from seeing a deleted document.
    m_pDoc = nullptr;
}

// Stores both pointers in the document without copying the characters, so title and text must
// outlive the window; string literals and static arrays do. A null title leaves the header row
// blank.
void P_HlpWin(const char* title, const char* text) {
    // Checked before anything is allocated, so there is nothing to release.
    if (!text) return;
    Scroller_Install();
    HELPDOC* pDoc = new (std::nothrow) HELPDOC();
    P_ASSERT(pDoc);
    HELPWIN* win = new (std::nothrow) HELPWIN(RECT(10, 2, 70, 23));
    // No window has taken the document yet, so it must be deleted here or it would leak.
    if (!win) {
        delete pDoc;
        return;
    }
    pDoc->m_pszTitle = title;
    pDoc->m_pszText = text;
    // The document is filled in before this call, so the window never holds one without its text.
    // From here ~HELPWIN releases it.
    win->mSetDoc(pDoc);
    UIAPPF::sInsertWin(win, 1);
}

void P_HlpBasics() { P_HlpWin("THE BASICS", P_HlpBasicsText); }
