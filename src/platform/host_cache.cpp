// Dropping a file's pages from the page cache (see host_cache.h).
#include "platform/host_cache.h"

#include <fcntl.h>
#include <unistd.h>

int Plat_FileDropCache(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    // Dirty pages stay in the cache until written: write them first.
    ::fdatasync(fd);
    const int r = posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    return r == 0 ? 0 : -1;
}
