// The program's entry point. The screen and input services are objects of
// this module, so they are made before main runs (screen first, then input)
// and destroyed after it returns (input first, then screen).
#include "app/cmdline.h"
#include "app/tavo.h"
#include "platform/debug_log.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "shell/uiapp.h"

static UISCRN s_Screen;
static UIINP s_Input;

int main(int argc, char** argv) {
    const int rc = CmdLine_Preflight(argc, argv);
    if (rc >= 0) return rc;
    Plat_Log("start: %d table(s) named on the command line", CmdLine_Count());
    // A failed setting is caught by the application frame's own checks.
    TAVO_Setup();
    UIAPPF::sRun();
    Plat_Log("end");
    return 0;
}
