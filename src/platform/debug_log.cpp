// The debug log (see debug_log.h), and whether a debugger watches.
#include "platform/debug_log.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {
// -2: not looked at yet; -1: no log; otherwise the open file.
int s_fd = -2;

// Opens the log at the first call and keeps the outcome: an unset or empty path, or a failed open,
// leaves -1, so later calls return without trying again.
int logFd() {
    if (s_fd == -2) {
        const char* path = std::getenv("TAVO_LOG");
        s_fd = (path && *path) ? open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600) : -1;
    }
    return s_fd;
}
}  // namespace

void Plat_Log(const char* fmt, ...) {
    const int fd = logFd();
    if (fd < 0) return;
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    // Text beyond 1023 bytes is cut off here.
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);

    // Sized for the worst case, each byte of text growing to four characters, plus the stamp,
    // process id and newline.
    char line[sizeof text * 4 + 64];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    size_t n = std::strftime(line, 32, "%Y-%m-%dT%H:%M:%SZ", &tm);
    n += static_cast<size_t>(std::snprintf(line + n, 32, " [%d] ", static_cast<int>(getpid())));
    for (const char* p = text; *p && n + 5 < sizeof line; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // The backslash is escaped too (as \x5C), so a logged \x0A can only mean a real newline
        // byte.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            line[n++] = static_cast<char>(c);
        } else {
            n += static_cast<size_t>(std::snprintf(line + n, 5, "\\x%02X", c));
        }
    }
    line[n++] = '\n';
    // One write per line, so lines of several processes never mix.
    ssize_t w = write(fd, line, n);
    (void)w;
}

// Back to -2, so the next Plat_Log reads the environment again.
void Plat_LogReset() {
    if (s_fd >= 0) close(s_fd);
    s_fd = -2;
}

// The first answer is kept: a debugger attached later goes unnoticed.
int Plat_DebuggerAttached() {
    static int attached = -1;
    if (attached < 0) {
        attached = 0;
        if (FILE* f = std::fopen("/proc/self/status", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, f)) {
                if (std::strncmp(line, "TracerPid:", 10) == 0) {
                    attached = std::atoi(line + 10) != 0;
                    break;
                }
            }
            std::fclose(f);
        }
    }
    return attached == 1;
}

// Without a debugger or handler, SIGTRAP ends the process.
void Plat_DebugBreak() { std::raise(SIGTRAP); }
