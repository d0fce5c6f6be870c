// File access and the DOS file-name model of the base layer. The host calls
// go through a small retry loop that passes device errors to the
// critical-error hook (retry / abort / fail), and through a test seam that
// can make the nth call of an operation fail with a chosen errno.
#include "base/files.h"

#include "base/bytes.h"
#include "base/errbox.h"
#include "platform/host_clock.h"
#include "platform/host_dir.h"
#include "platform/host_files.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>  // the open(2) flags of P_FilOpen
#include <string>
#include <utility>
#include <vector>

namespace {

// ---- critical errors and the failure seam ----

int defaultCritErr(int) { return P_CRIT_FAIL; }
P_CRITERRFN s_critHook = defaultCritErr;

// The planned failure: atomic, since the block readers of the data layer
// call the file functions from worker threads.
std::atomic<int> s_failOp{P_FOP_ANY};
std::atomic<int> s_failNth{0};  // 0: nothing planned
std::atomic<int> s_failErr{0};
// The byte whose positioned reads fail (P_TestFailFileOffset); -1: none.
std::atomic<long> s_badOffset{-1};
std::atomic<int> s_badErr{0};

// Names mapped to host paths by P_TestMapFile (a handful at most).
std::vector<std::pair<std::string, std::string>> s_mapped;

bool sameNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (P_UpperAscii(*a) != P_UpperAscii(*b)) return false;
        if (!*a) return true;
    }
}

// The host path a test mapped name to, or null.
const char* mappedPath(const char* name) {
    if (!name) return nullptr;
    for (const auto& m : s_mapped)
        if (sameNoCase(m.first.c_str(), name)) return m.second.c_str();
    return nullptr;
}

// Whether this call of op is the planned failure (errno is then set).
bool injected(int op) {
    int nth = s_failNth.load(std::memory_order_relaxed);
    if (nth <= 0) return false;
    const int planned = s_failOp.load(std::memory_order_relaxed);
    if (planned != P_FOP_ANY && planned != op) return false;
    // One call takes each step of the count, however many threads call.
    while (nth > 0 && !s_failNth.compare_exchange_weak(nth, nth - 1, std::memory_order_relaxed)) {
    }
    if (nth != 1) return false;
    errno = s_failErr.load(std::memory_order_relaxed);
    return true;
}

// Whether count bytes read from offset on cover the bad byte of
// P_TestFailFileOffset.
bool coversBadByte(long offset, size_t count) {
    const long bad = s_badOffset.load(std::memory_order_relaxed);
    return bad >= 0 && offset <= bad && size_t(bad - offset) < count;
}

// The DOS critical-error code of a host error inside operation op, or -1
// when the error is an ordinary failure of the call. A full disk counts as
// a write error: it only ever shows on a write.
int critCode(int op, bool writing, int err) {
    switch (err) {
        case EIO:
            if (op == P_FOP_READ) return P_CRIT_READ_FAULT;
            if (op == P_FOP_WRITE) return P_CRIT_WRITE_FAULT;
            return P_CRIT_GENERAL;
        case ENOMEDIUM:
        case ENXIO:
            return P_CRIT_NOT_READY;
        case EROFS:
            return writing ? P_CRIT_WRITE_PROTECTED : -1;
        case ENOSPC:
            return P_CRIT_WRITE_FAULT;
        default:
            return -1;
    }
}

// Runs call until it succeeds, fails plainly, or the critical-error hook
// answers P_CRIT_FAIL. P_CRIT_ABORT ends the program with status 255 through
// exit(), so the terminal is restored by the exit handlers.
// fail: the first attempt fails as planned by the test seam (errno set).
template <typename F>
long withCritErr(int op, bool writing, bool fail, F call) {
    for (;;) {
        long r;
        if (fail) {
            fail = false;
            r = -1;
        } else {
            r = call();
        }
        if (r >= 0) return r;
        int err = errno;
        if (err == EINTR) continue;
        int code = critCode(op, writing, err);
        if (code < 0) return -1;
        int answer = s_critHook(code);
        if (answer == P_CRIT_RETRY) continue;
        if (answer == P_CRIT_ABORT) std::exit(255);
        errno = err;
        return -1;
    }
}

bool isSep(char c) { return c == '\\' || c == '/'; }

// The current directory of drive C in DOS form: without drive, without
// leading and trailing backslash, backslashes as separators ("" at the
// root, and when it cannot be had).
void curDirDos(char* out, size_t cap) {
    char cwd[P_FIL_MAXPATH];
    out[0] = 0;
    if (Plat_GetCwd(cwd, sizeof cwd) != 0) return;
    const char* s = cwd;
    while (*s == '/') ++s;
    P_CopyText(out, cap, s);
    size_t n = std::strlen(out);
    while (n > 0 && out[n - 1] == '/') out[--n] = 0;
    for (char* p = out; *p; ++p) {
        if (*p == '/') *p = '\\';
    }
}

}  // namespace

// ---- plain wrappers ----

int P_FilOpen(const char* path, int flags, unsigned permission) {
    char host[P_FIL_MAXPATH];
    bool writing = (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC));
    long r = withCritErr(P_FOP_OPEN, writing, injected(P_FOP_OPEN), [&]() -> long {
        if (const char* mapped = s_mapped.empty() ? nullptr : mappedPath(path)) {
            if (!*mapped) {
                errno = ENOENT;
                return -1;
            }
            return Plat_FdOpen(mapped, flags, permission);
        }
        if (Plat_ResolvePath(path, host, sizeof host, (flags & O_CREAT) != 0) != 0) return -1;
        return Plat_FdOpen(host, flags, permission);
    });
    return static_cast<int>(r);
}

int P_FilRead(int handle, void* buffer, unsigned count) {
    if (count > INT_MAX) count = INT_MAX;
    char* p = static_cast<char*>(buffer);
    unsigned done = 0;
    // The seam counts calls of this function, not host reads.
    bool fail = injected(P_FOP_READ);
    if (!fail && s_badOffset.load(std::memory_order_relaxed) >= 0) {
        const long long at = Plat_FdSeek(handle, 0, SEEK_CUR);
        if (at >= 0 && coversBadByte(long(at), count)) {
            errno = s_badErr.load(std::memory_order_relaxed);
            return -1;
        }
    }
    // A regular file gives everything asked for up to its end; keep reading
    // after a short answer so that callers can compare the count.
    while (done < count || fail) {
        long r = withCritErr(P_FOP_READ, false, fail,
                             [&]() -> long { return Plat_FdRead(handle, p + done, count - done); });
        fail = false;
        if (r < 0) return done ? static_cast<int>(done) : -1;
        if (r == 0) break;
        done += static_cast<unsigned>(r);
    }
    return static_cast<int>(done);
}

long P_FilPread(int handle, void* buffer, size_t count, long offset) {
    if (count > size_t(LONG_MAX)) count = size_t(LONG_MAX);
    char* p = static_cast<char*>(buffer);
    size_t done = 0;
    // The seam counts calls of this function, not host reads.
    if (injected(P_FOP_READ)) return -1;
    if (coversBadByte(offset, count)) {
        errno = s_badErr.load(std::memory_order_relaxed);
        return -1;
    }
    while (done < count) {
        const long r = Plat_FdPread(handle, p + done, count - done, (long long)offset + (long long)done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return done ? long(done) : -1;
        if (r == 0) break;
        done += size_t(r);
    }
    return long(done);
}

int P_FilWrite(int handle, const void* buffer, unsigned count) {
    if (count > INT_MAX) count = INT_MAX;
    const char* p = static_cast<const char*>(buffer);
    unsigned done = 0;
    bool fail = injected(P_FOP_WRITE);
    while (done < count || fail) {
        long r = withCritErr(P_FOP_WRITE, true, fail,
                             [&]() -> long { return Plat_FdWrite(handle, p + done, count - done); });
        fail = false;
        if (r < 0) return -1;
        if (r == 0) break;
        done += static_cast<unsigned>(r);
    }
    return static_cast<int>(done);
}

long P_FilLseek(int handle, long offset, int origin) {
    int whence;
    switch (origin) {
        case 0:
            whence = SEEK_SET;
            break;
        case 1:
            whence = SEEK_CUR;
            break;
        case 2:
            whence = SEEK_END;
            break;
        default:
            errno = EINVAL;
            return -1;
    }
    return withCritErr(P_FOP_SEEK, false, injected(P_FOP_SEEK), [&]() -> long {
        long long r = Plat_FdSeek(handle, offset, whence);
        if (r > LONG_MAX) {
            errno = EOVERFLOW;
            return -1;
        }
        return static_cast<long>(r);
    });
}

int P_FilClose(int handle) { return Plat_FdClose(handle); }

int P_FilChsize(int handle, long size) {
    long r = withCritErr(P_FOP_WRITE, true, injected(P_FOP_WRITE),
                         [&]() -> long { return Plat_FdTruncate(handle, size); });
    return r < 0 ? -1 : 0;
}

int P_filRemove(const char* path) {
    char host[P_FIL_MAXPATH];
    if (Plat_ResolvePath(path, host, sizeof host, 0) != 0) return -1;
    return Plat_Unlink(host);
}

long P_FilLength(int handle) {
    const long long n = Plat_FdSize(handle);
    if (n > LONG_MAX) {
        errno = EOVERFLOW;
        return -1;
    }
    return static_cast<long>(n);
}

// ---- reporting operations ----

namespace {
// Why a host path is refused before it is opened, in words, or null when it
// may be opened. Opening a socket fails with "no such device" (which reads
// as a drive not ready), a device or a named pipe can hold the program or
// hand it the user's keys as data: none of them is a file.
const char* refusedKind(const char* hostPath) {
    switch (Plat_PathOtherKind(hostPath)) {
        case PLAT_OTHER_SOCKET:
            return "a socket, not a regular file";
        case PLAT_OTHER_FIFO:
            return "a named pipe, not a regular file";
        case PLAT_OTHER_DEVICE:
            return "a device, not a regular file";
        default:
            return nullptr;
    }
}
}  // namespace

namespace {
// The report of a failed open: the name as the user reads it and the
// reason in words.
void reportOpen(int code, const char* path, const char* why) {
    char shown[P_FIL_MAXPATH];
    P_filShownName(path, shown, sizeof shown);
    char reason[256];
    P_CopyText(reason, sizeof reason, why ? why : "");
    Util_ErrBoxWhy(code, reason, shown, nullptr, nullptr);
}
}  // namespace

int P_filOpen(const char* path, int mode) {
    int quiet = mode & P_FIL_QUIET;
    mode &= ~P_FIL_QUIET;
    int flags;
    int code;
    bool replace = false;
    switch (mode) {
        case P_FIL_RW:
            flags = O_RDWR;
            code = P_ERR_OPEN;
            break;
        case P_FIL_CREATE:
            flags = O_RDWR | O_CREAT | O_EXCL;
            code = P_ERR_CREATE;
            break;
        case P_FIL_REPLACE:
            replace = true;
            flags = O_RDWR | O_CREAT | O_TRUNC;
            code = P_ERR_CREATE;
            break;
        case P_FIL_RW4:
            flags = O_RDWR;
            code = P_ERR_OPEN;
            break;
        case P_FIL_RDONLY:
            flags = O_RDONLY;
            code = P_ERR_OPEN;
            break;
        case P_FIL_RW3:
        default:
            flags = O_RDWR;
            code = P_ERR_CREATE;
            break;
    }
    // Only a regular file (symbolic links followed) opens. What is known
    // not to be one is refused before any open (or, for a replace, before
    // it is removed), with the reason.
    if (!mappedPath(path)) {
        char host[P_FIL_MAXPATH];
        const char* why =
            Plat_ResolvePath(path ? path : "", host, sizeof host, 0) == 0 ? refusedKind(host) : nullptr;
        if (why) {
            if (!quiet) reportOpen(code, path, why);
            errno = ENODEV;
            return -1;
        }
    }
    if (replace) P_filRemove(path);  // failure ignored: the create decides
    // A named pipe, a terminal or another device that takes the place of
    // the file between the look and the open would hold the program in
    // open or in read, or hand it the user's keys as data; so the open
    // itself never blocks nor takes a controlling terminal, and whatever is
    // not a regular file is closed again at once.
    const char* why = nullptr;
    int fd = P_FilOpen(path, flags | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd >= 0) {
        const int kind = Plat_FdKind(fd);
        if (kind != PLAT_FD_REGULAR) {
            Plat_FdClose(fd);
            errno = kind == PLAT_FD_DIRECTORY ? EISDIR : ENODEV;
            why = kind == PLAT_FD_DIRECTORY ? P_ErrText(EISDIR) : "not a regular file";
            fd = -1;
        } else {
            Plat_FdSetBlocking(fd, 1);
        }
    }
    if (fd < 0) {
        const int err = errno;
        if (!quiet) reportOpen(code, path, why ? why : P_ErrText(err));
        errno = err;
    }
    return fd;
}

namespace {
// A range within the file's possible offsets. Any other range is the
// caller's error; the host would refuse it with the same EINVAL that a file
// system without locks gives, so it is told apart before asking.
bool validRange(long offset, long length) {
    return offset >= 0 && length >= 0 && length <= LONG_MAX - offset;
}
bool noLockSupport(int err) { return err == EINVAL || err == ENOLCK || err == EOPNOTSUPP; }

int lockFailed(int err) {
    char num[16];
    std::snprintf(num, sizeof num, "%d", err);
    Util_ErrBoxWhy(P_ERR_LOCK, P_ErrText(err), "errno", num, nullptr);
    return -1;
}
}  // namespace

int P_FilLock(int handle, long offset, long length, int wait) {
    if (!validRange(offset, length)) return lockFailed(EINVAL);
    for (;;) {
        errno = 0;
        if (Plat_FileLockRange(handle, offset, length, 1) == 0) return 0;
        int err = errno;
        if (noLockSupport(err)) return 0;
        if (err != EACCES && err != EAGAIN) return lockFailed(err);
        if (!wait) return -2;
        Plat_SleepUntilNextSecond();
    }
}

int P_filUnlock(int handle, long offset, long length) {
    errno = EINVAL;
    if (validRange(offset, length)) {
        errno = 0;
        if (Plat_FileLockRange(handle, offset, length, 0) == 0) return 0;
        if (noLockSupport(errno)) return 0;
    }
    Util_ErrBoxWhy(P_ERR_UNLOCK, P_ErrText(errno), nullptr, nullptr, nullptr);
    return -1;
}

int P_filTmpCreate(char* name) {
    long n = static_cast<long>(Plat_ClockSeconds() % 1000000);
    for (int i = 0; i < 100; ++i, ++n) {
        char digits[24];
        std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(n) % 1000000UL);
        std::memcpy(name + 2, digits, std::strlen(digits) + 1);
        name[8] = 0;
        int fd = P_filOpen(name, P_FIL_CREATE | P_FIL_QUIET);
        if (fd >= 0) return fd;
    }
    Util_ErrBoxWhy(P_ERR_CREATE, P_ErrText(errno), "Temporary Working File Create", nullptr, nullptr);
    return -1;
}

// ---- name and path operations ----

void P_filNameFull(char* dest, const char* name, const char* ext) {
    if (!name) name = "";
    if (!ext) ext = "";
    // Room for the longest host path plus a dot and the extension.
    size_t extLen = std::strlen(ext) + 1;
    size_t cap = P_FIL_MAXPATH > extLen + 1 ? P_FIL_MAXPATH - extLen : 1;
    P_CopyText(dest, cap, name);
    size_t n = std::strlen(dest);
    while (n > 0 && dest[n - 1] == ' ') dest[--n] = 0;
    P_UpperAsciiStr(dest);
    for (size_t i = n; i > 0; --i) {
        char c = dest[i - 1];
        if (c == '.') return;
        if (isSep(c)) break;
    }
    if (ext[0] != '.') dest[n++] = '.';
    std::strcpy(dest + n, ext);
}

void P_filNamePart(char* dest, const char* path, int keepPath, int keepExt) {
    if (!path) path = "";
    const char* start = path;
    if (!keepPath) {
        for (const char* p = path; *p; ++p) {
            if (*p == ':' || isSep(*p)) start = p + 1;
        }
    }
    size_t len = std::strlen(start);
    if (!keepExt) {
        if (!keepPath) {
            size_t look = len < 9 ? len : 9;
            if (len > 8) len = 8;
            for (size_t i = look; i > 0; --i) {
                if (start[i - 1] == '.') {
                    if (i - 1 < len) len = i - 1;
                    break;
                }
            }
        } else {
            const char* dot = std::strrchr(start, '.');
            if (dot) len = static_cast<size_t>(dot - start);
        }
    }
    while (len > 0 && start[len - 1] == ' ') --len;
    P_CopyText(dest, P_FIL_MAXPATH, start, len);
}

int P_filNameChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u > 127) return 0;
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || c == '.' ||
           c == ':' || c == '\\' || c == '_';
}

void squeeze(char* dir) {
    if (!dir) return;
    // An absolute directory never loses its leading separator.
    size_t floor = isSep(dir[0]) ? 1 : 0;
    size_t r = 0;
    size_t w = 0;
    while (dir[r]) {
        if (dir[r] != '.') {
            dir[w++] = dir[r++];
        } else if (dir[r + 1] == '.') {
            if (w > floor) --w;  // the separator that closed the component
            while (w > floor && !isSep(dir[w - 1])) --w;
            r += 2;
            if (isSep(dir[r])) ++r;
        } else {
            dir[w++] = dir[r++];
            if (dir[r]) dir[w++] = dir[r++];
        }
    }
    dir[w] = 0;
}

int P_filSplit(const char* path, char* drive, char* dir, char* name, char* ext) {
    if (!path) path = "";
    int flags = 0;
    if (std::strpbrk(path, "*?")) flags |= P_FIL_WILDCARDS;
    const char* s = path;
    if (drive) drive[0] = 0;
    if (((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')) && s[1] == ':') {
        if (drive) {
            drive[0] = s[0];
            drive[1] = ':';
            drive[2] = 0;
        }
        flags |= P_FIL_DRIVE;
        s += 2;
    }
    const char* lastSep = nullptr;
    for (const char* p = s; *p; ++p) {
        if (isSep(*p)) lastSep = p;
    }
    const char* base = lastSep ? lastSep + 1 : s;
    // "." and ".." name directories, not files.
    if (std::strcmp(base, ".") == 0 || std::strcmp(base, "..") == 0) base += std::strlen(base);
    size_t dirLen = static_cast<size_t>(base - s);
    if (dir) P_CopyText(dir, P_FIL_MAXPATH, s, dirLen);
    if (dirLen) flags |= P_FIL_DIRECTORY;
    const char* dot = std::strrchr(base, '.');
    size_t nameLen = dot ? static_cast<size_t>(dot - base) : std::strlen(base);
    if (name) P_CopyText(name, P_FIL_MAXPATH, base, nameLen);
    if (nameLen) flags |= P_FIL_FILENAME;
    if (ext) P_CopyText(ext, P_FIL_MAXPATH, dot ? dot : "");
    if (dot) flags |= P_FIL_EXTENSION;
    return flags;
}

void P_filMerge(char* path, const char* drive, const char* dir, const char* name, const char* ext) {
    char buf[P_FIL_MAXPATH * 2];
    size_t n = 0;
    auto put = [&](const char* s) {
        for (; s && *s && n + 1 < sizeof buf; ++s) buf[n++] = *s;
    };
    if (drive && *drive) {
        buf[n++] = drive[0];
        buf[n++] = ':';
    }
    if (dir && *dir) {
        put(dir);
        if (!isSep(buf[n - 1]) && n + 1 < sizeof buf) buf[n++] = '\\';
    }
    put(name);
    if (ext && *ext) {
        if (ext[0] != '.' && n + 1 < sizeof buf) buf[n++] = '.';
        put(ext);
    }
    buf[n] = 0;
    P_CopyText(path, P_FIL_MAXPATH, buf);
}

void P_filExpandFspec(char* spec) {
    if (!spec) return;
    char drive[P_FIL_MAXDRIVE];
    char dir[P_FIL_MAXPATH];
    char name[P_FIL_MAXPATH];
    char ext[P_FIL_MAXPATH];
    P_filSplit(spec, drive, dir, name, ext);
    if (!drive[0]) {
        drive[0] = 'C';
        drive[1] = ':';
        drive[2] = 0;
    }
    drive[0] = P_UpperAscii(drive[0]);
    if (!dir[0] || !isSep(dir[0])) {
        char full[P_FIL_MAXPATH * 2];
        full[0] = 0;
        // Only C has a current directory; for any other drive it is the root.
        if (drive[0] == 'C') curDirDos(full, P_FIL_MAXPATH);
        size_t n = std::strlen(full);
        if (n && full[n - 1] != '\\') full[n++] = '\\';
        full[n] = 0;
        std::strncat(full, dir, sizeof full - n - 1);
        char abs[P_FIL_MAXPATH * 2 + 1];
        if (isSep(full[0])) {
            P_CopyText(abs, sizeof abs, full);
        } else {
            abs[0] = '\\';
            P_CopyText(abs + 1, sizeof abs - 1, full);
        }
        P_CopyText(dir, sizeof dir, abs);
    }
    squeeze(dir);
    for (char* p = dir; *p; ++p) {
        if (*p == '/') *p = '\\';
    }
    P_filMerge(spec, drive, dir, name, ext);
    P_UpperAsciiStr(spec);
}

int P_filQryDriveValid(char letter) {
    if (letter < 'A' || letter > 'Z') return 0;
    // The machine has no diskette drives, and C: (the root) is the only
    // other drive.
    if (letter != 'C') return 0;
    return Plat_FreeSpace("/") >= 0 ? 1 : 0;
}

int P_filQryDirValid(const char* path) {
    if (!path || !*path) return 0;
    char drive[P_FIL_MAXDRIVE];
    char dir[P_FIL_MAXPATH];
    char name[P_FIL_MAXPATH];
    char ext[P_FIL_MAXPATH];
    int parts = P_filSplit(path, drive, dir, name, ext);
    // The entry searched for is the last component; a root or a path ending
    // in a separator names no entry.
    if (!(parts & (P_FIL_FILENAME | P_FIL_EXTENSION))) return 0;
    char host[P_FIL_MAXPATH];
    if (parts & P_FIL_WILDCARDS) {
        char parent[P_FIL_MAXPATH];
        P_filMerge(parent, drive, dir[0] ? dir : ".", "", "");
        if (P_filHostPath(parent, host, sizeof host, 0) != 0) return 0;
        char pattern[P_FIL_MAXPATH * 2];
        std::snprintf(pattern, sizeof pattern, "%s%s", name, ext);
        PLAT_DIRSCAN* scan = Plat_DirOpen(host);
        if (!scan) return 0;
        PLAT_DIRENT e;
        int valid = 0;
        while (Plat_DirNext(scan, &e)) {
            if (std::strcmp(e.m_Name, "..") == 0) continue;
            if (Plat_WildMatch(pattern, e.m_Name)) {
                valid = e.m_fDir;
                break;
            }
        }
        Plat_DirClose(scan);
        return valid;
    }
    if (P_filHostPath(path, host, sizeof host, 0) != 0) return 0;
    int isDir = 0;
    return Plat_PathExists(host, &isDir) && isDir ? 1 : 0;
}

int P_filQryPathValid(const char* path) {
    if (!path) return 0;
    char buf[P_FIL_MAXPATH];
    P_CopyText(buf, sizeof buf, path);
    P_filExpandFspec(buf);
    size_t n = std::strlen(buf);
    if (n <= 3) return P_filQryDriveValid(buf[0]);
    if (buf[n - 1] == '\\') buf[n - 1] = 0;
    return P_filQryDirValid(buf);
}

int P_filQryFilenameValid(const char* path) {
    if (!path) return 0;
    char drive[P_FIL_MAXDRIVE];
    char dir[P_FIL_MAXPATH];
    char name[P_FIL_MAXPATH];
    char ext[P_FIL_MAXPATH];
    P_filSplit(path, drive, dir, name, ext);
    if (dir[0]) {
        char both[P_FIL_MAXPATH];
        P_filMerge(both, drive, dir, "", "");
        if (!P_filQryPathValid(both)) return 0;
    }
    static const char bad[] = ";,=+<>|\"[] \\";
    if (std::strpbrk(name, bad)) return 0;
    if (ext[0] && (std::strpbrk(ext + 1, bad) || std::strchr(ext + 1, '.'))) return 0;
    return 1;
}

void P_filQryCurDir(char* buf) {
    if (!buf) return;
    char dir[P_FIL_MAXPATH];
    curDirDos(dir, sizeof dir);
    if (dir[0]) {
        std::snprintf(buf, P_FIL_MAXPATH, "C:\\%.*s\\", P_FIL_MAXPATH - 5, dir);
    } else {
        std::strcpy(buf, "C:\\");
    }
    P_UpperAsciiStr(buf);
}

int P_filQryIsWild(const char* path) { return path && std::strpbrk(path, "?*") ? 1 : 0; }

int P_filHostPath(const char* path, char* out, unsigned outSize, int forCreate) {
    return Plat_ResolvePath(path, out, outSize, forCreate);
}

void P_filAbsolute(const char* path, char* out, unsigned cap) {
    if (!out || !cap) return;
    if (!path) path = "";
    const bool drive =
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':';
    const char* rest = drive ? path + 2 : path;
    char cwd[P_FIL_MAXPATH];
    if (!*path || mappedPath(path) || isSep(*rest) || Plat_GetCwd(cwd, sizeof cwd) != 0) {
        P_CopyText(out, cap, path);
        return;
    }
    const size_t n = std::strlen(cwd);
    const char* sep = n > 0 && cwd[n - 1] == '/' ? "" : "/";
    const int wrote = std::snprintf(out, cap, "%.*s%s%s%s", drive ? 2 : 0, path, cwd, sep, rest);
    // A path too long with its directory in front stays as it was.
    if (wrote < 0 || unsigned(wrote) >= cap) P_CopyText(out, cap, path);
}

void P_filShownName(const char* path, char* out, unsigned cap) {
    if (!out || !cap) return;
    if (!path) path = "";
    char host[P_FIL_MAXPATH];
    if (*path && !mappedPath(path) && Plat_ResolvePath(path, host, sizeof host, 1) == 0) {
        P_CopyText(out, cap, host);
        return;
    }
    const char* s = path;
    if ((s[0] == 'C' || s[0] == 'c') && s[1] == ':') {
        s += 2;
        // "C:NAME" is relative to drive C's current directory, the host's.
    }
    P_CopyText(out, cap, s);
    for (char* p = out; *p; ++p)
        if (*p == '\\') *p = '/';
}

// ---- hooks and seams ----

P_CRITERRFN P_SetCritErrHook(P_CRITERRFN fn) {
    P_CRITERRFN old = s_critHook;
    s_critHook = fn ? fn : defaultCritErr;
    return old;
}

void P_TestFailFileOp(int op, int nth, int err) {
    s_failOp = op;
    s_failErr = err;
    s_failNth = nth;
}

void P_TestFailFileOffset(long offset, int err) {
    s_badErr = err;
    s_badOffset = offset < 0 ? -1 : offset;
}

void P_TestMapFile(const char* name, const char* hostPath) {
    if (!name) return;
    for (auto it = s_mapped.begin(); it != s_mapped.end(); ++it) {
        if (sameNoCase(it->first.c_str(), name)) {
            s_mapped.erase(it);
            break;
        }
    }
    if (hostPath) s_mapped.emplace_back(name, hostPath);
}

void P_TestFileReset() {
    s_mapped.clear();
    s_failNth = 0;
    s_failOp = P_FOP_ANY;
    s_failErr = 0;
    s_badOffset = -1;
    s_badErr = 0;
}
