// Restoring the terminal from anywhere, signal handlers included: the saved
// modes and the leave string live in static storage, and the restore uses
// only write() and tcsetattr(), both async-signal-safe.
#include "platform/tty_restore.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

volatile sig_atomic_t g_armed = 0;
int g_fd = -1;
struct termios g_saved;
char g_leave[256];
size_t g_leaveLen = 0;

void writeAll(int fd, const char* s, size_t n) {
    while (n > 0) {
        const ssize_t k = ::write(fd, s, n);
        if (k < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return;
        }
        s += k;
        n -= static_cast<size_t>(k);
    }
}

}  // namespace

void Plat_TtyArm(int fd, const char* leave) {
    g_armed = 0;
    g_fd = fd;
    if (tcgetattr(fd, &g_saved) != 0) return;
    g_leaveLen = 0;
    if (leave) {
        g_leaveLen = std::strlen(leave);
        if (g_leaveLen >= sizeof g_leave) g_leaveLen = sizeof g_leave - 1;
        std::memcpy(g_leave, leave, g_leaveLen);
    }
    g_leave[g_leaveLen] = 0;
    g_armed = 1;
}

void Plat_TtyRestoreNow(int keep) {
    if (!g_armed) return;
    if (!keep) g_armed = 0;
    const int saved = errno;
    writeAll(g_fd, g_leave, g_leaveLen);
    while (tcsetattr(g_fd, TCSADRAIN, &g_saved) != 0 && errno == EINTR) {
    }
    errno = saved;
}

void Plat_TtyDisarm() { g_armed = 0; }

int Plat_TtyArmed() { return g_armed ? 1 : 0; }
