// The screen service: palettes, the cell buffer, clipping and the drawing
// primitives, saved areas, video modes and the headless test screen. The
// real terminal behind the buffer lives in scrnterm.cpp.
#include "screen/uiscrn.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "base/assert.h"
#include "platform/debug_log.h"
#include "screen/cp437.h"
#include "screen/scrnhost.h"
#include "screen/uchar.h"

const unsigned char _cpColor[MAXCOLOR + 1] = {0x71, 0x70, 0x74, 0x74, 0x40, 0x28, 0x24, 0x17, 0x1F,
                                              0x1E, 0x37, 0x3F, 0x3E, 0x70, 0x7F, 0x7B, 0x13, 0x71,
                                              0x21, 0x20, 0x2B, 0x2F, 0x78, 0x2E, 0x71, 0x2B, 0x1A,
                                              0x20, 0x32, 0x31, 0x31, 0x30, 0x2F, 0x30, 0x1C, 0x00};
const unsigned char _cpSubdued[MAXCOLOR + 1] = {0x71, 0x70, 0x74, 0x71, 0x20, 0x28, 0x21, 0x17, 0x1F,
                                                0x1F, 0x37, 0x3F, 0x30, 0x70, 0x7F, 0x7B, 0x13, 0x71,
                                                0x31, 0x30, 0x3B, 0x2F, 0x78, 0x2F, 0x71, 0x3B, 0x1B,
                                                0x20, 0x32, 0x31, 0x31, 0x30, 0x2F, 0x30, 0x1E, 0x00};
const unsigned char _cpBlackWhite[MAXCOLOR + 1] = {0x70, 0x70, 0x78, 0x7F, 0x07, 0x07, 0x0F, 0x07, 0x0F,
                                                   0x07, 0x07, 0x0F, 0x07, 0x70, 0x7F, 0x7F, 0x70, 0x70,
                                                   0x7F, 0x07, 0x0F, 0x0F, 0x78, 0x0F, 0x7F, 0x0F, 0x07,
                                                   0x07, 0x70, 0x70, 0x78, 0x07, 0x0F, 0x70, 0x0F, 0x00};
const unsigned char _cpMonochrome[MAXCOLOR + 1] = {0x70, 0x07, 0x07, 0x0F, 0x70, 0x70, 0x70, 0x07, 0x0F,
                                                   0x07, 0x07, 0x0F, 0x07, 0x70, 0x70, 0x70, 0x07, 0x70,
                                                   0x0F, 0x07, 0x07, 0x0F, 0x70, 0x0F, 0x0F, 0x07, 0x70,
                                                   0x07, 0x70, 0x0F, 0x07, 0x70, 0x0F, 0x70, 0x0F, 0x00};

const unsigned char _frameChars[27] = {0xDA, 0xC4, 0xBF, 0xB3, 0x20, 0xB3, 0xC0, 0xC4, 0xD9,
                                       0xD5, 0xCD, 0xB8, 0xB3, 0x20, 0xB3, 0xC0, 0xC4, 0xD9,
                                       0xC9, 0xCD, 0xBB, 0xBA, 0x20, 0xBA, 0xC8, 0xCD, 0xBC};

static const unsigned char* const s_palettes[4] = {_cpColor, _cpSubdued, _cpBlackWhite, _cpMonochrome};

unsigned short UISCRN::s_Mode = UISCRN_MODE_CO80;
unsigned char UISCRN::s_Wid = 0;
unsigned char UISCRN::s_Hgt = 0;
unsigned short UISCRN::s_fShowMarkers = 0;
SCELL* UISCRN::s_pBuf = nullptr;
unsigned short UISCRN::s_Palette = UISCRN_PAL_COLOR;
RECT UISCRN::rectClip;
POINT UISCRN::Porigin;
POINT UISCRN::size;
void (*UISCRN::s_pfResized)() = nullptr;

namespace {

// Everything here is plain data so that it is ready before any static
// constructor of another module runs (the program's UISCRN object is one).
int g_headless = 0;     // 1: headless test screen, no terminal
int g_monoDisplay = 0;  // the display shows no colours (mode 7 only)
int g_bufCells = 0;     // cells allocated at s_pBuf
unsigned short g_cursorShape = UISCRN_CURSOR_HIDDEN;
unsigned short g_savedShape = UISCRN_CURSOR_UNDERLINE;  // the terminal's own
unsigned short g_savedMode = UISCRN_MODE_CO80;          // the mode found at start or last resume
short g_cursorX = 0, g_cursorY = 0;
int g_suspended = 0;

const SCELL kBlank = {U' ', {0, 0}, 0x07, 0, {0, 0}};

int clampDim(int v) {
    if (v < 1) return 1;
    if (v > 255) return 255;
    return v;
}

// A new blank buffer of w x h cells. The buffer is the video memory; it is
// taken from malloc so that allocation failures injected into the program's
// operator new in tests never hit it, and it is kept until replaced.
void makeBuffer(int w, int h) {
    w = clampDim(w);
    h = clampDim(h);
    const int cells = w * h;
    if (cells > g_bufCells) {
        void* p = std::realloc(UISCRN::s_pBuf, sizeof(SCELL) * cells);
        if (!p) {
            P_Fassert("FAILED ASSERTION", "pDest", __FILE__, __LINE__);
            return;
        }
        UISCRN::s_pBuf = static_cast<SCELL*>(p);
        g_bufCells = cells;
    }
    for (int i = 0; i < cells; ++i) UISCRN::s_pBuf[i] = kBlank;
    UISCRN::s_Wid = static_cast<unsigned char>(w);
    UISCRN::s_Hgt = static_cast<unsigned char>(h);
    ScrnHost_Invalidate();
}

// Detecting the screen: mode number (with the more-than-25-rows bit), size,
// buffer, hidden cursor.
void detect(int modeNumber, int w, int h) {
    if (w != UISCRN::s_Wid || h != UISCRN::s_Hgt || !UISCRN::s_pBuf) makeBuffer(w, h);
    UISCRN::s_Mode = static_cast<unsigned short>(modeNumber & UISCRN_MODE_NUMBER);
    if (UISCRN::s_Hgt > 25) UISCRN::s_Mode |= UISCRN_MODE_TALL;
    g_cursorShape = UISCRN_CURSOR_HIDDEN;
}

// The size of the display: the terminal's, or the headless screen's.
void displaySize(int* w, int* h) {
    *w = UISCRN::s_Wid ? UISCRN::s_Wid : 80;
    *h = UISCRN::s_Hgt ? UISCRN::s_Hgt : 25;
    if (!g_headless && ScrnHost_Recorded()) {
        int tw = 0, th = 0;
        if (ScrnHost_QuerySize(&tw, &th) == 0 && tw > 0 && th > 0) {
            *w = clampDim(tw);
            *h = clampDim(th);
        }
    }
}

}  // namespace

UISCRN::UISCRN() {
    int w = 80, h = 25;
    SCRNHOST_CAPS caps = {0, 0, 0};
    g_headless = 0;
    if (ScrnHost_Open(&w, &h, &caps) != 0) {
        w = 80;
        h = 25;
    }
    g_monoDisplay = caps.colours == 0;
    g_savedMode = g_monoDisplay ? UISCRN_MODE_MONO : UISCRN_MODE_CO80;
    g_savedShape = UISCRN_CURSOR_UNDERLINE;
    g_suspended = 0;
    detect(g_savedMode, clampDim(w), clampDim(h));
    s_fShowMarkers = g_monoDisplay ? 1 : 0;
    s_Palette = g_monoDisplay ? UISCRN_PAL_MONO : UISCRN_PAL_COLOR;
    sSetForArea(POINT(0, 0), RECT(0, 0, s_Wid - 1, s_Hgt - 1), POINT(s_Wid, s_Hgt));
}

UISCRN::~UISCRN() { suspend(); }

unsigned short UISCRN::sQryCursorType() { return g_cursorShape; }

void UISCRN::sSetCursorType(unsigned short shape) { g_cursorShape = shape; }

void UISCRN::sSetCursorPos(short x, short y) {
    g_cursorX = x;
    g_cursorY = y;
}

POINT UISCRN::sQryCursorPos() { return POINT(g_cursorX, g_cursorY); }

void UISCRN::suspend() {
    // The whole screen becomes blanks in attribute 07 and the terminal gets
    // its own modes and cursor back.
    if (s_pBuf) {
        const int cells = s_Wid * s_Hgt;
        for (int i = 0; i < cells; ++i) s_pBuf[i] = kBlank;
    }
    g_cursorShape = g_savedShape;
    if (!g_headless) {
        if (ScrnHost_Entered()) Plat_Log("terminal handed back");
        ScrnHost_Leave();
    }
    g_suspended = 1;
}

void UISCRN::resume() {
    g_savedShape = UISCRN_CURSOR_UNDERLINE;
    g_suspended = 0;
    if (!g_headless && ScrnHost_Recorded()) {
        if (!ScrnHost_Entered()) ScrnHost_Enter(1);
        ScrnHost_Invalidate();
    }
    int w, h;
    displaySize(&w, &h);
    // The terminal may have changed size while it was handed back.
    const int changed = w != s_Wid || h != s_Hgt;
    const int mode = g_monoDisplay ? UISCRN_MODE_MONO : (s_Mode & UISCRN_MODE_NUMBER);
    detect(mode, w, h);
    if (changed) {
        Plat_Log("screen resized to %dx%d while handed back", s_Wid, s_Hgt);
        sSetForArea(POINT(0, 0), RECT(0, 0, s_Wid - 1, s_Hgt - 1), POINT(s_Wid, s_Hgt));
        if (s_pfResized) s_pfResized();
    }
}

void UISCRN::sSetMode(unsigned short mode) {
    int number = mode & UISCRN_MODE_NUMBER;
    if (number != UISCRN_MODE_BW80 && number != UISCRN_MODE_CO80 && number != UISCRN_MODE_MONO)
        number = UISCRN_MODE_CO80;
    // A display without colours cannot leave the monochrome mode.
    if (g_monoDisplay) number = UISCRN_MODE_MONO;
    if (!g_headless && !ScrnHost_Entered() && sTakeTerminal() != 0) {
        // A full-screen program cannot run without its terminal.
        static const char msg[] = "tavo: cannot take over the terminal\n";
        if (std::fwrite(msg, 1, sizeof msg - 1, stderr)) {
        }
        std::exit(1);
    }
    g_suspended = 0;
    int w, h;
    displaySize(&w, &h);
    detect(number, w, h);
    if (number == UISCRN_MODE_MONO) {
        s_fShowMarkers = 1;
        s_Palette = UISCRN_PAL_MONO;
    } else {
        s_fShowMarkers = 0;
        s_Palette = number == UISCRN_MODE_BW80 ? UISCRN_PAL_BLACKWHITE : UISCRN_PAL_COLOR;
    }
    sSetForArea(POINT(0, 0), RECT(0, 0, s_Wid - 1, s_Hgt - 1), POINT(s_Wid, s_Hgt));
}

int UISCRN::sTakeTerminal() {
    if (g_headless || !ScrnHost_Recorded()) return -1;
    if (ScrnHost_Entered()) return 0;
    if (ScrnHost_Enter(1) != 0) return -1;
    ScrnHost_Invalidate();
    Plat_Log("terminal taken: %dx%d, mode 0x%X, palette %d", s_Wid, s_Hgt, s_Mode, s_Palette);
    return 0;
}

int UISCRN::sOwnsTerminal() { return !g_headless && ScrnHost_Entered(); }

void UISCRN::sSetForArea(POINT origin, RECT clip, POINT sz) {
    Porigin = origin;
    RECT r(clip.a + origin, clip.b + origin);
    if (r.a.x < 0) r.a.x = 0;
    if (r.a.y < 0) r.a.y = 0;
    if (r.b.x > s_Wid - 1) r.b.x = static_cast<short>(s_Wid - 1);
    if (r.b.y > s_Hgt - 1) r.b.y = static_cast<short>(s_Hgt - 1);
    rectClip = r;
    size = sz;
}

unsigned char UISCRN::sAttr(unsigned char _color) {
    P_ASSERT(_color <= MAXCOLOR);
    P_ASSERT(_color > 0);
    const unsigned char* table = s_palettes[s_Palette < 4 ? s_Palette : 0];
    return table[_color - 1];
}

namespace {

// The run of cells that a write of `count` cells at view-local (x, y) may
// touch after clipping: the first screen column, the row and the length
// (0 when nothing is left), and how many leading cells were dropped.
struct Run {
    int x, y, n, skipped;
};

Run clipRun(int x, int y, int count) {
    Run run = {0, 0, 0, 0};
    x += UISCRN::Porigin.x;
    y += UISCRN::Porigin.y;
    // The clip is also held to the buffer, so that a clip rectangle set
    // before the screen shrank can never reach outside it.
    int top = UISCRN::rectClip.a.y, bottom = UISCRN::rectClip.b.y;
    int left = UISCRN::rectClip.a.x, right = UISCRN::rectClip.b.x;
    if (top < 0) top = 0;
    if (left < 0) left = 0;
    if (bottom > UISCRN::s_Hgt - 1) bottom = UISCRN::s_Hgt - 1;
    if (right > UISCRN::s_Wid - 1) right = UISCRN::s_Wid - 1;
    if (y < top || y > bottom) return run;
    int n = count;
    if (x + n - 1 > right) n = right - x + 1;
    if (x < left) {
        run.skipped = left - x;
        n -= run.skipped;
        x = left;
    }
    if (n <= 0) return run;
    run.x = x;
    run.y = y;
    run.n = n;
    return run;
}

SCELL* cellAt(int x, int y) {
    SCELL* pDest = UISCRN::s_pBuf;
    P_ASSERT(pDest);
    return pDest + y * UISCRN::s_Wid + x;
}

// Keeps the two halves of a wide character together across the boundary
// between columns x - 1 and x of row y, after a write that ended or began
// there: a left half without its right half (or the reverse) becomes a
// blank in its own attribute.
void mendBoundary(int x, int y) {
    if (x <= 0 || x >= UISCRN::s_Wid) {
        // The screen's edges: no right half in column 0, no left half in
        // the last column.
        SCELL* c = x <= 0 ? cellAt(0, y) : cellAt(UISCRN::s_Wid - 1, y);
        if (x <= 0 && c->ch == UISCRN_WIDE_TAIL) *c = Scell(U' ', c->attr);
        if (x > 0 && (c->flags & UISCRN_CELL_WIDE)) *c = Scell(U' ', c->attr);
        return;
    }
    SCELL* left = cellAt(x - 1, y);
    SCELL* right = left + 1;
    const bool head = (left->flags & UISCRN_CELL_WIDE) != 0, tail = right->ch == UISCRN_WIDE_TAIL;
    if (head && !tail) *left = Scell(U' ', left->attr);
    if (tail && !head) *right = Scell(U' ', right->attr);
}

// Mends both ends of the written run of n cells from screen column x.
void mendRun(int x, int y, int n) {
    mendBoundary(x, y);
    mendBoundary(x + n, y);
}

}  // namespace

void UISCRN::sWriteChar(short x, short y, char c, unsigned char color, short count) {
    const Run run = clipRun(x, y, count);
    if (run.n <= 0) return;
    const SCELL cell = Scell(Cp437_Unicode(static_cast<unsigned char>(c)), sAttr(color));
    SCELL* dest = cellAt(run.x, run.y);
    for (int i = 0; i < run.n; ++i) dest[i] = cell;
    mendRun(run.x, run.y, run.n);
}

void UISCRN::sWriteStr(short x, short y, const char* s, unsigned char color) {
    if (!s) return;
    const size_t len = std::strlen(s);
    const Run run = clipRun(x, y, len > 0x7FFF ? 0x7FFF : static_cast<int>(len));
    if (run.n <= 0) return;
    const unsigned char attr = sAttr(color);
    SCELL* dest = cellAt(run.x, run.y);
    const unsigned char* src = reinterpret_cast<const unsigned char*>(s) + run.skipped;
    for (int i = 0; i < run.n; ++i) dest[i] = Scell(Cp437_Unicode(src[i]), attr);
    mendRun(run.x, run.y, run.n);
}

int UISCRN::sWriteUStr(short x, short y, const char32_t* s, size_t n, unsigned char color, short maxCells) {
    if (!s) return 0;
    const int limit = maxCells < 0 ? 0x7FFF : maxCells;
    const unsigned char attr = sAttr(color);
    // The columns of the row that may be written, in view-local columns
    // from x: [from, to).
    const Run run = clipRun(x, y, limit);
    const int from = run.n > 0 ? run.skipped : 0, to = run.n > 0 ? run.skipped + run.n : 0;
    SCELL* row = run.n > 0 ? cellAt(run.x - run.skipped, run.y) : nullptr;
    int col = 0;
    SCELL* last = nullptr;  // the cell of the last character written, for its marks
    bool base = false;      // a character came before (a mark has something to stand on)
    for (size_t i = 0; i < n && col < limit; ++i) {
        const char32_t c = s[i];
        const int kind = Scr_CharKind(c);
        if (kind == SCR_CHAR_DROP) continue;
        if (kind == SCR_CHAR_MARK && base) {
            if (last) {
                if (!last->mark[0])
                    last->mark[0] = c;
                else if (!last->mark[1])
                    last->mark[1] = c;
            }
            continue;
        }
        base = true;
        last = nullptr;
        if (kind == SCR_CHAR_WIDE) {
            if (col + 2 > limit) {
                // Cut by the limit: one blank in the last cell.
                if (col >= from && col < to) row[col] = Scell(U' ', attr);
                ++col;
                break;
            }
            const bool l = col >= from && col < to, r = col + 1 >= from && col + 1 < to;
            if (l && r) {
                row[col] = Scell(c, attr);
                row[col].flags = UISCRN_CELL_WIDE;
                row[col + 1] = Scell(UISCRN_WIDE_TAIL, attr);
                last = &row[col];
            } else if (l || r) {
                // Cut by the clip: the half inside it is a blank.
                row[l ? col : col + 1] = Scell(U' ', attr);
            }
            col += 2;
            continue;
        }
        const bool in = col >= from && col < to;
        if (kind == SCR_CHAR_MARK) {
            // A mark with nothing before it stands on a blank.
            if (in) {
                row[col] = Scell(U' ', attr);
                row[col].mark[0] = c;
                last = &row[col];
            }
        } else if (in) {
            row[col] = Scell(Scr_CellChar(c), attr);
            last = &row[col];
        }
        ++col;
    }
    if (row) {
        const int a = from > 0 ? from : 0, b = col < to ? col : to;
        if (b > a) mendRun(run.x - run.skipped + a, run.y, b - a);
    }
    return col;
}

void UISCRN::sWriteCStr(short x, short y, const char* _str, unsigned char color) {
    P_ASSERT(_str);
    if (!_str) return;
    unsigned char cur = color;
    for (const char* p = _str; *p; ++p) {
        if (*p == '~') {
            cur = cur == color ? static_cast<unsigned char>(color + 1) : color;
            continue;
        }
        sWriteChar(x, y, *p, cur, 1);
        ++x;
    }
}

void UISCRN::sFill(unsigned char color) {
    for (short row = 0; row < size.y; ++row) sWriteChar(0, row, ' ', color, size.x);
}

void UISCRN::sWriteFrame(unsigned char color, int style) {
    if (style > 2) style = 2;
    const int _offset = 9 * style;
    P_ASSERT(_offset >= 0);
    if (_offset < 0) return;
    const short w = size.x, h = size.y;
    auto row = [&](short y, int o) {
        sWriteChar(0, y, static_cast<char>(_frameChars[o]), color, 1);
        if (_frameChars[o + 1] != ' ')
            sWriteChar(1, y, static_cast<char>(_frameChars[o + 1]), color, static_cast<short>(w - 2));
        sWriteChar(static_cast<short>(w - 1), y, static_cast<char>(_frameChars[o + 2]), color, 1);
    };
    row(0, _offset);
    for (short y = 1; y < h - 1; ++y) row(y, _offset + 3);
    row(static_cast<short>(h - 1), _offset + 6);
}

void UISCRN::sWriteTitle(unsigned char color, const char* title) {
    if (!title) return;
    // Titles are UTF-8 (file names are, as the host stores them): the
    // characters are placed as sWriteUStr places them, and the room is
    // counted in cells.
    const size_t bytes = std::strlen(title);
    std::vector<char32_t> text;
    text.reserve(bytes);
    for (size_t i = 0; i < bytes;) {
        size_t used = 0;
        text.push_back(Scr_Utf8Decode(title + i, bytes - i, &used));
        i += used ? used : 1;
    }
    const int w = size.x;
    int room = w - 10;
    if (room < 0) room = 0;
    int len = Scr_TextCells(text.data(), text.size());
    if (len > room) len = room;
    int col = (w - len) / 2;
    if (w - len < 0) col = -((len - w + 1) / 2);  // lower whole number
    sWriteChar(static_cast<short>(col - 1), 0, ' ', color, 1);
    len = sWriteUStr(static_cast<short>(col), 0, text.data(), text.size(), color, static_cast<short>(len));
    sWriteChar(static_cast<short>(col + len), 0, ' ', color, 1);
}

namespace {

// The layout of a saved area: the inclusive rectangle as four shorts, then
// the cells of each row in turn, a whole SCELL each, unaligned.
constexpr size_t kStashHdrBytes = 4 * sizeof(short);

RECT stashRect(const unsigned char* saved) {
    short hdr[4];
    std::memcpy(hdr, saved, sizeof hdr);
    return RECT(hdr[0], hdr[1], hdr[2], hdr[3]);
}

void setStashRect(unsigned char* saved, const RECT& r) {
    const short hdr[4] = {r.a.x, r.a.y, r.b.x, r.b.y};
    std::memcpy(saved, hdr, sizeof hdr);
}

// Calls fn(screen cell, saved cell bytes) for each cell of the area that
// lies on the screen as it is now.
template <typename F>
void forEachCellOnScreen(unsigned char* saved, F fn) {
    const RECT r = stashRect(saved);
    const int w = r.b.x - r.a.x + 1, h = r.b.y - r.a.y + 1;
    for (int y = 0; y < h; ++y) {
        const int sy = r.a.y + y;
        if (sy < 0 || sy >= UISCRN::s_Hgt) continue;
        for (int x = 0; x < w; ++x) {
            const int sx = r.a.x + x;
            if (sx < 0 || sx >= UISCRN::s_Wid) continue;
            fn(UISCRN::s_pBuf[sy * UISCRN::s_Wid + sx], saved + kStashHdrBytes + sizeof(SCELL) * (y * w + x));
        }
    }
}

}  // namespace

unsigned char* UISCRN::sStashBuf(RECT r) {
    if (r.a.x < 0) r.a.x = 0;
    if (r.a.y < 0) r.a.y = 0;
    if (r.b.x > s_Wid - 1) r.b.x = static_cast<short>(s_Wid - 1);
    if (r.b.y > s_Hgt - 1) r.b.y = static_cast<short>(s_Hgt - 1);
    int w = r.b.x - r.a.x + 1, h = r.b.y - r.a.y + 1;
    // An area wholly off the screen saves no cells (and no row of it is
    // looked at).
    if (w <= 0 || h <= 0) w = h = 0;
    unsigned char* block = new (std::nothrow) unsigned char[kStashHdrBytes + sizeof(SCELL) * w * h];
    if (!block) return nullptr;
    setStashRect(block, r);
    unsigned char* pData = block + kStashHdrBytes;
    for (int y = 0; y < h; ++y) {
        const SCELL* pScrn = s_pBuf + (r.a.y + y) * s_Wid + r.a.x;
        P_ASSERT(pScrn);
        std::memcpy(pData + sizeof(SCELL) * w * y, pScrn, sizeof(SCELL) * static_cast<size_t>(w));
    }
    return block;
}

void UISCRN::sRestoreBuf(unsigned char* saved) {
    if (!saved) return;
    // The screen may have shrunk since the area was saved: only the part
    // that still lies on it goes back.
    forEachCellOnScreen(
        saved, [](SCELL& cell, const unsigned char* kept) { std::memcpy(&cell, kept, sizeof cell); });
    // A wide character half in and half out of the area is whole again only
    // when the screen beside the area still holds its other half.
    const RECT r = stashRect(saved);
    for (int y = r.a.y; y <= r.b.y; ++y) {
        if (y < 0 || y >= s_Hgt || r.b.x < r.a.x) continue;
        if (r.a.x >= 0 && r.a.x < s_Wid) mendBoundary(r.a.x, y);
        if (r.b.x + 1 >= 0 && r.b.x + 1 <= s_Wid) mendBoundary(r.b.x + 1, y);
    }
    delete[] saved;
}

RECT UISCRN::sStashRect(const unsigned char* saved) { return saved ? stashRect(saved) : RECT(0, 0, -1, -1); }

void UISCRN::sRestashBuf(unsigned char* saved) {
    if (!saved) return;
    forEachCellOnScreen(
        saved, [](const SCELL& cell, unsigned char* kept) { std::memcpy(kept, &cell, sizeof cell); });
}

void UISCRN::sMoveStashBuf(unsigned char* saved, int dx, int dy) {
    if (!saved) return;
    RECT r = stashRect(saved);
    r.a.x = static_cast<short>(r.a.x + dx);
    r.b.x = static_cast<short>(r.b.x + dx);
    r.a.y = static_cast<short>(r.a.y + dy);
    r.b.y = static_cast<short>(r.b.y + dy);
    setStashRect(saved, r);
}

SCELL UISCRN::sCellAt(int x, int y) {
    if (!s_pBuf || x < 0 || y < 0 || x >= s_Wid || y >= s_Hgt) return SCELL{};
    return s_pBuf[y * s_Wid + x];
}

unsigned short UISCRN::sCell(int x, int y) {
    if (!s_pBuf || x < 0 || y < 0 || x >= s_Wid || y >= s_Hgt) return 0;
    const SCELL& c = s_pBuf[y * s_Wid + x];
    unsigned char b = '?';
    if (c.ch == UISCRN_WIDE_TAIL)
        b = ' ';
    else if (const unsigned char k = Cp437_FromGlyph(c.ch))
        b = k;
    return static_cast<unsigned short>(b | c.attr << 8);
}

void UISCRN::sPresent() {
    if (g_headless || g_suspended || !ScrnHost_Entered() || !s_pBuf) return;
    ScrnHost_Present(s_pBuf, s_Wid, s_Hgt, g_monoDisplay || (s_Mode & UISCRN_MODE_NUMBER) == UISCRN_MODE_MONO,
                     g_cursorX, g_cursorY, g_cursorShape);
}

void UISCRN::sInvalidate() { ScrnHost_Invalidate(); }

void UISCRN::sCheckResize() {
    if (g_headless || !ScrnHost_Recorded()) return;
    int w, h;
    displaySize(&w, &h);
    if (w == s_Wid && h == s_Hgt) return;
    sSimulateResize(w, h);
}

void UISCRN::sHeadless(int w, int h, int mono) {
    if (!g_headless && ScrnHost_Entered()) ScrnHost_Leave();
    g_headless = 1;
    g_monoDisplay = mono ? 1 : 0;
    g_suspended = 0;
    s_Wid = 0;
    s_Hgt = 0;
    makeBuffer(w, h);
    detect(mono ? UISCRN_MODE_MONO : UISCRN_MODE_CO80, s_Wid, s_Hgt);
    s_fShowMarkers = mono ? 1 : 0;
    s_Palette = mono ? UISCRN_PAL_MONO : UISCRN_PAL_COLOR;
    g_cursorX = 0;
    g_cursorY = 0;
    sSetForArea(POINT(0, 0), RECT(0, 0, s_Wid - 1, s_Hgt - 1), POINT(s_Wid, s_Hgt));
}

int UISCRN::sIsHeadless() { return g_headless; }

void UISCRN::sSimulateResize(int w, int h) {
    const int number = s_Mode & UISCRN_MODE_NUMBER;
    s_Wid = 0;
    s_Hgt = 0;
    makeBuffer(w, h);
    detect(number, s_Wid, s_Hgt);
    sSetForArea(POINT(0, 0), RECT(0, 0, s_Wid - 1, s_Hgt - 1), POINT(s_Wid, s_Hgt));
    if (s_pfResized) s_pfResized();
}

void UISCRN::sRowText(int x, int y, int n, char* out) {
    int i = 0;
    for (; i < n && x + i < s_Wid; ++i) {
        const unsigned short c = sCell(x + i, y);
        out[i] = static_cast<char>(c & 0xFF);
    }
    out[i] = 0;
}

int cstrlen(const char* s) {
    if (!s) return 0;
    int n = 0;
    for (; *s; ++s)
        if (*s != '~') ++n;
    return n;
}
