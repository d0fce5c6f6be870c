// Heap check and allocation operators of the base layer.
//
// Every operator new and delete runs P_HeapChk first. The nothrow forms give
// null on exhaustion (the system's own allocation sites use them and test
// the result); a test seam makes chosen nothrow allocations fail so that the
// failure paths can be exercised. The heap walk itself answers "consistent":
// real heap faults are caught by the sanitizers the tests run under, and a
// seam simulates corruption so that the report can be tested.
#include "base/memory.h"

#include "base/assert.h"
#include "platform/console_out.h"
#include "platform/debug_log.h"
#include "platform/host_mem.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> s_corrupt{0};

// Planned failures of nothrow allocations.
std::atomic<long> s_allocCount{0};
std::atomic<int> s_failAfter{-1};  // < 0: no failure planned
std::atomic<int> s_failCount{0};   // < 0: fail until reset

bool failThisAlloc() {
    s_allocCount.fetch_add(1, std::memory_order_relaxed);
    int after = s_failAfter.load(std::memory_order_relaxed);
    if (after < 0) return false;
    if (after > 0) {
        s_failAfter.store(after - 1, std::memory_order_relaxed);
        return false;
    }
    int count = s_failCount.load(std::memory_order_relaxed);
    if (count == 0) {
        s_failAfter.store(-1, std::memory_order_relaxed);
        return false;
    }
    if (count > 0) {
        s_failCount.store(count - 1, std::memory_order_relaxed);
        if (count == 1) s_failAfter.store(-1, std::memory_order_relaxed);
    }
    return true;
}

// Set while the report is written: writing may itself allocate (a console
// sink, held output), and the check inside that allocation must not report
// again without end.
bool s_reporting = false;

void reportCorruption() {
    if (s_reporting) return;
    s_reporting = true;
    if (Plat_DebuggerAttached()) Plat_DebugBreak();
    static const char msg[] = "\a\aHEAP CORRUPTED\n";
    Plat_ConsoleWrite(msg, sizeof msg - 1);
    s_reporting = false;
}

inline void* rawAlloc(std::size_t n) { return std::malloc(n ? n : 1); }

}  // namespace

int heapcheck() { return s_corrupt.load(std::memory_order_relaxed) ? -1 : 1; }

void P_HeapChk() {
    if (__builtin_expect(s_corrupt.load(std::memory_order_relaxed) != 0, 0)) {
        reportCorruption();
    }
}

char* newStr(const char* s) {
    if (!s) return nullptr;
    std::size_t n = std::strlen(s) + 1;
    char* p = static_cast<char*>(::operator new(n, std::nothrow));
    if (!p) return nullptr;
    std::memcpy(p, s, n);
    return p;
}

void freeStr(char* s) { ::operator delete(s); }

int lowMemory() { return 0; }

void P_MemPreferLargePages(void* p, std::size_t n) {
    constexpr std::uintptr_t kLarge = std::uintptr_t(2) << 20;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + kLarge - 1) & ~(kLarge - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(kLarge - 1);
    if (!p || to <= from) return;
    Plat_MemAdviseLargePages(reinterpret_cast<void*>(from), to - from);
}

bool P_MemPopulate(void* p, std::size_t n) {
    constexpr std::uintptr_t kPage = 4096;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(kPage - 1);
    if (!p || to <= from) return true;
    return Plat_MemPopulate(reinterpret_cast<void*>(from), to - from) == 0;
}

void* P_MemResize(void* p, std::size_t n) {
    P_HeapChk();
    if (!p) return nullptr;
    if (failThisAlloc()) return nullptr;
    // The replaced operators allocate with malloc, so the block may be
    // resized by the C allocator, which splits or extends it where it lies,
    // or remaps a large block, instead of copying it.
    return std::realloc(p, n ? n : 1);
}

void P_TestFailAllocAfter(int after, int count) {
    s_failCount.store(count, std::memory_order_relaxed);
    s_failAfter.store(after < 0 ? 0 : after, std::memory_order_relaxed);
}

void P_TestAllocReset() {
    s_failAfter.store(-1, std::memory_order_relaxed);
    s_failCount.store(0, std::memory_order_relaxed);
}

long P_TestAllocCount() { return s_allocCount.load(std::memory_order_relaxed); }

void P_TestSetHeapCorrupt(int on) { s_corrupt.store(on ? 1 : 0, std::memory_order_relaxed); }

// ---- the replaced operators ----

void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    P_HeapChk();
    if (failThisAlloc()) return nullptr;
    return rawAlloc(n);
}

void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    P_HeapChk();
    if (failThisAlloc()) return nullptr;
    return rawAlloc(n);
}

// The throwing forms serve the standard library's containers; they are
// replaced as well so that every allocation and release pairs with the same
// allocator (and runs the heap check).
void* operator new(std::size_t n) {
    P_HeapChk();
    void* p = rawAlloc(n);
    if (!p) throw std::bad_alloc();
    return p;
}

void* operator new[](std::size_t n) {
    P_HeapChk();
    void* p = rawAlloc(n);
    if (!p) throw std::bad_alloc();
    return p;
}

void operator delete(void* p) noexcept {
    P_HeapChk();
    std::free(p);
}

void operator delete[](void* p) noexcept {
    P_HeapChk();
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    P_HeapChk();
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    P_HeapChk();
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
    P_HeapChk();
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept {
    P_HeapChk();
    std::free(p);
}
