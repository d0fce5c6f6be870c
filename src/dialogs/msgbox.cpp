// Message and input boxes, and the error box of Util_ErrBox. Each box is a
// dialog built on the fly, run modally and destroyed before the call
// returns; the caller gets the key code that ended the run.
#include "dialogs/msgbox.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/errbox.h"
#include "dialogs/uicdlg.h"
#include "dialogs/uidlg.h"
#include "platform/console_out.h"
#include "views/appsvc.h"
#include "screen/keys.h"

const char* MsgBoxText::yesText = "~Y~es";
const char* MsgBoxText::noText = "~N~o";
const char* MsgBoxText::okText = "O~K~";
const char* MsgBoxText::cancelText = "Cancel";
const char* MsgBoxText::warningText = "Warning";
const char* MsgBoxText::errorText = "Error";
const char* MsgBoxText::informationText = "Information";
const char* MsgBoxText::confirmText = "Confirm";

namespace {

const char* const* buttonLabels() {
    static const char* const labels[4] = {MsgBoxText::yesText, MsgBoxText::noText, MsgBoxText::okText,
                                          MsgBoxText::cancelText};
    return labels;
}
const char* const* boxTitles() {
    static const char* const titles[4] = {MsgBoxText::warningText, MsgBoxText::errorText,
                                          MsgBoxText::informationText, MsgBoxText::confirmText};
    return titles;
}
const unsigned short kButtonCommands[4] = {kbEnter, kbEsc, kbEnter, kbEsc};

}  // namespace

unsigned short messageBoxRect(const RECT& r, const char* msg, unsigned short options) {
    UIDLG* dlg = new (std::nothrow) UIDLG(r, boxTitles()[options & mfKindMask]);
    // Without memory for the box nothing can be shown; the caller sees a
    // cancelled box.
    if (!dlg) return kbEsc;
    const short w = dlg->size.x, h = dlg->size.y;
    dlg->mNewWidget(UIWK_STATIC, RECT(3, 2, w - 2, h - 3), msg, 0);

    UIW_BTN* buttons[4];
    int n = 0, total = -2;
    for (int i = 0; i < 4; ++i) {
        // The button bits run in the order of the labels: Yes, No, OK, Cancel.
        if (!(options & (mfYesButton << i))) continue;
        UIW_BTN* b = new (std::nothrow) UIW_BTN(RECT(0, 0, 10, 2), buttonLabels()[i], kButtonCommands[i], 0);
        if (!b) continue;  // the box goes on without that button
        buttons[n++] = b;
        total += b->size.x + 2;
    }
    int x = (w - total) / 2;
    for (int i = 0; i < n; ++i) {
        UIW_BTN* b = buttons[i];
        dlg->mInsertChild(b);
        b->vChangeBounds(RECT(x, h - 3, x + b->size.x, h - 3 + b->size.y));
        x += b->size.x + 2;
    }
    dlg->mSelNext(0);
    unsigned short result = AppSvc_ExecView(dlg);
    UIVU::sDestroy(dlg);
    return result;
}

unsigned short messageBoxRect(const RECT& r, unsigned short options, const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return messageBoxRect(r, buf, options);
}

unsigned short messageBox(const char* msg, unsigned short options) {
    return messageBoxRect(RECT(0, 0, 40, 9), msg, options);
}

unsigned short messageBox(unsigned short options, const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return messageBoxRect(RECT(0, 0, 40, 9), buf, options);
}

unsigned short inputBoxRect(const RECT& r, const char* title, const char* label, char* s,
                            unsigned char limit) {
    if (limit == 0) return kbEsc;  // no room for even the terminating zero
    UIDLG* dlg = new (std::nothrow) UIDLG(r, title);
    if (!dlg) return kbEsc;
    const short w = dlg->size.x, h = dlg->size.y;
    const int lablen = label ? static_cast<int>(std::strlen(label)) : 0;
    UIW_INPLN* line = new (std::nothrow) UIW_INPLN(RECT(lablen + 4, 2, w - 3, 3), limit);
    if (line) dlg->mInsertChild(line);
    dlg->mNewWidget(UIWK_STATIC, RECT(2, 2, lablen + 3, 3), label, 0);
    dlg->mNewWidget(UIWK_BUTTON, RECT(w - 24, h - 4, w - 14, h - 2), MsgBoxText::okText, kbEnter);
    dlg->mNewWidget(UIWK_BUTTON, RECT(w - 12, h - 4, w - 2, h - 2), MsgBoxText::cancelText, kbEsc);
    dlg->mSelNext(0);
    if (line) line->vSetData(s);
    unsigned short result = AppSvc_ExecView(dlg);
    if (result != kbEsc && line) line->vGetData(s);
    UIVU::sDestroy(dlg);
    return result;
}

unsigned short inputBox(const char* title, const char* label, char* s, unsigned char limit) {
    return inputBoxRect(RECT(0, 0, 60, 8), title, label, s, limit);
}

// -------------------------------------------------------------- error box

int UICDLG::sError(int code, const char* message, const char* detail1, const char* detail2) {
    char num[16];
    int n = std::snprintf(num, sizeof num, "%d\n", code);
    Plat_ConsoleWrite("ERROR\n", 6);
    Plat_ConsoleWrite(num, static_cast<size_t>(n));
    if (!message) message = "";
    if (!detail1) detail1 = "";
    if (!detail2) detail2 = "";
    if (code == P_ERR_FATAL_NOBOX) std::exit(255);

    UIDLG* dlg = new (std::nothrow) UIDLG(RECT(0, 0, 49, 13), "ERROR");
    if (!dlg) {
        if (code == P_ERR_FATAL) std::exit(255);
        return 0;
    }
    num[n - 1] = '\0';
    dlg->mNewWidget(UIWK_STATIC, RECT(2, 2, 47, 3), num, 0);
    dlg->mNewWidget(UIWK_STATIC, RECT(2, 3, 47, 4), message, 0);
    dlg->mNewWidget(UIWK_STATIC, RECT(2, 4, 47, 5), detail1, 0);
    dlg->mNewWidget(UIWK_STATIC, RECT(2, 5, 47, 6), detail2, 0);
    dlg->mNewWidget(UIWK_BUTTON, RECT(19, 10, 30, 12), " OK", kbEnter);
    UIDLG::sExecTemplate(dlg, nullptr);
    if (code == P_ERR_FATAL) std::exit(255);
    return 0;
}

namespace {
P_ERRBOXFN s_pfPrevErrBox = nullptr;
int s_fErrBoxInstalled = 0;
}  // namespace

void UICDLG::sInstallErrBox() {
    if (s_fErrBoxInstalled) return;
    s_pfPrevErrBox = P_SetErrBoxHook(&UICDLG::sError);
    s_fErrBoxInstalled = 1;
}

void UICDLG::sRemoveErrBox() {
    if (!s_fErrBoxInstalled) return;
    P_SetErrBoxHook(s_pfPrevErrBox);
    s_pfPrevErrBox = nullptr;
    s_fErrBoxInstalled = 0;
}
