// Turning the cell buffer into terminal output: the cells that changed
// since the previous presentation go out in runs, with cursor moves only
// where a run starts away from the cursor and colour changes only where the
// attribute changes. The classic PC colours are sent as exact RGB on
// terminals that take 24-bit colour, as the nearest entries of the 256-colour
// palette on the others with 256 colours, as the nearest ANSI colours on 16-
// and 8-colour ones, and as plain attributes (reverse, bold, underline) on
// the monochrome display.
//
// The cells' characters go out as UTF-8 when the locale is UTF-8: a wide
// character once for its two cells, a character's combining marks after
// it. Other locales get the nearest the terminal can show: the ASCII or
// DEC line-drawing stand-in of every character code page 437 has, '?' for
// any other (and a blank after it for a wide one), no marks.
#ifndef TAVO_SCREEN_TERMOUT_H
#define TAVO_SCREEN_TERMOUT_H

#include <string>
#include <vector>

#include "screen/uiscrn.h"

struct TERMOUT_CONF {
    int colours = 256;     // 0 (monochrome), 8, 16, 256 or more
    int direct = 1;        // 1: 24-bit colour sequences are understood
    int utf8 = 1;          // 1: glyphs as UTF-8, else stand-ins
    int cursorShapes = 1;  // 1: the terminal takes DECSCUSR cursor shapes
};

class TERMOUT {
public:
    void configure(const TERMOUT_CONF& conf);
    // What the terminal shows is unknown: the next presentation repaints.
    void invalidate();
    // Appends to `out` what brings the terminal from the last presented
    // state to `cells` (w x h) with the cursor at (cx, cy) in `shape` (a
    // UISCRN_CURSOR_ shape; the UISCRN_CURSOR_HIDDEN bit hides it). `mono`
    // selects the monochrome display.
    void present(const SCELL* cells, int w, int h, int mono, int cx, int cy, unsigned short shape,
                 std::string& out);

    // The SGR sequence that selects attribute `attr` (for tests).
    void sgr(unsigned char attr, int mono, std::string& out);

private:
    void moveTo(int x, int y, std::string& out);
    void glyph(const SCELL& c, std::string& out);

    TERMOUT_CONF m_conf;
    std::vector<SCELL> m_shadow;
    int m_w = 0, m_h = 0;
    int m_valid = 0;
    int m_mono = -1;
    int m_attr = -1;         // attribute in force on the terminal, -1 unknown
    int m_x = -1, m_y = -1;  // cursor position, -1 unknown
    int m_lineSet = 0;       // DEC line-drawing set selected
    int m_cursorVisible = -1;
    int m_cursorShape = -1;
};

// VGA RGB of PC colour 0-15.
void Termout_Rgb(int pc, int* r, int* g, int* b);

#endif
