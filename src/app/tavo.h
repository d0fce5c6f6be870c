// The program module: what makes the framework a table viewer. It builds
// the program's menus and speed-bar labels and holds the command handler
// that the application calls for every key no view consumed.
#ifndef TAVO_APP_TAVO_H
#define TAVO_APP_TAVO_H

#include "screen/event.h"
#include "screen/keys.h"
#include "shell/uiapp.h"

class UIPULLDN;
struct UISPEEDITEM_LLE;

// The program's commands. Those with a key travel as that key's word, so
// that a menu entry, a speed-bar label and the key itself are one command.
enum : unsigned short {
    TAVO_CMD_OPEN = kbF3,
    TAVO_CMD_PRINT = kbAltP,
    TAVO_CMD_EXIT = UIAPP_EXIT_KEY,
    TAVO_CMD_BASICS = kbF1,
    TAVO_CMD_GOTO = kbCtrlG,
    TAVO_CMD_FIND = kbF7,
    TAVO_CMD_FINDNEXT = kbShiftF7,
    TAVO_CMD_RECORD = kbEnter,
    TAVO_CMD_STRUCTURE = kbF2,
    TAVO_CMD_ABOUT = UIAPP_CMD_ABOUT,
    TAVO_CMD_STARTUP = UIAPP_CMD_STARTUP,
    TAVO_CMD_OVERVIEW = 0xFE02,
    TAVO_CMD_FEEDBACK = 0xFE04,
    TAVO_CMD_CODEPAGE = 0xFE06,
    TAVO_CMD_COLUMNS = 0xFE0E,
    TAVO_CMD_SHOWDELETED = 0xFE0C,
    TAVO_CMD_TABLEKEYS = 0xFE10,
    TAVO_CMD_SAVECSV = 0xFE20,
    // Posted when a table window goes: its record windows close.
    TAVO_CMD_RECCLOSE = 0xFE40,
};

// The application's title as the About box shows it: the leading 0x03 makes
// the box centre the line.
extern const char TAVO_AppTitle[];

// File + Table + Windows + Help, or null when memory runs out.
UIPULLDN* BuildInitMenu();
// The speed-bar labels, or null when memory runs out.
UISPEEDITEM_LLE* BuildInitStat();
// The program's command handler.
void HandleKeyEvent(UIEVENT& ev);
// The command a key gives: its own code for a command's key, the command
// of a second key (Ctrl-F for Find...), else the key itself.
unsigned short TAVO_CommandOfKey(unsigned short key);

// Fills the application frame's settings (menus, labels, handler,
// configuration file, title). Returns 0, or -1 when memory ran out.
int TAVO_Setup();

#endif
