// The screen probe of the unit tests: the headless screen (or the part of
// it a view covers) read as a text picture, one string per row, each cell
// as its glyph in UTF-8 ("╔═[■]═ About ═╗"; Unicode text as itself, a wide
// character once for its two cells, a character with its combining marks),
// and a gtest check that compares a picture with what is shown and, when
// they differ, prints both pictures whole with the differing rows marked
// (support/picture.h). Tests that check what is
// drawn write the rows they expect as such a picture:
//
//     EXPECT_TRUE(tavo_test::ScreenShows(10, 5, {
//         "┌─ Name ─┐",
//         "│ Ada    │",
//     }));
//
// Colours are checked apart, cell by cell.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen/uchar.h"
#include "screen/uiscrn.h"
#include "support/picture.h"

namespace tavo_test {

// Row y of the headless screen from column x, n cells (to the right edge
// when n < 0); cells off the screen read as blanks, and so does the half of
// a wide character whose other half lies outside the n cells.
inline std::string ScreenRow(int y, int x = 0, int n = -1) {
    if (n < 0) n = std::max(0, UISCRN::s_Wid - x);
    std::string out;
    char glyph[4];
    for (int i = 0; i < n; ++i) {
        const SCELL c = UISCRN::sCellAt(x + i, y);
        const bool wide = (c.flags & UISCRN_CELL_WIDE) != 0;
        if (c.ch == 0 || (c.ch == UISCRN_WIDE_TAIL && i == 0) || (wide && i + 1 == n)) {
            out += ' ';
            continue;
        }
        if (c.ch == UISCRN_WIDE_TAIL) continue;  // shown with its left half
        out.append(glyph, static_cast<size_t>(Scr_Utf8Encode(c.ch, glyph)));
        for (char32_t m : c.mark)
            if (m) out.append(glyph, static_cast<size_t>(Scr_Utf8Encode(m, glyph)));
    }
    return out;
}

// The same row as the cells' own bytes (code page characters), for checks
// of single characters by their byte; a cell holding 0 gives a 0 byte.
inline std::string ScreenBytes(int y, int x = 0, int n = -1) {
    if (n < 0) n = std::max(0, UISCRN::s_Wid - x);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    UISCRN::sRowText(x, y, n, s.data());
    s.resize(static_cast<size_t>(n));
    return s;
}

// The character and the attribute byte of one cell.
inline unsigned char CellChar(int x, int y) { return static_cast<unsigned char>(UISCRN::sCell(x, y) & 0xFF); }
inline unsigned char CellAttr(int x, int y) { return static_cast<unsigned char>(UISCRN::sCell(x, y) >> 8); }

// The rows y to y + h - 1 of the headless screen, from column x, w cells
// each; the whole screen by default.
inline std::vector<std::string> ScreenRows(int x = 0, int y = 0, int w = -1, int h = -1) {
    if (w < 0) w = std::max(0, UISCRN::s_Wid - x);
    if (h < 0) h = std::max(0, UISCRN::s_Hgt - y);
    std::vector<std::string> rows;
    for (int r = 0; r < h; ++r) rows.push_back(ScreenRow(y + r, x, w));
    return rows;
}

// The cells a UTF-8 text covers on the screen (a wide character two, a
// combining mark none).
inline int GlyphCount(const std::string& s) {
    std::u32string u;
    for (size_t at = 0, used = 0; at < s.size(); at += used)
        u += Scr_Utf8Decode(s.data() + at, s.size() - at, &used);
    return Scr_TextCells(u.data(), u.size());
}

// The headless screen shows `rows` with their top-left cell at (x, y). The
// rows of the picture should be equally wide; the shown picture is read as
// wide as each expected row.
inline ::testing::AssertionResult ScreenShows(int x, int y, const std::vector<std::string>& rows) {
    std::vector<std::string> shown;
    for (size_t i = 0; i < rows.size(); ++i)
        shown.push_back(ScreenRow(y + static_cast<int>(i), x, GlyphCount(rows[i])));
    return SamePicture(rows, shown, x, y);
}

// The same for the whole of a view (any view type: its size and its
// position on the screen), the picture filling the view.
template <class VIEW>
::testing::AssertionResult ViewShows(const VIEW& view, const std::vector<std::string>& rows) {
    const auto at = view.makeGlobal(decltype(view.origin)(0, 0));
    if (static_cast<int>(rows.size()) != view.size.y)
        return ::testing::AssertionFailure()
               << "the picture has " << rows.size() << " rows, the view " << view.size.y << "\nshown:\n"
               << ShowPicture(ScreenRows(at.x, at.y, view.size.x, view.size.y), at.y, {});
    for (const std::string& r : rows)
        if (GlyphCount(r) != view.size.x)
            return ::testing::AssertionFailure()
                   << "a row of the picture is " << GlyphCount(r) << " cells wide, the view " << view.size.x
                   << ": |" << r << "|";
    return ScreenShows(at.x, at.y, rows);
}

}  // namespace tavo_test
