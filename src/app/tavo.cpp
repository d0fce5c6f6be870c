// The program module: menus, speed-bar labels, settings and the command
// handler that turns the program's commands into viewer windows, printing,
// help topics and the About box.
#include "app/tavo.h"
#include "shell/chain.h"

#include <cstring>
#include <new>

#include "app/cmdline.h"
#include "app/help.h"
#include "app/viewwin.h"
#include "dialogs/uicdlg.h"
#include "docs/helpwin.h"
#include "docs/ramdoc.h"
#include "shell/menus.h"
#include "shell/speedbar.h"
#include "shell/uiapp.h"
#include "screen/keys.h"

const char TAVO_AppTitle[] = "\x03TAVO - Database Viewer v1.0b (BETA 1)";

namespace {

struct EntryDef {
    const char* text;  // null: separator
    unsigned short command;
};

// A pull-down with its entries, or null (nothing left allocated) when
// memory runs out.
UIPULLDN* makePulldown(const char* title, unsigned short hotKey, const EntryDef* defs, int n) {
    UIPULLDN* p = new (std::nothrow) UIPULLDN(title, hotKey);
    if (!p) return nullptr;
    if (!p->m_pszText) {
        delete p;
        return nullptr;
    }
    for (int i = 0; i < n; ++i) {
        UIMENUITEM_LLE* e = new (std::nothrow) UIMENUITEM_LLE(defs[i].text, defs[i].command);
        if (!e || (defs[i].text && !e->m_pszText)) {
            delete e;
            delete p;
            return nullptr;
        }
        *p + *e;
    }
    return p;
}

const EntryDef kFileEntries[] = {
    {"~O~pen...\tF3", kbF3},
    {"~P~rint...\tAlt-P", kbAltP},
    {nullptr, 0},
    {"E~x~it\tAlt-X", kbAltX},
};

const EntryDef kHelpEntries[] = {
    {"~O~verview...", TAVO_CMD_OVERVIEW},
    {"~B~asics...\tF1", kbF1},
    {"~F~eedback...", TAVO_CMD_FEEDBACK},
    {"~A~bout...", TAVO_CMD_ABOUT},
};

const UISPEEDITEM kLabels[] = {
    {"~F1~ Help", kbF1},       {"~F3~ Open", kbF3},
    {"~Alt-P~ Print", kbAltP}, {"~Shift-Tab~ Next window", kbShiftTab},
    {"~Alt-X~ Exit", kbAltX},  {"~F10~ Menu", kbF10},
};

}  // namespace

UIPULLDN* BuildInitMenu() {
    UIPULLDN* file = makePulldown("~F~ile", kbAltF, kFileEntries, 4);
    UIPULLDN* windows = P_MenuWin();
    UIPULLDN* help = makePulldown("~H~elp", kbAltH, kHelpEntries, 4);
    if (!file || !windows || !help) {
        delete file;
        delete windows;
        delete help;
        return nullptr;
    }
    return &(*file + *windows + *help);
}

UISPEEDITEM_LLE* BuildInitStat() {
    UISPEEDITEM_LLE* first = nullptr;
    UISPEEDITEM_LLE* last = nullptr;
    for (const UISPEEDITEM& l : kLabels) {
        UISPEEDITEM_LLE* e = new (std::nothrow) UISPEEDITEM_LLE(l.m_pszText, l.m_Command);
        if (!e) {
            Chain_Free(first);
            return nullptr;
        }
        if (last)
            *first + *e;
        else
            first = e;
        last = e;
    }
    return first;
}

namespace {

// Runs the file dialog for a table and opens the chosen one in a new
// viewer window; nothing when the dialog is cancelled.
void openTable() {
    static char name[FILDLG_PATHMAX];
    std::strcpy(name, "*.DBF");
    if (UICDLG::sOpenFile("*.*", name, "Open file", sizeof name)) OpenTableWin(name, 1);
}

void printTopWindow() {
    DOCWIN* w = UIAPPF::sQryTopWin();
    if (w && w->m_pDoc) w->m_pDoc->mPrint();
}

}  // namespace

void HandleKeyEvent(UIEVENT& ev) {
    if (ev.m_What != UIEV_KEY) return;
    switch (ev.m_Code) {
        case kbAltP:
            printTopWindow();
            break;
        case kbF1:
            P_HlpBasics();
            break;
        case kbF3:
            openTable();
            break;
        case TAVO_CMD_ABOUT:
            UICDLG::sAbout();
            break;
        case TAVO_CMD_STARTUP:
            UICDLG::sAbout();
            // Tables named on the command line take the place of the dialog.
            if (CmdLine_Count() > 0) {
                for (int i = 0; i < CmdLine_Count(); ++i) OpenTableWin(CmdLine_File(i), 1);
            } else {
                openTable();
            }
            break;
        case TAVO_CMD_OVERVIEW:
            Hlp_Overview();
            break;
        case TAVO_CMD_FEEDBACK:
            Hlp_Feedback();
            break;
        default:
            UIAPPF::sHandleSysCommand(ev.m_Code);
            break;
    }
}

int TAVO_Setup() {
    UIAPPF::s_pInitMenu = BuildInitMenu();
    UIAPPF::s_pInitStat = BuildInitStat();
    UIAPPF::s_pfHandleKeyEvent = HandleKeyEvent;
    UIAPPF::s_pszCfgFile = "\\TAVO.CFG";
    UIAPPF::s_pszApp = TAVO_AppTitle;
    return (UIAPPF::s_pInitMenu && UIAPPF::s_pInitStat) ? 0 : -1;
}
