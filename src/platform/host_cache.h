// The host's page cache as far as a program may touch it without special
// rights: a file's cached pages dropped, so that the next read of it comes
// from the disk (the benchmarks' cold reads).
#pragma once

// Asks the host to drop the cached pages of the file at path (written
// pages are flushed first, as only clean pages can go). 0 on success, -1
// when the file cannot be opened or the host refuses.
int Plat_FileDropCache(const char* path);
