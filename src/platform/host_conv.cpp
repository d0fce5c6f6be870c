// Character set conversion through the C library's iconv.
#include "platform/host_conv.h"

#include <cerrno>
#include <iconv.h>

namespace {
// Wraps iconv without allocating anything: a PLAT_CONV pointer is the iconv_t itself under another
// type, cast back here for each call.
iconv_t handleOf(PLAT_CONV* cv) { return reinterpret_cast<iconv_t>(cv); }
}  // namespace

PLAT_CONV* Plat_ConvOpen(const char* toCode, const char* fromCode) {
    if (!toCode || !fromCode) return nullptr;
    iconv_t cd = iconv_open(toCode, fromCode);
    // iconv_open fails with -1, not null; mapping it lets callers test for null.
    if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
    return reinterpret_cast<PLAT_CONV*>(cd);
}

int Plat_Conv(PLAT_CONV* cv, const char** in, size_t* inLeft, char** out, size_t* outLeft) {
    size_t r;
    int err;
    if (!in) {
        errno = 0;
        r = iconv(handleOf(cv), nullptr, nullptr, out, outLeft);
        err = errno;
    } else {
        // iconv's input pointer is not const on every C library; it only reads.
        char* src = const_cast<char*>(*in);
        errno = 0;
        r = iconv(handleOf(cv), &src, inLeft, out, outLeft);
        // iconv moves src even when it stops early, so *in then points at the sequence that
        // stopped it.
        err = errno;
        *in = src;
    }
    // Any other count is success, including a positive one for characters converted irreversibly.
    if (r != static_cast<size_t>(-1)) return PLAT_CONV_DONE;
    if (err == EILSEQ) return PLAT_CONV_INVALID;
    if (err == EINVAL) return PLAT_CONV_INCOMPLETE;
    return PLAT_CONV_FULL;
}

void Plat_ConvReset(PLAT_CONV* cv) {
    if (cv) iconv(handleOf(cv), nullptr, nullptr, nullptr, nullptr);
}

void Plat_ConvClose(PLAT_CONV* cv) {
    if (cv) iconv_close(handleOf(cv));
}
