// Unicode text on the screen: how many cells a character and a text take
// (the layout sWriteUStr uses, so that the layers above can align columns
// with it), and UTF-8 encoding and decoding of single characters.
#ifndef TAVO_SCREEN_UCHAR_H
#define TAVO_SCREEN_UCHAR_H

#include <cstddef>

// How sWriteUStr places a character.
enum SCR_CHARKIND : int {
    SCR_CHAR_NARROW = 1,  // one cell
    SCR_CHAR_WIDE = 2,    // two cells (East Asian wide, most emoji)
    SCR_CHAR_MARK = 0,    // drawn over the character before it (combining)
    SCR_CHAR_DROP = -1,   // not shown at all (zero-width format characters,
                          // presentation selectors)
};

// The kind of c. Control characters (U+0000-U+001F, U+007F-U+009F) are
// narrow (shown as their code page 437 glyph), so are unprintable and
// unassigned characters (shown as U+FFFD).
int Scr_CharKind(char32_t c);
// The cell that stands for a narrow character: itself, the code page 437
// glyph of a control character, U+FFFD for an unprintable one.
char32_t Scr_CellChar(char32_t c);
// The cells sWriteUStr takes for the n characters of s with no limit (a
// combining mark at the start of s takes a cell of its own).
int Scr_TextCells(const char32_t* s, size_t n);

// UTF-8 bytes of c in out (at least 4 bytes); the count. Characters that
// have no UTF-8 form give U+FFFD.
int Scr_Utf8Encode(char32_t c, char* out);
// The character at the start of the n bytes at s, and in *used the bytes it
// took (at least 1 when n > 0): U+FFFD for a byte that starts no valid
// sequence (which then takes one byte).
char32_t Scr_Utf8Decode(const char* s, size_t n, size_t* used);

#endif
