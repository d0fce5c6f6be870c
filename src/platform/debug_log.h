// The debug log: one line per event, appended to the file that the
// environment variable TAVO_LOG names, never shown on the screen. Without
// TAVO_LOG nothing is written and a call costs one test.
#pragma once

// Appends one line: a UTC time stamp, the process id, then the formatted
// text, with bytes that are not printable ASCII written as \xHH so that the
// log stays plain text whatever a table holds.
void Plat_Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Whether a debugger is attached to this process (looked up once).
int Plat_DebuggerAttached();
// Stops in the attached debugger (SIGTRAP).
void Plat_DebugBreak();

// Test seam: forget the open log, so that the next call looks at TAVO_LOG
// again.
void Plat_LogReset();
