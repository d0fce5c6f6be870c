// Presentation of the cell buffer as terminal output: only changed cells,
// short output for small changes, nothing for no change, glyphs that are
// never control characters, and the colour forms of each terminal kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen/termout.h"
#include "screen/uiscrn.h"

namespace {

// A cell written as code page 437 byte | attribute << 8.
SCELL c437(unsigned v) {
    return Scell(Cp437_Unicode(static_cast<unsigned char>(v & 0xFF)), static_cast<unsigned char>(v >> 8));
}

std::vector<SCELL> screen(int w, int h, unsigned cell = 0x0720) {
    return std::vector<SCELL>(static_cast<size_t>(w) * h, c437(cell));
}

// The output with every escape sequence taken out.
std::string textOnly(const std::string& out) {
    std::string t;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '\x1b') {
            t += out[i];
            continue;
        }
        ++i;
        if (i < out.size() && out[i] == '[') {
            while (++i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E)) {
            }
        } else if (i < out.size() && (out[i] == '(' || out[i] == ')')) {
            ++i;
        }
    }
    return t;
}

TERMOUT_CONF conf(int colours, int utf8 = 1, int direct = 1) {
    TERMOUT_CONF c;
    c.colours = colours;
    c.direct = direct;
    c.utf8 = utf8;
    return c;
}

TEST(Termout, OnlyChangedCellsGoOut) {
    TERMOUT t;
    t.configure(conf(256));
    auto cells = screen(80, 25);
    std::string out;
    t.present(cells.data(), 80, 25, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
    EXPECT_EQ(textOnly(out).size(), 80u * 25u);
    out.clear();
    t.present(cells.data(), 80, 25, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
    EXPECT_EQ(out, "");
    // One cell: a cursor move, the colour and the character.
    cells[5 * 80 + 10] = c437(0x1E41);
    t.present(cells.data(), 80, 25, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
    EXPECT_EQ(textOnly(out), "A");
    EXPECT_NE(out.find("\x1b[6;11H"), std::string::npos) << out;
    EXPECT_LE(out.size(), 48u) << out;
    // Two changes close together on a row: the short gap in the colour
    // in force is written again instead of jumped over.
    out.clear();
    cells[5 * 80 + 12] = c437(0x0742);
    cells[5 * 80 + 14] = c437(0x0743);
    t.present(cells.data(), 80, 25, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
    EXPECT_EQ(out, "\x1b[C\x1b[0;38;2;170;170;170;48;2;0;0;0mB C");
    // After invalidation everything goes out again.
    t.invalidate();
    out.clear();
    t.present(cells.data(), 80, 25, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
    EXPECT_EQ(textOnly(out).size(), 80u * 25u);
}

TEST(Termout, NoCellBecomesAControlCharacter) {
    for (int utf8 = 0; utf8 <= 1; ++utf8) {
        TERMOUT t;
        t.configure(conf(16, utf8, 0));
        auto cells = screen(256, 1);
        for (int c = 0; c < 256; ++c) cells[c] = c437(static_cast<unsigned>(c | 0x0700));
        std::string out;
        t.present(cells.data(), 256, 1, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
        const std::string text = textOnly(out);
        for (unsigned char b : text) {
            EXPECT_GE(b, 0x20) << "utf8=" << utf8;
            EXPECT_NE(b, 0x7F) << "utf8=" << utf8;
            if (!utf8) {
                EXPECT_LT(b, 0x80);
            }
        }
        if (utf8) {
            EXPECT_NE(text.find("\u263A\u263B"), std::string::npos);
            EXPECT_NE(text.find("\u2554\u2569"), std::string::npos);
            EXPECT_NE(text.find("\u00A0"), std::string::npos);
        } else {
            // Box characters come from the line-drawing set.
            EXPECT_NE(out.find("\x1b(0"), std::string::npos);
        }
    }
}

// Unicode cells: a wide character goes out once for its two cells and is
// sent again when either half changes; marks follow their character; a
// locale without UTF-8 gets stand-ins that keep every column in place.
TEST(Termout, WideCharactersAndMarks) {
    auto cells = screen(6, 1);
    cells[1] = Scell(0x65E5, 0x07);
    cells[1].flags = UISCRN_CELL_WIDE;
    cells[2] = Scell(UISCRN_WIDE_TAIL, 0x07);
    cells[3] = Scell(U'e', 0x07);
    cells[3].mark[0] = 0x0301;
    cells[4] = Scell(0x0001, 0x07);  // a control character set by hand
    struct {
        int utf8;
        const char* text;
    } cases[] = {{1, " \u65E5e\u0301\u263A "}, {0, " ? e@ "}};
    for (const auto& c : cases) {
        TERMOUT t;
        t.configure(conf(16, c.utf8, 0));
        std::string out;
        t.present(cells.data(), 6, 1, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
        EXPECT_EQ(textOnly(out), c.text) << "utf8=" << c.utf8;
    }
    TERMOUT t;
    t.configure(conf(16));
    std::string out;
    t.present(cells.data(), 6, 1, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
    // Only the right half changed: the character goes out again from its
    // left column.
    cells[2].attr = 0x70;
    out.clear();
    t.present(cells.data(), 6, 1, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
    EXPECT_EQ(textOnly(out), "\u65E5");
    EXPECT_NE(out.find("\x1b[1;2H"), std::string::npos) << out;
    // After a wide character the terminal's cursor is two columns on.
    cells[1] = Scell(U'x', 0x07);
    cells[2] = Scell(U'y', 0x07);
    cells[3] = Scell(U'z', 0x07);
    out.clear();
    t.present(cells.data(), 6, 1, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
    EXPECT_EQ(textOnly(out), "xyz");
}

TEST(Termout, ColourFormsOfEachTerminal) {
    struct {
        int colours, direct, mono;
        unsigned char attr;
        const char* sgr;
    } cases[] = {
        {256, 1, 0, 0x06, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
        {256, 1, 0, 0x1E, "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
        {256, 0, 0, 0x76, "\x1b[0;38;5;130;48;5;248m"},
        {256, 0, 0, 0x18, "\x1b[0;38;5;240;48;5;19m"},
        {16, 0, 0, 0x19, "\x1b[0;94;44m"},
        {16, 0, 0, 0x74, "\x1b[0;31;47m"},
        {8, 0, 0, 0x1F, "\x1b[0;1;37;44m"},
        {8, 0, 0, 0x06, "\x1b[0;33;40m"},
        {0, 0, 1, 0x07, "\x1b[0m"},
        {0, 0, 1, 0x70, "\x1b[0;7m"},
        {0, 0, 1, 0x0F, "\x1b[0;1m"},
        {0, 0, 1, 0x01, "\x1b[0;4m"},
    };
    for (const auto& c : cases) {
        TERMOUT t;
        t.configure(conf(c.colours, 1, c.direct));
        std::string out;
        t.sgr(c.attr, c.mono, out);
        EXPECT_EQ(out, c.sgr) << c.colours << " " << int(c.attr);
    }
    int r, g, b;
    Termout_Rgb(6, &r, &g, &b);
    EXPECT_EQ(r << 16 | g << 8 | b, 0xAA5500);
    Termout_Rgb(8, &r, &g, &b);
    EXPECT_EQ(r << 16 | g << 8 | b, 0x555555);
}

TEST(Termout, CursorShownInItsShapeOnlyWhenAsked) {
    TERMOUT t;
    t.configure(conf(256));
    auto cells = screen(20, 5);
    std::string out;
    t.present(cells.data(), 20, 5, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
    EXPECT_NE(out.find("\x1b[?25l"), std::string::npos);
    out.clear();
    t.present(cells.data(), 20, 5, 0, 7, 2, UISCRN_CURSOR_BLOCK, out);
    EXPECT_EQ(out, "\x1b[3;8H\x1b[2 q\x1b[?25h");
    out.clear();
    t.present(cells.data(), 20, 5, 0, 7, 2, UISCRN_CURSOR_UNDERLINE, out);
    EXPECT_EQ(out, "\x1b[4 q");
    out.clear();
    t.present(cells.data(), 20, 5, 0, 7, 2, UISCRN_CURSOR_HIDDEN, out);
    EXPECT_EQ(out, "\x1b[?25l");
}

}  // namespace
