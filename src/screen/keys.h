// The names of the PC keyboard's 16-bit key words (scan code << 8 |
// character), the one place the rest of the tree takes them from, and the
// naming of a key word in words ("Ctrl-PgDn", "'a'") for the debug log and
// for test failure messages.
//
// A character key's word carries the scan code of its key on a US keyboard
// (Key_Char('a') is 0x1E61); an Alt key has character 0; a Ctrl letter has
// the control character of its letter.
#ifndef TAVO_SCREEN_KEYS_H
#define TAVO_SCREEN_KEYS_H

#include <iosfwd>
#include <string>

enum KEYWORD : unsigned short {
    kbNoKey = 0x0000,
    // A character beyond ASCII that code page 437 lacks: the key event's
    // m_Char holds it.
    kbUnicode = 0xFF00,

    // Editing and control keys.
    kbEsc = 0x011B,
    kbBack = 0x0E08,
    kbTab = 0x0F09,
    kbShiftTab = 0x0F00,
    kbEnter = 0x1C0D,
    kbSpace = 0x3920,
    kbAltSpace = 0x0200,  // the system menu's key
    kbAltBack = 0x0E00,
    kbAltEnter = 0x1C00,
    kbCtrlAt = 0x0300,  // Ctrl-@, the NUL character
    kbCtrlBackslash = 0x2B1C,
    kbCtrlRightBracket = 0x1B1D,
    kbCtrlCaret = 0x071E,
    kbCtrlUnderscore = 0x0C1F,

    // Cursor and editing pad, plain, with Ctrl and with Alt.
    kbUp = 0x4800,
    kbDown = 0x5000,
    kbRight = 0x4D00,
    kbLeft = 0x4B00,
    kbHome = 0x4700,
    kbEnd = 0x4F00,
    kbPgUp = 0x4900,
    kbPgDn = 0x5100,
    kbIns = 0x5200,
    kbDel = 0x5300,
    kbCtrlUp = 0x8D00,
    kbCtrlDown = 0x9100,
    kbCtrlRight = 0x7400,
    kbCtrlLeft = 0x7300,
    kbCtrlHome = 0x7700,
    kbCtrlEnd = 0x7500,
    kbCtrlPgUp = 0x8400,
    kbCtrlPgDn = 0x7600,
    kbCtrlIns = 0x9200,
    kbCtrlDel = 0x9300,
    kbAltUp = 0x9800,
    kbAltDown = 0xA000,
    kbAltRight = 0x9D00,
    kbAltLeft = 0x9B00,
    kbAltHome = 0x9700,
    kbAltEnd = 0x9F00,
    kbAltPgUp = 0x9900,
    kbAltPgDn = 0xA100,
    kbAltIns = 0xA200,
    kbAltDel = 0xA300,

    // Function keys, plain, with Shift, Ctrl and Alt.
    kbF1 = 0x3B00,
    kbF2 = 0x3C00,
    kbF3 = 0x3D00,
    kbF4 = 0x3E00,
    kbF5 = 0x3F00,
    kbF6 = 0x4000,
    kbF7 = 0x4100,
    kbF8 = 0x4200,
    kbF9 = 0x4300,
    kbF10 = 0x4400,
    kbF11 = 0x8500,
    kbF12 = 0x8600,
    kbShiftF1 = 0x5400,
    kbShiftF2 = 0x5500,
    kbShiftF3 = 0x5600,
    kbShiftF4 = 0x5700,
    kbShiftF5 = 0x5800,
    kbShiftF6 = 0x5900,
    kbShiftF7 = 0x5A00,
    kbShiftF8 = 0x5B00,
    kbShiftF9 = 0x5C00,
    kbShiftF10 = 0x5D00,
    kbShiftF11 = 0x8700,
    kbShiftF12 = 0x8800,
    kbCtrlF1 = 0x5E00,
    kbCtrlF2 = 0x5F00,
    kbCtrlF3 = 0x6000,
    kbCtrlF4 = 0x6100,
    kbCtrlF5 = 0x6200,
    kbCtrlF6 = 0x6300,
    kbCtrlF7 = 0x6400,
    kbCtrlF8 = 0x6500,
    kbCtrlF9 = 0x6600,
    kbCtrlF10 = 0x6700,
    kbCtrlF11 = 0x8900,
    kbCtrlF12 = 0x8A00,
    kbAltF1 = 0x6800,
    kbAltF2 = 0x6900,
    kbAltF3 = 0x6A00,
    kbAltF4 = 0x6B00,
    kbAltF5 = 0x6C00,
    kbAltF6 = 0x6D00,
    kbAltF7 = 0x6E00,
    kbAltF8 = 0x6F00,
    kbAltF9 = 0x7000,
    kbAltF10 = 0x7100,
    kbAltF11 = 0x8B00,
    kbAltF12 = 0x8C00,

    // Alt with a letter, a digit or a punctuation key.
    kbAltQ = 0x1000,
    kbAltW = 0x1100,
    kbAltE = 0x1200,
    kbAltR = 0x1300,
    kbAltT = 0x1400,
    kbAltY = 0x1500,
    kbAltU = 0x1600,
    kbAltI = 0x1700,
    kbAltO = 0x1800,
    kbAltP = 0x1900,
    kbAltLeftBracket = 0x1A00,
    kbAltRightBracket = 0x1B00,
    kbAltA = 0x1E00,
    kbAltS = 0x1F00,
    kbAltD = 0x2000,
    kbAltF = 0x2100,
    kbAltG = 0x2200,
    kbAltH = 0x2300,
    kbAltJ = 0x2400,
    kbAltK = 0x2500,
    kbAltL = 0x2600,
    kbAltSemicolon = 0x2700,
    kbAltQuote = 0x2800,
    kbAltBackquote = 0x2900,
    kbAltBackslash = 0x2B00,
    kbAltZ = 0x2C00,
    kbAltX = 0x2D00,
    kbAltC = 0x2E00,
    kbAltV = 0x2F00,
    kbAltB = 0x3000,
    kbAltN = 0x3100,
    kbAltM = 0x3200,
    kbAltComma = 0x3300,
    kbAltPeriod = 0x3400,
    kbAltSlash = 0x3500,
    kbAlt1 = 0x7800,
    kbAlt2 = 0x7900,
    kbAlt3 = 0x7A00,
    kbAlt4 = 0x7B00,
    kbAlt5 = 0x7C00,
    kbAlt6 = 0x7D00,
    kbAlt7 = 0x7E00,
    kbAlt8 = 0x7F00,
    kbAlt9 = 0x8000,
    kbAlt0 = 0x8100,
    kbAltMinus = 0x8200,
    kbAltEqual = 0x8300,

    // Ctrl with a letter: the letter's scan code and control character
    // (Ctrl-H, Ctrl-I and Ctrl-M arrive as Backspace, Tab and Enter).
    kbCtrlA = 0x1E01,
    kbCtrlB = 0x3002,
    kbCtrlC = 0x2E03,
    kbCtrlD = 0x2004,
    kbCtrlE = 0x1205,
    kbCtrlF = 0x2106,
    kbCtrlG = 0x2207,
    kbCtrlJ = 0x240A,  // the line feed
    kbCtrlK = 0x250B,
    kbCtrlL = 0x260C,
    kbCtrlN = 0x310E,
    kbCtrlO = 0x180F,
    kbCtrlP = 0x1910,
    kbCtrlQ = 0x1011,
    kbCtrlR = 0x1312,
    kbCtrlS = 0x1F13,
    kbCtrlT = 0x1414,
    kbCtrlU = 0x1615,
    kbCtrlV = 0x2F16,
    kbCtrlW = 0x1117,
    kbCtrlX = 0x2D18,
    kbCtrlY = 0x1519,
    kbCtrlZ = 0x2C1A,
};

// Function keys F1-F12 in columns: plain, Shift, Ctrl, Alt.
inline constexpr KEYWORD kKeyFn[12][4] = {
    {kbF1, kbShiftF1, kbCtrlF1, kbAltF1},     {kbF2, kbShiftF2, kbCtrlF2, kbAltF2},
    {kbF3, kbShiftF3, kbCtrlF3, kbAltF3},     {kbF4, kbShiftF4, kbCtrlF4, kbAltF4},
    {kbF5, kbShiftF5, kbCtrlF5, kbAltF5},     {kbF6, kbShiftF6, kbCtrlF6, kbAltF6},
    {kbF7, kbShiftF7, kbCtrlF7, kbAltF7},     {kbF8, kbShiftF8, kbCtrlF8, kbAltF8},
    {kbF9, kbShiftF9, kbCtrlF9, kbAltF9},     {kbF10, kbShiftF10, kbCtrlF10, kbAltF10},
    {kbF11, kbShiftF11, kbCtrlF11, kbAltF11}, {kbF12, kbShiftF12, kbCtrlF12, kbAltF12},
};

// Scan codes of the printable ASCII characters 0x20-0x7E (US layout).
inline constexpr unsigned char kKeyScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};

// The key word of a printable ASCII character: its key's scan code and the
// character (Key_Char('a') == 0x1E61, Key_Char('A') == 0x1E41). kbNoKey for
// anything else.
constexpr KEYWORD Key_Char(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E) return kbNoKey;
    return static_cast<KEYWORD>(kKeyScan[u - 0x20] << 8 | u);
}

// The key word in words: "F3", "Ctrl-PgDn", "Alt-X", "Shift-Tab", "Esc",
// "'a'" for a character key, and the hexadecimal word ("0x1234") for a word
// that names no key; a character whose scan code is not its key's shows
// both ("'a' 0x0061").
std::string Key_Name(unsigned short key);

// Test failure messages print key words by name.
void PrintTo(KEYWORD key, std::ostream* os);

#endif
