// Decoding terminal input into the PC keyboard's 16-bit key words (scan
// code << 8 | character) and mouse reports. The decoder has no state of its
// own: it looks at the bytes waiting and says how many of them form the
// next unit and what that unit is, so the caller keeps the bytes and the
// escape-delay timing.
//
// Sequences from xterm, VTE, tmux, GNU screen, rxvt and the Linux console
// are understood; an unknown or broken sequence is consumed whole and gives
// nothing. Esc followed by a digit stands for a function key (1-9 F1-F9, 0
// F10), Esc followed by another printable character for Alt and that key.
#ifndef TAVO_SCREEN_KEYDECODE_H
#define TAVO_SCREEN_KEYDECODE_H

#include <cstddef>

#include "screen/event.h"

// KEYDEC_PASTE: the start (press 1) or the end (press 0) of a bracketed
// paste; what lies between is read with KeyDec_Pasted.
enum { KEYDEC_NONE = 0, KEYDEC_KEY = 1, KEYDEC_MOUSE = 2, KEYDEC_WHEEL = 3, KEYDEC_PASTE = 4 };

// Modifier bits of a key (KeyDec_FKey and the decoder).
enum { KEYDEC_SHIFT = 1, KEYDEC_ALT = 2, KEYDEC_CTRL = 4 };

struct KEYDEC_UNIT {
    int kind = KEYDEC_NONE;
    unsigned short key = 0;  // KEYDEC_KEY: the key word
    // KEYDEC_KEY: the KEYDEC_ modifier bits the terminal reported with a
    // cursor or editing key (the key word cannot carry Shift with them).
    int mods = 0;
    // KEYDEC_KEY of a character beyond ASCII: its code point. The key word
    // is its code page 437 character, or kbUnicode when it has none there.
    char32_t ch = 0;
    // KEYDEC_MOUSE: button UIMB_LEFT, UIMB_RIGHT, UIMB_MIDDLE, or UIMB_NONE for "every button"
    // (a legacy release report); press 1 for down, 0 for up; cell, 0-based.
    // With `motion` set the report is a move while `button` is held
    // (UIMB_NONE: with no button known), press 1.
    unsigned button = 0;
    int press = 0;
    int motion = 0;
    // KEYDEC_WHEEL: a UIWHEEL_ direction at the cell; Shift turns the
    // vertical wheel sideways.
    unsigned short wheel = 0;
    int x = 0, y = 0;
};

// Decodes the unit at the start of p[0..n). Returns the bytes it takes;
// 0 when the bytes so far could still grow into a longer sequence and more
// may come. With `settled` set (the escape delay has passed without more
// input) nothing is left waiting: a lone Esc is the Esc key and an
// incomplete sequence is dropped. `utf8` selects UTF-8 text for bytes of
// 0x80 and up; otherwise such a byte is the meta (Alt) form of its low 7
// bits.
size_t KeyDec_Next(const unsigned char* p, size_t n, int settled, int utf8, KEYDEC_UNIT* out);

// The unit at the start of pasted text p[0..n) (between the start and the
// end of a bracketed paste): a character key, KEYDEC_PASTE (press 0) for
// the end mark, nothing for a control character (pasted text is text,
// never Enter or Esc). Returns the bytes taken, 0 when a cut end mark or
// UTF-8 character may still grow (never when settled).
size_t KeyDec_Pasted(const unsigned char* p, size_t n, int settled, int utf8, KEYDEC_UNIT* out);

// The key word of a printable ASCII character or control byte (0 when the
// byte has none); the Alt form of a printable ASCII character.
unsigned short KeyDec_Ascii(unsigned char c);
unsigned short KeyDec_Alt(unsigned char c);
// Function key n (1-12) with KEYDEC_ modifier bits.
unsigned short KeyDec_FKey(int n, int mods);

#endif
