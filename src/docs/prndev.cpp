// The printer device on the host (see prndev.h).
#include "docs/prndev.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>  // the open(2) flags of the device file
#include <string>

#include "dialogs/uicdlg.h"
#include "platform/debug_log.h"
#include "platform/host_clock.h"
#include "platform/host_files.h"
#include "platform/host_proc.h"

namespace {
// How long one wait for a full device lasts before the print box is asked
// again whether the user has cancelled.
constexpr int kDeviceWaitMs = 50;
// How long an abandoned command has to end after it was asked to (SIGTERM)
// before it is ended outright: one that ignores the request must not hold
// the print box up.
constexpr int kEndGraceMs = 500;
constexpr int kEndPollMs = 10;
}  // namespace

PRNDEV::~PRNDEV() { mClose(); }

int PrnDev_FindOnPath(const char* name, char* out, size_t cap) {
    const char* path = Plat_Env("PATH");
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
            if (Plat_PathIsExecutable(cand.c_str()) && cand.size() < cap) {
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
    if (Plat_Pipe(fds) != 0) return 0;
    // The command reads the printout from the pipe; whatever it says goes
    // nowhere, since the terminal belongs to the screen while it runs.
    // Nothing else of this program (the terminal, open tables) goes along,
    // and it has its own process group, so that ending an abandoned print
    // ends the shell and whatever it started.
    const PLAT_PROCSPEC spec = {path, argv, fds[0],
                                PLAT_PROC_QUIET | PLAT_PROC_OWNGROUP | PLAT_PROC_CLOSEOTHERS};
    const long pid = Plat_ProcStart(&spec);
    Plat_FdClose(fds[0]);
    if (pid < 0) {
        Plat_FdClose(fds[1]);
        return 0;
    }
    m_Child = pid;
    m_Fd = fds[1];
    // Only this program's end of the pipe: the command reads as usual.
    Plat_FdSetBlocking(m_Fd, 0);
    return 1;
}

int PRNDEV::mOpen() {
    if (m_Fd >= 0) return 1;
    m_fNoDevice = 0;
    const int ok = mOpenDevice();
    // A device that stops reading before it has everything (a command that
    // ends early, a FIFO whose reader goes away) must not end this program
    // through SIGPIPE; the write simply fails and the print goes on.
    if (ok && !m_PipeIgnored) {
        Plat_PipeSignalIgnore();
        m_PipeIgnored = true;
    }
    Plat_Log("print: device %s%s", Plat_Env("TAVO_PRN") ? Plat_Env("TAVO_PRN") : "lp",
             ok ? "" : " cannot be opened");
    return ok;
}

int PRNDEV::mOpenDevice() {
    const char* dev = Plat_Env("TAVO_PRN");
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
        // A relative name means the folder the program started in, not the
        // one the file dialog has moved to since.
        std::string file(dev);
        char start[4096];
        if (dev[0] != '/' && Plat_StartDir(start, sizeof start) == 0)
            file = std::string(start) + (std::strcmp(start, "/") == 0 ? "" : "/") + dev;
        int fd = Plat_FdOpen(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK, 0666);
        if (fd < 0) return 0;
        m_Fd = fd;
        return 1;
    }
    char lp[4096];
    if (!PrnDev_FindOnPath("lp", lp, sizeof lp)) {
        m_fNoDevice = 1;
        return 0;
    }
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
    if (Plat_FdWaitWritable(m_Fd, kDeviceWaitMs))
        Plat_SleepMillis(kDeviceWaitMs);  // room, but less than the line: let the reader catch up
    return 1;
}

void PRNDEV::mWriteRaw(const char* s, size_t n) {
    // Errors on the device are not reported: the print goes on, as it
    // would on a printer that is out of paper.
    while (n > 0 && m_Fd >= 0 && !m_fAbandoned) {
        const long w = Plat_FdWrite(m_Fd, s, n);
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

void PRNDEV::mEndCommand() {
    // The shell that leads the command may end at SIGTERM while what it
    // started ignores it: the whole group is given the grace, not the leader.
    Plat_ProcEndGroup(m_Child);
    bool leaderEnded = false;
    for (int waited = 0; waited < kEndGraceMs; waited += kEndPollMs) {
        if (!leaderEnded && Plat_ProcWait(m_Child, 0, nullptr) != 0) leaderEnded = true;
        if (leaderEnded && !Plat_ProcGroupAlive(m_Child)) return;
        Plat_SleepMillis(kEndPollMs);
    }
    Plat_ProcKillGroup(m_Child);
    if (!leaderEnded) Plat_ProcWait(m_Child, 1, nullptr);
}

void PRNDEV::mClose() {
    if (m_Fd >= 0) {
        Plat_FdClose(m_Fd);
        m_Fd = -1;
    }
    if (m_Child > 0) {
        // The command finishes the printout on its own; a command that does
        // not end is waited for only until the user cancels (again).
        for (;;) {
            const int r = Plat_ProcWait(m_Child, 0, nullptr);
            if (r != 0) break;
            if (m_fAbandoned || UICDLG::sPrintQryCancelled()) {
                mEndCommand();
                break;
            }
            Plat_SleepMillis(kDeviceWaitMs);
        }
        m_Child = -1;
    }
    if (m_PipeIgnored) {
        Plat_PipeSignalRelease();
        m_PipeIgnored = false;
    }
}
