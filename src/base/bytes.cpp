// Little- and big-endian numbers, the bounded text copy and ASCII case (see bytes.h).
#include "base/bytes.h"

#include <cstring>

// Numbers are put together from single bytes by shifts, so neither the host's byte order nor p's
// alignment matters, and the 64-bit reads join two 32-bit ones.
uint16_t P_Le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

uint32_t P_Le32(const unsigned char* p) {
    // Each byte is widened before its shift: left as an int, 0x80 or more moved up by 24 would
    // reach the sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void P_PutLe16(unsigned char* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void P_PutLe32(unsigned char* p, uint32_t v) {
    P_PutLe16(p, uint16_t(v));
    P_PutLe16(p + 2, uint16_t(v >> 16));
}

uint64_t P_Le64(const unsigned char* p) { return uint64_t(P_Le32(p)) | uint64_t(P_Le32(p + 4)) << 32; }

uint16_t P_Be16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }

uint32_t P_Be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint64_t P_Be64(const unsigned char* p) { return uint64_t(P_Be32(p)) << 32 | P_Be32(p + 4); }

size_t P_CopyText(char* dest, size_t cap, const char* src, size_t maxLen) {
    if (cap == 0) return 0;
    size_t n = 0;
    // The return above keeps cap - 1 from wrapping; cap 5 with maxLen 10 gives 4, leaving the
    // terminator its byte.
    const size_t most = maxLen < cap - 1 ? maxLen : cap - 1;
    if (src)
        while (n < most && src[n]) ++n;
    // A null src leaves n at 0, so memmove never gets it.
    if (n) std::memmove(dest, src, n);
    dest[n] = 0;
    return n;
}

char P_UpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

char P_LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

void P_UpperAsciiStr(char* s) {
    if (!s) return;
    for (; *s; ++s) *s = P_UpperAscii(*s);
}
