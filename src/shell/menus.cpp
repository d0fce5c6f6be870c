// Menu records and their chaining, the Alt-letter tables, the menu bar and
// the pull-down view (drawing, geometry and their modal loops).
#include "shell/menus.h"
#include "shell/chain.h"

#include <cstring>
#include <memory>
#include <new>

#include "base/assert.h"
#include "base/bytes.h"
#include "base/memory.h"
#include "screen/uiscrn.h"
#include "shell/uiapp.h"
#include "screen/keys.h"

namespace {

// Characters of the Alt-letter keys, indexed by scan code - 0x10, and of
// the Alt-digit keys (scan codes 0x78 to 0x83), each ended by a zero byte.
const char kAltLetters[36] = {'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', 0,   0,
                              0,   0,   'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', 0,
                              0,   0,   0,   0,   'Z', 'X', 'C', 'V', 'B', 'N', 'M', 0};
// Holds twelve characters for scan codes 0x78 to 0x83 and a closing zero byte. getAltChar's range
// check stops before that zero.
const char kAltDigits[13] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '=', 0};

// The hot letter of a text: the character after its first '~', or 0.
char hotLetter(const char* text) {
    if (!text) return 0;
    // For "~W~indows" this gives 'W'. A '~' that ends the text gives 0, the same answer as a text
    // with no hot letter, so callers test for 0 before they compare.
    const char* p = std::strchr(text, '~');
    return p ? p[1] : 0;
}

void postKey(unsigned short code) {
    UIEVENT e;
    e.m_What = UIEV_KEY;
    e.m_Code = code;
    e.m_pInfo = nullptr;
    UIAPP::sPutEvent(e);
}

// Corner b is exclusive, so neighbouring rectangles share no cell: with titles at x 1 to 7 and 7
// to 15, a press at x = 7 belongs to the second one only.
int inRect(POINT p, const RECT& r) { return p.x >= r.a.x && p.x < r.b.x && p.y >= r.a.y && p.y < r.b.y; }

UIMENU_CHECKFN g_pfChecked = nullptr;

}  // namespace

// Hands back the previous query so that a caller can install its own for a while and then put the
// old one back.
UIMENU_CHECKFN Menu_SetCheckQuery(UIMENU_CHECKFN fn) {
    UIMENU_CHECKFN old = g_pfChecked;
    g_pfChecked = fn;
    return old;
}

int Menu_QryChecked(const UIMENUITEM& e) {
    // The flag is tested first, so the program's query is asked only about entries that can carry
    // a mark. Any non-zero answer becomes 1.
    return (e.m_Flags & UIMENU_CHECKABLE) && g_pfChecked && g_pfChecked(e.m_Command) ? 1 : 0;
}

// ---------------------------------------------------------------- records

UIMENUITEM::UIMENUITEM(const char* text, unsigned short command)
    : m_pszText(text ? newStr(text) : nullptr), m_fDisabled(0), m_Command(command) {}

UIMENUITEM::~UIMENUITEM() { freeStr(m_pszText); }

UIMENUITEM_LLE::UIMENUITEM_LLE(const char* text, unsigned short command)
    : UIMENUITEM(text, command), next(nullptr) {}

UIPULLDN::UIPULLDN(const char* title, unsigned short hotKey)
    : UIMENUITEM(title, hotKey), next(nullptr), m_pFirst(nullptr) {}

// The base UIMENUITEM has no virtual destructor, so a pull-down has to be deleted as a UIPULLDN,
// or its entries do not go with it.
UIPULLDN::~UIPULLDN() {
    Chain_Free(m_pFirst);
    m_pFirst = nullptr;
}

UIMENUITEM* UIPULLDN::vLookupHotKey(unsigned short key) {
    for (UIMENUITEM_LLE* e = m_pFirst; e; e = e->next)
        if (e->m_Command == key) return e;
    return nullptr;
}

UIMENU::UIMENU(UIPULLDN* first) : m_pFirst(first), m_pLastUsed(first) {}

UIMENU::~UIMENU() {
    Chain_Free(m_pFirst);
    m_pFirst = m_pLastUsed = nullptr;
}

// An entry's command is found only under a pull-down whose hot key is 0. The menu made by
// P_MenuWin has Alt-W as its hot key, so looking up kbF5 here does not find its Zoom entry;
// looking up kbAltW finds the pull-down itself unless it is disabled.
UIMENUITEM* UIMENU::vLookupHotKey(unsigned short key) {
    for (UIPULLDN* p = m_pFirst; p; p = p->next) {
        if (!p->m_pszText) continue;
        if (p->m_Command == 0) {
            if (UIMENUITEM* e = p->vLookupHotKey(key)) return e;
        } else if (!p->m_fDisabled && p->m_Command == key) {
            return p;
        }
    }
    return nullptr;
}

UIPULLDN& operator+(UIPULLDN& pulldown, UIMENUITEM_LLE& entry) {
    // Chain_Append starts from an existing link, so an empty pull-down takes the entry as its head
    // instead.
    if (!pulldown.m_pFirst)
        pulldown.m_pFirst = &entry;
    else
        Chain_Append(*pulldown.m_pFirst, entry);
    return pulldown;
}

UIPULLDN& operator+(UIPULLDN& first, UIPULLDN& other) { return Chain_Append(first, other); }

UIMENU& operator+(UIMENU& menu, UIPULLDN& pulldown) {
    if (!menu.m_pFirst) {
        menu.m_pFirst = &pulldown;
        // A menu built empty has no last-used title yet. The first pull-down added becomes it, so
        // that F10 has something to open.
        if (!menu.m_pLastUsed) menu.m_pLastUsed = &pulldown;
    } else {
        *menu.m_pFirst + pulldown;
    }
    return menu;
}

UIMENUITEM_LLE& operator+(UIMENUITEM_LLE& first, UIMENUITEM_LLE& other) { return Chain_Append(first, other); }

// The scan code minus the table's first code is the index: 0x1E00 has scan code 0x1E, index 14,
// and gives 'A'. Codes between the two tables, and gaps inside the letter table, give 0.
char getAltChar(unsigned short key) {
    // A non-zero low byte means the key carries a character of its own, so it is no Alt key.
    if (key & 0x00FF) return 0;
    const unsigned s = key >> 8;
    if (key == kbAltSpace) return static_cast<char>(0xF0);
    if (s >= 0x10 && s <= 0x32) return kAltLetters[s - 0x10];
    if (s >= 0x78 && s <= 0x83) return kAltDigits[s - 0x78];
    return 0;
}

unsigned short getAltCode(char c) {
    // Without this test, 0 would match the first gap in kAltLetters (index 10) and come back as
    // key 0x1A00.
    if (c == 0) return 0;
    c = P_UpperAscii(c);
    if (static_cast<unsigned char>(c) == 0xF0) return kbAltSpace;
    // The index plus the table's first scan code goes into the high byte: 'a' becomes 'A', index
    // 14, and yields 0x1E00. In the digit table '1' yields 0x7800.
    for (int i = 0; i < 36; ++i)
        if (kAltLetters[i] == c) return static_cast<unsigned short>((i + 0x10) << 8);
    for (int i = 0; i < 13; ++i)
        if (kAltDigits[i] == c) return static_cast<unsigned short>((i + 0x78) << 8);
    return 0;
}

UIPULLDN* Menu_MakePulldown(const char* title, unsigned short hotKey, const UIMENUDEF* defs, int count) {
    // Owned here until complete: a failure anywhere is a plain return, and
    // the pull-down takes the entries already linked with it.
    std::unique_ptr<UIPULLDN> p(new (std::nothrow) UIPULLDN(title, hotKey));
    // A null title is allowed, so a null copy counts as a failed allocation only when there was a
    // title to copy. The entries below are tested the same way.
    if (!p || (title && !p->m_pszText)) return nullptr;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<UIMENUITEM_LLE> e(new (std::nothrow) UIMENUITEM_LLE(defs[i].text, defs[i].command));
        if (!e || (defs[i].text && !e->m_pszText)) return nullptr;
        // The constructor takes only text and command, so the flags are set separately, before the
        // entry is linked in.
        e->m_Flags = defs[i].flags;
        *p + *e.release();
    }
    // From here on the caller owns the pull-down and the entries chained to it.
    return p.release();
}

// Each command is the key code named in the entry's label, so choosing Zoom posts kbF5 just as if
// F5 had been pressed. The count passed below has to follow the number of rows in the table.
UIPULLDN* P_MenuWin() {
    static const UIMENUDEF kEntries[] = {
        {"~Z~oom\tF5", kbF5},
        {"~N~ext\tShift-Tab", kbShiftTab},
        {"~C~lose\tAlt-F4", kbAltF4},
    };
    return Menu_MakePulldown("~W~indows", kbAltW, kEntries, 3);
}

// ------------------------------------------------------------------ _MENUVU

_MENUVU::_MENUVU(const RECT& r) : UIVU(r) { state |= UISF_VISIBLE; }

_MENUVU::~_MENUVU() = default;

// The base view has no records to search. The bar and the pull-down view override this, and
// vHandleKeyEvent and the modal loops reach their records through it.
UIMENUITEM* _MENUVU::vLookupHotKey(unsigned short) { return nullptr; }

void _MENUVU::vHandleKeyEvent(UIEVENT& ev) {
    if (UIMENUITEM* item = vLookupHotKey(ev.m_Code)) {
        postKey(item->m_Command);
        clearEvent(ev);
    }
}

void _MENUVU::vHandleMouseEvent(UIEVENT& ev) {
    if (ev.m_What == UIEV_MOUSE) do_a_select(ev);
}

// The empty body replaces the handling inherited from UIVU, so broadcasts have no effect on menu
// views.
void _MENUVU::vHandleBrdcastEvent(UIEVENT&) {}

void _MENUVU::do_a_select(UIEVENT& ev) {
    UIAPP::sPutEvent(ev);
    // The event posted just before is the first thing the modal loop should read: that is how an
    // Alt key or a mouse press selects its title without a second press. A result of 0 means
    // nothing was chosen, and then nothing is posted.
    const unsigned short r = UIAPP::execView(this);
    ev.m_Code = r;
    if (r) {
        ev.m_What = UIEV_KEY;
        ev.m_pInfo = nullptr;
        UIAPP::sPutEvent(ev);
    }
    clearEvent(ev);
}

// ----------------------------------------------------------------- _MENUBAR

namespace {

// The pull-down of the bar's menu whose non-zero hot key is key (titled and
// not disabled). The system menu's Alt-F10 has no letter that findItem
// could match, so this is how its hot key opens it.
UIPULLDN* hotKeyPulldown(UIMENU* menu, unsigned short key) {
    // Hot key 0 marks a pull-down without one, so a key of 0 must not be compared, or it would
    // match those pull-downs.
    if (!menu || key == 0) return nullptr;
    for (UIPULLDN* p = menu->m_pFirst; p; p = p->next)
        if (p->m_pszText && !p->m_fDisabled && p->m_Command == key) return p;
    return nullptr;
}

}  // namespace

// The bar registers itself as the application's menu bar. sInit finds it there, so a bar has to be
// constructed before sInit is called.
_MENUBAR::_MENUBAR(const RECT& r) : _MENUVU(r), m_pMenu(nullptr), m_pCurrent(nullptr) {
    UIAPP::s_pMenuBar = this;
}

_MENUBAR::~_MENUBAR() {
    // Only the registered bar clears the pointer, so destroying an older bar leaves a newer one
    // registered.
    if (UIAPP::s_pMenuBar == this) UIAPP::s_pMenuBar = nullptr;
}

void _MENUBAR::sInit(UIPULLDN& first) {
    _MENUBAR* pMenuBar = UIAPP::s_pMenuBar;
    P_ASSERT(pMenuBar);
    _MENUBAR* bar = pMenuBar;
    // The new record is allocated before the old one is touched: when memory runs out, the bar
    // keeps its old menu and `first` stays with the caller.
    UIMENU* menu = new (std::nothrow) UIMENU(&first);
    if (!menu) return;
    if (bar->m_pMenu) {
        // The old menu record goes; its pull-downs may be part of the new
        // chain, so they are left alone.
        bar->m_pMenu->m_pFirst = nullptr;
        delete bar->m_pMenu;
    }
    bar->m_pMenu = menu;
    bar->m_pCurrent = &first;
}

// The menu is freed here and not in the destructor, so this has to run before the bar is
// destroyed. m_pCurrent points into the freed chain and is therefore cleared with it.
void _MENUBAR::vShutDown() {
    _MENUBAR* pMenuBar = UIAPP::s_pMenuBar;
    P_ASSERT(pMenuBar);
    delete m_pMenu;
    m_pMenu = nullptr;
    m_pCurrent = nullptr;
    UIVU::vShutDown();
}

UIMENUITEM* _MENUBAR::vLookupHotKey(unsigned short key) {
    return m_pMenu ? m_pMenu->vLookupHotKey(key) : nullptr;
}

UIPULLDN* _MENUBAR::findItem(char c) {
    c = P_UpperAscii(c);
    // Callers pass getAltChar's result straight in, so the 0 it gives for keys without an Alt
    // character has to find nothing.
    if (c == 0 || !m_pMenu) return nullptr;
    for (UIPULLDN* p = m_pMenu->m_pFirst; p; p = p->next) {
        if (!p->m_pszText || p->m_fDisabled) continue;
        const char h = hotLetter(p->m_pszText);
        if (h && P_UpperAscii(h) == c) return p;
    }
    return nullptr;
}

// Titles start at column 1 and take their length plus a blank on each side. Lengths 4 and 6 give x
// from 1 to 7 and from 7 to 15. vDraw advances x by the same rule, and the two must stay in step
// or presses would hit the wrong title.
RECT _MENUBAR::mItemRect(UIPULLDN* pulldown) {
    if (!m_pMenu || !pulldown) return RECT();
    int x = 1;
    for (UIPULLDN* p = m_pMenu->m_pFirst; p; p = p->next) {
        if (!p->m_pszText) continue;
        const int n = cstrlen(p->m_pszText);
        if (p == pulldown) return RECT(x, 0, x + n + 2, 1);
        x += n + 2;
    }
    return RECT();
}

// Compares the press, turned into the bar's own coordinates, with each title's rectangle. A press
// on no title leaves m_pCurrent as it was.
void _MENUBAR::mParseMouse(UIEVENT& ev) {
    if (!m_pMenu) return;
    const POINT local = makeLocal(ev.m_Where);
    for (UIPULLDN* p = m_pMenu->m_pFirst; p; p = p->next) {
        if (!p->m_pszText) continue;
        if (inRect(local, mItemRect(p))) {
            m_pCurrent = p;
            return;
        }
    }
}

void _MENUBAR::mSeekItem(int forward) {
    if (!m_pCurrent || !m_pMenu) return;
    UIPULLDN* start = m_pCurrent;
    UIPULLDN* p = start;
    // Steps at least once and goes on past pull-downs without a text. Stopping at the start keeps
    // the loop finite when no other title has a text; the current title then stays.
    do {
        if (forward) {
            p = p->next ? p->next : m_pMenu->m_pFirst;
        } else {
            UIPULLDN* q = m_pMenu->m_pFirst;
            // The chain is linked forward only, so the previous title is found by walking from the
            // head. The head has no predecessor, and going back from it wraps to the last link.
            // The walk relies on m_pCurrent being in this menu's chain.
            if (p == q) {
                q = Chain_Last(q);
            } else {
                while (q->next != p) q = q->next;
            }
            p = q;
        }
    } while (!p->m_pszText && p != start);
    m_pCurrent = p;
}

unsigned short _MENUBAR::mSpawnPulldown() {
    if (!m_pCurrent) return 0;
    RECT r = mItemRect(m_pCurrent);
    const POINT g = makeGlobal(POINT(0, 0));
    r.a.x = static_cast<short>(r.a.x + g.x);
    r.b.x = static_cast<short>(r.b.x + g.x);
    r.a.y = static_cast<short>(g.y + size.y);
    // The anchor is as wide as the title and has no height. It lies just below the bar, and
    // pulldownRect grows it to fit the entries.
    r.b.y = r.a.y;
    _PULLDNVU* pv = new (std::nothrow) _PULLDNVU(r, m_pCurrent, this);
    if (!pv) return 0;
    const unsigned short cmd = UIAPP::execView(pv);
    UIVU::sDestroy(pv);
    return cmd;
}

void _MENUBAR::vDraw() {
    UISCRN::sSetForView(this);
    const int w = size.x;
    UISCRN::sWriteChar(0, 0, ' ', UICLR_MENU, static_cast<short>(w));
    if (!m_pMenu) return;
    int x = 1;
    for (UIPULLDN* p = m_pMenu->m_pFirst; p; p = p->next) {
        UISCRN::sWriteChar(static_cast<short>(x + 1), 0, ' ', UICLR_MENU, static_cast<short>(w - (x + 1)));
        if (!p->m_pszText) continue;
        const int n = cstrlen(p->m_pszText);
        // The title's last character falls in column x + n, so a title is drawn only when that
        // column exists: with w = 80 and n = 8, x = 71 is drawn and x = 72 is not. x advances in
        // either case, as in mItemRect.
        if (x + n < w) {
            unsigned char c = UICLR_MENU;
            if (p->m_fDisabled)
                c = (p == m_pCurrent) ? UICLR_MENU_SELECTED_DISABLED : UICLR_MENU_DISABLED;
            else if (p == m_pCurrent)
                c = UICLR_MENU_SELECTED;
            UISCRN::sWriteChar(static_cast<short>(x), 0, ' ', c, 1);
            UISCRN::sWriteCStr(static_cast<short>(x + 1), 0, p->m_pszText, c);
            UISCRN::sWriteChar(static_cast<short>(x + n + 1), 0, ' ', c, 1);
        }
        x += n + 2;
    }
}

void _MENUBAR::vHandleKeyEvent(UIEVENT& ev) {
    if (!m_pMenu) return;
    const unsigned short k = ev.m_Code;
    // These keys open a pull-down: do_a_select posts the key again and vExecModal reads it to pick
    // the title. Any other key goes to the base class, which looks for a matching command.
    if (k == kbF10 || findItem(getAltChar(k)) || hotKeyPulldown(m_pMenu, k)) {
        do_a_select(ev);
        clearEvent(ev);
    } else {
        _MENUVU::vHandleKeyEvent(ev);
    }
}

unsigned short _MENUBAR::vExecModal() {
    _MENUBAR* pMenuBar = UIAPP::s_pMenuBar;
    P_ASSERT(pMenuBar);
    if (!m_pMenu) return 0;
    enum { NONE, OPEN, FINISH };
    // Starts from the title used last, so F10 reopens the menu where the user left it, unless the
    // first event read names another title.
    m_pCurrent = m_pMenu->m_pLastUsed;
    // The bar was last drawn with no title current: the one current now
    // counts as changed, so it is highlighted also when it is the title
    // last used.
    UIPULLDN* drawn = nullptr;
    unsigned short result = 0;
    UIEVENT ev;
    for (;;) {
        UIAPP::sGetEvent(ev);
        int action = NONE;
        if (ev.m_What == UIEV_MOUSE) {
            if (mouseInView(ev.m_Where)) {
                mParseMouse(ev);
                if (m_pCurrent && m_pCurrent->m_pszText) action = OPEN;
            } else {
                action = FINISH;
            }
            // A press is used up here, also the one outside the bar that closes the menu.
            clearEvent(ev);
        } else if (ev.m_What == UIEV_KEY) {
            switch (ev.m_Code) {
                case kbEsc:
                    action = FINISH;
                    break;
                case kbEnter:
                case kbDown:
                    action = OPEN;
                    break;
                case kbLeft:
                    mSeekItem(0);
                    break;
                case kbRight:
                    mSeekItem(1);
                    break;
                default: {
                    // The Alt key posted by do_a_select selects its title here. Keys whose title
                    // has no matching letter get a second chance through the pull-down's hot key.
                    UIPULLDN* p = findItem(getAltChar(ev.m_Code));
                    if (!p) p = hotKeyPulldown(m_pMenu, ev.m_Code);
                    if (p) {
                        m_pCurrent = p;
                        action = OPEN;
                    }
                    break;
                }
            }
        }
        if (m_pCurrent != drawn) {
            drawView();
            drawn = m_pCurrent;
        }
        if (action == FINISH) break;
        // The pull-down opens even without an explicit OPEN, as long as the current title has a
        // text. That is how F10 opens the last-used title, and how Left or Right, put back by an
        // open pull-down, moves on to the neighbour and opens it at once.
        if (action == OPEN || (m_pCurrent && m_pCurrent->m_pszText)) {
            const unsigned short r = mSpawnPulldown();
            if (r) {
                // Otherwise the key that opened the pull-down would be put back after the loop,
                // and an F10 would open the menu again.
                clearEvent(ev);
                result = r;
                break;
            }
        }
    }
    if (ev.m_What == UIEV_KEY) UIAPP::sPutEvent(ev);
    m_pMenu->m_pLastUsed = m_pCurrent;
    m_pCurrent = nullptr;
    drawView();
    return result;
}

// ---------------------------------------------------------------- _PULLDNVU

namespace {

// The rectangle of a pull-down opened at `anchor`: wide enough for its
// longest entry (at least 10) and two frame rows taller than its entries.
RECT pulldownRect(const RECT& anchor, const UIPULLDN* pd) {
    // The starting values are the minimum width and the two frame rows. Given an anchor at (1, 1)
    // and three entries, the longest measuring 12 and not checkable, the result is 12 + 4 = 16
    // wide and 2 + 3 = 5 high, from (1, 1) to (17, 6).
    int w = 10;
    int h = 2;
    if (pd) {
        for (const UIMENUITEM_LLE* e = pd->m_pFirst; e; e = e->next) {
            ++h;
            if (e->m_pszText) {
                // A check mark entry keeps two cells for a blank and its mark.
                const int n = cstrlen(e->m_pszText) + 4 + ((e->m_Flags & UIMENU_CHECKABLE) ? 2 : 0);
                if (n > w) w = n;
            }
        }
    }
    RECT r = anchor;
    if (anchor.a.x + w > r.b.x) r.b.x = static_cast<short>(anchor.a.x + w);
    if (anchor.a.y + h > r.b.y) r.b.y = static_cast<short>(anchor.a.y + h);
    return r;
}

}  // namespace

_PULLDNVU::_PULLDNVU(const RECT& anchor, UIPULLDN* pulldown, _MENUBAR* bar)
    : _MENUVU(pulldownRect(anchor, pulldown)),
      m_pPulldown(pulldown),
      m_pCurrent(nullptr),
      m_pBar(bar),
      m_pSaved(nullptr) {
    UIPULLDN* _pMenu = pulldown;
    P_ASSERT(_pMenu);
    const POINT o = makeGlobal(POINT(0, 0));
    // The screen has to be saved before the view is first drawn. The corner passed is the last
    // cell inside the view, hence the - 1: origin (1, 1) and size 16 x 5 give (1, 1, 16, 5).
    m_pSaved = UISCRN::sStashBuf(RECT(o.x, o.y, o.x + size.x - 1, o.y + size.y - 1));
    m_pCurrent = pulldown ? pulldown->m_pFirst : nullptr;
}

_PULLDNVU::~_PULLDNVU() = default;

void _PULLDNVU::vShutDown() {
    UISCRN::sRestoreBuf(m_pSaved);
    // The buffer has been handed back, so the pointer is dropped and cannot be restored from
    // twice.
    m_pSaved = nullptr;
    _MENUVU::vShutDown();
}

UIMENUITEM* _PULLDNVU::vLookupHotKey(unsigned short key) {
    if (!m_pPulldown || !m_pPulldown->m_pFirst) return nullptr;
    return m_pPulldown->vLookupHotKey(key);
}

// Separators count as rows too, which keeps k in step with the rows vDraw writes. In a view 16
// wide the third entry (k = 2) has the rectangle (2, 3, 14, 4).
RECT _PULLDNVU::mItemRect(UIMENUITEM* item) {
    int k = 0;
    for (UIMENUITEM_LLE* e = m_pPulldown ? m_pPulldown->m_pFirst : nullptr; e; e = e->next, ++k)
        if (e == item) return RECT(2, k + 1, size.x - 2, k + 2);
    return RECT();
}

// Works like the bar's mSeekItem, on entries: it wraps at both ends and passes over separators,
// but stops on disabled entries.
void _PULLDNVU::mSeekItem(int forward) {
    if (!m_pCurrent || !m_pPulldown) return;
    UIMENUITEM_LLE* start = m_pCurrent;
    UIMENUITEM_LLE* e = start;
    do {
        if (forward) {
            e = e->next ? e->next : m_pPulldown->m_pFirst;
        } else {
            UIMENUITEM_LLE* q = m_pPulldown->m_pFirst;
            if (e == q) {
                q = Chain_Last(q);
            } else {
                while (q->next != e) q = q->next;
            }
            e = q;
        }
    } while (!e->m_pszText && e != start);
    m_pCurrent = e;
}

UIMENUITEM_LLE* _PULLDNVU::findEntry(char c) {
    // Only a typed character counts: Alt-letters (character 0) and the
    // control keys keep their own meaning.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F || !m_pPulldown) return nullptr;
    c = P_UpperAscii(c);
    for (UIMENUITEM_LLE* e = m_pPulldown->m_pFirst; e; e = e->next) {
        // Disabled entries are passed over here, so a later entry with the same letter can still
        // match, whereas vLookupHotKey also finds disabled ones.
        if (!e->m_pszText || e->m_fDisabled) continue;
        const char h = hotLetter(e->m_pszText);
        if (h && P_UpperAscii(h) == c) return e;
    }
    return nullptr;
}

void _PULLDNVU::vDraw() {
    UISCRN::sSetForView(this);
    UISCRN::sFill(UICLR_MENU);
    UISCRN::sWriteFrame(UICLR_MENU, 0);
    if (!m_pPulldown) return;
    int row = 1;
    for (UIMENUITEM_LLE* e = m_pPulldown->m_pFirst; e; e = e->next, ++row) {
        if (!e->m_pszText) {
            UISCRN::sWriteChar(1, static_cast<short>(row), '-', UICLR_MENU, static_cast<short>(size.x - 2));
            continue;
        }
        unsigned char c = UICLR_MENU;
        if (e->m_fDisabled)
            c = (e == m_pCurrent) ? UICLR_MENU_SELECTED_DISABLED : UICLR_MENU_DISABLED;
        else if (e == m_pCurrent)
            c = UICLR_MENU_SELECTED;
        // Entry texts are short; a longer one is cut to the buffer.
        char buf[50];
        // The text is copied because the TAB is overwritten with a zero below, which splits label
        // and shortcut; the entry's own text must keep its TAB.
        P_CopyText(buf, sizeof buf, e->m_pszText);
        char* tab = std::strchr(buf, '\t');
        if (tab) *tab = 0;
        UISCRN::sWriteCStr(1, static_cast<short>(row), buf, c);
        if (tab) {
            const char* right = tab + 1;
            const int n = cstrlen(right);
            // Right-aligned against the frame: in a view 16 wide, "F5" starts at column 13 and
            // ends at 14, with the frame in column 15.
            UISCRN::sWriteCStr(static_cast<short>(size.x - 1 - n), static_cast<short>(row), right, c);
        }
        // The check mark stands where a shortcut label ends.
        if (Menu_QryChecked(*e))
            UISCRN::sWriteChar(static_cast<short>(size.x - 2), static_cast<short>(row), UIMENU_CHECKMARK, c,
                               1);
    }
}

unsigned short _PULLDNVU::vExecModal() {
    unsigned short cmd = 0;
    UIMENUITEM_LLE* drawn = m_pCurrent;
    UIEVENT ev;
    for (;;) {
        UIAPP::sGetEvent(ev);
        UIMENUITEM_LLE* chosen = nullptr;
        bool finish = false;
        if (ev.m_What == UIEV_MOUSE) {
            int onTitle = 0;
            if (m_pBar && m_pBar->size.y == 1)
                onTitle = inRect(m_pBar->makeLocal(ev.m_Where), m_pBar->mItemRect(m_pPulldown));
            if (onTitle || !mouseInView(ev.m_Where)) {
                // Put back once, after the loop: the bar (or, alone, the
                // view beneath) acts on it.
                finish = true;
            } else {
                const POINT local = makeLocal(ev.m_Where);
                for (UIMENUITEM_LLE* e = m_pPulldown->m_pFirst; e; e = e->next)
                    if (inRect(local, mItemRect(e))) m_pCurrent = e;
                if (m_pCurrent && m_pCurrent->m_pszText) chosen = m_pCurrent;
            }
        } else if (ev.m_What == UIEV_KEY) {
            switch (ev.m_Code) {
                case kbEsc:
                    finish = true;
                    break;
                case kbEnter:
                    chosen = m_pCurrent;
                    break;
                case kbHome:
                    m_pCurrent = m_pPulldown->m_pFirst;
                    break;
                case kbEnd:
                    // Keeps the last entry that has a text, so a separator at the end of the chain
                    // is not selected.
                    for (UIMENUITEM_LLE* e = m_pPulldown->m_pFirst; e; e = e->next)
                        if (e->m_pszText) m_pCurrent = e;
                    break;
                case kbUp:
                    mSeekItem(0);
                    break;
                case kbDown:
                    mSeekItem(1);
                    break;
                case kbLeft:
                case kbRight:
                    // The bar moves to the neighbouring title and opens it.
                    UIAPP::sPutEvent(ev);
                    // The bar's loop reads the key put back, moves to the neighbour and opens that
                    // pull-down; mSpawnPulldown destroys this view first.
                    return 0;
                default:
                    if (UIMENUITEM* item = vLookupHotKey(ev.m_Code)) {
                        // The cast holds because UIPULLDN::vLookupHotKey returns links of its own
                        // entry chain. An override returning any other record would break it.
                        m_pCurrent = static_cast<UIMENUITEM_LLE*>(item);
                        chosen = m_pCurrent;
                    } else if (UIMENUITEM_LLE* e = findEntry(static_cast<char>(ev.m_Code & 0xFF))) {
                        m_pCurrent = e;
                        chosen = e;
                    }
                    break;
            }
        }
        if (m_pCurrent != drawn) {
            drawView();
            drawn = m_pCurrent;
        }
        // Command 0 cannot be told from "nothing chosen" in the return value, so an entry with
        // command 0 leaves the pull-down open.
        if (chosen && chosen->m_Command) {
            cmd = chosen->m_Command;
            // The chosen command stands for this event now, so it must not be put back after the
            // loop as well.
            clearEvent(ev);
            break;
        }
        if (finish) break;
    }
    // The bar reads the event that closed the pull-down next: an Esc ends the bar's loop too, so
    // one key closes both, while a press on another title opens that one.
    if (ev.m_What == UIEV_KEY || ev.m_What == UIEV_MOUSE || (ev.m_What != UIEV_NOTHING && m_pBar))
        UIAPP::sPutEvent(ev);
    m_pCurrent = nullptr;
    drawView();
    return cmd;
}
