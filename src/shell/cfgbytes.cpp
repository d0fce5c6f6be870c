// The bytes of the configuration file: the reserved 32-bit field and the
// palette selector, little-endian. Kept apart from loading and saving (in
// config.cpp) so that they can be checked without an application.
#include "base/bytes.h"
#include "screen/uiscrn.h"
#include "shell/config.h"

int Cfg_Decode(const unsigned char* p, size_t n, unsigned long* reserved, unsigned short* palette) {
    if (!p || n < 4) return 0;
    *reserved = P_Le32(p);
    if (n < CFG_FILELEN) return 0;
    const unsigned v = P_Le16(p + 4);
    // A selector the screen has no palette for is as unreadable as a short
    // file: the palette in use stays.
    if (v >= UISCRN_PAL_COUNT) return 0;
    *palette = static_cast<unsigned short>(v);
    return 1;
}

void Cfg_Encode(unsigned char out[CFG_FILELEN], unsigned long reserved, unsigned short palette) {
    P_PutLe32(out, static_cast<uint32_t>(reserved));
    P_PutLe16(out + 4, palette);
}
