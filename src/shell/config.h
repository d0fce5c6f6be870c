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

enum { CFG_FILELEN = 6 };  // the bytes of a configuration file

// Decodes the first CFG_FILELEN of the n bytes of a configuration file
// (bytes beyond them are ignored). *reserved is set once its 4 bytes are
// there; *palette only when the selector is there too and names a palette
// the screen has. Answers 1 when both were set, 0 when the file cannot be
// read as a configuration (too short, or a selector beyond the palettes).
int Cfg_Decode(const unsigned char* p, size_t n, unsigned long* reserved, unsigned short* palette);
// The bytes of a configuration file holding reserved and palette.
void Cfg_Encode(unsigned char out[CFG_FILELEN], unsigned long reserved, unsigned short palette);

// The reserved field as last read (0 when no file was read).
unsigned long Cfg_Reserved();
void Cfg_SetReserved(unsigned long v);
