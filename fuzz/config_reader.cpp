// Fuzz target of the configuration file reader: the input is a
// configuration file's bytes. Decoding must never read past them, must
// take the reserved field and the palette selector exactly when they are
// there and valid, and what it took must encode back to the file's first
// bytes (a saved configuration is the one that was read). The input is also
// a configuration file setting, whose host path must fit the buffer given
// or be refused.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "must.h"

#include "screen/uiscrn.h"
#include "shell/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so that a read past it shows.
    unsigned char* bytes = new unsigned char[size ? size : 1];
    if (size) std::memcpy(bytes, data, size);
    unsigned long reserved = 0xDEADBEEFul;
    unsigned short palette = 0xFFFF;
    const int ok = Cfg_Decode(bytes, size, &reserved, &palette);
    MUST(size >= 4 || reserved == 0xDEADBEEFul);
    if (size >= 4) MUST(reserved == (data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24));
    const unsigned selector = size >= CFG_FILELEN ? unsigned(data[4] | data[5] << 8) : 0xFFFFFFFFu;
    MUST(ok == (selector < UISCRN_PAL_COUNT));
    if (ok) {
        MUST(palette == selector);
        unsigned char back[CFG_FILELEN];
        Cfg_Encode(back, reserved, palette);
        MUST(std::memcmp(back, data, CFG_FILELEN) == 0);
    } else {
        MUST(palette == 0xFFFF);  // left as it was
    }
    delete[] bytes;

    // The same bytes as the setting's file name, into buffers of several
    // sizes: the answer fits, or is refused.
    const std::string name(reinterpret_cast<const char*>(data),
                           strnlen(reinterpret_cast<const char*>(data), size));
    for (size_t cap : {size_t(1), size_t(16), size_t(64), size_t(4096)}) {
        char* out = new char[cap];
        MUST(Cfg_HostPath(name.c_str(), out, cap) != 0 || std::strlen(out) < cap);
        delete[] out;
    }
    return 0;
}
