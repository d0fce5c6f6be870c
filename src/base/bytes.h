// Byte-level helpers shared by every layer above the platform: the
// little-endian (and the few big-endian) numbers of file headers, one
// bounded copy of text, and ASCII case folding (names and keys compare by
// their ASCII letters only, whatever the locale; bytes above 127 are kept as
// they are).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// ---- little-endian numbers (unaligned bytes) ----
uint16_t P_Le16(const unsigned char* p);
uint32_t P_Le32(const unsigned char* p);
void P_PutLe16(unsigned char* p, uint16_t v);
void P_PutLe32(unsigned char* p, uint32_t v);
uint64_t P_Le64(const unsigned char* p);

// ---- big-endian numbers (FoxPro memo headers, dBASE 7 numbers) ----
uint16_t P_Be16(const unsigned char* p);
uint32_t P_Be32(const unsigned char* p);
uint64_t P_Be64(const unsigned char* p);

// ---- bounded copy ----
// Copies src into dest, which holds cap bytes: at most cap - 1 characters
// and at most maxLen of them (src need not be terminated within maxLen, as
// a field's bytes are not), stopping at src's terminator. dest is always
// terminated (nothing is written when cap is 0); a null src copies nothing.
// src and dest may overlap. Answers the characters copied.
size_t P_CopyText(char* dest, size_t cap, const char* src, size_t maxLen = SIZE_MAX);

// ---- ASCII case ----
char P_UpperAscii(char c);
char P_LowerAscii(char c);
// Upper-cases every ASCII letter of s in place (null is fine).
void P_UpperAsciiStr(char* s);

// ---- tests of a run of bytes, eight at a time ----
// Exports and printouts ask these of every field of every record (inline:
// a call costs as much as the test of a short field).
namespace p_bytes {
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kTops = 0x8080808080808080ull;
// Whether any byte of p[0..n) is one `word` marks (its top bit, in the OR
// of every word) or `byte` says is one.
template <class WORD, class BYTE>
inline bool AnyByte(const char* p, size_t n, WORD word, BYTE byte) {
    uint64_t marks = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        marks |= word(w);
    }
    if (marks & kTops) return true;
    for (; i < n; ++i)
        if (byte(static_cast<unsigned char>(p[i]))) return true;
    return false;
}
}  // namespace p_bytes

// True when no byte of p[0..n) has its top bit set.
inline bool P_AllAscii(const char* p, size_t n) {
    return !p_bytes::AnyByte(
        p, n, [](uint64_t w) { return w; }, [](unsigned char c) { return c >= 0x80; });
}
// True when every byte of p[0..n) is printable ASCII (0x20 to 0x7E): none
// below 0x20 (a borrow that only such a byte starts), none above 0x7E (its
// top bit set, or carried into it).
inline bool P_AllPrintableAscii(const char* p, size_t n) {
    using p_bytes::kOnes;
    return !p_bytes::AnyByte(
        p, n, [](uint64_t w) { return ((w - kOnes * 0x20) & ~w) | ((w + kOnes * (0x7F - 0x7E)) | w); },
        [](unsigned char c) { return c < 0x20 || c > 0x7E; });
}
// True when p[0..n) holds a zero byte.
inline bool P_HasZeroByte(const char* p, size_t n) {
    using p_bytes::kOnes;
    return p_bytes::AnyByte(
        p, n, [](uint64_t w) { return (w - kOnes) & ~w; }, [](unsigned char c) { return c == 0; });
}
// The length of p[0..n) without the blanks at its end, eight bytes at a
// time from the end: a field is mostly its padding.
inline size_t P_TrimEndBlanks(const char* p, size_t n) {
    using p_bytes::kOnes;
    while (n >= 8) {
        uint64_t w;
        std::memcpy(&w, p + n - 8, 8);
        const uint64_t other = w ^ (kOnes * ' ');
        if (other) {
            // The highest byte that is not a blank, on a little-endian host
            // the most significant of the word.
            if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
                return n - size_t(__builtin_clzll(other) / 8);
            while (n > 0 && p[n - 1] == ' ') --n;
            return n;
        }
        n -= 8;
    }
    while (n > 0 && p[n - 1] == ' ') --n;
    return n;
}
// How many blanks p[0..n) starts with, eight bytes at a time.
inline size_t P_LeadingBlanks(const char* p, size_t n) {
    using p_bytes::kOnes;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        const uint64_t other = w ^ (kOnes * ' ');
        if (other) {
            if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
                return i + size_t(__builtin_ctzll(other) / 8);
            break;
        }
    }
    while (i < n && p[i] == ' ') ++i;
    return i;
}
// Copies the n bytes of a short run (a field), eight at a time (the last
// eight may overlap the ones before): the few short copies of a line cost
// less so than through a general copy. Reads and writes nothing outside
// the n bytes.
inline void P_CopyShort(char* dst, const char* src, size_t n) {
    if (n < 8) {
        // Two copies that meet or overlap in the middle, of the widest size
        // that fits twice.
        if (n >= 4) {
            uint32_t a, b;
            std::memcpy(&a, src, 4);
            std::memcpy(&b, src + n - 4, 4);
            std::memcpy(dst, &a, 4);
            std::memcpy(dst + n - 4, &b, 4);
        } else if (n >= 2) {
            uint16_t a, b;
            std::memcpy(&a, src, 2);
            std::memcpy(&b, src + n - 2, 2);
            std::memcpy(dst, &a, 2);
            std::memcpy(dst + n - 2, &b, 2);
        } else if (n) {
            *dst = *src;
        }
        return;
    }
    uint64_t w;
    for (size_t i = 0; i + 8 <= n; i += 8) {
        std::memcpy(&w, src + i, 8);
        std::memcpy(dst + i, &w, 8);
    }
    std::memcpy(&w, src + n - 8, 8);
    std::memcpy(dst + n - 8, &w, 8);
}
