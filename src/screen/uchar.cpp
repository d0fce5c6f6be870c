// Character kinds and cell widths (through the host's width tables, kept
// in a small cache for the Basic Multilingual Plane), and UTF-8 through
// the base layer.
#include "screen/uchar.h"

#include <atomic>

#include "base/utf8.h"
#include "platform/host_chars.h"
#include "screen/cp437.h"

namespace {

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Zero-width characters that are no combining mark: spaces, joiners and
// direction marks, invisible operators, the byte order mark, tags. Drawn
// over a base they would change what the terminal does with it (joined
// emoji wider than their cells, text turned around), so they are left out.
// So are the text and emoji presentation selectors: with one, terminals
// disagree about the width of the character before it.
bool isZeroWidthFormat(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE007F) || c == 0x180E ||
           c == 0x061C || c == 0x034F || c == 0xFE0E || c == 0xFE0F;
}

// The kind of c from the host's width and the rules above; -2 for a
// printable character the host cannot show (it stands as U+FFFD).
int kindOf(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return SCR_CHAR_NARROW;
    if (isControl(c)) return SCR_CHAR_NARROW;
    if (isZeroWidthFormat(c)) return SCR_CHAR_DROP;
    const int w = Plat_CharWidth(c);
    return w < 0 ? -2 : w;
}

// Kinds of U+0000-U+FFFF as they are first asked for, kind + 3, so that 0
// stands for not yet known (the table is zero before any constructor).
// Printouts lay out text on several threads at once: an entry is one atomic
// byte, and two threads that fill it fill it alike.
std::atomic<signed char> g_bmpKind[0x10000];

int cachedKind(char32_t c) {
    if (c < 0x10000) {
        std::atomic<signed char>& entry = g_bmpKind[c];
        signed char k = entry.load(std::memory_order_relaxed);
        if (!k) {
            k = static_cast<signed char>(kindOf(c) + 3);
            entry.store(k, std::memory_order_relaxed);
        }
        return k - 3;
    }
    return kindOf(c);
}

}  // namespace

int Scr_CharKind(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return SCR_CHAR_NARROW;
    const int k = cachedKind(c);
    return k == -2 ? SCR_CHAR_NARROW : k;
}

char32_t Scr_CellChar(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return c;
    if (isControl(c)) return Cp437_Unicode(static_cast<unsigned char>(c));
    return cachedKind(c) == -2 ? 0xFFFD : c;
}

int Scr_TextCells(const char32_t* s, size_t n) {
    int cells = 0;
    bool base = false;
    for (size_t i = 0; i < n; ++i) {
        const int k = Scr_CharKind(s[i]);
        if (k == SCR_CHAR_DROP) continue;
        if (k == SCR_CHAR_MARK && base) continue;
        cells += k == SCR_CHAR_WIDE ? 2 : 1;
        base = true;
    }
    return cells;
}

// UTF-8 itself is the base layer's; the screen's text takes one U+FFFD for
// each byte that starts no character.
int Scr_Utf8Encode(char32_t c, char* out) { return P_Utf8Encode(c, out); }

char32_t Scr_Utf8Decode(const char* s, size_t n, size_t* used) {
    *used = n ? 1 : 0;
    if (!n) return 0xFFFD;
    char32_t c;
    size_t len;
    if (P_Utf8Next(reinterpret_cast<const unsigned char*>(s), n, &c, &len) != P_UTF8_OK) return 0xFFFD;
    *used = len;
    return c;
}
