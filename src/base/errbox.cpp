// Util_ErrBox and its hook. The default hook stands in for the error box in
// programs (and tests) without a screen: it writes the box's two console
// lines and ends the program for the fatal codes, as the box would.
#include "base/errbox.h"

#include "platform/console_out.h"
#include "platform/debug_log.h"

#include <cstdio>
#include <cstdlib>

namespace {
P_ERRBOXFN s_hook = P_DefaultErrBox;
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
    // The texts that are there, in order; an empty one says nothing.
    const char* parts[3] = {message, detail1, detail2};
    char text[768];
    size_t n = 0;
    text[0] = '\0';
    for (const char* p : parts) {
        if (!p || !*p || n >= sizeof text - 1) continue;
        n += static_cast<size_t>(std::snprintf(text + n, sizeof text - n, "%s%s", n ? " | " : "", p));
        if (n > sizeof text - 1) n = sizeof text - 1;
    }
    Plat_Log("error %d%s%s", code, n ? ": " : "", text);
    return s_hook(code, message, detail1, detail2);
}
