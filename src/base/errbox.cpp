// Util_ErrBox and its hook. The default hook stands in for the error box in
// programs (and tests) without a screen: it writes the box's two console
// lines and ends the program for the fatal codes, as the box would.
#include "base/errbox.h"

#include "platform/console_out.h"
#include "platform/debug_log.h"
#include "platform/host_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
P_ERRBOXFN s_hook = P_DefaultErrBox;
// The reason of the report being shown (a hook may report again while it
// runs: each report has its own).
const char* s_reason = "";

// Appends the bytes of text without its surrounding blanks: every control
// character (C0, DEL and C1) and every byte that starts no UTF-8 character
// as '?'.
void appendClean(std::string& out, const char* text) {
    if (!text) return;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text);
    while (*b == ' ') ++b;
    const unsigned char* e = b + std::strlen(reinterpret_cast<const char*>(b));
    while (e > b && e[-1] == ' ') --e;
    for (const unsigned char* p = b; p < e;) {
        const unsigned c = *p;
        if (c < 0x80) {
            out += (c < 0x20 || c == 0x7F) ? '?' : char(c);
            ++p;
            continue;
        }
        // The length and the first code point of a well-formed sequence.
        const int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        char32_t cp = len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        bool ok = len > 0 && e - p >= len;
        for (int i = 1; ok && i < len; ++i) {
            ok = (p[i] & 0xC0) == 0x80;
            cp = cp << 6 | (p[i] & 0x3F);
        }
        ok = ok && !(len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) &&
             !(len == 4 && (cp < 0x10000 || cp > 0x10FFFF));
        if (!ok) {
            out += '?';
            ++p;
            continue;
        }
        if (cp >= 0x80 && cp < 0xA0)
            out += '?';
        else
            out.append(reinterpret_cast<const char*>(p), size_t(len));
        p += len;
    }
}

bool hasText(const char* s) {
    if (!s) return false;
    while (*s == ' ') ++s;
    return *s != 0;
}
}  // namespace

std::string P_ErrClean(const char* text) {
    std::string s;
    appendClean(s, text);
    return s;
}

const char* P_ErrText(int err) { return Plat_ErrorText(err); }

const char* P_ErrBoxReason() { return s_reason; }

std::string P_ErrLine(int code, const char* message, const char* detail1, const char* detail2,
                      const char* reason) {
    std::string line;
    appendClean(line, message);
    std::string why;
    appendClean(why, reason);
    std::string more;
    appendClean(more, detail1);
    if (hasText(detail1) && hasText(detail2)) more += ' ';
    appendClean(more, detail2);
    if (!why.empty() && !more.empty()) why += ", ";
    why += more;
    if (!line.empty() && !why.empty()) line += ": ";
    line += why;
    if (line.empty()) return "error " + std::to_string(code);
    return line + " (error " + std::to_string(code) + ")";
}

int P_DefaultErrBox(int code, const char* message, const char* detail1, const char* detail2) {
    char line[32];
    int n = std::snprintf(line, sizeof line, "ERROR\n%d\n", code);
    Plat_ConsoleWrite(line, static_cast<size_t>(n));
    if (code == P_ERR_FATAL_NOBOX || code == P_ERR_FATAL) std::exit(255);
    return 0;
}

P_ERRBOXFN P_SetErrBoxHook(P_ERRBOXFN fn) {
    P_ERRBOXFN old = s_hook;
    s_hook = fn ? fn : P_DefaultErrBox;
    return old;
}

int Util_ErrBox(int code, const char* message, const char* detail1, const char* detail2) {
    return Util_ErrBoxWhy(code, nullptr, message, detail1, detail2);
}

int Util_ErrBoxWhy(int code, const char* reason, const char* message, const char* detail1,
                   const char* detail2) {
    // The texts that are there, in order; an empty one says nothing.
    const char* parts[4] = {message, reason, detail1, detail2};
    char text[768];
    size_t n = 0;
    text[0] = '\0';
    for (const char* p : parts) {
        if (!p || !*p || n >= sizeof text - 1) continue;
        n += static_cast<size_t>(std::snprintf(text + n, sizeof text - n, "%s%s", n ? " | " : "", p));
        if (n > sizeof text - 1) n = sizeof text - 1;
    }
    Plat_Log("error %d%s%s", code, n ? ": " : "", text);
    const char* outer = s_reason;
    s_reason = reason ? reason : "";
    const int r = s_hook(code, message, detail1, detail2);
    s_reason = outer;
    return r;
}
