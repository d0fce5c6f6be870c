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

int P_DefaultErrBox(int code, const char* message, const char* detail1, const char* detail2)
{
    char line[32];
    int n = std::snprintf(line, sizeof line, "ERROR\n%d\n", code);
    Plat_ConsoleWrite(line, static_cast<size_t>(n));
    if (code == P_ERR_FATAL_NOBOX || code == P_ERR_FATAL) std::exit(255);
    return 0;
}

P_ERRBOXFN P_SetErrBoxHook(P_ERRBOXFN fn)
{
    P_ERRBOXFN old = s_hook;
    s_hook = fn ? fn : P_DefaultErrBox;
    return old;
}

int Util_ErrBox(int code, const char* message, const char* detail1, const char* detail2)
{
    Plat_Log("error %d: %s | %s | %s", code, message ? message : "", detail1 ? detail1 : "",
             detail2 ? detail2 : "");
    return s_hook(code, message, detail1, detail2);
}
