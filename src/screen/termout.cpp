// Presentation of the cell buffer on a terminal; see termout.h.
#include "screen/termout.h"

#include <cstdio>
#include <cstring>

#include "screen/cp437.h"
#include "screen/uiscrn.h"
#include "screen/uchar.h"

namespace {

// PC (blue = bit 0) to ANSI (red = bit 0) colour order: swap bits 0 and 2.
int ansiOf(int pc) { return (pc & 0x0A) | ((pc & 1) << 2) | ((pc & 4) >> 2); }

// The entries of the xterm 256-colour palette nearest to the VGA colours
// (from the colour cube and the grey ramp, never the themable first 16).
const int kXterm256[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

void appendNum(std::string& out, int v) {
    char buf[12];
    const int n = std::snprintf(buf, sizeof buf, "%d", v);
    out.append(buf, static_cast<size_t>(n));
}

}  // namespace

void Termout_Rgb(int pc, int* r, int* g, int* b) {
    pc &= 15;
    const int lo = pc & 8 ? 0x55 : 0x00;
    const int hi = pc & 8 ? 0xFF : 0xAA;
    *r = pc & 4 ? hi : lo;
    *g = pc & 2 ? hi : lo;
    *b = pc & 1 ? hi : lo;
    if (pc == 6) *g = 0x55;  // brown, not dark yellow
}

void TERMOUT::configure(const TERMOUT_CONF& conf) {
    m_conf = conf;
    invalidate();
}

void TERMOUT::invalidate() {
    m_valid = 0;
    m_attr = -1;
    m_x = m_y = -1;
    m_lineSet = -1;
    m_cursorVisible = -1;
    m_cursorShape = -1;
}

void TERMOUT::sgr(unsigned char attr, int mono, std::string& out) {
    const int fg = attr & 15, bg = (attr >> 4) & 7;
    out += "\x1b[0";
    if (mono) {
        // The monochrome display: 07 normal, 0F bright, 70 reverse, x1
        // underline, 00 and 08 dark; bright stays bright in reverse.
        if (fg & 8) out += ";1";
        if (bg != 0) {
            out += ";7";
        } else if ((fg & 7) == 1) {
            out += ";4";
        } else if ((fg & 7) == 0) {
            out += ";8";
        }
        out += 'm';
        return;
    }
    if (m_conf.direct) {
        // Foreground (38) then background (48), each as ;N;2;R;G;B.
        const int colours[2] = {fg, bg};
        for (int i = 0; i < 2; ++i) {
            int r, g, b;
            Termout_Rgb(colours[i], &r, &g, &b);
            out += i == 0 ? ";38;2;" : ";48;2;";
            appendNum(out, r);
            out += ';';
            appendNum(out, g);
            out += ';';
            appendNum(out, b);
        }
    } else if (m_conf.colours >= 256) {
        out += ";38;5;";
        appendNum(out, kXterm256[fg]);
        out += ";48;5;";
        appendNum(out, kXterm256[bg]);
    } else if (m_conf.colours >= 16) {
        const int a = ansiOf(fg);
        out += ';';
        appendNum(out, a < 8 ? 30 + a : 90 + a - 8);
        out += ';';
        appendNum(out, 40 + ansiOf(bg));
    } else {
        // Eight colours: bold stands for the bright half of the foregrounds.
        const int a = ansiOf(fg);
        if (a >= 8) out += ";1";
        out += ';';
        appendNum(out, 30 + (a & 7));
        out += ';';
        appendNum(out, 40 + ansiOf(bg));
    }
    out += 'm';
}

void TERMOUT::moveTo(int x, int y, std::string& out) {
    if (m_x == x && m_y == y) return;
    if (m_y == y && m_x >= 0 && x > m_x) {
        // Forward on the same row.
        out += "\x1b[";
        if (x - m_x > 1) appendNum(out, x - m_x);
        out += 'C';
    } else {
        out += "\x1b[";
        if (y > 0 || x > 0) {
            appendNum(out, y + 1);
            if (x > 0) {
                out += ';';
                appendNum(out, x + 1);
            }
        }
        out += 'H';
    }
    m_x = x;
    m_y = y;
}

namespace {

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// What a cell may send: a control character (which no writer stores, but a
// cell may be set by hand) as its code page 437 glyph, anything that is no
// character as U+FFFD.
char32_t sendable(char32_t c) {
    if (isControl(c)) return Cp437_Unicode(static_cast<unsigned char>(c));
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
    return c;
}

}  // namespace

void TERMOUT::glyph(const SCELL& c, std::string& out) {
    const bool wide = (c.flags & UISCRN_CELL_WIDE) != 0;
    const char32_t ch = c.ch == UISCRN_WIDE_TAIL ? U' ' : sendable(c.ch);
    if (m_conf.utf8) {
        char buf[4];
        out.append(buf, static_cast<size_t>(Scr_Utf8Encode(ch, buf)));
        for (char32_t m : c.mark)
            if (m && !isControl(m) && m < 0x110000)
                out.append(buf, static_cast<size_t>(Scr_Utf8Encode(m, buf)));
        return;
    }
    unsigned char b = Cp437_FromGlyph(ch);
    if (!b) b = '?';
    int line = 0;
    const char s = Cp437_Fallback(b, &line);
    if (line != m_lineSet) {
        out += line ? "\x1b(0" : "\x1b(B";
        m_lineSet = line;
    }
    out += s;
    if (wide) out += ' ';
}

void TERMOUT::present(const SCELL* cells, int w, int h, int mono, int cx, int cy, unsigned short shape,
                      std::string& out) {
    if (w != m_w || h != m_h || mono != m_mono) {
        m_w = w;
        m_h = h;
        m_mono = mono;
        m_shadow.assign(static_cast<size_t>(w) * h, SCELL{});
        m_valid = 0;
    }
    const int hidden = (shape & UISCRN_CURSOR_HIDDEN) != 0;
    const bool full = !m_valid;
    if (full) {
        // Cleared first: a terminal larger than the screen (or one whose
        // contents a resize has moved) shows nothing stale at the edges.
        out += "\x1b[0m\x1b[2J";
        m_attr = -1;
        m_x = m_y = -1;
        if (m_lineSet != 0) m_lineSet = -1;
    }
    int drew = 0;
    for (int y = 0; y < h; ++y) {
        const SCELL* row = cells + static_cast<size_t>(y) * w;
        SCELL* shadow = m_shadow.data() + static_cast<size_t>(y) * w;
        if (!full && std::memcmp(row, shadow, sizeof(SCELL) * static_cast<size_t>(w)) == 0) continue;
        for (int x = 0; x < w; ++x) {
            // A wide character goes out once for both its cells, when
            // either changed; it takes both columns on the terminal.
            const int span = (row[x].flags & UISCRN_CELL_WIDE) && x + 1 < w ? 2 : 1;
            if (!full && row[x] == shadow[x] && (span == 1 || row[x + 1] == shadow[x + 1])) {
                x += span - 1;
                continue;
            }
            if (!drew && m_cursorVisible != 0) {
                // Hide the cursor while drawing, so it does not run along.
                out += "\x1b[?25l";
                m_cursorVisible = 0;
            }
            drew = 1;
            // A short gap of unchanged single-width cells in the attribute
            // in force is cheaper to write again than to jump over.
            if (m_y == y && m_x >= 0 && m_x < x && x - m_x <= 3) {
                int same = 1;
                for (int k = m_x; k < x; ++k)
                    if (row[k].attr != m_attr || row[k].ch >= 0x80 || row[k].mark[0] || row[k].flags)
                        same = 0;
                if (same)
                    for (int k = m_x; k < x; ++k) glyph(row[k], out);
                if (same) m_x = x;
            }
            moveTo(x, y, out);
            const int attr = row[x].attr;
            if (attr != m_attr) {
                sgr(static_cast<unsigned char>(attr), mono, out);
                m_attr = attr;
            }
            if (span == 2) {
                glyph(row[x], out);
                shadow[x] = row[x];
                shadow[x + 1] = row[x + 1];
            } else {
                // A lone half (set by hand; drawing never leaves one) is a
                // blank.
                SCELL c = row[x];
                if (c.flags & UISCRN_CELL_WIDE) c.flags = 0, c.ch = U' ';
                glyph(c, out);
                shadow[x] = row[x];
            }
            m_x += span;
            x += span - 1;
            if (m_x >= w) m_x = m_y = -1;  // pending wrap: position unknown
        }
    }
    m_valid = 1;
    if (hidden) {
        if (m_cursorVisible != 0) {
            out += "\x1b[?25l";
            m_cursorVisible = 0;
        }
        return;
    }
    if (cx < 0) cx = 0;
    if (cy < 0) cy = 0;
    if (cx >= w) cx = w - 1;
    if (cy >= h) cy = h - 1;
    moveTo(cx, cy, out);
    // Start and end scan lines: a cursor from the top half down is a block,
    // otherwise an underline.
    const int block = ((shape >> 8) & 0x1F) < 4;
    if (m_conf.cursorShapes && m_cursorShape != block) {
        out += block ? "\x1b[2 q" : "\x1b[4 q";
        m_cursorShape = block;
    }
    if (m_cursorVisible != 1) {
        out += "\x1b[?25h";
        m_cursorVisible = 1;
    }
}
