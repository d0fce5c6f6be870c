// The screen service: the character-cell buffer that stands for the PC's
// text video memory, the colour palettes, and the drawing primitives every
// view uses. All members are static; the single UISCRN object of the program
// module exists so that its constructor and destructor run at start and end.
//
// The buffer s_pBuf is written by drawing and nowhere else. Its cells hold
// Unicode characters: the writers that take code page 437 bytes store the
// glyph of each byte, so frames, arrows and shades are Unicode too, and
// sWriteUStr writes Unicode text, two cells for a wide character. It reaches the
// terminal only through sPresent(), which the input service calls whenever it
// is about to wait for an event and whenever input is peeked; only the cells
// changed since the previous presentation are sent.
//
// Two ways to run:
//  * Real terminal: constructing the UISCRN object records the terminal
//    (the controlling terminal /dev/tty) and its size but does not change it,
//    so that a program that only prints its usage never disturbs the screen.
//    The terminal is taken over (alternate screen, raw input, hidden cursor)
//    by sSetMode(), which the application calls once at start, or by
//    sTakeTerminal(). It is handed back by suspend(), by the destructor and on
//    every other way out (exit, fatal signals).
//  * Headless: sHeadless(w, h) gives a buffer of that size with no terminal
//    at all. Unit tests use it; nothing is ever written anywhere.
#ifndef TAVO_SCREEN_UISCRN_H
#define TAVO_SCREEN_UISCRN_H

#include <cstddef>

#include "screen/colour_roles.h"
#include "screen/geometry.h"

class UIVU;

// One cell of the screen. A character two columns wide fills two cells: the
// left one holds it with UISCRN_CELL_WIDE set, the right one holds
// UISCRN_WIDE_TAIL. Drawing keeps the two halves together: whatever
// overwrites one half turns the other into a blank. Up to two combining
// marks are drawn over the character. Unused bytes are zero, so that cells
// compare whole.
struct SCELL {
    char32_t ch;          // the character shown (never a control character)
    char32_t mark[2];     // combining marks over it, 0 when none
    unsigned char attr;   // attribute byte
    unsigned char flags;  // UISCRN_CELL_ bits
    unsigned char unused[2];
};
static_assert(sizeof(SCELL) == 16, "cells are compared and copied whole");

inline bool operator==(const SCELL& a, const SCELL& b) {
    return a.ch == b.ch && a.attr == b.attr && a.flags == b.flags && a.mark[0] == b.mark[0] &&
           a.mark[1] == b.mark[1];
}

// The character of the right half of a wide character (beyond Unicode).
constexpr char32_t UISCRN_WIDE_TAIL = 0x110000;
enum : unsigned char {
    UISCRN_CELL_WIDE = 0x01,  // the left half of a wide character
};

// A cell showing character ch (a single-width one) in attribute attr.
inline SCELL Scell(char32_t ch, unsigned char attr) {
    SCELL c = {};
    c.ch = ch;
    c.attr = attr;
    return c;
}

// Colour indices run from 1 to MAXCOLOR into the active palette; the views
// name them by role (screen/colour_roles.h).
#define MAXCOLOR 35

// The four palettes: 35 attribute bytes each (index c is byte c - 1) and a
// terminating zero. Attribute: bits 0-3 foreground, 4-6 background (PC order).
extern const unsigned char _cpColor[MAXCOLOR + 1];
extern const unsigned char _cpSubdued[MAXCOLOR + 1];
extern const unsigned char _cpBlackWhite[MAXCOLOR + 1];
extern const unsigned char _cpMonochrome[MAXCOLOR + 1];

// Frame characters, three styles of nine (top-left, top, top-right, left,
// interior, right, bottom-left, bottom, bottom-right), code page 437.
extern const unsigned char _frameChars[27];

// Cursor shapes (start scan line << 8 | end scan line; 0x2000 = invisible).
enum : unsigned short {
    UISCRN_CURSOR_HIDDEN = 0x2000,
    UISCRN_CURSOR_UNDERLINE = 0x0607,
    UISCRN_CURSOR_BLOCK = 0x0007,
};

// Video modes (s_Mode, sSetMode): a mode number in the low byte and a bit
// that tells more than 25 rows.
enum : unsigned short {
    UISCRN_MODE_BW80 = 0x0002,    // 80 columns in shades of grey
    UISCRN_MODE_CO80 = 0x0003,    // 80 columns in colour
    UISCRN_MODE_MONO = 0x0007,    // the monochrome display
    UISCRN_MODE_NUMBER = 0x00FF,  // the mode number's bits
    UISCRN_MODE_TALL = 0x0100,    // more than 25 rows (43 or 50)
};

// The palettes (s_Palette), in the order of the colour dialog's choices.
enum : unsigned short {
    UISCRN_PAL_COLOR = 0,       // _cpColor
    UISCRN_PAL_SUBDUED = 1,     // _cpSubdued
    UISCRN_PAL_BLACKWHITE = 2,  // _cpBlackWhite
    UISCRN_PAL_MONO = 3,        // _cpMonochrome
    UISCRN_PAL_COUNT = 4,
};

class UISCRN {
public:
    // Records the terminal and detects the screen (real terminal mode).
    UISCRN();
    // suspend(): the terminal is handed back as it was found.
    ~UISCRN();

    // --- state (see the data model of the screen service) ---
    static unsigned short s_Mode;          // UISCRN_MODE_ number, with UISCRN_MODE_TALL above 25 rows
    static unsigned char s_Wid;            // columns
    static unsigned char s_Hgt;            // rows
    static unsigned short s_fShowMarkers;  // 1 on the monochrome display (mode 7)
    static SCELL* s_pBuf;                  // s_Wid * s_Hgt cells, row by row
    static unsigned short s_Palette;       // UISCRN_PAL_COLOR ... UISCRN_PAL_MONO
    static RECT rectClip;                  // current view's clip, screen coordinates, inclusive
    static POINT Porigin;                  // current view's top-left cell on the screen
    static POINT size;                     // current view's size

    // --- cursor ---
    static unsigned short sQryCursorType();
    static void sSetCursorType(unsigned short shape);
    // Moves the (possibly hidden) text cursor to a cell in screen coordinates.
    static void sSetCursorPos(short x, short y);
    static POINT sQryCursorPos();

    // --- taking and handing back the screen ---
    static void suspend();
    static void resume();
    static void sSetMode(unsigned short mode);

    // --- the current view ---
    // Defined by the views layer: calls sSetForArea with the view's global
    // origin, its clip rectangle and its size. A null view is ignored.
    static void sSetForView(UIVU* view);
    // The geometric core of sSetForView: Porigin = origin; rectClip = clip
    // (inclusive, in the view's own coordinates) moved by origin and clamped
    // to the screen; size = sz.
    static void sSetForArea(POINT origin, RECT clip, POINT sz);

    // --- drawing (view-local coordinates, clipped to rectClip) ---
    static void sWriteChar(short x, short y, char c, unsigned char color, short count);
    static void sWriteStr(short x, short y, const char* s, unsigned char color);
    static void sWriteCStr(short x, short y, const char* s, unsigned char color);
    // Unicode text: the n characters of s from (x, y), in at most maxCells
    // cells (no limit when maxCells < 0). A wide character takes two cells;
    // one that the limit or the clip would cut in half shows as a blank in
    // the cell left of the cut. A combining mark is drawn over the
    // character before it (one at the start stands on a blank of its own);
    // zero-width format characters are left out; a control character shows
    // as its code page 437 glyph, an unprintable or unassigned one as
    // U+FFFD. Answers the cells the text takes (clipped or not), which is
    // Scr_TextCells held to maxCells.
    static int sWriteUStr(short x, short y, const char32_t* s, size_t n, unsigned char color,
                          short maxCells = -1);
    static void sFill(unsigned char color);
    static void sWriteFrame(unsigned char color, int style);
    // A frame's title on row 0, centred, between blanks: title is UTF-8,
    // shown in at most the width less 10 cells (the rest cut off).
    static void sWriteTitle(unsigned char color, const char* title);

    // --- saved areas ---
    // A saved area is one block holding the rectangle it covers and the
    // cells under it; its layout is known here alone, and the functions
    // below are the only way to look into it.
    // Saves the cells of r (inclusive, clamped to the screen); null when
    // memory is short.
    static unsigned char* sStashBuf(RECT r);
    // Puts the cells back (those that still lie on the screen) and releases
    // the block; null is ignored.
    static void sRestoreBuf(unsigned char* saved);
    // The rectangle a saved area covers (inclusive screen coordinates).
    static RECT sStashRect(const unsigned char* saved);
    // Reads the cells of the area again from the screen as it is now (after
    // a resize the picture under a pull-down or dialog is new); cells that
    // now lie off the screen keep what they hold. Null is ignored.
    static void sRestashBuf(unsigned char* saved);
    // Moves the area by dx columns and dy rows: its cells go back there
    // (for a view that moved with what it saved). Null is ignored.
    static void sMoveStashBuf(unsigned char* saved, int dx, int dy);

    // --- host additions ---
    // The attribute byte of colour index `color` in the active palette
    // (asserts 1 <= color <= MAXCOLOR).
    static unsigned char sAttr(unsigned char color);
    // The cell at screen position (x, y); a zero cell outside the screen.
    static SCELL sCellAt(int x, int y);
    // The cell at (x, y) as a code page 437 byte | attribute << 8 (a
    // character code page 437 has no glyph for reads as '?', the right half
    // of a wide character as ' '); 0 outside the screen.
    static unsigned short sCell(int x, int y);

    // Sends the cells changed since the last presentation to the terminal
    // (and the cursor). Nothing changed: nothing written. Headless: no-op.
    static void sPresent();
    // Marks every cell as changed, so the next presentation repaints all.
    static void sInvalidate();

    // Takes the real terminal over when it is not yet taken; returns 0 on
    // success, -1 when there is no terminal (headless or /dev/tty missing).
    static int sTakeTerminal();
    // 1 while a real terminal is owned (taken and not suspended).
    static int sOwnsTerminal();

    // Called after the screen has changed size (the buffer has been made
    // anew, all blank, and s_Wid/s_Hgt are the new size). The application
    // installs it to resize and redraw itself. May be null.
    static void (*s_pfResized)();
    // Detects the screen size again (real terminal) and, when it changed,
    // remakes the buffer and calls s_pfResized. The input service calls it
    // when the terminal reports a new size.
    static void sCheckResize();

    // --- test seams ---
    // Headless screen of w x h cells (1..255 each), colour display (or the
    // monochrome display when mono != 0): UISCRN_MODE_CO80 (UISCRN_MODE_MONO)
    // with UISCRN_MODE_TALL above 25 rows, UISCRN_PAL_COLOR (UISCRN_PAL_MONO),
    // blank cells in attribute 07, clip = whole screen, cursor hidden. Any real terminal owned is handed back
    // first.
    static void sHeadless(int w, int h, int mono = 0);
    // 1 in headless mode.
    static int sIsHeadless();
    // Headless resize: a new blank buffer of w x h, then s_pfResized.
    static void sSimulateResize(int w, int h);
    // The characters of row y from column x, n cells, as code page 437
    // text as sCell reads them (for tests). Writes at most n characters and
    // a terminating zero into out.
    static void sRowText(int x, int y, int n, char* out);
};

// The number of characters of s that are not '~' (the width sWriteCStr takes).
int cstrlen(const char* s);

#endif
