// The colour roles: what each palette entry (index 1..MAXCOLOR) is drawn for.
// Views and documents name their colours by role, never by number; the active
// palette turns the index into an attribute byte. Several roles share one
// entry (the desktop pattern is drawn like a view background), so that a
// palette changes them together; an entry may serve unrelated roles.
//
// Hot keys: sWriteCStr draws the text between two '~' with the next index, so
// the hot-key role of every item is the item's role + 1 (checked below).
// Entries 16, 17, 24 and 32 have no fixed use.
#ifndef TAVO_SCREEN_COLOUR_ROLES_H
#define TAVO_SCREEN_COLOUR_ROLES_H

enum UICOLOR : unsigned char {
    UICLR_BACKGROUND = 1,   // a plain view's background
    UICLR_DESKTOP = 1,      // the desktop's shade pattern
    UICLR_SCROLL_PAGE = 1,  // scroll bar: the page area between the arrows

    UICLR_MENU = 2,           // menu bar and pull-down menus: background, frame, items, separators
    UICLR_SPEEDBAR = 2,       // speed bar and its normal labels
    UICLR_HELPLINE = 2,       // a control's help line on the top row
    UICLR_SCROLL_ARROWS = 2,  // scroll bar: the two arrows

    UICLR_MENU_HOTKEY = 3,      // hot key of a normal menu item
    UICLR_SPEEDBAR_HOTKEY = 3,  // key name of a normal speed-bar label
    UICLR_SCROLL_THUMB = 3,     // scroll bar: the thumb

    UICLR_MENU_DISABLED = 4,  // a disabled menu item

    UICLR_MENU_SELECTED = 5,      // the selected menu item or menu bar title
    UICLR_SPEEDBAR_SELECTED = 5,  // the speed-bar label under a press

    UICLR_MENU_SELECTED_HOTKEY = 6,      // hot key of the selected menu item
    UICLR_SPEEDBAR_SELECTED_HOTKEY = 6,  // key name of the pressed speed-bar label

    UICLR_MENU_SELECTED_DISABLED = 7,  // a disabled menu item that is selected

    UICLR_WINDOW_PASSIVE = 8,  // a window that is not active: frame, title, icons, bare interior
    UICLR_WINDOW_ACTIVE = 9,   // the active window: frame, title, icons
    UICLR_TABLE_HEADER = 9,    // the header row of a table (the field names)
    UICLR_TABLE_ROWS = 10,     // the records of a table and the blank rows past the last

    UICLR_HELP_TITLE = 11,   // the topic's title in a help window's header
    UICLR_HELP_HEADER = 12,  // the rest of a help window's header row
    UICLR_HELP_TEXT = 13,    // help text and its blank fill

    UICLR_DIALOG = 14,            // dialog background, frame and title
    UICLR_INPUT = 14,             // an input line that is not selected
    UICLR_LIST = 14,              // the rows of a list viewer that is not selected
    UICLR_DIALOG_CLOSEICON = 15,  // a dialog's close icon

    UICLR_STATIC_TEXT = 18,   // static text of a dialog
    UICLR_CALC_DISPLAY = 18,  // the calculator's display

    UICLR_BUTTON = 19,                  // a button
    UICLR_BUTTON_HOTKEY = 20,           // hot key of a button
    UICLR_BUTTON_DEFAULT = 20,          // the default button of the active dialog
    UICLR_BUTTON_DEFAULT_HOTKEY = 21,   // hot key of the default button
    UICLR_BUTTON_FOCUSED = 21,          // the focused button of the active dialog
    UICLR_BUTTON_FOCUSED_HOTKEY = 22,   // hot key of the focused button
    UICLR_BUTTON_DISABLED = 22,         // a disabled button
    UICLR_BUTTON_DISABLED_HOTKEY = 23,  // hot key of a disabled button

    UICLR_CLUSTER = 25,                 // an item of check boxes or radio buttons
    UICLR_CLUSTER_HOTKEY = 26,          // hot key of a cluster item
    UICLR_CLUSTER_FOCUSED = 26,         // the cursor item of a focused cluster
    UICLR_CLUSTER_FOCUSED_HOTKEY = 27,  // hot key of the cursor item

    UICLR_INPUT_SELECTED = 28,   // the focused input line
    UICLR_INPUT_SELECTION = 29,  // the selected text of the focused input line
    UICLR_INPUT_ARROWS = 30,     // the arrows showing an input line scrolls
    UICLR_LIST_SELECTED = 31,    // the rows of the focused list viewer
    UICLR_LIST_MARKED = 33,      // the focused or a marked item of a list viewer

    UICLR_TABLE_FOUND = 34,    // the cells of a table's field where a search found its text
    UICLR_TABLE_DELETED = 35,  // the "*" that marks a deleted record of a table
};

static_assert(UICLR_MENU_HOTKEY == UICLR_MENU + 1);
static_assert(UICLR_SPEEDBAR_HOTKEY == UICLR_SPEEDBAR + 1);
static_assert(UICLR_MENU_SELECTED_HOTKEY == UICLR_MENU_SELECTED + 1);
static_assert(UICLR_SPEEDBAR_SELECTED_HOTKEY == UICLR_SPEEDBAR_SELECTED + 1);
static_assert(UICLR_BUTTON_HOTKEY == UICLR_BUTTON + 1);
static_assert(UICLR_BUTTON_DEFAULT_HOTKEY == UICLR_BUTTON_DEFAULT + 1);
static_assert(UICLR_BUTTON_FOCUSED_HOTKEY == UICLR_BUTTON_FOCUSED + 1);
static_assert(UICLR_BUTTON_DISABLED_HOTKEY == UICLR_BUTTON_DISABLED + 1);
static_assert(UICLR_CLUSTER_HOTKEY == UICLR_CLUSTER + 1);
static_assert(UICLR_CLUSTER_FOCUSED_HOTKEY == UICLR_CLUSTER_FOCUSED + 1);

#endif
