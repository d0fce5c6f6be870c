// The critical-error handler: the base layer's file operations hand device
// errors (drive not ready, write protected, read and write errors) to it, and
// it asks the user through a "Critical Error" dialog whether to retry the
// operation or abort the program.
#include "dialogs/criterr.h"

#include <new>

#include "base/assert.h"
#include "base/files.h"
#include "dialogs/uidlg.h"
#include "screen/keys.h"

namespace {

const char* const kMessages[P_CRIT_LAST + 1] = {
    "Disk is write protected",
    "Invalid drive number",
    "Drive not ready",
    "Bad command",
    "CRC error",
    "Bad request packet",
    "Seek error",
    "Unknown disk format",
    "Sector not found",
    "Printer out of paper",
    "Write error",
    "Read error",
    "General error",
    "0D (?)",
    "0E (?)",
    "Invalid disk change",
};

// The hook in force before installation (null stands for the base layer's
// default) and whether it was remembered.
P_CRITERRFN _oldint24 = nullptr;
int s_fInstalled = 0;

// The hook now in force.
P_CRITERRFN installedHook() {
    P_CRITERRFN now = P_SetCritErrHook(nullptr);
    P_SetCritErrHook(now);
    return now;
}

}  // namespace

const char* CRITERR_HANDLER::sMessage(int code) {
    return (code >= 0 && code <= P_CRIT_LAST) ? kMessages[code] : nullptr;
}

void CRITERR_HANDLER::sInstall() {
    _oldint24 = P_SetCritErrHook(&CRITERR_HANDLER::Handler24);
    s_fInstalled = 1;
    P_CHECK(&CRITERR_HANDLER::Handler24 == installedHook());
}

void CRITERR_HANDLER::sDeInstall() {
    const int oldint24 = s_fInstalled;
    P_ASSERT(oldint24);
    P_SetCritErrHook(_oldint24);
    _oldint24 = nullptr;
    s_fInstalled = 0;
}

int CRITERR_HANDLER::sAsk(int code) {
    const char* text = sMessage(code);
    if (!text) return P_CRIT_FAIL;
    UIDLG* dlg = new (std::nothrow) UIDLG(RECT(0, 0, 49, 10), "Critical Error");
    // Without memory for the dialog nobody can be asked: the call fails and
    // its caller reports as usual.
    if (!dlg) return P_CRIT_FAIL;
    dlg->mNewWidget(UIWK_STATIC, RECT(2, 2, 47, 3), text, 0);
    dlg->mNewWidget(UIWK_DEFAULT_BUTTON, RECT(10, 7, 21, 9), "Retry", kbEnter);
    dlg->mNewWidget(UIWK_DEFAULT_BUTTON, RECT(25, 7, 36, 9), "Abort", kbEsc);
    return UIDLG::sExecTemplate(dlg, nullptr) == kbEnter ? P_CRIT_RETRY : P_CRIT_ABORT;
}

int CRITERR_HANDLER::Handler24(int code) {
    // The base layer ends the program on an abort (status 255, terminal
    // restored by the exit handlers).
    return sAsk(code);
}
