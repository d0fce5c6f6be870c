// The controlling terminal: /dev/tty, its terminfo description, raw mode
// with restore on every way out, output and the input wait.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/console_out.h"
#include "platform/signals.h"
#include "platform/host_files.h"
#include "platform/host_wake.h"
#include "platform/tty_restore.h"

// terminfo; its header defines many short macros, so it comes last.
#include <term.h>

namespace {

// Owns the one lasting descriptor on /dev/tty and moves the terminal between its normal state and
// raw full-screen mode. Plat_TermOpen comes first and fills g_info; Plat_TermEnter then arms the
// restore, sets raw mode, installs the signal handlers and writes the enter sequence, and
// Plat_TermLeave undoes this. In between, Plat_TermWait reports input, screen events and wake-ups.
// Resize and redraw events pass from the signal side into g_resized and g_redraw, where they stay
// until the Take calls clear them.
int g_fd = -1;
PLAT_TERMINFO g_info;
int g_entered = 0;
int g_held = 0;
int g_atexit = 0;
struct termios g_raw;
char g_enter[256];
size_t g_enterLen = 0;
volatile sig_atomic_t g_redraw = 0;
int g_resized = 0;

int envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// With LC_ALL unset, LC_CTYPE=C and LANG=en_US.UTF-8 the answer is 0, since LC_CTYPE decides; an
// empty value counts as unset.
int localeIsUtf8() {
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* n : names) {
        const char* v = std::getenv(n);
        if (!v || !*v) continue;
        // The first variable that is set decides, as for setlocale().
        for (const char* p = v; *p; ++p)
            if (strncasecmp(p, "utf-8", 5) == 0 || strncasecmp(p, "utf8", 4) == 0) return 1;
        return 0;
    }
    return 0;
}

// terminfo answers -1 for a name that is no string capability and null for an absent one; both
// take the fallback. At most n - 1 characters are kept.
void copyCap(char* dst, size_t n, const char* cap, const char* fallback) {
    const char* s = fallback;
    if (cap && cap != reinterpret_cast<const char*>(-1)) s = cap;
    std::strncpy(dst, s ? s : "", n - 1);
    dst[n - 1] = 0;
}

void describe() {
    std::memset(&g_info, 0, sizeof g_info);
    g_info.utf8 = localeIsUtf8();
    const char* term = std::getenv("TERM");
    int err = 0;
    // The err argument keeps setupterm from printing a message and ending the program when the
    // terminal is unknown.
    const int known = term && *term && std::strcmp(term, "dumb") != 0 && setupterm(nullptr, g_fd, &err) == 0;
    g_info.dumb = !known;
    if (!known) {
        // Still an ANSI terminal as far as positioning goes, but no colour,
        // no mouse and no alternate screen are assumed.
        return;
    }
    int colours = tigetnum(const_cast<char*>("colors"));
    if (colours < 0) colours = 0;
    const char* ct = std::getenv("COLORTERM");
    int rgb = tigetflag(const_cast<char*>("RGB")) > 0 || tigetflag(const_cast<char*>("Tc")) > 0;
    if (ct && (std::strcmp(ct, "truecolor") == 0 || std::strcmp(ct, "24bit") == 0)) rgb = 1;
    if (colours >= 0x1000000) rgb = 1;
    if (colours > 0 && rgb) g_info.direct = 1;
    // Comes last so that it overrides the colour findings above; NO_COLOR set to an empty string
    // has no effect.
    if (envSet("NO_COLOR")) {
        colours = 0;
        g_info.direct = 0;
    }
    g_info.colours = colours;
    const char* kmous = tigetstr(const_cast<char*>("kmous"));
    g_info.mouse = kmous && kmous != reinterpret_cast<const char*>(-1) && *kmous;
    copyCap(g_info.enterCa, sizeof g_info.enterCa, tigetstr(const_cast<char*>("smcup")), "");
    copyCap(g_info.leaveCa, sizeof g_info.leaveCa, tigetstr(const_cast<char*>("rmcup")), "");
}

// After a partial write, say 60 of 100 bytes, the loop goes on with the other 40. A full terminal
// is given up to 100 ms before each new try. It also runs inside the continue handler, so it keeps
// to write and poll.
void writeRaw(const char* s, size_t n) {
    while (n > 0) {
        const ssize_t k = ::write(g_fd, s, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                struct pollfd p = {g_fd, POLLOUT, 0};
                poll(&p, 1, 100);
                continue;
            }
            return;
        }
        s += k;
        n -= static_cast<size_t>(k);
    }
}

// Run from the continue handler: raw mode and full-screen mode again.
void reenter() {
    if (!g_entered) return;
    while (tcsetattr(g_fd, TCSADRAIN, &g_raw) != 0 && errno == EINTR) {
    }
    writeRaw(g_enter, g_enterLen);
    g_redraw = 1;
}

void leaveAtExit() { Plat_TermLeave(); }

}  // namespace

int Plat_TermOpen() {
    if (g_fd >= 0) return 0;
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    g_fd = fd;
    describe();
    return 0;
}

int Plat_TermIsOpen() { return g_fd >= 0; }

int Plat_TermWriteOnce(const char* s, size_t n) {
    const int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int r = Plat_FdWriteAll(fd, s, n);
    ::close(fd);
    return r;
}

const PLAT_TERMINFO* Plat_TermInfo() { return &g_info; }

int Plat_TermSize(int* cols, int* rows) {
    if (g_fd < 0) return -1;
    struct winsize ws;
    if (ioctl(g_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        *cols = ws.ws_col;
        *rows = ws.ws_row;
        return 0;
    }
    return -1;
}

int Plat_TermIsStdout() {
    if (g_fd < 0 || !isatty(STDOUT_FILENO)) return 0;
    // /dev/tty is a device of its own, so the two cannot be compared by
    // device number; a terminal is the controlling one exactly when it
    // reports the session of this process.
    const pid_t sid = tcgetsid(STDOUT_FILENO);
    return sid != static_cast<pid_t>(-1) && sid == getsid(0);
}

int Plat_TermEnter(const char* enter, const char* leave) {
    if (g_fd < 0) return -1;
    if (g_entered) return 0;
    struct termios t;
    if (tcgetattr(g_fd, &t) != 0) return -1;
    // Armed before the modes change, so that a way back exists from the first change on; a failed
    // tcsetattr disarms it again.
    Plat_TtyArm(g_fd, leave);
    g_raw = t;
    g_raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    g_raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // Without ISIG, Ctrl-C and Ctrl-Z arrive as the bytes 3 and 26; without ICANON, keys arrive
    // without waiting for Enter.
    g_raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    g_raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    g_raw.c_cflag |= CS8;
    // Reads never block: the wait is done by poll().
    g_raw.c_cc[VMIN] = 0;
    g_raw.c_cc[VTIME] = 0;
    if (tcsetattr(g_fd, TCSADRAIN, &g_raw) != 0) {
        Plat_TtyDisarm();
        return -1;
    }
    g_enterLen = 0;
    if (enter) {
        g_enterLen = std::strlen(enter);
        if (g_enterLen >= sizeof g_enter) g_enterLen = sizeof g_enter - 1;
        std::memcpy(g_enter, enter, g_enterLen);
    }
    // Set after g_raw and g_enter are filled and before the handlers go in, as reenter uses both
    // and returns early while this is 0.
    g_entered = 1;
    if (!g_atexit) {
        std::atexit(leaveAtExit);
        g_atexit = 1;
    }
    Plat_SignalsInstall(reenter);
    if (Plat_TermIsStdout()) {
        Plat_ConsoleHold(1);
        g_held = 1;
    }
    writeRaw(g_enter, g_enterLen);
    return 0;
}

void Plat_TermLeave() {
    if (!g_entered) return;
    // Cleared first, so that a continue signal during the restore does not bring full-screen mode
    // back. Held output is released last, when it lands on the normal screen.
    g_entered = 0;
    Plat_TtyRestoreNow(0);
    Plat_SignalsRemove();
    if (g_held) {
        g_held = 0;
        Plat_ConsoleHold(0);
    }
}

int Plat_TermEntered() { return g_entered; }

int Plat_TermWrite(const char* s, size_t n) {
    if (g_fd < 0) return -1;
    writeRaw(s, n);
    return 0;
}

int Plat_TermWait(int timeoutMs) {
    if (g_fd < 0) return 0;
    struct pollfd p[3];
    p[0].fd = g_fd;
    p[0].events = POLLIN;
    p[0].revents = 0;
    // A descriptor of -1 is passed over by poll: the slots keep their places.
    p[1].fd = Plat_SignalsFd();
    p[1].events = POLLIN;
    p[1].revents = 0;
    p[2].fd = Plat_WakeFd();
    p[2].events = POLLIN;
    p[2].revents = 0;
    const int n = 3;
    int result = 0;
    // A signal after this drain writes a new byte to the pipe, so the poll below does not sleep
    // through it.
    const int ev = Plat_SignalsTake();
    if (ev & PLAT_TERM_RESIZED) g_resized = 1;
    if (ev & PLAT_TERM_REDRAW) g_redraw = 1;
    if (g_resized) result |= PLAT_TERM_RESIZED;
    if (g_redraw) result |= PLAT_TERM_REDRAW;
    // A pending event is reported without polling, and again on each call until
    // Plat_TermTakeResize or Plat_TermTakeRedraw clears it; input is left for a later call.
    if (result) return result;
    const int k = poll(p, static_cast<nfds_t>(n), timeoutMs);
    if (k > 0) {
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) result |= PLAT_TERM_INPUT;
        // A hang-up gives both bits, 1 + 8 = 9, while an invalid descriptor alone gives 8.
        if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) result |= PLAT_TERM_GONE;
        if (p[2].revents & POLLIN) result |= PLAT_TERM_WOKEN;
        if (p[1].revents & POLLIN) {
            const int e2 = Plat_SignalsTake();
            if (e2 & PLAT_TERM_RESIZED) g_resized = 1;
            if (e2 & PLAT_TERM_REDRAW) g_redraw = 1;
        }
    }
    if (g_resized) result |= PLAT_TERM_RESIZED;
    if (g_redraw) result |= PLAT_TERM_REDRAW;
    return result;
}

long Plat_TermRead(char* buf, size_t n) {
    if (g_fd < 0) return 0;
    for (;;) {
        const ssize_t k = ::read(g_fd, buf, n);
        if (k < 0 && errno == EINTR) continue;
        // An idle terminal and a read error both give 0, so a hang-up is learned from
        // Plat_TermWait.
        return k > 0 ? static_cast<long>(k) : 0;
    }
}

// Plat_SignalsTake empties both kinds of event, so a redraw noted along with the resize is stored
// for Plat_TermTakeRedraw. Three resizes before this call still give a single 1.
int Plat_TermTakeResize() {
    const int ev = Plat_SignalsTake();
    if (ev & PLAT_TERM_RESIZED) g_resized = 1;
    if (ev & PLAT_TERM_REDRAW) g_redraw = 1;
    const int r = g_resized;
    g_resized = 0;
    return r;
}

int Plat_TermTakeRedraw() {
    const int r = g_redraw;
    g_redraw = 0;
    return r;
}
