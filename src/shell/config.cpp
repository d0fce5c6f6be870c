// The configuration file of the application: loading (at start-up and for
// "Retrieve config") and saving (for "Save config", after the colour dialog
// and at the end when the configuration changed). The file holds exactly six
// little-endian bytes: a reserved 32-bit field, written back as it was read,
// and the 16-bit palette selector.
#include "shell/config.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/assert.h"
#include "base/files.h"
#include "dialogs/msgbox.h"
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

}  // namespace

int Cfg_HostPath(const char* name, char* out, size_t size) {
    std::string path;
    if (const char* direct = envValue("TAVO_CFG")) {
        path = direct;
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
    int h = -1;
    if (Cfg_HostPath(UIAPPF::s_pszCfgFile, path, sizeof path) == 0) {
        makeParentDirs(path);
        h = P_filOpen(path, P_FIL_REPLACE);
    }
    if (h < 0) {
        messageBox("Could not write config file.", mfError | mfOKButton);
        return;
    }
    unsigned char b[CFG_FILELEN];
    Cfg_Encode(b, s_Reserved, UISCRN::s_Palette);
    // The file was replaced on opening: a write that fails leaves it short,
    // and the user is told rather than finding the palette gone next time.
    const int written = P_FilWrite(h, b, sizeof b);
    P_FilClose(h);
    if (written != int(sizeof b)) messageBox("Could not write config file.", mfError | mfOKButton);
}
