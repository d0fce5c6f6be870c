// The printer device on the host (see prndev.h).
#include "docs/prndev.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dialogs/uicdlg.h"
#include "platform/debug_log.h"

extern char** environ;

namespace {
// How long one wait for a full device lasts before the print box is asked
// again whether the user has cancelled.
constexpr int kDeviceWaitMs = 50;
}  // namespace

PRNDEV::~PRNDEV() { mClose(); }

int PrnDev_FindOnPath(const char* name, char* out, size_t cap) {
    const char* path = std::getenv("PATH");
    if (!path || !*path) return 0;
    std::string dirs(path);
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // An empty PATH entry means the current directory; a printer
        // spooler is never looked up there.
        if (!dir.empty() && dir[0] == '/') {
            std::string cand = dir + "/" + name;
            struct stat st;
            if (stat(cand.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(cand.c_str(), X_OK) == 0 &&
                cand.size() < cap) {
                std::memcpy(out, cand.c_str(), cand.size() + 1);
                return 1;
            }
        }
        start = end + 1;
    }
    return 0;
}

int PRNDEV::mOpenCommand(const char* path, char* const argv[]) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return 0;
    // The command reads the printout from the pipe; whatever it says goes
    // nowhere, since the terminal belongs to the screen while it runs.
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[0], 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // Nothing else of this program (the terminal, open tables) goes along.
    posix_spawn_file_actions_addclosefrom_np(&fa, 3);
    // Its own process group, so that ending an abandoned print ends the
    // shell and whatever it started.
    posix_spawnattr_t at;
    posix_spawnattr_init(&at);
    posix_spawnattr_setflags(&at, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&at, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path, &fa, &at, argv, environ);
    posix_spawnattr_destroy(&at);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        return 0;
    }
    m_Child = pid;
    m_Fd = fds[1];
    // Only this program's end of the pipe: the command reads as usual.
    fcntl(m_Fd, F_SETFL, fcntl(m_Fd, F_GETFL) | O_NONBLOCK);
    // A command that ends before it has read everything must not end this
    // program through SIGPIPE; the write simply fails.
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    if (sigaction(SIGPIPE, &ign, &m_OldPipe) == 0) m_PipeSaved = true;
    return 1;
}

int PRNDEV::mOpen() {
    if (m_Fd >= 0) return 1;
    const int ok = mOpenDevice();
    Plat_Log("print: device %s%s", std::getenv("TAVO_PRN") ? std::getenv("TAVO_PRN") : "lp",
             ok ? "" : " cannot be opened");
    return ok;
}

int PRNDEV::mOpenDevice() {
    const char* dev = std::getenv("TAVO_PRN");
    if (dev && *dev) {
        if (dev[0] == '|') {
            // A command the user named: run through the shell as given.
            char sh[] = "sh";
            char c[] = "-c";
            std::string cmd(dev + 1);
            char* argv[] = {sh, c, cmd.data(), nullptr};
            return mOpenCommand("/bin/sh", argv);
        }
        // Non-blocking: a FIFO nobody reads cannot be opened (ENXIO), as a
        // device that is not there, instead of holding the program in open.
        int fd = open(dev, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
        if (fd < 0) return 0;
        m_Fd = fd;
        return 1;
    }
    char lp[4096];
    if (!PrnDev_FindOnPath("lp", lp, sizeof lp)) return 0;
    char name[] = "lp";
    char* argv[] = {name, nullptr};
    return mOpenCommand(lp, argv);
}

int PRNDEV::mWaitWritable() {
    // Asked after every refusal: a pipe can report room and still refuse a
    // line that must go in whole, so waiting on poll alone could spin.
    if (UICDLG::sPrintQryCancelled()) {
        m_fAbandoned = 1;
        Plat_Log("print: the device takes nothing more; abandoned by the user");
        return 0;
    }
    pollfd p{m_Fd, POLLOUT, 0};
    if (poll(&p, 1, kDeviceWaitMs) > 0 && (p.revents & POLLOUT))
        poll(nullptr, 0, kDeviceWaitMs);  // room, but less than the line: let the reader catch up
    return 1;
}

void PRNDEV::mWriteRaw(const char* s, size_t n) {
    // Errors on the device are not reported: the print goes on, as it
    // would on a printer that is out of paper.
    while (n > 0 && m_Fd >= 0 && !m_fAbandoned) {
        ssize_t w = ::write(m_Fd, s, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                mWaitWritable();
                continue;
            }
            return;
        }
        s += w;
        n -= static_cast<size_t>(w);
    }
}

void PRNDEV::write(const char* s, size_t n) {
    if (m_Fd < 0) return;
    // Text mode: each line feed reaches the device as CR LF.
    size_t from = 0;
    for (size_t i = 0; i < n; ++i) {
        if (s[i] == '\n') {
            mWriteRaw(s + from, i - from);
            mWriteRaw("\r\n", 2);
            from = i + 1;
        }
    }
    mWriteRaw(s + from, n - from);
}

void PRNDEV::mClose() {
    if (m_Fd >= 0) {
        close(m_Fd);
        m_Fd = -1;
    }
    if (m_Child > 0) {
        // The command finishes the printout on its own; a command that does
        // not end is waited for only until the user cancels (again).
        int status = 0;
        for (;;) {
            pid_t r = waitpid(m_Child, &status, WNOHANG);
            if (r == m_Child || (r < 0 && errno != EINTR)) break;
            if (r == 0) {
                if (m_fAbandoned || UICDLG::sPrintQryCancelled()) {
                    kill(-m_Child, SIGTERM);
                    while (waitpid(m_Child, &status, 0) < 0 && errno == EINTR) {
                    }
                    break;
                }
                poll(nullptr, 0, kDeviceWaitMs);
            }
        }
        m_Child = -1;
    }
    if (m_PipeSaved) {
        sigaction(SIGPIPE, &m_OldPipe, nullptr);
        m_PipeSaved = false;
    }
}
