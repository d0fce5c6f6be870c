// The controlling terminal: opening it, its description and size, raw
// full-screen mode with a guaranteed way back, output, and waiting for input
// together with the signals that concern the screen (resize, stop/continue).
//
// Standard output stays the program's own: the terminal is always opened
// as /dev/tty. While the terminal is in full-screen mode and standard output
// is that same terminal, console output is held (platform/console_out.h)
// and written after the terminal has been handed back.
#ifndef TAVO_PLATFORM_TERMINAL_H
#define TAVO_PLATFORM_TERMINAL_H

#include <cstddef>

// What terminfo (for $TERM) and the environment say about the terminal.
struct PLAT_TERMINFO {
    int colours;       // number of colours; 0 when none (or NO_COLOR is set)
    int direct;        // 1: 24-bit colour (COLORTERM truecolor/24bit, or terminfo)
    int mouse;         // 1: xterm mouse reporting can be used
    int utf8;          // 1: the locale's character set is UTF-8
    int dumb;          // 1: TERM is unset, "dumb" or unknown to terminfo
    char enterCa[64];  // start full-screen mode (alternate screen)
    char leaveCa[64];  // end it
};

// Opens /dev/tty (once): 0 on success, -1 when there is no controlling
// terminal. Changes nothing on the terminal.
int Plat_TermOpen();
// 1 when the terminal is open.
int Plat_TermIsOpen();
// The description; valid after a successful Plat_TermOpen.
const PLAT_TERMINFO* Plat_TermInfo();
// Columns and rows now: 0 on success.
int Plat_TermSize(int* cols, int* rows);
// 1 when standard output is the same terminal.
int Plat_TermIsStdout();

// Raw mode on and `enter` written. `leave` is written, and the saved modes
// are put back, by Plat_TermLeave and on every way out: exit, fatal and
// terminating signals (then the signal's default action), and while the
// process is stopped (Ctrl-Z from a shell, SIGTSTP). Returns 0 on success.
int Plat_TermEnter(const char* enter, const char* leave);
void Plat_TermLeave();
int Plat_TermEntered();

// Writes all bytes (retrying interrupted and partial writes): 0 on success.
int Plat_TermWrite(const char* s, size_t n);
// Writes all bytes to the controlling terminal through a descriptor opened
// for this write alone (whether or not Plat_TermOpen has run): 0 on
// success, -1 when there is no controlling terminal or it takes nothing.
int Plat_TermWriteOnce(const char* s, size_t n);

// Waits up to timeoutMs (-1 for ever) for input, a signal of interest or
// the main loop's wake-up (platform/host_wake.h). Returns a bit set:
// PLAT_TERM_INPUT, PLAT_TERM_RESIZED, PLAT_TERM_REDRAW (continued after a
// stop: the screen must be repainted), PLAT_TERM_GONE (the terminal hung
// up), PLAT_TERM_WOKEN (a wake-up is signalled; the wait leaves it to the
// caller to drain); 0 on time-out.
enum {
    PLAT_TERM_INPUT = 1,
    PLAT_TERM_RESIZED = 2,
    PLAT_TERM_REDRAW = 4,
    PLAT_TERM_GONE = 8,
    PLAT_TERM_WOKEN = 16,
};
int Plat_TermWait(int timeoutMs);
// Reads what input is there without blocking: the count, 0 when none.
long Plat_TermRead(char* buf, size_t n);
// Each returns 1 once after its event happened, then 0.
int Plat_TermTakeResize();
int Plat_TermTakeRedraw();

#endif
