// Assertions and the heap-consistency check of the base layer.
//
// P_ASSERT(cond) is the fatal form: when cond is false the report
// "FAILED ASSERTION=cond (file:line)" goes to the error box (P_ERR_ASSERT) and the
// program ends with exit status 255 through exit(), so that the atexit
// handlers (terminal restore, held console output) still run.
// P_CHECK(cond) is the report-only form: the same report, after which the
// caller goes on along its fallback; the expression yields 1 when the
// condition holds and 0 after reporting.
#pragma once

// Composes "text=expr (file:line)" in a 181-character heap buffer, shows it
// through Util_ErrBox(P_ERR_ASSERT, ...) and releases the buffer. Never ends the
// program itself (except when the buffer cannot be had: status 255).
void P_Fassert(const char* text, const char* expr, const char* file, int line);

// Checks the heap; on corruption writes BEL BEL "HEAP CORRUPTED" and a line
// end through the console output and carries on. Cheap enough to run per
// character written.
void P_HeapChk();

// The heap status: greater than 0 when the heap is consistent (or empty),
// 0 or less when it is corrupted.
int heapcheck();

// Report and end the program (status 255); the body of P_ASSERT.
[[noreturn]] void P_AssertFail(const char* expr, const char* file, int line);
// Report and answer 0; the body of P_CHECK.
int P_CheckFail(const char* expr, const char* file, int line);

#define P_ASSERT(cond) ((cond) ? (void)0 : P_AssertFail(#cond, __FILE__, __LINE__))
#define P_CHECK(cond) ((cond) ? 1 : P_CheckFail(#cond, __FILE__, __LINE__))
