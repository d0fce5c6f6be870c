// Host side of the base layer's file functions: resolution of DOS-style and
// host paths to host paths, the descriptor calls (open, read, write, seek,
// close, size, kind), the few host calls that need care (byte range locks,
// drive free space, the working directory), and the directory operations of
// the upper layers (changing into one, making one).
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

// The host's words for the error number err ("No such file or directory").
const char* Plat_ErrorText(int err);

// The working directory in out; 0, or -1 when it cannot be had.
int Plat_GetCwd(char* out, size_t outSize);

// The working directory the program started in (taken before main runs),
// for names the user gave relative to it that are opened later, after the
// file dialog may have moved the working directory; 0, or -1 when it could
// not be had.
int Plat_StartDir(char* out, size_t outSize);

// 1 when the working directory has been removed, with the path it last had
// in out; 0 when it is there (or nothing is known of it).
int Plat_CwdGone(char* out, size_t outSize);

// 1 when hostPath exists, with *isDir set; 0 when not.
int Plat_PathExists(const char* hostPath, int* isDir);

// What a path or an open descriptor names (symbolic links followed).
enum {
    PLAT_FD_NONE = 0,  // no such file, or it cannot be looked at
    PLAT_FD_REGULAR,
    PLAT_FD_DIRECTORY,
    PLAT_FD_OTHER,  // a device, a named pipe, a socket
};

// ---- descriptors ----
// Opens hostPath with open(2) flags (close-on-exec always added); the
// descriptor, or -1 with errno.
int Plat_FdOpen(const char* hostPath, int flags, unsigned permission);
// One read or write of the host: the byte count, 0 at the end, or -1 with
// errno (EINTR included: the caller decides whether to go on).
long Plat_FdRead(int fd, void* buffer, size_t count);
long Plat_FdWrite(int fd, const void* buffer, size_t count);
// One positioned read (pread(2)): count bytes from the file's offset on,
// without moving the descriptor's position, so several threads may read one
// descriptor at once. The byte count, 0 at the end, or -1 with errno.
long Plat_FdPread(int fd, void* buffer, size_t count, long long offset);
// Writes all n bytes, going on after short writes and interruptions; 0, or
// -1 when the descriptor refuses more.
int Plat_FdWriteAll(int fd, const void* buffer, size_t count);
// lseek(2) with SEEK_SET, SEEK_CUR or SEEK_END; the new offset or -1.
long long Plat_FdSeek(int fd, long long offset, int whence);
int Plat_FdClose(int fd);
int Plat_FdTruncate(int fd, long long size);
// Size in bytes of an open file, or -1 with errno.
long long Plat_FdSize(int fd);
// One of PLAT_FD_REGULAR, PLAT_FD_DIRECTORY, PLAT_FD_OTHER; PLAT_FD_NONE
// when the descriptor cannot be looked at.
int Plat_FdKind(int fd);
// Makes reads and writes on fd block (blocking != 0) or not; 0, or -1.
int Plat_FdSetBlocking(int fd, int blocking);
// 1 when fd is a terminal.
int Plat_FdIsTerminal(int fd);
// A pipe: fds[0] the read end, fds[1] the write end, both close-on-exec;
// 0, or -1 with errno.
int Plat_Pipe(int fds[2]);
// Waits up to ms milliseconds until fd can take a write; 1 when it can, 0
// when the time ran out (or the wait failed).
int Plat_FdWaitWritable(int fd, int ms);

// ---- paths ----
int Plat_PathKind(const char* hostPath);
// Which kind of "other" file hostPath names (links followed): a socket, a
// named pipe or a device; PLAT_OTHER_NONE for anything else, or no file.
enum {
    PLAT_OTHER_NONE = 0,
    PLAT_OTHER_SOCKET,
    PLAT_OTHER_FIFO,
    PLAT_OTHER_DEVICE,
};
int Plat_PathOtherKind(const char* hostPath);
// The path that hostPath's symbolic links lead to (each followed in turn,
// a relative target taken from the link's directory); the path itself when
// it is no link. A link whose target does not exist gives that target.
// 0, or -1 with errno (ELOOP for a cycle).
int Plat_PathFollowLinks(const char* hostPath, char* out, size_t outSize);
// 1 when two paths (symbolic links followed) name one file, or when
// hostPath names the file open on fd: the same device and inode, so that a
// link or another spelling of a name is caught too. 0 when not, or when
// either cannot be looked at.
int Plat_SamePath(const char* a, const char* b);
int Plat_FdIsPath(int fd, const char* hostPath);
// The permission bits of hostPath (links followed), or -1 with errno; and
// those of an open file set to mode: 0, or -1 with errno.
int Plat_PathMode(const char* hostPath);
int Plat_FdSetMode(int fd, int mode);
// rename(2): replaces `to` in one step; 0, or -1 with errno.
int Plat_Rename(const char* from, const char* to);
// Writes an open file's data through to its disk; 0, or -1 with errno.
int Plat_FdSync(int fd);
// 1 when hostPath is a regular file the process may execute.
int Plat_PathIsExecutable(const char* hostPath);
int Plat_Unlink(const char* hostPath);
// Makes the directory hostPath (permission bits as given); 0 also when it
// exists already as a directory, else -1 with errno.
int Plat_MakeDir(const char* hostPath, unsigned permission);
// Makes hostPath the working directory; 0, or -1 with errno.
int Plat_ChangeDir(const char* hostPath);
// The value of the environment variable name, or null when it is not set.
const char* Plat_Env(const char* name);
