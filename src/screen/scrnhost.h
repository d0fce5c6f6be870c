// Internal to the screen layer: the link between the screen buffer
// (uiscrn.cpp), the input service (uiinp.cpp) and the real terminal
// (scrnterm.cpp). Nothing outside src/screen includes this.
#ifndef TAVO_SCREEN_SCRNHOST_H
#define TAVO_SCREEN_SCRNHOST_H

#include <cstddef>

#include "screen/uiscrn.h"

// What the terminal can show, found when the terminal is recorded.
struct SCRNHOST_CAPS {
    int colours;  // 0 none (monochrome), 8, 16, 256 or 0x1000000 (direct)
    int utf8;     // 1: the locale is UTF-8, glyphs go out as Unicode
    int mouse;    // 1: the terminal reports the mouse (xterm protocol)
};

// Records the controlling terminal (no change to it): 0 on success, -1 when
// there is none. Fills the size and the capabilities.
int ScrnHost_Open(int* w, int* h, SCRNHOST_CAPS* caps);
// 1 when a terminal has been recorded.
int ScrnHost_Recorded();
// The capabilities found by ScrnHost_Open.
const SCRNHOST_CAPS* ScrnHost_Caps();
// Full-screen mode on (alternate screen, raw input, mouse reporting when
// asked): 0 on success.
int ScrnHost_Enter(int mouse);
// Back to the terminal's own modes; nothing when not entered.
void ScrnHost_Leave();
// 1 between Enter and Leave.
int ScrnHost_Entered();
// The terminal's present size: 0 on success.
int ScrnHost_QuerySize(int* w, int* h);
// Sends the changed cells of the buffer (w x h) and the cursor.
void ScrnHost_Present(const SCELL* cells, int w, int h, int mono, int cursorX, int cursorY,
                      unsigned short cursorShape);
// The next presentation repaints every cell.
void ScrnHost_Invalidate();
// Waits up to timeoutMs (-1: for ever) for terminal input, a resize or the
// main loop's wake-up.
// Returns a bit set of the SCRNHOST_WAIT_ flags; 0 on time-out.
enum {
    SCRNHOST_WAIT_INPUT = 1,    // input readable
    SCRNHOST_WAIT_RESIZED = 2,  // the size changed
    SCRNHOST_WAIT_REDRAW = 4,   // the screen must be repainted
    SCRNHOST_WAIT_GONE = 8,     // the terminal hung up
    SCRNHOST_WAIT_WOKEN = 16,   // the wake-up was signalled (drained by the input service)
};
int ScrnHost_Wait(int timeoutMs);
// Reads what input is there without blocking; the count, 0 when none.
long ScrnHost_Read(char* buf, size_t n);
// 1 (once) when the terminal reported a new size since the last call.
int ScrnHost_TakeResize();

#endif
