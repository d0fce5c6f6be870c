// Signal handling for the owned terminal. Handlers only touch static data,
// the self-pipe and the terminal restore, all async-signal-safe.
#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/console_out.h"
#include "platform/terminal.h"
#include "platform/tty_restore.h"

namespace {

int g_pipe[2] = {-1, -1};
int g_installed = 0;
volatile sig_atomic_t g_events = 0;
void (*g_reenter)() = nullptr;

// Every signal whose default action ends the process: each is a way out on
// which the terminal must be handed back first.
const int kFatal[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV, SIGBUS,  SIGFPE, SIGILL,  SIGABRT,
                      SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGSYS, SIGPROF, SIGVTALRM};

// Faults raised by the instruction itself, which happen again when the
// handler returns.
int isProcessorFault(int sig) { return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL; }
struct sigaction g_oldFatal[sizeof kFatal / sizeof kFatal[0]];
struct sigaction g_oldWinch, g_oldTstp, g_oldCont;

void note(int bits) {
    g_events = g_events | bits;
    const int saved = errno;
    const char b = 1;
    if (g_pipe[1] >= 0 && ::write(g_pipe[1], &b, 1) < 0) {
        // A full pipe already wakes the reader; nothing more to do.
    }
    errno = saved;
}

void onFatal(int sig, siginfo_t* info, void*) {
    // Hand the terminal back, then let the signal take the course it had
    // before the screen was taken (the default action, or a handler such as
    // a sanitizer's that reports the crash).
    Plat_TtyRestoreNow(0);
    // Standard output held while the screen was owned (error and heap
    // reports) comes out now, on the terminal's own screen.
    Plat_ConsoleWriteHeldNow();
    for (size_t i = 0; i < sizeof kFatal / sizeof kFatal[0]; ++i)
        if (kFatal[i] == sig) sigaction(sig, &g_oldFatal[i], nullptr);
    // A fault raised by an instruction happens again when the handler
    // returns, now reaching that course with its own context; a signal sent
    // by someone is raised again.
    if (info && info->si_code > 0 && isProcessorFault(sig)) return;
    raise(sig);
}

void onWinch(int) { note(PLAT_TERM_RESIZED); }

void onTstp(int) {
    // Stopped from outside (the terminal's own Ctrl-Z is an ordinary key in
    // raw mode): give the terminal back while stopped.
    const int saved = errno;
    Plat_TtyRestoreNow(1);
    signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    // Continued, or never stopped (a process group without a shell that
    // does job control ignores the stop): take the terminal again.
    struct sigaction sa = {};
    sa.sa_handler = onTstp;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTSTP, &sa, nullptr);
    if (g_reenter) g_reenter();
    note(PLAT_TERM_REDRAW);
    errno = saved;
}

void onCont(int) {
    if (g_reenter) g_reenter();
    note(PLAT_TERM_REDRAW | PLAT_TERM_RESIZED);
}

}  // namespace

int Plat_SignalsInstall(void (*reenter)()) {
    g_reenter = reenter;
    if (g_installed) return 0;
    if (g_pipe[0] < 0) {
        if (pipe(g_pipe) != 0) {
            g_pipe[0] = g_pipe[1] = -1;
            return -1;
        }
        for (int fd : g_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    struct sigaction sa = {};
    sigemptyset(&sa.sa_mask);
    sa.sa_sigaction = onFatal;
    sa.sa_flags = SA_SIGINFO;
    for (size_t i = 0; i < sizeof kFatal / sizeof kFatal[0]; ++i) {
        sigaction(kFatal[i], nullptr, &g_oldFatal[i]);
        // A signal the process was started to ignore stays ignored.
        if (g_oldFatal[i].sa_handler == SIG_IGN) continue;
        sigaction(kFatal[i], &sa, nullptr);
    }
    sa.sa_flags = SA_RESTART;
    sa.sa_handler = onWinch;
    sigaction(SIGWINCH, &sa, &g_oldWinch);
    sa.sa_handler = onCont;
    sigaction(SIGCONT, &sa, &g_oldCont);
    sa.sa_handler = onTstp;
    sigaction(SIGTSTP, &sa, &g_oldTstp);
    g_installed = 1;
    return 0;
}

void Plat_SignalsRemove() {
    if (!g_installed) return;
    for (size_t i = 0; i < sizeof kFatal / sizeof kFatal[0]; ++i)
        sigaction(kFatal[i], &g_oldFatal[i], nullptr);
    sigaction(SIGWINCH, &g_oldWinch, nullptr);
    sigaction(SIGCONT, &g_oldCont, nullptr);
    sigaction(SIGTSTP, &g_oldTstp, nullptr);
    g_installed = 0;
}

int Plat_SignalsFd() { return g_pipe[0]; }

int Plat_SignalsTake() {
    char buf[64];
    if (g_pipe[0] >= 0)
        while (::read(g_pipe[0], buf, sizeof buf) > 0) {
        }
    // Taken with the signals that set it blocked, so that none is lost.
    sigset_t set, old;
    sigemptyset(&set);
    sigaddset(&set, SIGWINCH);
    sigaddset(&set, SIGCONT);
    sigprocmask(SIG_BLOCK, &set, &old);
    const int ev = g_events;
    g_events = 0;
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return ev;
}
