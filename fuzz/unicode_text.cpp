// Fuzz target of Unicode text on the screen: the input is a script of
// writes to a small headless screen. Each step takes a header of five bytes
// (operation, x, y, cell limit, length) and then that many characters of
// three bytes each (little-endian, so anything up to 0xFFFFFF, beyond
// Unicode too). Operations: Unicode text, code page 437 bytes, a fill, and
// a saved area put back after other writes. After every step the screen
// keeps what it promises: no cell holds a control character or half a wide
// character, the text takes the cells it answers (within the limit), and
// the terminal output of the screen holds no control character but the
// escape sequences it sends.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "must.h"

#include "screen/colour_roles.h"
#include "screen/termout.h"
#include "screen/uchar.h"
#include "screen/uiscrn.h"

namespace {

void checkCells() {
    const int w = UISCRN::s_Wid, h = UISCRN::s_Hgt;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const SCELL c = UISCRN::sCellAt(x, y);
            MUST(!(c.ch < 0x20 || (c.ch >= 0x7F && c.ch < 0xA0)));
            MUST(c.ch <= UISCRN_WIDE_TAIL && !(c.ch >= 0xD800 && c.ch <= 0xDFFF));
            const bool head = (c.flags & UISCRN_CELL_WIDE) != 0;
            MUST(head == (x + 1 < w && UISCRN::sCellAt(x + 1, y).ch == UISCRN_WIDE_TAIL));
            if (c.ch == UISCRN_WIDE_TAIL) MUST(x > 0 && (UISCRN::sCellAt(x - 1, y).flags & UISCRN_CELL_WIDE));
            for (char32_t m : c.mark) MUST(m == 0 || Scr_CharKind(m) == SCR_CHAR_MARK);
        }
}

// Terminal output: outside escape sequences, no byte below 0x20 or 0x7F.
void checkOutput(const std::string& out) {
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(out[i]);
        if (b == 0x1B) {
            MUST(i + 1 < out.size());
            if (out[i + 1] == '[') {
                i += 2;
                while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E)) ++i;
            } else {
                i += 2;  // a character set: ESC ( X
            }
            continue;
        }
        MUST(b >= 0x20 && b != 0x7F);
    }
}

TERMOUT* g_out[2];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!g_out[0]) {
        for (int i = 0; i < 2; ++i) {
            g_out[i] = new TERMOUT;
            TERMOUT_CONF conf;
            conf.utf8 = 1 - i;
            g_out[i]->configure(conf);
        }
    }
    UISCRN::sHeadless(24, 4);
    for (TERMOUT* t : g_out) t->invalidate();
    unsigned char* saved = nullptr;
    size_t at = 0;
    std::u32string text;
    while (at + 5 <= size) {
        const unsigned op = data[at] & 3;
        const short x = static_cast<short>(static_cast<int8_t>(data[at + 1]));
        const short y = static_cast<short>(data[at + 2] & 7);
        const short limit = static_cast<short>(static_cast<int8_t>(data[at + 3]));
        size_t n = data[at + 4];
        at += 5;
        text.clear();
        for (; n > 0 && at + 3 <= size; --n, at += 3)
            text += static_cast<char32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16);
        // A view in the middle of the screen, so that text is clipped on
        // both sides.
        UISCRN::sSetForArea(POINT(3, 0), RECT(0, 0, 15, 3), POINT(16, 4));
        switch (op) {
            case 0: {
                const int cells = UISCRN::sWriteUStr(x, y, text.data(), text.size(), UICLR_TABLE_ROWS, limit);
                const int all = Scr_TextCells(text.data(), text.size());
                MUST(cells == (limit < 0 || all <= limit ? all : limit));
                break;
            }
            case 1: {
                std::string bytes;
                for (char32_t c : text) bytes += static_cast<char>(c & 0xFF ? c & 0xFF : ' ');
                UISCRN::sWriteStr(x, y, bytes.c_str(), UICLR_MENU);
                break;
            }
            case 2:
                UISCRN::sWriteChar(x, y, static_cast<char>(limit), UICLR_MENU, static_cast<short>(n & 31));
                break;
            default:
                if (saved) {
                    UISCRN::sRestoreBuf(saved);
                    saved = nullptr;
                } else {
                    saved =
                        UISCRN::sStashBuf(RECT(static_cast<short>(x & 31), y,
                                               static_cast<short>((x & 31) + 5), static_cast<short>(y + 1)));
                }
                break;
        }
        checkCells();
        for (TERMOUT* t : g_out) {
            std::string out;
            t->present(UISCRN::s_pBuf, UISCRN::s_Wid, UISCRN::s_Hgt, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
            checkOutput(out);
        }
    }
    UISCRN::sRestoreBuf(saved);
    checkCells();
    return 0;
}
