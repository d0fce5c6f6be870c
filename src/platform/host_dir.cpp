// Directory listings over opendir/readdir, and the DOS-style wildcard match
// used by the file dialog.
#include "platform/host_dir.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

struct PLAT_DIRSCAN {
    DIR* dir;
};

PLAT_DIRSCAN* Plat_DirOpen(const char* hostDir) {
    if (!hostDir || !*hostDir) hostDir = ".";
    DIR* d = opendir(hostDir);
    if (!d) return nullptr;
    auto* s = static_cast<PLAT_DIRSCAN*>(std::malloc(sizeof(PLAT_DIRSCAN)));
    if (!s) {
        closedir(d);
        return nullptr;
    }
    s->dir = d;
    return s;
}

int Plat_DirNext(PLAT_DIRSCAN* scan, PLAT_DIRENT* out) {
    if (!scan || !out) return 0;
    for (;;) {
        dirent* e = readdir(scan->dir);
        if (!e) return 0;
        if (std::strcmp(e->d_name, ".") == 0) continue;
        size_t n = std::strlen(e->d_name);
        if (n >= sizeof(out->m_Name)) continue;  // cannot be shown whole
        std::memcpy(out->m_Name, e->d_name, n + 1);
        struct stat st {};
        if (fstatat(dirfd(scan->dir), e->d_name, &st, 0) != 0 &&
            fstatat(dirfd(scan->dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            st = {};
        }
        out->m_fDir = S_ISDIR(st.st_mode) ? 1 : 0;
        out->m_Size = out->m_fDir ? 0 : static_cast<long long>(st.st_size);
        out->m_MTime = static_cast<long long>(st.st_mtime);
        return 1;
    }
}

void Plat_DirClose(PLAT_DIRSCAN* scan) {
    if (!scan) return;
    closedir(scan->dir);
    std::free(scan);
}

namespace {

// ASCII letters only, whatever the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Glob match with '*' and '?', ignoring ASCII case; iterative with one
// back-track point, so long names cost linear time per star.
int globMatch(const char* p, const char* n) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n) {
        if (*p == '*') {
            star = p++;
            resume = n;
        } else if (*p == '?' || (*p && lower(*p) == lower(*n))) {
            ++p;
            ++n;
        } else if (star) {
            p = star + 1;
            n = ++resume;
        } else {
            return 0;
        }
    }
    while (*p == '*') ++p;
    return *p == 0;
}

}  // namespace

int Plat_WildMatch(const char* pattern, const char* name) {
    if (!pattern || !name) return 0;
    if (std::strcmp(pattern, "*.*") == 0) return 1;
    if (globMatch(pattern, name)) return 1;
    // "NAME.*" also names "NAME" (a name without extension), as in DOS.
    size_t pl = std::strlen(pattern);
    if (pl >= 2 && pattern[pl - 2] == '.' && pattern[pl - 1] == '*' && !std::strchr(name, '.')) {
        char buf[PLAT_NAMEMAX * 2];
        if (pl - 2 >= sizeof(buf)) return 0;
        std::memcpy(buf, pattern, pl - 2);
        buf[pl - 2] = 0;
        return globMatch(buf, name);
    }
    return 0;
}

int Plat_MountPoints(void (*fn)(const char* path, void* ctx), void* ctx, const char* mountsFile) {
    FILE* f = std::fopen(mountsFile ? mountsFile : "/proc/self/mounts", "re");
    if (!f) return -1;
    int count = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, f)) {
        // "device mountpoint type options ...": the second field, whose
        // blanks, tabs, newlines and backslashes the kernel writes as
        // three octal digits after a backslash.
        const char* p = std::strchr(line, ' ');
        if (!p) continue;
        ++p;
        char path[PLAT_NAMEMAX * 4];
        size_t n = 0;
        while (*p && *p != ' ' && *p != '\n' && n + 1 < sizeof path) {
            if (p[0] == '\\' && p[1] >= '0' && p[1] <= '3' && p[2] >= '0' && p[2] <= '7' && p[3] >= '0' &&
                p[3] <= '7') {
                path[n++] = static_cast<char>((p[1] - '0') * 64 + (p[2] - '0') * 8 + (p[3] - '0'));
                p += 4;
            } else {
                path[n++] = *p++;
            }
        }
        path[n] = '\0';
        if (!n) continue;
        if (fn) fn(path, ctx);
        ++count;
    }
    std::fclose(f);
    return count;
}
