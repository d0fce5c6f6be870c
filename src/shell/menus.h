// Menus: the menu records (entries, pull-downs, the menu) chained with the
// `+` operator, the Alt-letter tables, the menu bar over the top screen row
// and the pull-down view that lives only while a pull-down is open.
//
// Choosing an entry calls nothing: it yields the entry's 16-bit command,
// which the menu posts as a key event among the application's posted ones,
// so that a menu choice and the matching key reach the program alike.
#ifndef TAVO_SHELL_MENUS_H
#define TAVO_SHELL_MENUS_H

#include "screen/event.h"
#include "screen/geometry.h"
#include "views/uivu.h"

// ---------------------------------------------------------------- records

// What an entry is beside its text and command (UIMENUITEM::m_Flags).
enum : unsigned short {
    // A check mark entry: it shows a check mark at its right end while the
    // installed check query (Menu_SetCheckQuery) answers non-zero for its
    // command. It is chosen like any entry; the program's command turns
    // what it stands for on or off.
    UIMENU_CHECKABLE = 0x0001,
};

// One menu entry: its text (a heap copy, null for a separator line), a
// disabled flag and the command it yields. The text may hold '~' pairs
// around the hot letter and one TAB before a right-aligned shortcut label.
struct UIMENUITEM {
    char* m_pszText;             // owned; null for a separator
    unsigned short m_fDisabled;  // non-zero: disabled (nothing here sets it)
    unsigned short m_Command;    // command posted when chosen (a pull-down's: its hot key)
    unsigned short m_Flags = 0;  // UIMENU_* bits

    UIMENUITEM(const char* text, unsigned short command);
    ~UIMENUITEM();
    UIMENUITEM(const UIMENUITEM&) = delete;
    UIMENUITEM& operator=(const UIMENUITEM&) = delete;
};

// An entry as a link of a pull-down's chain of entries.
struct UIMENUITEM_LLE : UIMENUITEM {
    UIMENUITEM_LLE* next;

    UIMENUITEM_LLE(const char* text, unsigned short command);
};

// A pull-down: the title record (text, disabled flag, hot key), its chain
// of entries and the link to the next pull-down of the menu. Destroying it
// destroys and frees its entries (not the pull-downs after it).
class UIPULLDN : public UIMENUITEM {
public:
    UIPULLDN(const char* title, unsigned short hotKey);
    virtual ~UIPULLDN();

    // The first entry whose command equals key (disabled entries included).
    virtual UIMENUITEM* vLookupHotKey(unsigned short key);

    UIPULLDN* next;            // next pull-down of the menu
    UIMENUITEM_LLE* m_pFirst;  // first entry, null when none
};

// The menu: a chain of pull-downs and the one that opens on F10. Destroying
// it destroys every pull-down of the chain.
class UIMENU {
public:
    explicit UIMENU(UIPULLDN* first);
    virtual ~UIMENU();
    UIMENU(const UIMENU&) = delete;
    UIMENU& operator=(const UIMENU&) = delete;

    // The first pull-down with a title whose hot key equals key (not when
    // disabled); pull-downs with hot key 0 are searched for an entry instead.
    virtual UIMENUITEM* vLookupHotKey(unsigned short key);

    UIPULLDN* m_pFirst;     // first pull-down
    UIPULLDN* m_pLastUsed;  // the pull-down that F10 opens
};

// The `+` operators append the right operand at the end of the left one's
// chain and return the left operand, so a + b + c builds a chain in writing
// order. Nothing checks for cycles or for links already in another chain.
UIPULLDN& operator+(UIPULLDN& pulldown, UIMENUITEM_LLE& entry);
UIPULLDN& operator+(UIPULLDN& first, UIPULLDN& other);
UIMENU& operator+(UIMENU& menu, UIPULLDN& pulldown);
UIMENUITEM_LLE& operator+(UIMENUITEM_LLE& first, UIMENUITEM_LLE& other);

// The Alt-letter tables: the character that an Alt-key (a key word with no
// character, scan code in the high byte) stands for, or 0; 0xF0 for the
// scan code 2. getAltCode is the inverse (upper-cases c first).
char getAltChar(unsigned short key);
unsigned short getAltCode(char c);

// One entry of a pull-down made from a table: its text (null for a
// separator line), its command and its UIMENU_* flags.
struct UIMENUDEF {
    const char* text;
    unsigned short command;
    unsigned short flags = 0;
};

// The check mark a check mark entry shows (code page 437: a check root).
constexpr char UIMENU_CHECKMARK = '\xFB';

// Whether the thing a check mark entry's command stands for is on now: the
// program answers, as an open pull-down draws. Installs fn (null: every
// check mark entry shows no mark) and answers the previous query.
typedef int (*UIMENU_CHECKFN)(unsigned short command);
UIMENU_CHECKFN Menu_SetCheckQuery(UIMENU_CHECKFN fn);
// Whether entry e shows its check mark now.
int Menu_QryChecked(const UIMENUITEM& e);

// A pull-down titled `title` (hot key hotKey) with the count entries of
// defs in order; null, with nothing left allocated, when memory runs out.
UIPULLDN* Menu_MakePulldown(const char* title, unsigned short hotKey, const UIMENUDEF* defs, int count);

// The standard window menu: "~W~indows" (Alt-W) with Zoom, Next and Close.
// Returns null when memory runs out.
UIPULLDN* P_MenuWin();

// ------------------------------------------------------------------ views

class _MENUBAR;

// Base of the menu bar and the pull-down view: created visible; a key that
// is the hot key of an entry or pull-down posts its command, a mouse press
// runs the view modally.
class _MENUVU : public UIVU {
public:
    explicit _MENUVU(const RECT& r);

    void vHandleKeyEvent(UIEVENT& ev) override;
    void vHandleMouseEvent(UIEVENT& ev) override;
    void vHandleBrdcastEvent(UIEVENT& ev) override;

    virtual UIMENUITEM* vLookupHotKey(unsigned short key);
    virtual ~_MENUVU();

    // Posts ev (so the modal loop reads it first), runs this view modally
    // and posts the command chosen, if any, as a key event; clears ev.
    void do_a_select(UIEVENT& ev);
};

// The menu bar over the top screen row. Owns its menu.
class _MENUBAR : public _MENUVU {
public:
    explicit _MENUBAR(const RECT& r);

    unsigned short vExecModal() override;
    void vDraw() override;
    void vHandleKeyEvent(UIEVENT& ev) override;
    void vShutDown() override;
    UIMENUITEM* vLookupHotKey(unsigned short key) override;
    ~_MENUBAR() override;

    // Gives the application's menu bar a new menu whose first and last-used
    // pull-down is `first`, and makes `first` the current title.
    static void sInit(UIPULLDN& first);

    // The first pull-down with a title, not disabled, whose title has a '~'
    // followed by a character that upper-cases to c (c = 0 finds none).
    UIPULLDN* findItem(char c);
    // The rectangle of a title on the bar (exclusive corner b); empty for a
    // pull-down not in the menu.
    RECT mItemRect(UIPULLDN* pulldown);
    // Makes the title under the mouse (screen position of ev) current.
    void mParseMouse(UIEVENT& ev);
    // Moves the current title to the next (forward != 0) or previous one
    // with a text, wrapping around.
    void mSeekItem(int forward);
    // Opens the current title's pull-down modally; returns its command or 0.
    unsigned short mSpawnPulldown();

    UIMENU* m_pMenu;       // owned
    UIPULLDN* m_pCurrent;  // current title, or null
};

// A pull-down while it is open: saves the screen under itself and puts it
// back when destroyed.
class _PULLDNVU : public _MENUVU {
public:
    _PULLDNVU(const RECT& anchor, UIPULLDN* pulldown, _MENUBAR* bar);

    unsigned short vExecModal() override;
    void vDraw() override;
    void vShutDown() override;
    UIMENUITEM* vLookupHotKey(unsigned short key) override;
    ~_PULLDNVU() override;
    // The rectangle of an entry (exclusive corner b); empty when the entry
    // is not in this pull-down.
    virtual RECT mItemRect(UIMENUITEM* item);

    void mSeekItem(int forward);
    // The first entry, not disabled, whose highlighted letter upper-cases
    // to what the typed character c does; null for none and for c not a
    // printable character.
    UIMENUITEM_LLE* findEntry(char c);

    UIPULLDN* m_pPulldown;       // shown, not owned
    UIMENUITEM_LLE* m_pCurrent;  // current entry, or null
    _MENUBAR* m_pBar;            // the bar that opened it, or null
    unsigned char* m_pSaved;     // screen area under the view (sStashBuf)
};

#endif
