// The configuration file of the application: loading (at start-up and for
// "Retrieve config") and saving (for "Save config", after the colour dialog
// and at the end when the configuration changed). The file holds exactly six
// little-endian bytes: a reserved 32-bit field, written back as it was read,
// and the 16-bit palette selector. A save writes a new file beside the old
// one and renames it over it, so that the old file survives any failure.
#include "shell/config.h"

#include <cstdio>
#include <cerrno>
#include <cstring>
#include <fcntl.h>  // the open(2) flags of the new file
#include <string>

#include "base/assert.h"
#include "base/errbox.h"
#include "base/files.h"
#include "dialogs/msgbox.h"
#include "platform/host_clock.h"
#include "platform/host_files.h"
#include "screen/uiscrn.h"
#include "shell/uiapp.h"

namespace {

unsigned long s_Reserved = 0;

const char* envValue(const char* name) {
    const char* v = Plat_Env(name);
    return (v && *v) ? v : nullptr;
}

// Makes every missing directory of path's parent; errors show when the file
// itself is created.
void makeParentDirs(const std::string& path) {
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        std::string dir = path.substr(0, i);
        if (Plat_MakeDir(dir.c_str(), 0700) != 0) return;
    }
}

// TAVO_CFG as first seen, and its absolute form: a relative name means the
// directory the program started in, not wherever the file dialog has moved
// the working directory since.
std::string s_CfgGiven, s_CfgAbsolute;

const char* absoluteCfgName(const char* given) {
    if (s_CfgGiven != given) {
        s_CfgGiven = given;
        s_CfgAbsolute = given;
        char cwd[P_FIL_MAXPATH];
        if (given[0] != '/' && Plat_GetCwd(cwd, sizeof cwd) == 0)
            s_CfgAbsolute =
                std::string(cwd) + (cwd[0] && cwd[std::strlen(cwd) - 1] == '/' ? "" : "/") + given;
    }
    return s_CfgAbsolute.c_str();
}

const char kCouldNotWrite[] = "Could not write config file.";

// The six bytes into a new file beside target, renamed over it. Answers 0;
// -1 when the file could not be made (errno set: the caller reports it),
// -2 when it could not be written or put in place. Device errors here are
// plain failures: the Critical Error box's Retry cannot mend a read-only or
// full file system, and its Abort would end the program for a setting.
int writeBeside(const std::string& target, const unsigned char* bytes, unsigned n) {
    const P_CRITERRFN hook = P_SetCritErrHook(nullptr);
    std::string fresh;
    int h = -1;
    const long long stamp = Plat_ClockMillis();
    for (unsigned i = 0; i < 100 && h < 0; ++i) {
        fresh = target + ".new" + std::to_string((stamp + i) % 1000000);
        h = P_FilOpen(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (h < 0 && errno != EEXIST) break;
    }
    int result = 0;
    if (h < 0) {
        result = -1;
    } else {
        const bool written = P_FilWrite(h, bytes, n) == static_cast<int>(n) && Plat_FdSync(h) == 0;
        const bool closed = P_FilClose(h) == 0;
        if (!written || !closed || Plat_Rename(fresh.c_str(), target.c_str()) != 0) {
            Plat_Unlink(fresh.c_str());
            result = -2;
        }
    }
    const int err = errno;
    P_SetCritErrHook(hook);
    errno = err;
    return result;
}

}  // namespace

int Cfg_HostPath(const char* name, char* out, size_t size) {
    std::string path;
    if (const char* direct = envValue("TAVO_CFG")) {
        path = absoluteCfgName(direct);
    } else {
        // The setting names a file in the root of the current drive; only its
        // last component is kept, in the user's configuration directory.
        const char* base = name ? name : "";
        for (const char* p = base; *p; ++p)
            if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
        if (!*base) return -1;
        const char* xdg = envValue("XDG_CONFIG_HOME");
        if (xdg && xdg[0] == '/') {
            path = std::string(xdg) + "/tavo/" + base;
        } else if (const char* home = envValue("HOME")) {
            path = std::string(home) + "/.config/tavo/" + base;
        } else {
            return -1;
        }
    }
    if (path.size() + 1 > size) return -1;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 0;
}

unsigned long Cfg_Reserved() { return s_Reserved; }
void Cfg_SetReserved(unsigned long v) { s_Reserved = v & 0xFFFFFFFFul; }

void UIAPP::sSysCfgLoad() {
    P_ASSERT(UIAPPF::s_pszCfgFile);
    P_ASSERT(s_pSelf);

    char path[P_FIL_MAXPATH];
    if (Cfg_HostPath(UIAPPF::s_pszCfgFile, path, sizeof path) != 0) return;
    if (Plat_PathKind(path) != PLAT_FD_REGULAR) return;  // no file: defaults stay

    int h = P_filOpen(path, P_FIL_RDONLY);
    if (h < 0) {
        messageBox("Could not open config file", mfError | mfOKButton);
        return;
    }
    unsigned char b[CFG_FILELEN];
    const int got = P_FilRead(h, b, sizeof b);
    const int ok = Cfg_Decode(b, got > 0 ? size_t(got) : 0, &s_Reserved, &UISCRN::s_Palette);
    if (!ok) messageBox("Error reading config file", mfError | mfOKButton);
    P_FilClose(h);
    UIAPPF::s_fCfgChanged = 0;
}

void UIAPP::sSysCfgSave() {
    P_ASSERT(UIAPPF::s_pszCfgFile);
    P_ASSERT(s_pSelf);

    char path[P_FIL_MAXPATH];
    char target[P_FIL_MAXPATH];
    if (Cfg_HostPath(UIAPPF::s_pszCfgFile, path, sizeof path) != 0 ||
        Plat_PathFollowLinks(path, target, sizeof target) != 0) {
        messageBox(kCouldNotWrite, mfError | mfOKButton);
        return;
    }
    // A link leads to the file that is written; whatever is not a regular
    // file (a device node, a pipe, a directory) is neither removed nor
    // written.
    const int kind = Plat_PathKind(target);
    if (kind != PLAT_FD_NONE && kind != PLAT_FD_REGULAR) {
        messageBox("Could not write config file: not a regular file.", mfError | mfOKButton);
        return;
    }
    makeParentDirs(target);
    unsigned char b[CFG_FILELEN];
    Cfg_Encode(b, s_Reserved, UISCRN::s_Palette);
    const int r = writeBeside(target, b, sizeof b);
    // A file that cannot be made is reported as its creation (the name the
    // user knows), then the message.
    if (r == -1) {
        const int err = errno;
        char shown[P_FIL_MAXPATH];
        P_filShownName(path, shown, sizeof shown);
        Util_ErrBoxWhy(P_ERR_CREATE, P_ErrText(err), shown, nullptr, nullptr);
    }
    if (r != 0) messageBox(kCouldNotWrite, mfError | mfOKButton);
}
