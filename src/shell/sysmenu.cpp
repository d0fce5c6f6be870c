// The system menu of the application and its commands: the pull-down, the
// command handler, the calculator, the shell escape, and the wiring that
// hands the dialogs layer what it needs from the application (the error box
// hook, the menu row and speed bar around modal dialogs, the program's title
// and what follows a colour choice).
#include "shell/sysmenu.h"
#include "shell/chain.h"

#include <cstring>
#include <new>

#include "base/assert.h"
#include "dialogs/uicdlg.h"
#include "dialogs/uidlg.h"
#include "platform/console_out.h"
#include "platform/host_files.h"
#include "platform/host_proc.h"
#include "platform/terminal.h"
#include "screen/uiscrn.h"
#include "shell/calculator.h"
#include "shell/menus.h"
#include "shell/speedbar.h"
#include "shell/uiapp.h"
#include "screen/keys.h"

// ------------------------------------------------------------- the menu

UIPULLDN* UIAPP::sSysMakeSysMenu() {
    static const UIMENUDEF kEntries[] = {
        {"~A~bout...", UIAPP_CMD_ABOUT},
        {"Change ~D~ir...", kbAltD},
        {"E~x~it", kbAltX},
        {nullptr, 0},
        {"~D~OS Shell", SYSCMD_DOSSHELL},
        {"~C~alculator", SYSCMD_CALCULATOR},
        {nullptr, 0},
        {"C~o~lors...", SYSCMD_COLORS},
        {"~S~ave config", SYSCMD_SAVECFG},
        {"~R~etrieve config", SYSCMD_LOADCFG},
    };
    return Menu_MakePulldown("~\xF0~", kbAltF10, kEntries, int(sizeof kEntries / sizeof kEntries[0]));
}

// ---------------------------------------------------------- the commands

void UIAPP::sSysHandleSysCommand(int command) {
    P_ASSERT(s_pSelf);
    switch (command) {
        case SYSCMD_CALCULATOR:
            sSysCalcTool();
            break;
        case SYSCMD_DOSSHELL:
            sDosShell();
            break;
        case SYSCMD_COLORS:
            UICDLG::sColorsCfg();
            break;
        case SYSCMD_SAVECFG:
            sSysCfgSave();
            break;
        case SYSCMD_LOADCFG:
            sSysCfgLoad();
            break;
        default:
            break;
    }
}

void UIAPP::sSysCalcTool() {
    UIVU* v = validView(new (std::nothrow) _CALCDLG());
    if (v) UIDLG::sExecTemplate(static_cast<UIDLG*>(v), nullptr);
}

namespace {

// Writes to the user's terminal (the controlling terminal, which the screen
// also uses), or to standard output when there is none or the screen is a
// headless one.
void writeTerminal(const char* s) {
    const size_t n = std::strlen(s);
    if (UISCRN::sIsHeadless() || Plat_TermWriteOnce(s, n) != 0) Plat_ConsoleWrite(s, n);
}

// Runs the interactive shell `path` (no arguments, nothing interpreted) on
// the terminal and waits for it; the keyboard signals are the shell's
// meanwhile. It shares the terminal's process group (it reads the keys) and
// takes none of this program's other descriptors (the terminal's own,
// tables).
void runShell(const char* path) {
    char* const argv[] = {const_cast<char*>(path), nullptr};
    const PLAT_PROCSPEC spec = {path, argv, -1, PLAT_PROC_CLOSEOTHERS | PLAT_PROC_KEYSIGNALS};
    (void)Plat_ProcRun(&spec, nullptr);
}

}  // namespace

void UIAPP::sDosShell() {
    suspend();
    writeTerminal("\033[H\033[2J");  // "cls"
    static const char kPrompt[] = "Type EXIT to return...";
    Plat_ConsoleWrite(kPrompt, sizeof kPrompt - 1);
    const char* shell = Plat_Env("SHELL");
    if (shell && *shell) runShell(shell);
    resume();
    UISCRN::sInvalidate();
    if (s_pSelf) s_pSelf->vDraw();
}

// ------------------------------------------------ services for the dialogs

namespace {

// The key labels of every modal dialog now running, innermost last; each
// run's chain is released once the program's labels are back. Dialogs nest
// only a few deep (a box over a dialog over a menu); deeper runs show no
// labels of their own.
enum { MAX_NESTED = 32 };
UISPEEDITEM_LLE* s_LabelChains[MAX_NESTED];
int s_nLabelChains = 0;

void freeChain(UISPEEDITEM_LLE* p) { Chain_Free(p); }

void dlgDeActivate() { UIAPP::sDeActivate(); }

void dlgSetSpeedbar(const DLG_SPEEDLABEL* labels, int count) {
    UISPEEDITEM_LLE* head = nullptr;
    UISPEEDITEM_LLE** tail = &head;
    for (int i = 0; i < count; ++i) {
        UISPEEDITEM_LLE* e = new (std::nothrow) UISPEEDITEM_LLE(labels[i].text, labels[i].key);
        if (!e) break;  // the bar shows the labels that could be made
        *tail = e;
        tail = &e->next;
    }
    if (s_nLabelChains < MAX_NESTED) {
        s_LabelChains[s_nLabelChains] = head;
        UIAPP::sSetSpeedbar(head);
    } else {
        freeChain(head);  // nowhere to remember it: the bar stays empty
    }
    ++s_nLabelChains;
}

void dlgReActivate() {
    UIAPP::sReActivate();
    if (s_nLabelChains > 0 && --s_nLabelChains < MAX_NESTED) {
        UISPEEDITEM_LLE* chain = s_LabelChains[s_nLabelChains];
        // The bar must not keep a chain that goes now.
        if (UIAPP::s_pCurStat == chain) UIAPP::sSetSpeedbar(UIAPPF::s_pInitStat);
        freeChain(chain);
    }
}

const char* dlgAppTitle() { return UIAPPF::s_pszApp; }

void dlgPaletteChosen() {
    UIAPP::sSysCfgSave();
    if (UIAPP::s_pSelf) UIAPP::s_pSelf->vDraw();
}

const DLG_SHELLSVC kShellSvc = {&dlgDeActivate, &dlgSetSpeedbar, &dlgReActivate, &dlgAppTitle,
                                &dlgPaletteChosen};

}  // namespace

void SysDlg_Install() {
    UICDLG::sInstallErrBox();
    Dlg_SetShellServices(&kShellSvc);
}

void SysDlg_DeInstall() {
    Dlg_SetShellServices(nullptr);
    UICDLG::sRemoveErrBox();
    while (s_nLabelChains > 0)
        if (--s_nLabelChains < MAX_NESTED) freeChain(s_LabelChains[s_nLabelChains]);
}
