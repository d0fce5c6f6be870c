// Console output of the program (standard output). Writes go out at once,
// or are held while the screen owns a terminal that is also standard output
// and given out when the hold ends.
#pragma once

#include <cstddef>

// Writes n bytes to standard output (or into the held output).
void Plat_ConsoleWrite(const char* s, size_t n);
// hold != 0: hold later writes; hold == 0: write out what was held (a second
// release is harmless). Held output is also written at exit.
void Plat_ConsoleHold(int hold);
int Plat_ConsoleIsHeld();
// For a fatal-signal handler, after the terminal has been given back: writes
// what is held straight to standard output with write(2) and ends the hold.
// Async-signal-safe (no allocation, no locks; the held block is not
// released) and harmless when called again or when nothing is held.
void Plat_ConsoleWriteHeldNow();

// Test seam: a sink that receives every write in place of standard output
// (null restores standard output). Answers the previous sink.
typedef void (*PLAT_CONSOLESINK)(const char* s, size_t n);
PLAT_CONSOLESINK Plat_ConsoleSetSink(PLAT_CONSOLESINK fn);
