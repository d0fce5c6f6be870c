// A test port that keeps the cells of its extent as text and colours, the
// way a screen view would show them, and counts what was written outside.
// Unicode text is kept cell by cell as well: urow() shows a row as UTF-8
// (wide characters once for their two cells, marks after their character,
// bytes as their code page 437 glyphs); row() has '?' for a cell of
// Unicode text outside ASCII and ' ' for the right half of a wide one.
#pragma once

#include <string>
#include <vector>

#include "docs/textport.h"
#include "screen/cp437.h"
#include "screen/uchar.h"
#include "screen/uiscrn.h"

class GRIDPORT : public TEXTPORT {
public:
    std::vector<std::string> text;      // one string per row of the extent
    std::vector<std::string> attrs;     // colour index per cell ('\0' unwritten)
    std::vector<std::u32string> cells;  // per cell: the character (a byte's glyph), UISCRN_WIDE_TAIL
    std::vector<std::u32string> marks;  // per cell: the first combining mark over it, 0 when none

    GRIDPORT(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
        m_Extent.a = {ax, ay};
        m_Extent.b = {bx, by};
        const size_t w = static_cast<size_t>(bx - ax + 1), h = static_cast<size_t>(by - ay + 1);
        text.assign(h, std::string(w, '.'));
        attrs.assign(h, std::string(w, '\0'));
        cells.assign(h, std::u32string(w, U'.'));
        marks.assign(h, std::u32string(w, 0));
    }

    bool inside(int64_t x, int64_t y) const {
        return y >= m_Extent.a.y && y <= m_Extent.b.y && x >= m_Extent.a.x && x <= m_Extent.b.x;
    }
    void put(int64_t x, int64_t y, char ch, unsigned char attr) {
        uput(x, y, Cp437_Unicode(static_cast<unsigned char>(ch)), attr);
        if (inside(x, y))
            text[static_cast<size_t>(y - m_Extent.a.y)][static_cast<size_t>(x - m_Extent.a.x)] = ch;
    }
    void uput(int64_t x, int64_t y, char32_t c, unsigned char attr, char32_t mark = 0) {
        if (!inside(x, y)) return;
        const size_t r = static_cast<size_t>(y - m_Extent.a.y), k = static_cast<size_t>(x - m_Extent.a.x);
        text[r][k] = c < 0x80 ? static_cast<char>(c) : c == UISCRN_WIDE_TAIL ? ' ' : '?';
        attrs[r][k] = static_cast<char>(attr);
        cells[r][k] = c;
        marks[r][k] = mark;
    }
    // The same layout as the screen's (UISCRN::sWriteUStr), without clip.
    void vWriteUStr(int32_t x, int32_t y, const char32_t* s, size_t n, unsigned char attr,
                    int32_t maxCells) override {
        const int64_t limit = maxCells < 0 ? INT64_MAX : maxCells;
        int64_t col = 0, baseCol = -1;  // baseCol: the cell of the character before
        for (size_t i = 0; i < n && col < limit; ++i) {
            const int kind = Scr_CharKind(s[i]);
            if (kind == SCR_CHAR_DROP) continue;
            if (kind == SCR_CHAR_MARK && baseCol >= 0) {
                if (inside(x + baseCol, y)) {
                    char32_t& m = marks[static_cast<size_t>(y - m_Extent.a.y)]
                                       [static_cast<size_t>(x + baseCol - m_Extent.a.x)];
                    if (!m) m = s[i];
                }
                continue;
            }
            baseCol = col;
            if (kind == SCR_CHAR_WIDE) {
                if (col + 2 > limit) {
                    uput(x + col, y, U' ', attr);
                    ++col;
                    break;
                }
                uput(x + col, y, s[i], attr);
                uput(x + col + 1, y, UISCRN_WIDE_TAIL, attr);
                col += 2;
                continue;
            }
            if (kind == SCR_CHAR_MARK)
                uput(x + col, y, U' ', attr, s[i]);
            else
                uput(x + col, y, Scr_CellChar(s[i]), attr);
            ++col;
        }
    }
    // Row y of the document (absolute) as UTF-8 text.
    std::string urow(int32_t y) const {
        const size_t r = static_cast<size_t>(y - m_Extent.a.y);
        std::string out;
        char buf[4];
        for (size_t k = 0; k < cells[r].size(); ++k) {
            if (cells[r][k] == UISCRN_WIDE_TAIL) continue;
            out.append(buf, static_cast<size_t>(Scr_Utf8Encode(cells[r][k], buf)));
            if (marks[r][k]) out.append(buf, static_cast<size_t>(Scr_Utf8Encode(marks[r][k], buf)));
        }
        return out;
    }
    void vWriteChar(int32_t x, int32_t y, char ch, unsigned char attr, int32_t count) override {
        for (int64_t i = 0; i < count; ++i) put(x + i, y, ch, attr);
    }
    void vWriteStr(int32_t x, int32_t y, const char* s, unsigned char attr) override {
        for (int64_t i = 0; s && s[i]; ++i) put(x + i, y, s[i], attr);
    }
    // Row y of the document (absolute), as shown.
    const std::string& row(int32_t y) const { return text[static_cast<size_t>(y - m_Extent.a.y)]; }
    unsigned char attrAt(int32_t x, int32_t y) const {
        return static_cast<unsigned char>(
            attrs[static_cast<size_t>(y - m_Extent.a.y)][static_cast<size_t>(x - m_Extent.a.x)]);
    }
};
