// The signals the screen must answer while it owns the terminal: a resize
// (SIGWINCH) and a continue after a stop are noted and wake the input wait
// through a self-pipe; terminating and crash signals restore the terminal
// and then take their default action; a stop request restores the terminal
// for the time the process is stopped.
#ifndef TAVO_PLATFORM_SIGNALS_H
#define TAVO_PLATFORM_SIGNALS_H

// Installs the handlers (once); returns 0 on success. `reenter` is called
// (from the handler, so it must be async-signal-safe) after the process has
// been continued, to put the terminal back into full-screen mode.
int Plat_SignalsInstall(void (*reenter)());
// Puts the previous dispositions back.
void Plat_SignalsRemove();
// The read end of the self-pipe (readable after a noted signal), or -1.
int Plat_SignalsFd();
// Drains the self-pipe and returns the noted events (PLAT_TERM_RESIZED,
// PLAT_TERM_REDRAW bits of platform/terminal.h) since the last call.
int Plat_SignalsTake();

#endif
