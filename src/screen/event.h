// The event record that flows from the input service through the
// application into the views: kind, 16-bit code, mouse buttons, double-click
// flag, position and the sending or handling view.
#ifndef TAVO_SCREEN_EVENT_H
#define TAVO_SCREEN_EVENT_H

#include "screen/geometry.h"

// Event kinds (m_What): broadcast, mouse press, key and a notch of the
// mouse wheel; 0 means "nothing" or "already handled".
enum : unsigned short {
    UIEV_NOTHING = 0,
    UIEV_BROADCAST = 1,
    UIEV_MOUSE = 2,
    UIEV_KEY = 4,
    UIEV_WHEEL = 8,  // m_Code a UIWHEEL_ direction, m_Where the pointer's cell
    // The main loop's wake-up was signalled (platform/host_wake.h): work
    // done behind the screen has something to hand over. Only the waiting
    // read (UIINP::sGetEvent) gives it, once for any number of signals.
    UIEV_WOKEN = 16,
};

// The directions of a wheel notch (m_Code of UIEV_WHEEL): the content moves
// so that earlier lines (up) or later lines (down) come into view, or the
// left or right columns.
enum : unsigned short {
    UIWHEEL_UP = 1,
    UIWHEEL_DOWN = 2,
    UIWHEEL_LEFT = 3,
    UIWHEEL_RIGHT = 4,
};

// Mouse button bits (m_Buttons, and the buttons the mouse functions take).
enum : unsigned char {
    UIMB_NONE = 0x00,
    UIMB_LEFT = 0x01,
    UIMB_RIGHT = 0x02,
    UIMB_MIDDLE = 0x04,
    UIMB_ALL = UIMB_LEFT | UIMB_RIGHT | UIMB_MIDDLE,
};

struct UIEVENT {
    unsigned short m_What = 0;     // kind, see above (a time stamp in mouse states)
    unsigned short m_Code = 0;     // key word (scan code << 8 | character) or command
    unsigned char m_Buttons = 0;   // mouse: UIMB_ bits
    unsigned short m_fDouble = 0;  // mouse: 1 for a double click
    POINT m_Where;                 // mouse: position in screen cells
    void* m_pInfo = nullptr;       // broadcast: sender; after clearEvent: the handler
    // key: the character typed when it lies beyond ASCII (m_Code is then
    // its code page 437 key word, or kbUnicode), else 0.
    char32_t m_Char = 0;

    // Takes the next waiting key from the keyboard and makes this a key event
    // (kind 4, m_Code the key word); kind 0 when no key is waiting. Never blocks.
    void getKeyEvent();
};

#endif
