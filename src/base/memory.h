// Allocation services of the base layer. The nothrow forms of operator new
// and new[] (and every operator delete) are replaced by this layer: they run
// P_HeapChk first, never throw, and give null when memory is exhausted, so
// the system's own allocation sites are written as
//     T* p = new (std::nothrow) T(...); if (!p) { ...give up... }
// The plain throwing operator new keeps the library's behaviour (containers
// of the standard library rely on it) but also runs the heap check.
#pragma once

#include <cstddef>
#include <new>

// Copy of s on the heap (operator new, nothrow), released with freeStr
// (operator delete, the release that matches); null for a null s or when
// memory is exhausted. newStr("") is a fresh one-byte block.
char* newStr(const char* s);
// Releases a copy made by newStr (null is fine).
void freeStr(char* s);

// Whether memory is low: always 0 (memory is never considered low).
int lowMemory();

// Resizes a block from operator new / new[] (nothrow) so that it holds n
// bytes (n > 0), in place where the allocator can, else by moving it (a
// large block is remapped rather than copied); the first bytes are kept.
// Answers the block, which may have moved, or null when it could not be had
// (p is then untouched). Meant for arrays of plain values (no destructors),
// whose block starts at the first element.
void* P_MemResize(void* p, std::size_t n);

// Asks the host to back the whole 2 MiB pages within [p, p + n) with large
// pages when they are first touched: a block of many megabytes that is
// filled at once then costs a few page faults instead of thousands. Only a
// hint; nothing happens where the host does not take it.
void P_MemPreferLargePages(void* p, std::size_t n);

// Has the host give the whole pages within [p, p + n) their memory now,
// as first writes would, their contents unchanged: the cost of first
// touching fresh memory (zeroing it, and on a virtual machine its backing)
// is then paid by the calling thread, not by the one that fills the block.
// False where the host cannot.
bool P_MemPopulate(void* p, std::size_t n);

// ---- test seams ----
// After `after` more nothrow allocations have succeeded, the following
// `count` nothrow allocations give null (count < 0: every one until reset).
void P_TestFailAllocAfter(int after, int count = 1);
// Ends any planned allocation failure.
void P_TestAllocReset();
// Number of nothrow allocations made so far (succeeded or failed).
long P_TestAllocCount();
// Makes heapcheck() report a corrupted heap (on != 0) or a sound one.
void P_TestSetHeapCorrupt(int on);
