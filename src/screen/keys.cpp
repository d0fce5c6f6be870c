// Naming key words in words; see keys.h. Named keys come from one table;
// Alt, Ctrl and character keys are named from the scan code table, so a
// word is named the way the decoder makes it.
#include "screen/keys.h"

#include <cstdio>
#include <ostream>

namespace {

struct Named {
    unsigned short key;
    const char* name;
};

const Named kNamed[] = {
    {kbEsc, "Esc"},
    {kbBack, "Backspace"},
    {kbTab, "Tab"},
    {kbShiftTab, "Shift-Tab"},
    {kbUnicode, "Unicode"},
    {kbEnter, "Enter"},
    {kbSpace, "Space"},
    {kbAltSpace, "Alt-Space"},
    {kbAltBack, "Alt-Backspace"},
    {kbAltEnter, "Alt-Enter"},
    {kbCtrlAt, "Ctrl-@"},
    {kbCtrlBackslash, "Ctrl-\\"},
    {kbCtrlRightBracket, "Ctrl-]"},
    {kbCtrlCaret, "Ctrl-^"},
    {kbCtrlUnderscore, "Ctrl-_"},
    {kbUp, "Up"},
    {kbDown, "Down"},
    {kbRight, "Right"},
    {kbLeft, "Left"},
    {kbHome, "Home"},
    {kbEnd, "End"},
    {kbPgUp, "PgUp"},
    {kbPgDn, "PgDn"},
    {kbIns, "Ins"},
    {kbDel, "Del"},
    {kbCtrlUp, "Ctrl-Up"},
    {kbCtrlDown, "Ctrl-Down"},
    {kbCtrlRight, "Ctrl-Right"},
    {kbCtrlLeft, "Ctrl-Left"},
    {kbCtrlHome, "Ctrl-Home"},
    {kbCtrlEnd, "Ctrl-End"},
    {kbCtrlPgUp, "Ctrl-PgUp"},
    {kbCtrlPgDn, "Ctrl-PgDn"},
    {kbCtrlIns, "Ctrl-Ins"},
    {kbCtrlDel, "Ctrl-Del"},
    {kbAltUp, "Alt-Up"},
    {kbAltDown, "Alt-Down"},
    {kbAltRight, "Alt-Right"},
    {kbAltLeft, "Alt-Left"},
    {kbAltHome, "Alt-Home"},
    {kbAltEnd, "Alt-End"},
    {kbAltPgUp, "Alt-PgUp"},
    {kbAltPgDn, "Alt-PgDn"},
    {kbAltIns, "Alt-Ins"},
    {kbAltDel, "Alt-Del"},
};

const char* const kFMods[4] = {"", "Shift-", "Ctrl-", "Alt-"};

// The keys Alt goes with on the letter rows, and the digit row's Alt words
// (Alt-1 to Alt-=, scan codes 0x78 to 0x83).
const char kAltRows[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ[];'`\\,./";
const char kAltDigits[] = "1234567890-=";

unsigned scanOf(unsigned char c) { return kKeyScan[c - 0x20]; }

std::string hex(unsigned short key) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%04X", key);
    return buf;
}

}  // namespace

std::string Key_Name(unsigned short key) {
    for (const Named& n : kNamed)
        if (n.key == key) return n.name;
    for (int f = 0; f < 12; ++f)
        for (int m = 0; m < 4; ++m)
            if (kKeyFn[f][m] == key) return std::string(kFMods[m]) + "F" + std::to_string(f + 1);
    const unsigned scan = key >> 8;
    const unsigned char c = static_cast<unsigned char>(key & 0xFF);
    if (c == 0) {
        if (scan >= 0x78 && scan <= 0x83) return std::string("Alt-") + kAltDigits[scan - 0x78];
        for (const char* p = kAltRows; *p; ++p)
            if (scanOf(static_cast<unsigned char>(*p)) == scan) return std::string("Alt-") + *p;
        return hex(key);
    }
    if (c <= 26 && scan == scanOf(static_cast<unsigned char>('a' + c - 1)))
        return std::string("Ctrl-") + static_cast<char>('A' + c - 1);
    if (c >= 0x20 && c <= 0x7E) {
        const std::string quoted = std::string("'") + static_cast<char>(c) + "'";
        return scan == scanOf(c) ? quoted : quoted + " " + hex(key);
    }
    return hex(key);
}

void PrintTo(KEYWORD key, std::ostream* os) { *os << Key_Name(key); }
