// The memory a test's process has in use, as the sanitizers' allocators
// count it, for tests that show that what a pass holds does not grow with
// the table. Without a sanitizer there is nothing to read.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtime's interface, declared here: not every compiler
// ships its header.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#define TAVO_TEST_HAVE_ALLOCATED 1
#else
#define TAVO_TEST_HAVE_ALLOCATED 0
#endif

namespace tavo_test {

// True when AllocatedBytes tells anything.
constexpr bool kHaveAllocated = TAVO_TEST_HAVE_ALLOCATED != 0;

// The bytes in use now (0 without a sanitizer).
inline size_t AllocatedBytes() {
#if TAVO_TEST_HAVE_ALLOCATED
    return __sanitizer_get_current_allocated_bytes();
#else
    return 0;
#endif
}

}  // namespace tavo_test
