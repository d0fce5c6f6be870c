// UTF-8 reading and writing (see utf8.h).
#include "base/utf8.h"

namespace {
constexpr char32_t kReplacement = 0xFFFD;
}

int P_Utf8Next(const unsigned char* p, size_t n, char32_t* cp, size_t* len) {
    const unsigned char c = p[0];
    if (c < 0x80) {
        *cp = c;
        *len = 1;
        return P_UTF8_OK;
    }
    // The lead byte gives the length and the range of the first trail
    // byte; the narrower ranges keep out overlong forms, surrogates and
    // what lies above U+10FFFF, so that a valid start is a prefix of some
    // character.
    size_t need;
    char32_t v;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 2;
        v = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 3;
        v = c & 0x0F;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 4;
        v = c & 0x07;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        *len = 1;  // a stray trail byte, C0, C1 or F5 to FF
        return P_UTF8_INVALID;
    }
    for (size_t j = 1; j < need; ++j) {
        if (j >= n) {
            *len = j;
            return P_UTF8_CUT;
        }
        const unsigned char t = p[j];
        if (t < lo || t > hi) {
            *len = j;
            return P_UTF8_INVALID;
        }
        lo = 0x80;
        hi = 0xBF;
        v = v << 6 | (t & 0x3F);
    }
    *cp = v;
    *len = need;
    return P_UTF8_OK;
}

int P_Utf8Encode(char32_t c, char* out) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}
