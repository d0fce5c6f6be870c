// UTF-8, read and written once for every layer: table text in a UTF-8 code
// page, the keyboard's bytes and the terminal's output. Reading is strict
// (no overlong forms, no surrogates, nothing above U+10FFFF), and what it
// says of a bad sequence lets each caller keep its own policy: replace it,
// drop it, or wait for the rest of it.
#pragma once

#include <cstddef>

enum {
    P_UTF8_OK,       // a whole character
    P_UTF8_INVALID,  // no character can start with these bytes
    P_UTF8_CUT,      // a valid start that the n bytes end inside
};

// The sequence at the start of the n bytes at p (n > 0). P_UTF8_OK gives
// the character in *cp and its bytes in *len. Otherwise *len is the length
// of the longest valid start (at least 1, all n bytes when cut), which is
// the part one U+FFFD stands for.
int P_Utf8Next(const unsigned char* p, size_t n, char32_t* cp, size_t* len);

// The UTF-8 bytes of c in out (room for 4); the count. What has no UTF-8
// form (a surrogate, anything above U+10FFFF) gives U+FFFD.
int P_Utf8Encode(char32_t c, char* out);
