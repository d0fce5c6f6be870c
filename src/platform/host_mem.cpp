// Memory hints to the host (see host_mem.h).
#include "platform/host_mem.h"

#include <sys/mman.h>

void Plat_MemAdviseLargePages(void* p, std::size_t n) { (void)::madvise(p, n, MADV_HUGEPAGE); }
