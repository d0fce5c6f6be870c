// Code page 437: the glyph of each of the 256 cell characters, as Unicode
// (for UTF-8 terminals) and as a stand-in for terminals without UTF-8 (an
// ASCII character, or a DEC line-drawing character for the box and shade
// characters). No cell character ever maps to a control character.
#ifndef TAVO_SCREEN_CP437_H
#define TAVO_SCREEN_CP437_H

// Unicode code point of a cell character.
unsigned Cp437_Unicode(unsigned char c);
// Stand-in without UTF-8: the character to send, and *lineDrawing set to 1
// when it must be sent in the DEC line-drawing set.
char Cp437_Fallback(unsigned char c, int* lineDrawing);
// The cell character for a Unicode code point typed on the keyboard; 0 when
// code page 437 has none.
unsigned char Cp437_FromUnicode(unsigned cp);
// The byte whose glyph is cp, the glyphs of 0x01-0x1F and 0x7F included
// (U+0020 gives 0x20); 0 when no byte shows cp.
unsigned char Cp437_FromGlyph(char32_t cp);

#endif
