// Host side of the base layer's file functions: turns DOS-style paths (drive
// C:, backslashes, upper case) into host paths by matching each component
// exactly or, failing that, case-insensitively; and wraps the host's byte
// range locks, free-space query and working directory.
#include "platform/host_files.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

bool isSep(char c) { return c == '\\' || c == '/'; }

// Case is compared for ASCII letters only, whatever the locale.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameNoCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

int exists(const char* p) {
    struct stat st {};
    return lstat(p, &st) == 0;
}

// Appends "/comp" (no slash after a root "/") to cur, within cap bytes.
bool append(char* cur, size_t cap, const char* comp, size_t n) {
    size_t len = std::strlen(cur);
    size_t need = len + (len && cur[len - 1] == '/' ? 0 : 1) + n + 1;
    if (need > cap) return false;
    if (!(len && cur[len - 1] == '/')) cur[len++] = '/';
    std::memcpy(cur + len, comp, n);
    cur[len + n] = 0;
    return true;
}

// Looks in directory dir for an entry equal to comp ignoring case; the
// smallest such name (byte order) wins, so the choice does not depend on the
// order the directory happens to list its entries in.
bool findNoCase(const char* dir, const char* comp, size_t n, char* found, size_t cap) {
    DIR* d = opendir(*dir ? dir : "/");
    if (!d) return false;
    bool have = false;
    while (dirent* e = readdir(d)) {
        if (std::strlen(e->d_name) != n || !sameNoCase(e->d_name, comp, n)) continue;
        if (n + 1 > cap) continue;
        if (!have || std::strcmp(e->d_name, found) < 0) {
            std::memcpy(found, e->d_name, n + 1);
            have = true;
        }
    }
    closedir(d);
    return have;
}

}  // namespace

int Plat_ResolvePath(const char* path, char* out, size_t outSize, int forCreate) {
    if (!path || !out || outSize == 0) {
        errno = EINVAL;
        return -1;
    }
    const char* s = path;
    bool drive = isLetter(s[0]) && s[1] == ':';
    if (!drive) {
        // A host path as given (the command line names tables this way).
        if (*s && exists(s)) {
            size_t n = std::strlen(s);
            if (n + 1 > outSize) {
                errno = ENAMETOOLONG;
                return -1;
            }
            std::memcpy(out, s, n + 1);
            return 0;
        }
    } else {
        if (s[0] != 'C' && s[0] != 'c') {
            errno = ENOENT;  // no such drive
            return -1;
        }
        s += 2;
    }
    if (!*s) {
        // "C:" alone: the current directory of drive C.
        s = ".";
    }

    char cur[PATH_MAX];
    if (isSep(*s)) {
        std::strcpy(cur, "/");
    } else {
        cur[0] = 0;  // relative to the working directory
    }
    while (*s) {
        while (isSep(*s)) ++s;
        if (!*s) break;
        const char* e = s;
        while (*e && !isSep(*e)) ++e;
        size_t n = static_cast<size_t>(e - s);
        bool last = true;
        for (const char* t = e; *t; ++t) {
            if (!isSep(*t)) {
                last = false;
                break;
            }
        }
        char cand[PATH_MAX];
        std::strcpy(cand, cur);
        if (!append(cand, sizeof cand, s, n)) {
            errno = ENAMETOOLONG;
            return -1;
        }
        // A relative path starts without a leading slash.
        const char* candP = cur[0] ? cand : cand + 1;
        if (exists(candP)) {
            std::memmove(cur, candP, std::strlen(candP) + 1);
        } else {
            char found[NAME_MAX + 1];
            if (findNoCase(cur[0] ? cur : ".", s, n, found, sizeof found)) {
                std::strcpy(cand, cur);
                if (!append(cand, sizeof cand, found, std::strlen(found))) {
                    errno = ENAMETOOLONG;
                    return -1;
                }
                candP = cur[0] ? cand : cand + 1;
                std::memmove(cur, candP, std::strlen(candP) + 1);
            } else if (last && forCreate) {
                std::memmove(cur, candP, std::strlen(candP) + 1);
            } else {
                errno = ENOENT;
                return -1;
            }
        }
        s = e;
    }
    if (!cur[0]) std::strcpy(cur, ".");
    size_t n = std::strlen(cur);
    if (n + 1 > outSize) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(out, cur, n + 1);
    return 0;
}

int Plat_FileLockRange(int fd, long offset, long length, int lock) {
    // A range of no bytes cannot be held by anyone; the host would read a
    // length of 0 as "to the end of the file".
    if (length == 0) return 0;
    struct flock fl {};
    if (lock) {
        // The host grants an exclusive lock only on a handle open for
        // writing; a read-only handle (tables) takes a shared one, which
        // still keeps writers' exclusive locks out.
        int fl_flags = fcntl(fd, F_GETFL);
        if (fl_flags < 0) return -1;
        fl.l_type = (fl_flags & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
    } else {
        fl.l_type = F_UNLCK;
    }
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    fl.l_pid = 0;
    return fcntl(fd, F_OFD_SETLK, &fl);
}

long long Plat_FreeSpace(const char* hostPath) {
    struct statvfs vs {};
    if (statvfs(hostPath, &vs) != 0) return -1;
    return static_cast<long long>(vs.f_bavail) * static_cast<long long>(vs.f_frsize);
}

const char* Plat_ErrorText(int err) {
    // The program is single-threaded: strerror's buffer is not shared.
    const char* t = std::strerror(err);
    return t ? t : "Unknown error";
}

namespace {
// Filled during static initialisation, before any code can change it.
struct STARTDIR {
    char path[PATH_MAX];
    bool have;
    STARTDIR() : path(), have(getcwd(path, sizeof path) != nullptr) {}
} s_StartDir;
}  // namespace

int Plat_StartDir(char* out, size_t outSize) {
    if (!out || !outSize || !s_StartDir.have || std::strlen(s_StartDir.path) + 1 > outSize) return -1;
    std::strcpy(out, s_StartDir.path);
    return 0;
}

int Plat_GetCwd(char* out, size_t outSize) {
    if (!out || !outSize) return -1;
    return getcwd(out, outSize) ? 0 : -1;
}

int Plat_CwdGone(char* out, size_t outSize) {
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf) || errno != ENOENT) return 0;
    // The kernel still knows the directory's last path, marked as deleted.
    const ssize_t n = ::readlink("/proc/self/cwd", buf, sizeof buf - 1);
    if (n <= 0) return 0;
    buf[n] = 0;
    static const char kMark[] = " (deleted)";
    const size_t len = std::strlen(buf), mark = sizeof kMark - 1;
    if (len > mark && std::strcmp(buf + len - mark, kMark) == 0) buf[len - mark] = 0;
    if (buf[0] != '/' || std::strlen(buf) + 1 > outSize) return 0;
    std::memcpy(out, buf, std::strlen(buf) + 1);
    return 1;
}

int Plat_PathExists(const char* hostPath, int* isDir) {
    struct stat st {};
    if (!hostPath || stat(hostPath, &st) != 0) {
        if (isDir) *isDir = 0;
        return 0;
    }
    if (isDir) *isDir = S_ISDIR(st.st_mode) ? 1 : 0;
    return 1;
}

// ---- descriptors ----

int Plat_FdOpen(const char* hostPath, int flags, unsigned permission) {
    return ::open(hostPath, flags | O_CLOEXEC, static_cast<mode_t>(permission));
}

long Plat_FdRead(int fd, void* buffer, size_t count) { return ::read(fd, buffer, count); }

long Plat_FdWrite(int fd, const void* buffer, size_t count) { return ::write(fd, buffer, count); }

long Plat_FdPread(int fd, void* buffer, size_t count, long long offset) {
    return ::pread(fd, buffer, count, static_cast<off_t>(offset));
}

int Plat_FdWriteAll(int fd, const void* buffer, size_t count) {
    const char* p = static_cast<const char*>(buffer);
    while (count > 0) {
        ssize_t w = ::write(fd, p, count);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return -1;
        p += w;
        count -= static_cast<size_t>(w);
    }
    return 0;
}

long long Plat_FdSeek(int fd, long long offset, int whence) {
    return static_cast<long long>(::lseek(fd, static_cast<off_t>(offset), whence));
}

int Plat_FdClose(int fd) { return ::close(fd) == 0 ? 0 : -1; }

int Plat_FdTruncate(int fd, long long size) { return ::ftruncate(fd, static_cast<off_t>(size)); }

long long Plat_FdSize(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    return static_cast<long long>(st.st_size);
}

namespace {
int kindOf(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return PLAT_FD_REGULAR;
    if (S_ISDIR(st.st_mode)) return PLAT_FD_DIRECTORY;
    return PLAT_FD_OTHER;
}
}  // namespace

int Plat_FdKind(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return PLAT_FD_NONE;
    return kindOf(st);
}

int Plat_FdSetBlocking(int fd, int blocking) {
    int fl = ::fcntl(fd, F_GETFL);
    if (fl < 0) return -1;
    fl = blocking ? (fl & ~O_NONBLOCK) : (fl | O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, fl) == 0 ? 0 : -1;
}

int Plat_FdIsTerminal(int fd) { return ::isatty(fd) == 1 ? 1 : 0; }

int Plat_Pipe(int fds[2]) { return ::pipe2(fds, O_CLOEXEC); }

int Plat_FdWaitWritable(int fd, int ms) {
    pollfd p{fd, POLLOUT, 0};
    return ::poll(&p, 1, ms) > 0 && (p.revents & POLLOUT) ? 1 : 0;
}

// ---- paths ----

int Plat_PathKind(const char* hostPath) {
    struct stat st {};
    if (!hostPath || ::stat(hostPath, &st) != 0) return PLAT_FD_NONE;
    return kindOf(st);
}

int Plat_PathOtherKind(const char* hostPath) {
    struct stat st {};
    if (!hostPath || ::stat(hostPath, &st) != 0) return PLAT_OTHER_NONE;
    if (S_ISSOCK(st.st_mode)) return PLAT_OTHER_SOCKET;
    if (S_ISFIFO(st.st_mode)) return PLAT_OTHER_FIFO;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return PLAT_OTHER_DEVICE;
    return PLAT_OTHER_NONE;
}

int Plat_PathFollowLinks(const char* hostPath, char* out, size_t outSize) {
    if (!hostPath || !*hostPath) {
        errno = ENOENT;
        return -1;
    }
    std::string path = hostPath;
    // As many links as the host itself follows in one lookup.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            if (path.size() + 1 > outSize) {
                errno = ENAMETOOLONG;
                return -1;
            }
            std::memcpy(out, path.c_str(), path.size() + 1);
            return 0;
        }
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n < 0) return -1;
        target[n] = 0;
        if (target[0] == '/') {
            path = target;
        } else {
            // A relative target is relative to the link's own directory.
            const size_t slash = path.rfind('/');
            path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
        }
    }
    errno = ELOOP;
    return -1;
}

int Plat_SamePath(const char* a, const char* b) {
    struct stat sa {
    }, sb{};
    if (!a || !b || ::stat(a, &sa) != 0 || ::stat(b, &sb) != 0) return 0;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino ? 1 : 0;
}

int Plat_FdIsPath(int fd, const char* hostPath) {
    struct stat sf {
    }, sp{};
    if (fd < 0 || !hostPath || ::fstat(fd, &sf) != 0 || ::stat(hostPath, &sp) != 0) return 0;
    return sf.st_dev == sp.st_dev && sf.st_ino == sp.st_ino ? 1 : 0;
}

int Plat_PathMode(const char* hostPath) {
    struct stat st {};
    if (!hostPath || ::stat(hostPath, &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
}

int Plat_FdSetMode(int fd, int mode) { return ::fchmod(fd, static_cast<mode_t>(mode)) == 0 ? 0 : -1; }

int Plat_Rename(const char* from, const char* to) { return ::rename(from, to) == 0 ? 0 : -1; }

int Plat_FdSync(int fd) { return ::fsync(fd) == 0 ? 0 : -1; }

int Plat_PathIsExecutable(const char* hostPath) {
    return Plat_PathKind(hostPath) == PLAT_FD_REGULAR && ::access(hostPath, X_OK) == 0 ? 1 : 0;
}

int Plat_Unlink(const char* hostPath) { return ::unlink(hostPath) == 0 ? 0 : -1; }

int Plat_MakeDir(const char* hostPath, unsigned permission) {
    if (::mkdir(hostPath, static_cast<mode_t>(permission)) == 0) return 0;
    if (errno == EEXIST && Plat_PathKind(hostPath) == PLAT_FD_DIRECTORY) return 0;
    return -1;
}

int Plat_ChangeDir(const char* hostPath) { return ::chdir(hostPath) == 0 ? 0 : -1; }

const char* Plat_Env(const char* name) { return std::getenv(name); }
