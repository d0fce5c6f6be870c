// Fuzz target of the key and mouse decoder: the input's first byte holds the
// flags (bit 0: the escape delay has passed, so every call is settled; bit
// 1: UTF-8 text), the rest is bytes as the terminal sends them. They are
// decoded unit by unit as the input service does, checking what the
// decoder promises: it never takes more bytes than it is given; with
// settled set it always takes some; an unsettled 0 turns into a unit once
// settled; a unit is one of the four kinds (key, mouse report, wheel notch)
// with sane fields; and a key or mouse report depends on its own bytes only,
// not on what follows them. Between the marks of a bracketed paste the
// bytes go through the pasted-text decoder, as the input service does.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "must.h"

#include "screen/keydecode.h"

namespace {

bool same(const KEYDEC_UNIT& a, const KEYDEC_UNIT& b) {
    return a.kind == b.kind && a.key == b.key && a.ch == b.ch && a.button == b.button && a.press == b.press &&
           a.motion == b.motion && a.wheel == b.wheel && a.x == b.x && a.y == b.y;
}

void check(const KEYDEC_UNIT& u) {
    switch (u.kind) {
        case KEYDEC_NONE:
            break;
        case KEYDEC_KEY:
            MUST(u.key != 0);
            MUST(u.ch == 0 || (u.ch >= 0x80 && u.ch <= 0x10FFFF && !(u.ch >= 0xD800 && u.ch <= 0xDFFF)));
            break;
        case KEYDEC_PASTE:
            MUST(u.press == 0 || u.press == 1);
            break;
        case KEYDEC_MOUSE:
            MUST(u.button == 0 || u.button == 1 || u.button == 2 || u.button == 4);
            MUST(u.press == 0 || u.press == 1);
            MUST(u.motion == 0 || (u.motion == 1 && u.press == 1));
            MUST(u.wheel == 0);
            MUST(u.x >= 0 && u.y >= 0);
            break;
        case KEYDEC_WHEEL:
            MUST(u.wheel >= UIWHEEL_UP && u.wheel <= UIWHEEL_RIGHT);
            MUST(u.x >= 0 && u.y >= 0);
            break;
        default:
            MUST(!"a unit of no known kind");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int settledAlways = data[0] & 1;
    const int utf8 = (data[0] >> 1) & 1;
    const unsigned char* p = data + 1;
    size_t n = size - 1;
    int pasting = 0;
    while (n > 0) {
        auto next = pasting ? &KeyDec_Pasted : &KeyDec_Next;
        KEYDEC_UNIT u;
        size_t used = next(p, n, settledAlways, utf8, &u);
        MUST(used <= n);
        if (used == 0) {
            // Still growing: what the caller does once the delay has passed.
            MUST(!settledAlways);
            u = KEYDEC_UNIT{};
            used = next(p, n, 1, utf8, &u);
            MUST(used > 0 && used <= n);
        }
        check(u);
        if (pasting) MUST(u.kind == KEYDEC_NONE || u.kind == KEYDEC_KEY || (u.kind == KEYDEC_PASTE && !u.press));
        // The same bytes alone, settled, in a buffer of exactly their size
        // (so that a read past them shows): they are taken whole again, and
        // a key or mouse report is the same one. (A sequence broken off by
        // what follows it may be dropped where its bytes alone form a key:
        // "Esc [" then Esc is dropped, "Esc [" alone is Alt-[.)
        if (used < n) {
            unsigned char* own = new unsigned char[used];
            std::memcpy(own, p, used);
            KEYDEC_UNIT alone;
            const size_t again = next(own, used, 1, utf8, &alone);
            MUST(again == used);
            MUST(u.kind == KEYDEC_NONE || same(alone, u));
            delete[] own;
        }
        if (u.kind == KEYDEC_PASTE) pasting = u.press;
        p += used;
        n -= used;
    }
    return 0;
}
