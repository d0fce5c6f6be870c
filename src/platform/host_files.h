// Host side of the base layer's file functions: resolution of DOS-style and
// host paths to host paths, and the few host calls that need care (byte
// range locks, drive free space, the working directory).
#pragma once

#include <cstddef>

// Resolves path to a host path in out (outSize bytes). A path with a drive
// must name drive C (the root); backslashes count as separators; components
// are matched exactly first, else case-insensitively against the entries of
// their directory. A path without a drive that exists as given is taken
// unchanged. forCreate: the last component need not exist (it is kept as
// given when no entry matches). Answers 0, or -1 with errno set.
int Plat_ResolvePath(const char* path, char* out, size_t outSize, int forCreate);

// Byte-range lock (type 1) or unlock (type 0) with open-file-description
// locks. Answers 0, or -1 with errno (EAGAIN/EACCES: held by another).
int Plat_FileLockRange(int fd, long offset, long length, int lock);

// Free bytes of the file system at hostPath, or -1 with errno.
long long Plat_FreeSpace(const char* hostPath);

// The working directory in out; 0, or -1 when it cannot be had.
int Plat_GetCwd(char* out, size_t outSize);

// 1 when hostPath exists, with *isDir set; 0 when not.
int Plat_PathExists(const char* hostPath, int* isDir);
