// The critical-error handler: the base layer's file operations hand device
// errors (drive not ready, write protected, read and write errors) to it, and
// it asks the user through a "Critical Error" dialog whether to retry the
// operation, abort the program, or fail the one operation (its caller then
// reports the error as usual and carries on).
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

// The Fail button's command; Alt-F presses it from the keyboard.
constexpr unsigned short kFailCommand = kbAltF;

// The dialog ends on Fail as on Enter (Retry) and Esc (Abort).
class CRITERR_DLG : public UIDLG {
public:
    using UIDLG::UIDLG;
    void vHandleKeyEvent(UIEVENT& e) override {
        if (e.m_Code == kFailCommand && mGetState(UISF_MODAL)) {
            vEndModal(e.m_Code);
            clearEvent(e);
            return;
        }
        UIDLG::vHandleKeyEvent(e);
    }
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
    UIDLG* dlg = new (std::nothrow) CRITERR_DLG(RECT(0, 0, 49, 10), "Critical Error");
    // Without memory for the dialog nobody can be asked: the call fails and
    // its caller reports as usual.
    if (!dlg) return P_CRIT_FAIL;
    dlg->mNewWidget(UIWK_STATIC, RECT(2, 2, 47, 3), text, 0);
    dlg->mNewWidget(UIWK_DEFAULT_BUTTON, RECT(4, 7, 15, 9), "Retry", kbEnter);
    dlg->mNewWidget(UIWK_DEFAULT_BUTTON, RECT(19, 7, 30, 9), "Abort", kbEsc);
    dlg->mNewWidget(UIWK_DEFAULT_BUTTON, RECT(34, 7, 45, 9), "Fail", kFailCommand);
    const unsigned short answer = UIDLG::sExecTemplate(dlg, nullptr);
    if (answer == kbEnter) return P_CRIT_RETRY;
    return answer == kFailCommand ? P_CRIT_FAIL : P_CRIT_ABORT;
}

int CRITERR_HANDLER::Handler24(int code) {
    // The base layer ends the program on an abort (status 255, terminal
    // restored by the exit handlers).
    return sAsk(code);
}
