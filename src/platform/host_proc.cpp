// Starting programs with posix_spawn (see host_proc.h): one set of file
// actions and attributes serves the shell escape and the printer command.
#include "platform/host_proc.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// Turns a PLAT_PROCSPEC into file actions and attributes for posix_spawn, then lets the caller
// wait for the child or signal its group by the id Plat_ProcStart returned. Plat_ProcRun chains
// start and wait. The group calls need a child started with PLAT_PROC_OWNGROUP, whose id is then
// also its group's id. The SIGPIPE pair stands apart and shares a nesting count and one saved
// disposition.
extern char** environ;

namespace {

// Frees the spawn descriptions on every way out of Plat_ProcStart.
struct SPAWNSETUP {
    posix_spawn_file_actions_t fa;
    posix_spawnattr_t at;
    int ok = 0;
    SPAWNSETUP() {
        if (posix_spawn_file_actions_init(&fa) != 0) return;
        if (posix_spawnattr_init(&at) != 0) {
            // The destructor skips both objects while ok is 0, so the one already made is freed
            // here.
            posix_spawn_file_actions_destroy(&fa);
            return;
        }
        ok = 1;
    }
    ~SPAWNSETUP() {
        if (!ok) return;
        posix_spawnattr_destroy(&at);
        posix_spawn_file_actions_destroy(&fa);
    }
    SPAWNSETUP(const SPAWNSETUP&) = delete;
    SPAWNSETUP& operator=(const SPAWNSETUP&) = delete;
};

int s_pipeIgnores = 0;
struct sigaction s_oldPipe;

}  // namespace

long Plat_ProcStart(const PLAT_PROCSPEC* spec) {
    if (!spec || !spec->path || !spec->argv) {
        errno = EINVAL;
        return -1;
    }
    SPAWNSETUP s;
    if (!s.ok) {
        errno = ENOMEM;
        return -1;
    }
    // File actions run in the child in the order added: with stdinFd 7, 7 is copied to 0 before
    // closing from 3 up takes it away. The error numbers are ORed, so rc only tells whether a step
    // failed.
    int rc = 0;
    // The standard input descriptor is duplicated before anything is
    // closed; a descriptor that already is 0 stays (dup2 of itself would
    // keep its close-on-exec mark).
    if (spec->stdinFd > 0) rc |= posix_spawn_file_actions_adddup2(&s.fa, spec->stdinFd, 0);
    if (spec->flags & PLAT_PROC_QUIET) {
        rc |= posix_spawn_file_actions_addopen(&s.fa, 1, "/dev/null", O_WRONLY, 0);
        rc |= posix_spawn_file_actions_addopen(&s.fa, 2, "/dev/null", O_WRONLY, 0);
    }
    if (spec->flags & PLAT_PROC_CLOSEOTHERS) rc |= posix_spawn_file_actions_addclosefrom_np(&s.fa, 3);
    short attrFlags = 0;
    if (spec->flags & PLAT_PROC_OWNGROUP) {
        attrFlags |= POSIX_SPAWN_SETPGROUP;
        rc |= posix_spawnattr_setpgroup(&s.at, 0);
    }
    if (spec->flags & PLAT_PROC_KEYSIGNALS) {
        sigset_t def;
        sigemptyset(&def);
        sigaddset(&def, SIGINT);
        sigaddset(&def, SIGQUIT);
        attrFlags |= POSIX_SPAWN_SETSIGDEF;
        rc |= posix_spawnattr_setsigdefault(&s.at, &def);
    }
    rc |= posix_spawnattr_setflags(&s.at, attrFlags);
    if (rc != 0) {
        errno = ENOMEM;
        return -1;
    }
    pid_t pid = -1;
    rc = posix_spawn(&pid, spec->path, &s.fa, &s.at, spec->argv, environ);
    if (rc != 0) {
        // posix_spawn hands back the error number instead of setting errno.
        errno = rc;
        return -1;
    }
    return static_cast<long>(pid);
}

int Plat_ProcWait(long pid, int wait, int* status) {
    int st = 0;
    for (;;) {
        pid_t r = ::waitpid(static_cast<pid_t>(pid), &st, wait ? 0 : WNOHANG);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) return 0;
        break;
    }
    // Exit code 3 gives 3; an end by SIGTERM (15) gives 128 + 15 = 143.
    if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : 255;
    return 1;
}

// kill takes a negative id as a process group, so 0 or less is refused: 0 would reach this
// process's own group, and -5 would become the single process 5.
int Plat_ProcEndGroup(long pid) {
    if (pid <= 0) {
        errno = EINVAL;
        return -1;
    }
    return ::kill(-static_cast<pid_t>(pid), SIGTERM) == 0 ? 0 : -1;
}

int Plat_ProcKillGroup(long pid) {
    if (pid <= 0) {
        errno = EINVAL;
        return -1;
    }
    return ::kill(-static_cast<pid_t>(pid), SIGKILL) == 0 ? 0 : -1;
}

int Plat_ProcGroupAlive(long pid) {
    if (pid <= 0) return 0;
    // EPERM: a member runs under another user, which still counts.
    return ::kill(-static_cast<pid_t>(pid), 0) == 0 || errno == EPERM ? 1 : 0;
}

// The signals are ignored before the start, so a Ctrl-C during the run does not end this process.
// The child would inherit the ignoring; the added flag gives it the default action.
int Plat_ProcRun(const PLAT_PROCSPEC* spec, int* status) {
    struct sigaction ign {
    }, oldInt{}, oldQuit{};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    ::sigaction(SIGINT, &ign, &oldInt);
    ::sigaction(SIGQUIT, &ign, &oldQuit);
    PLAT_PROCSPEC s = *spec;
    s.flags |= PLAT_PROC_KEYSIGNALS;
    long pid = Plat_ProcStart(&s);
    int r = pid > 0 ? Plat_ProcWait(pid, 1, status) : -1;
    const int err = errno;
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    errno = err;
    return r;
}

void Plat_PipeSignalIgnore() {
    // Only the first of nested calls saves the old disposition; a second save would store SIG_IGN
    // in its place.
    if (s_pipeIgnores++ > 0) return;
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    if (::sigaction(SIGPIPE, &ign, &s_oldPipe) != 0) s_pipeIgnores = 0;
}

void Plat_PipeSignalRelease() {
    if (s_pipeIgnores <= 0 || --s_pipeIgnores > 0) return;
    ::sigaction(SIGPIPE, &s_oldPipe, nullptr);
}
