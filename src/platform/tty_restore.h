// Putting the terminal back as it was found: the saved terminal modes and
// the byte string that ends full-screen mode, kept in static storage so that
// a signal handler can restore the terminal without allocating.
#ifndef TAVO_PLATFORM_TTY_RESTORE_H
#define TAVO_PLATFORM_TTY_RESTORE_H

#include <cstddef>

// Records the terminal (descriptor, modes now in force) and the leave
// string (cut to the static space). Arms the restore.
void Plat_TtyArm(int fd, const char* leave);
// Writes the leave string and puts the saved modes back; async-signal-safe.
// Does nothing when not armed. Leaves the record armed when `keep` is set
// (for a stop that will be followed by a continue).
void Plat_TtyRestoreNow(int keep);
// Forgets the record.
void Plat_TtyDisarm();
// 1 while armed.
int Plat_TtyArmed();

#endif
