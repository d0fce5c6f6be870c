// Character set conversion of the host: the C library's iconv behind four
// calls. It lives here, not in the data layer, because iconv_open loads the
// host's conversion modules from its file system, and which character sets
// open depends on what the host has installed: that is the host, as files
// and the terminal are.
#pragma once

#include <cstddef>

// An open conversion; null is none.
typedef struct PLAT_CONV_ PLAT_CONV;

// Results of Plat_Conv.
enum {
    PLAT_CONV_DONE = 0,        // all input converted
    PLAT_CONV_INVALID = 1,     // *in points at a sequence the source set does not hold
    PLAT_CONV_INCOMPLETE = 2,  // the input ends inside a sequence
    PLAT_CONV_FULL = 3,        // no room for the next character
};

// Opens a conversion from the character set named fromCode to toCode
// (iconv's names); null when the host cannot convert between them.
PLAT_CONV* Plat_ConvOpen(const char* toCode, const char* fromCode);
// Converts from *in (*inLeft bytes) into *out (*outLeft bytes of room),
// moving all four past what was converted; one of PLAT_CONV_*. With a null
// in, writes what the conversion still holds back (a character that a
// following combining mark could have changed, a shift back to the initial
// state) and returns it to its initial state.
int Plat_Conv(PLAT_CONV* cv, const char** in, size_t* inLeft, char** out, size_t* outLeft);
// Returns the conversion to its initial shift state.
void Plat_ConvReset(PLAT_CONV* cv);
void Plat_ConvClose(PLAT_CONV* cv);
