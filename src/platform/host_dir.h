// Directory listings for the file dialog: entries with their host names,
// a directory flag and a size, and a case-insensitive wildcard match.
#pragma once

enum { PLAT_NAMEMAX = 256 };

struct PLAT_DIRENT {
    char m_Name[PLAT_NAMEMAX];  // host name, as stored
    int m_fDir;                 // 1 for a directory (symbolic links followed)
    long long m_Size;           // size in bytes (0 for directories)
    long long m_MTime;          // modification time, seconds since the epoch
};

struct PLAT_DIRSCAN;

// Opens a host directory for listing; null (errno set) when it cannot.
PLAT_DIRSCAN* Plat_DirOpen(const char* hostDir);
// Next entry (never "."); answers 1, or 0 at the end.
int Plat_DirNext(PLAT_DIRSCAN* scan, PLAT_DIRENT* out);
void Plat_DirClose(PLAT_DIRSCAN* scan);

// Whether name matches the wildcard pattern ('*' any run, '?' one
// character), ignoring case. As in DOS, "*.*" matches every name and a
// pattern ending in ".*" also matches names without an extension.
int Plat_WildMatch(const char* pattern, const char* name);

// The mount points the host lists (/proc/self/mounts, or mountsFile when
// given, for tests), in its order, each passed to fn with ctx. Answers the
// count, or -1 when the table cannot be read.
int Plat_MountPoints(void (*fn)(const char* path, void* ctx), void* ctx, const char* mountsFile = nullptr);
