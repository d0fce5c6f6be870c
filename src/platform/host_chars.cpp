// Character widths through wcwidth(3) under a UTF-8 locale of its own.
#include "platform/host_chars.h"

#include <clocale>
#include <cwchar>
#include <cwctype>
#include <locale.h>

namespace {

// The UTF-8 character-type locale, made once (also when several threads
// ask at once): the first of the usual names the host knows. (locale_t)0
// when it knows none. uselocale below is the calling thread's alone.
locale_t utf8Locale() {
    static const locale_t loc = [] {
        static const char* const names[] = {"C.UTF-8", "C.utf8", "en_US.UTF-8", "en_US.utf8"};
        for (const char* name : names)
            if (const locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0))) return l;
        return static_cast<locale_t>(0);
    }();
    return loc;
}

}  // namespace

int Plat_CharWidth(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return -1;
    if (c < 0x7F) return 1;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
    const locale_t loc = utf8Locale();
    if (!loc) return 1;
    const locale_t before = uselocale(loc);
    const int w = wcwidth(static_cast<wchar_t>(c));
    uselocale(before);
    return w > 2 ? 2 : w;
}

char32_t Plat_CharFold(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return c;
    const locale_t loc = utf8Locale();
    if (!loc) return c;
    const wint_t up = towupper_l(static_cast<wint_t>(c), loc);
    const wint_t low = towlower_l(up, loc);
    // Folding into ASCII would make a byte-wise ASCII match differ from
    // the decoded one; such characters stand for themselves.
    if (low < 0x80) return c;
    return static_cast<char32_t>(low);
}
