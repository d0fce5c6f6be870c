// Starting the programs the viewer runs (the user's shell for the shell
// escape, the printer command) and waiting for them or ending them; and the
// broken-pipe signal, which a writer to such a program must not die of.
#pragma once

// How the started program is set up (flags of PLAT_PROCSPEC).
enum {
    // Standard output and error go to /dev/null (else they are inherited):
    // for a program that runs while the screen owns the terminal.
    PLAT_PROC_QUIET = 0x01,
    // The program leads a process group of its own, so that ending it
    // (Plat_ProcEndGroup) also ends whatever it started.
    PLAT_PROC_OWNGROUP = 0x02,
    // No descriptor above standard error goes along (the terminal, open
    // tables), whether or not it is marked close-on-exec.
    PLAT_PROC_CLOSEOTHERS = 0x04,
    // The keyboard signals (SIGINT, SIGQUIT) are at their default action
    // in the program, even where this process ignores them.
    PLAT_PROC_KEYSIGNALS = 0x08,
};

struct PLAT_PROCSPEC {
    const char* path;   // the program file (no PATH search)
    char* const* argv;  // its arguments, argv[0] first, null-terminated
    int stdinFd;        // the descriptor that becomes its standard input; -1: inherited
    int flags;          // PLAT_PROC_... bits
};

// Starts the program; its process id, or -1 with errno set when it could
// not be started (a program file that cannot be executed counts as such).
long Plat_ProcStart(const PLAT_PROCSPEC* spec);

// Whether the started program has ended. wait != 0: waits until it has
// (interruptions are resumed). Answers 1 when it has ended, with *status
// (when given) its exit status, or 128 plus the number of the signal that
// ended it; 0 when it still runs (only without wait); -1 when there is no
// such child.
int Plat_ProcWait(long pid, int wait, int* status);

// Asks the process group the program leads (PLAT_PROC_OWNGROUP) to end
// (SIGTERM); 0, or -1 with errno.
int Plat_ProcEndGroup(long pid);
// Ends that process group outright (SIGKILL), for a program that did not
// end when asked; 0, or -1 with errno.
int Plat_ProcKillGroup(long pid);
// Whether any process of that group still runs (its leader may have ended
// and been waited for while what it started goes on): 1 or 0.
int Plat_ProcGroupAlive(long pid);

// Starts the program and waits for it, with the keyboard signals ignored
// here meanwhile, as a command interpreter's caller does: the program has
// them (PLAT_PROC_KEYSIGNALS is implied). Answers as Plat_ProcWait with
// wait, or -1 when it could not be started.
int Plat_ProcRun(const PLAT_PROCSPEC* spec, int* status);

// Broken pipes: while ignored, a write to a program that has stopped
// reading fails (EPIPE) instead of ending this process. Calls nest; the
// last release puts the previous disposition back.
void Plat_PipeSignalIgnore();
void Plat_PipeSignalRelease();
