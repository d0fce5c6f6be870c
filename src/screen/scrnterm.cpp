// The real terminal behind the screen buffer: records the controlling
// terminal, enters and leaves full-screen mode, and presents the buffer
// through TERMOUT in one write per presentation.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/host_files.h"
#include "platform/terminal.h"
#include "screen/scrnhost.h"
#include "screen/termout.h"

namespace {

int g_recorded = 0;
int g_mouseOn = 0;
SCRNHOST_CAPS g_caps = {0, 0, 0};
// The presenter is made when the terminal is first taken (never during
// static initialisation, when the terminal is only recorded) and kept to
// the end, so that no static destructor can take it away from a
// presentation made during program end.
TERMOUT_CONF g_conf;
TERMOUT* g_out = nullptr;
std::string* g_bytes = nullptr;

TERMOUT* out() {
    if (!g_out) {
        g_out = new (std::nothrow) TERMOUT;
        g_bytes = new (std::nothrow) std::string;
        if (!g_out || !g_bytes) {
            delete g_out;
            delete g_bytes;
            g_out = nullptr;
            g_bytes = nullptr;
            return nullptr;
        }
        g_out->configure(g_conf);
    }
    return g_out;
}

int termIs(const char* prefix) {
    const char* term = Plat_Env("TERM");
    return term && std::strncmp(term, prefix, std::strlen(prefix)) == 0;
}

int isLinuxConsole() { return termIs("linux"); }

// 24-bit colour: announced, or a 256-colour terminal of the kinds that take
// the 24-bit form (GNU screen and the Linux console do not).
int takesRgb(const PLAT_TERMINFO* ti) {
    if (ti->direct) return 1;
    return ti->colours >= 256 && !termIs("screen") && !isLinuxConsole();
}

}  // namespace

int ScrnHost_Open(int* w, int* h, SCRNHOST_CAPS* caps) {
    if (Plat_TermOpen() != 0) return -1;
    const PLAT_TERMINFO* ti = Plat_TermInfo();
    g_caps.colours = ti->colours >= 0x1000000 || (ti->colours > 0 && ti->direct) ? 0x1000000 : ti->colours;
    if (g_caps.colours > 0 && g_caps.colours < 8) g_caps.colours = 0;
    g_caps.utf8 = ti->utf8;
    g_caps.mouse = ti->mouse;
    *caps = g_caps;
    if (Plat_TermSize(w, h) != 0) {
        *w = 80;
        *h = 25;
    }
    g_conf.colours = g_caps.colours;
    g_conf.direct = g_caps.colours > 0 && takesRgb(ti);
    g_conf.utf8 = ti->utf8;
    g_conf.cursorShapes = !ti->dumb && !isLinuxConsole();
    if (g_out) g_out->configure(g_conf);
    g_recorded = 1;
    return 0;
}

int ScrnHost_Recorded() { return g_recorded; }

const SCRNHOST_CAPS* ScrnHost_Caps() { return &g_caps; }

int ScrnHost_Enter(int mouse) {
    if (!g_recorded) return -1;
    const PLAT_TERMINFO* ti = Plat_TermInfo();
    std::string enter, leave;
    if (!ti->dumb) enter += *ti->enterCa ? ti->enterCa : "\x1b[?1049h";
    enter += "\x1b[?25l";
    g_mouseOn = mouse && g_caps.mouse;
    // Press and release reports and moves while a button is held (button-
    // event tracking, for dragging), with the wheel, in SGR form so that
    // every column works.
    if (g_mouseOn) enter += "\x1b[?1002h\x1b[?1006h";
    if (g_mouseOn) leave += "\x1b[?1006l\x1b[?1002l";
    // Bracketed paste: pasted text comes marked, so that it is typed as
    // text and never taken for keys.
    if (!ti->dumb) {
        enter += "\x1b[?2004h";
        leave += "\x1b[?2004l";
    }
    leave += "\x1b(B\x1b[0m";
    // The full-screen picture is cleared before the terminal's own screen
    // comes back: some terminals (tmux after a resize) carry lines of it
    // over into that screen, and one without an alternate screen (the Linux
    // console, a dumb terminal) would keep it.
    leave += "\x1b[H\x1b[2J";
    if (!ti->dumb && !isLinuxConsole()) leave += "\x1b[0 q";
    leave += "\x1b[?25h";
    if (!ti->dumb) leave += *ti->enterCa ? ti->leaveCa : "\x1b[?1049l";
    if (Plat_TermEnter(enter.c_str(), leave.c_str()) != 0) return -1;
    if (out()) g_out->invalidate();
    return 0;
}

void ScrnHost_Leave() { Plat_TermLeave(); }

int ScrnHost_Entered() { return Plat_TermEntered(); }

int ScrnHost_QuerySize(int* w, int* h) { return Plat_TermSize(w, h); }

void ScrnHost_Present(const SCELL* cells, int w, int h, int mono, int cursorX, int cursorY,
                      unsigned short cursorShape) {
    if (!Plat_TermEntered() || !out()) return;
    if (Plat_TermTakeRedraw()) g_out->invalidate();
    g_bytes->clear();
    g_out->present(cells, w, h, mono, cursorX, cursorY, cursorShape, *g_bytes);
    if (!g_bytes->empty()) Plat_TermWrite(g_bytes->data(), g_bytes->size());
}

void ScrnHost_Invalidate() {
    if (g_out) g_out->invalidate();
}

// The terminal's wait answers the same bits.
static_assert(int(SCRNHOST_WAIT_INPUT) == int(PLAT_TERM_INPUT) &&
              int(SCRNHOST_WAIT_RESIZED) == int(PLAT_TERM_RESIZED) &&
              int(SCRNHOST_WAIT_REDRAW) == int(PLAT_TERM_REDRAW) &&
              int(SCRNHOST_WAIT_GONE) == int(PLAT_TERM_GONE) &&
              int(SCRNHOST_WAIT_WOKEN) == int(PLAT_TERM_WOKEN));
int ScrnHost_Wait(int timeoutMs) { return Plat_TermWait(timeoutMs); }

long ScrnHost_Read(char* buf, size_t n) { return Plat_TermRead(buf, n); }

int ScrnHost_TakeResize() { return Plat_TermTakeResize(); }
