// The program module: menus, speed-bar labels, settings and the command
// handler that turns the program's commands into viewer windows, printing,
// help topics and the About box.
#include "app/tavo.h"
#include "shell/chain.h"

#include <cstring>
#include <memory>
#include <new>

#include "app/cmdline.h"
#include "app/coldlg.h"
#include "app/cpdlg.h"
#include "app/help.h"
#include "app/recwin.h"
#include "app/savecsv.h"
#include "app/tblcmd.h"
#include "app/tblcount.h"
#include "app/viewwin.h"
#include "dialogs/uicdlg.h"
#include "docs/helpwin.h"
#include "docs/ramdoc.h"
#include "docs/scroller.h"
#include "shell/menus.h"
#include "shell/speedbar.h"
#include "shell/uiapp.h"
#include "screen/keys.h"

const char TAVO_AppTitle[] = "\x03TAVO - Database Viewer v1.0b (BETA 1)";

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

// The About box, then the tables named on the command line, or the file
// dialog when none was named.
void startUp() {
    UICDLG::sAbout();
    if (CmdLine_Count() > 0) {
        for (int i = 0; i < CmdLine_Count(); ++i) OpenTableWin(CmdLine_File(i), 1, CmdLine_CodePage(i));
    } else {
        openTable();
    }
}

void about() { UICDLG::sAbout(); }

// The program's pull-downs; the framework's Windows pull-down sits between
// Table and Help.
enum { MENU_NONE, MENU_FILE, MENU_TABLE, MENU_HELP };
struct MenuDef {
    int menu;
    const char* title;
    unsigned short hotKey;
};
const MenuDef kFileMenu = {MENU_FILE, "~F~ile", kbAltF};
const MenuDef kTableMenu = {MENU_TABLE, "~T~able", kbAltT};
const MenuDef kHelpMenu = {MENU_HELP, "~H~elp", kbAltH};

// Every command the program offers, one entry each: where its menu entry
// goes (in table order within its pull-down, after a separator when `rule`
// is set), its place on the speed bar (1 = leftmost, 0 = none), and the
// action the key handler takes, and the menu entry's UIMENU_* flags (a
// check mark entry asks menuChecked). Commands without an action are carried out
// by the framework (Exit by the application, the window keys by the
// desktop, F10 by the menu bar); the program only shows them.
struct CommandDef {
    unsigned short code;
    int menu;
    int rule;
    const char* menuText;
    int barSlot;
    const char* barText;
    void (*action)();
    unsigned short menuFlags = 0;
};
constexpr CommandDef kCommands[] = {
    {TAVO_CMD_OPEN, MENU_FILE, 0, "~O~pen...\tF3", 2, "~F3~ Open", openTable},
    {TAVO_CMD_SAVECSV, MENU_FILE, 0, "Save as ~C~SV...", 0, nullptr, SaveCsv_Command},
    {TAVO_CMD_PRINT, MENU_FILE, 0, "~P~rint...\tAlt-P", 3, "~Alt-P~ Print", printTopWindow},
    {TAVO_CMD_EXIT, MENU_FILE, 1, "E~x~it\tAlt-X", 5, "~Alt-X~ Exit", nullptr},
    {TAVO_CMD_GOTO, MENU_TABLE, 0, "~G~o to record...\tCtrl-G", 0, nullptr, TableCmd_GoTo},
    {TAVO_CMD_FIND, MENU_TABLE, 0, "~F~ind...\tF7", 0, nullptr, TableCmd_Find},
    {TAVO_CMD_FINDNEXT, MENU_TABLE, 0, "Find ~n~ext\tShift-F7", 0, nullptr, TableCmd_FindNext},
    {TAVO_CMD_RECORD, MENU_TABLE, 0, "~R~ecord\tEnter", 0, nullptr, RecWin_Command},
    {TAVO_CMD_STRUCTURE, MENU_TABLE, 0, "~S~tructure\tF2", 0, nullptr, TableCmd_Structure},
    {TAVO_CMD_SHOWDELETED, MENU_TABLE, 0, "Show ~d~eleted", 0, nullptr, TableCmd_ShowDeleted,
     UIMENU_CHECKABLE},
    {TAVO_CMD_COLUMNS, MENU_TABLE, 0, "~C~olumns...", 0, nullptr, ColumnsDlg_Command},
    {TAVO_CMD_CODEPAGE, MENU_TABLE, 0, "Code ~p~age...", 0, nullptr, CodePageDlg_Command},
    {TAVO_CMD_OVERVIEW, MENU_HELP, 0, "~O~verview...", 0, nullptr, Hlp_Overview},
    {TAVO_CMD_BASICS, MENU_HELP, 0, "~B~asics...\tF1", 1, "~F1~ Help", P_HlpBasics},
    {TAVO_CMD_TABLEKEYS, MENU_HELP, 0, "~T~able keys...", 0, nullptr, Hlp_TableKeys},
    {TAVO_CMD_FEEDBACK, MENU_HELP, 0, "~F~eedback...", 0, nullptr, Hlp_Feedback},
    {TAVO_CMD_ABOUT, MENU_HELP, 0, "~A~bout...", 0, nullptr, about},
    {TAVO_CMD_STARTUP, MENU_NONE, 0, nullptr, 0, nullptr, startUp},
    {TAVO_CMD_RECCLOSE, MENU_NONE, 0, nullptr, 0, nullptr, RecWin_CloseOrphans},
    {kbShiftTab, MENU_NONE, 0, nullptr, 4, "~Shift-Tab~ Next window", nullptr},
    {kbF10, MENU_NONE, 0, nullptr, 6, "~F10~ Menu", nullptr},
};

// Second keys of commands: each key gives the command named beside it, as
// the command's own key does. A command's own key stays the one its menu
// entry shows.
struct KeyAlias {
    unsigned short key;
    unsigned short command;
};
constexpr KeyAlias kKeyAliases[] = {
    {kbCtrlF, TAVO_CMD_FIND},
    {kbCtrlL, TAVO_CMD_FINDNEXT},
};

// Codes are taken by hand from one range: two commands on one code, or a
// second key that is already a command's own, would silently run only one
// of them. Checked when the program is compiled.
constexpr bool codesAreDistinct() {
    for (const CommandDef& a : kCommands) {
        int same = 0;
        for (const CommandDef& b : kCommands) same += a.code == b.code;
        if (same != 1) return false;
        for (const KeyAlias& k : kKeyAliases)
            if (k.key == a.code) return false;
    }
    return true;
}
static_assert(codesAreDistinct(), "two commands share a code, or a second key is a command's own");

// A pull-down with the entries of its commands, or null (nothing left
// allocated) when memory runs out.
UIPULLDN* makePulldown(const MenuDef& def) {
    UIMENUDEF entries[2 * (sizeof kCommands / sizeof kCommands[0])];  // each with a separator at most
    int n = 0;
    for (const CommandDef& c : kCommands) {
        if (c.menu != def.menu) continue;
        if (c.rule) entries[n++] = {nullptr, 0};
        entries[n++] = {c.menuText, c.code, c.menuFlags};
    }
    return Menu_MakePulldown(def.title, def.hotKey, entries, n);
}

// The check marks of the program's check mark entries.
int menuChecked(unsigned short command) {
    return command == TAVO_CMD_SHOWDELETED && TableCmd_ShowsDeleted() ? 1 : 0;
}

}  // namespace

UIPULLDN* BuildInitMenu() {
    // Each pull-down is owned here until all four are there.
    std::unique_ptr<UIPULLDN> file(makePulldown(kFileMenu));
    std::unique_ptr<UIPULLDN> table(makePulldown(kTableMenu));
    std::unique_ptr<UIPULLDN> windows(P_MenuWin());
    std::unique_ptr<UIPULLDN> help(makePulldown(kHelpMenu));
    if (!file || !table || !windows || !help) return nullptr;
    *file + *table.release() + *windows.release() + *help.release();
    return file.release();
}

UISPEEDITEM_LLE* BuildInitStat() {
    UISPEEDITEM_LLE* first = nullptr;
    for (int slot = 1;; ++slot) {
        const CommandDef* c = nullptr;
        for (const CommandDef& d : kCommands)
            if (d.barSlot == slot) c = &d;
        if (!c) break;
        UISPEEDITEM_LLE* e = new (std::nothrow) UISPEEDITEM_LLE(c->barText, c->code);
        if (!e) {
            Chain_Free(first);
            return nullptr;
        }
        if (first)
            *first + *e;
        else
            first = e;
    }
    return first;
}

unsigned short TAVO_CommandOfKey(unsigned short key) {
    for (const KeyAlias& a : kKeyAliases)
        if (a.key == key) return a.command;
    return key;
}

void HandleKeyEvent(UIEVENT& ev) {
    if (ev.m_What != UIEV_KEY) return;
    const unsigned short command = TAVO_CommandOfKey(ev.m_Code);
    for (const CommandDef& c : kCommands) {
        if (c.code == command && c.action) {
            c.action();
            return;
        }
    }
    UIAPPF::sHandleSysCommand(command);
}

int TAVO_Setup() {
    UIAPPF::s_pInitMenu = BuildInitMenu();
    UIAPPF::s_pInitStat = BuildInitStat();
    UIAPPF::s_pfHandleKeyEvent = HandleKeyEvent;
    TableWin_Install();
    // A double click on a table window's row opens its record.
    Scroller_SetLineChosen(RecWin_LineChosen);
    Menu_SetCheckQuery(menuChecked);
    UIAPPF::s_pszCfgFile = "\\TAVO.CFG";
    UIAPPF::s_pszApp = TAVO_AppTitle;
    return (UIAPPF::s_pInitMenu && UIAPPF::s_pInitStat) ? 0 : -1;
}
