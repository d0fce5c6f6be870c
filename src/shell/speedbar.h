// The speed bar: the bottom screen row of labels such as "~F3~ Open", each
// tied to a key code. A click on a label becomes that key's event, so that
// clicking a label and pressing its key are the same to the rest of the
// system.
#ifndef TAVO_SHELL_SPEEDBAR_H
#define TAVO_SHELL_SPEEDBAR_H

#include "screen/event.h"
#include "screen/geometry.h"
#include "views/uivu.h"

// One label: its text (not owned; '~' pairs mark the part drawn in the next
// colour, normally the key name) and its command.
struct UISPEEDITEM {
    const char* m_pszText;
    unsigned short m_Command;

    UISPEEDITEM(const char* text, unsigned short command) : m_pszText(text), m_Command(command) {}
};

// A label as a link of a chain.
struct UISPEEDITEM_LLE : UISPEEDITEM {
    UISPEEDITEM_LLE* next;

    UISPEEDITEM_LLE(const char* text, unsigned short command) : UISPEEDITEM(text, command), next(nullptr) {}
};

// Appends `other` at the end of the chain that starts at `first`; returns
// `first`.
UISPEEDITEM_LLE& operator+(UISPEEDITEM_LLE& first, UISPEEDITEM_LLE& other);
// Appends a new element with the label text and command of `item` (the text
// is shared, not copied); returns `first`. When memory runs out nothing is
// appended.
UISPEEDITEM_LLE& operator+(UISPEEDITEM_LLE& first, const UISPEEDITEM& item);

class _SPEEDBAR : public UIVU {
public:
    // Creates the bar (visible) and registers it with the application.
    explicit _SPEEDBAR(const RECT& r);

    void vDraw() override;
    void vHandleKeyEvent(UIEVENT& ev) override;
    void vHandleMouseEvent(UIEVENT& ev) override;
    void vHandleBrdcastEvent(UIEVENT& ev) override;
    // Text shown as the hint of a command: empty for every command.
    virtual const char* hint(unsigned short command);

    // Frees every element of the chain in s_pDefs (not the label texts) and
    // unregisters the bar.
    ~_SPEEDBAR();

    // s_pDefs = defs, then sFindItems.
    static void sInit(UISPEEDITEM_LLE* defs);
    // m_pItems = s_pDefs (asserts that the bar exists).
    static void sFindItems();

    // sFindItems, then redraw.
    void update();
    // Draws the labels, `selected` in UICLR_SPEEDBAR_SELECTED and the others in UICLR_SPEEDBAR.
    void drawSelect(UISPEEDITEM_LLE* selected);
    // The label under the bar-relative point p, or null.
    UISPEEDITEM_LLE* itemMouseIsIn(POINT p);

    static UISPEEDITEM_LLE* s_pDefs;
    static UISPEEDITEM_LLE* m_pItems;
    static const char hintSeparator[3];
};

#endif
