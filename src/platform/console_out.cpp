// Console output: writes to standard output at once, or collects them while
// the screen holds the console (its terminal is standard output, and text
// written there would land in the middle of the screen image).
#include "platform/console_out.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

int s_held = 0;
char* s_buf = nullptr;  // malloc'ed: must not recurse into operator new
size_t s_len = 0;
size_t s_cap = 0;
PLAT_CONSOLESINK s_sink = nullptr;

void writeOut(const char* s, size_t n) {
    if (s_sink) {
        s_sink(s, n);
        return;
    }
    while (n > 0) {
        ssize_t w = ::write(1, s, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;  // nowhere left to report to
        }
        s += w;
        n -= static_cast<size_t>(w);
    }
}

void flushHeld() {
    if (s_len) writeOut(s_buf, s_len);
    std::free(s_buf);
    s_buf = nullptr;
    s_len = s_cap = 0;
}

// Writes out what is still held when the program ends. Registered during
// start-up, before the screen can take the terminal, so that it runs after
// the exit handler that gives the terminal back (handlers run in reverse
// order of registration): held lines then land on the restored terminal.
void atExitRelease() {
    s_held = 0;
    flushHeld();
}

const int s_registered = (std::atexit(atExitRelease), 1);

}  // namespace

void Plat_ConsoleWrite(const char* s, size_t n) {
    if (!s || !n) return;
    if (!s_held) {
        writeOut(s, n);
        return;
    }
    if (s_len + n > s_cap) {
        size_t cap = s_cap ? s_cap : 256;
        while (cap < s_len + n) cap *= 2;
        char* p = static_cast<char*>(std::realloc(s_buf, cap));
        if (!p) {
            // Out of memory: better out of place than lost.
            flushHeld();
            writeOut(s, n);
            return;
        }
        s_buf = p;
        s_cap = cap;
    }
    std::memcpy(s_buf + s_len, s, n);
    s_len += n;
}

void Plat_ConsoleHold(int hold) {
    if (hold) {
        (void)s_registered;
        s_held = 1;
        return;
    }
    s_held = 0;
    flushHeld();
}

int Plat_ConsoleIsHeld() { return s_held; }

void Plat_ConsoleWriteHeldNow() {
    // The program is ending: no sink, no free. A write interrupted halfway
    // through an update of the block at worst writes stale bytes (write(2)
    // answers EFAULT rather than faulting on a bad address).
    const char* p = s_buf;
    size_t n = s_len;
    s_held = 0;
    s_len = 0;
    while (p && n > 0) {
        ssize_t w = ::write(1, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
}

PLAT_CONSOLESINK Plat_ConsoleSetSink(PLAT_CONSOLESINK fn) {
    PLAT_CONSOLESINK old = s_sink;
    s_sink = fn;
    return old;
}
