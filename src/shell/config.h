// The configuration file: 6 little-endian bytes, a reserved 32-bit field
// (kept and written back unchanged) and the 16-bit palette selector.
//
// The file name setting UIAPPF::s_pszCfgFile ("\TAVO.CFG") names a file in the
// root of the current drive. On the host that place is the user's
// configuration directory: $XDG_CONFIG_HOME/tavo/<name>, by default
// ~/.config/tavo/<name>; the environment variable TAVO_CFG names another
// path outright. UIAPP::sSysCfgLoad and UIAPP::sSysCfgSave are defined here.
#pragma once

#include <cstddef>

// The host path of the configuration file for the setting `name` (its last
// component is used). Answers 0 on success, -1 when no place is known (no
// TAVO_CFG, XDG_CONFIG_HOME or HOME) or the path does not fit.
int Cfg_HostPath(const char* name, char* out, size_t size);

// The reserved field as last read (0 when no file was read).
unsigned long Cfg_Reserved();
void Cfg_SetReserved(unsigned long v);
