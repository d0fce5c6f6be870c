// Fuzz target of the file-name functions: the input (up to its first zero
// byte) is a path in the DOS or the host model. Every function writes into
// heap buffers of exactly the size its contract gives, so that any write
// past them shows, and the contracts are checked: splitting answers flags
// that match the parts, and merging the parts gives the path back; a
// fully-qualified name starts with its drive and root; name parts,
// completion and squeezing stay within the path's length; host paths fit
// the buffer given or are refused.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "must.h"

#include "base/errbox.h"
#include "base/files.h"

namespace {

int QuietErrBox(int, const char*, const char*, const char*) { return 0; }

// A buffer of exactly n bytes on the heap, freed at the end of the scope.
struct Buf {
    char* p;
    explicit Buf(size_t n) : p(new char[n]) { std::memset(p, 0x55, n); }
    ~Buf() { delete[] p; }
    Buf(const Buf&) = delete;
    Buf& operator=(const Buf&) = delete;
};

bool isSep(char c) { return c == '\\' || c == '/'; }

void checkSplit(const std::string& path) {
    Buf drive(P_FIL_MAXDRIVE), dir(P_FIL_MAXPATH), name(P_FIL_MAXPATH), ext(P_FIL_MAXPATH);
    const int flags = P_filSplit(path.c_str(), drive.p, dir.p, name.p, ext.p);
    MUST(((flags & P_FIL_DRIVE) != 0) == (drive.p[0] != 0));
    MUST(((flags & P_FIL_DIRECTORY) != 0) == (dir.p[0] != 0));
    MUST(((flags & P_FIL_FILENAME) != 0) == (name.p[0] != 0));
    MUST(((flags & P_FIL_EXTENSION) != 0) == (ext.p[0] != 0));
    MUST(((flags & P_FIL_WILDCARDS) != 0) == (path.find_first_of("*?") != std::string::npos));
    MUST(!ext.p[0] || ext.p[0] == '.');
    // Null parts are skipped.
    MUST(P_filSplit(path.c_str(), nullptr, nullptr, nullptr, nullptr) == flags);

    Buf merged(P_FIL_MAXPATH);
    P_filMerge(merged.p, drive.p, dir.p, name.p, ext.p);
    MUST(std::strlen(merged.p) < P_FIL_MAXPATH);
    if (path.size() + 1 < P_FIL_MAXPATH) {
        // The parts join to the path again; a last component of "." or
        // ".." names a directory, which gets its separator.
        std::string want = path;
        const size_t from = (flags & P_FIL_DRIVE) ? 2 : 0;
        const size_t sep = want.find_last_of("\\/");
        const std::string last = want.substr(sep == std::string::npos || sep < from ? from : sep + 1);
        if (last == "." || last == "..") want += '\\';
        MUST(want == merged.p);
    }
}

void checkNames(const std::string& path) {
    Buf part(P_FIL_MAXPATH);
    for (int keepPath : {0, 1})
        for (int keepExt : {0, 1}) {
            P_filNamePart(part.p, path.c_str(), keepPath, keepExt);
            MUST(std::strlen(part.p) <= path.size());
        }
    Buf full(P_FIL_MAXPATH);
    P_filNameFull(full.p, path.c_str(), ".DBF");
    MUST(std::strlen(full.p) < P_FIL_MAXPATH);
    if (path.size() + 1 >= P_FIL_MAXPATH) return;

    Buf squeezed(P_FIL_MAXPATH);
    std::memcpy(squeezed.p, path.c_str(), path.size() + 1);
    squeeze(squeezed.p);
    MUST(std::strlen(squeezed.p) <= path.size());
    MUST(path.empty() || !isSep(path[0]) || isSep(squeezed.p[0]));

    Buf spec(P_FIL_MAXPATH);
    std::memcpy(spec.p, path.c_str(), path.size() + 1);
    P_filExpandFspec(spec.p);
    const size_t len = std::strlen(spec.p);
    MUST(len >= 3 && len < P_FIL_MAXPATH);
    MUST(spec.p[0] >= 'A' && spec.p[0] <= 'Z' && spec.p[1] == ':' && spec.p[2] == '\\');
}

void checkHost(const std::string& path) {
    for (unsigned cap : {1u, 8u, 64u, unsigned(P_FIL_MAXPATH)}) {
        Buf out(cap);
        MUST(P_filHostPath(path.c_str(), out.p, cap, 1) != 0 || std::strlen(out.p) < cap);
    }
    P_filQryIsWild(path.c_str());
    P_filQryFilenameValid(path.c_str());
    P_filQryPathValid(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    P_SetErrBoxHook(QuietErrBox);
    const std::string path(reinterpret_cast<const char*>(data),
                           strnlen(reinterpret_cast<const char*>(data), size));
    checkSplit(path);
    checkNames(path);
    checkHost(path);
    return 0;
}
