// A test-only program for the end-to-end tests of the critical-error
// handler: it takes the terminal, installs the handler, makes the next read
// of the file named on its command line fail with a device error (EIO), and
// shows what the read gave once the handler's dialog has answered. A key
// then ends it with status 0; an abort in the dialog ends it with 255.
#include <cerrno>
#include <cstdio>

#include "base/files.h"
#include "dialogs/criterr.h"
#include "screen/event.h"
#include "screen/geometry.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"

// The screen and input services of the program, in this order (the input
// service asks the screen what the terminal can do).
static UISCRN s_Screen;
static UIINP s_Input;

namespace {
// Writes the status line along the top row of the whole screen.
void status(const char* text) {
    UISCRN::sSetForArea(POINT(0, 0), RECT(0, 0, UISCRN::s_Wid - 1, UISCRN::s_Hgt - 1),
                        POINT(UISCRN::s_Wid, UISCRN::s_Hgt));
    UISCRN::sWriteChar(0, 0, ' ', UICLR_HELPLINE, UISCRN::s_Wid);
    UISCRN::sWriteStr(0, 0, text, UICLR_HELPLINE);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    int h = P_filOpen(argv[1], P_FIL_RDONLY);
    if (h < 0) return 3;

    UISCRN::sSetMode(UISCRN_MODE_TALL);
    status("PROBE reading");
    CRITERR_HANDLER::sInstall();

    P_TestFailFileOp(P_FOP_READ, 1, EIO);
    char buf[16] = {};
    int n = P_FilRead(h, buf, 3);
    P_FilClose(h);

    char line[64];
    std::snprintf(line, sizeof line, "PROBE read %d [%s]", n, n > 0 ? buf : "");
    status(line);
    UIEVENT e;
    do UIINP::sGetEvent(e);
    while (e.m_What != UIEV_KEY);
    CRITERR_HANDLER::sDeInstall();
    return 0;
}
