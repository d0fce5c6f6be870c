// Hints to the host about the program's memory.
#pragma once

#include <cstddef>

// Asks the host to back the n bytes at p with large pages where it can
// (the address range is used as given; the caller aligns it). A hint only:
// nothing is reported.
void Plat_MemAdviseLargePages(void* p, std::size_t n);
// Has the host back the n bytes at p (page-aligned by the caller) with
// memory now, as writes would, leaving what they hold as it is. 0 when
// done; -1 where the host cannot (an older kernel), nothing then changed.
int Plat_MemPopulate(void* p, std::size_t n);
