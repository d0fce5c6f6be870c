// Memory hints to the host (see host_mem.h).
#include "platform/host_mem.h"

#include <sys/mman.h>

void Plat_MemAdviseLargePages(void* p, std::size_t n) { (void)::madvise(p, n, MADV_HUGEPAGE); }

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

int Plat_MemPopulate(void* p, std::size_t n) { return ::madvise(p, n, MADV_POPULATE_WRITE) == 0 ? 0 : -1; }
