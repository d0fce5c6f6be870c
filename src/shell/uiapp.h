// The application object UIAPP, one full-screen view that owns the event
// loop and ties together the menu bar (top row), the desktop (the rows
// between) and the speed bar (bottom row); and the application frame UIAPPF,
// the static settings a program fills in before it starts and the services
// it uses afterwards.
#ifndef TAVO_SHELL_UIAPP_H
#define TAVO_SHELL_UIAPP_H

#include "screen/event.h"
#include "screen/geometry.h"
#include "screen/keys.h"
#include "views/docwin.h"
#include "views/uivu.h"

class UIPULLDN;
struct UISPEEDITEM_LLE;
class _DTOP;
class _MENUBAR;
class _SPEEDBAR;

// The exit code of the main loop: 0 while running, kbAltX after Alt-X.
enum : unsigned short { UIAPP_EXIT_KEY = kbAltX };

// Commands the shell hands the program's handler as key events: About from
// the system menu, and the start-up command once the application is built.
enum : unsigned short {
    UIAPP_CMD_ABOUT = 0xFE00,
    UIAPP_CMD_STARTUP = 0xFE01,
};

class UIAPP : public UIVU {
public:
    // Covers the whole screen (state visible, focused, modal), takes the
    // screen, installs the application services for views and dialogs, the
    // critical-error handler and the resize hook.
    UIAPP();

    void vDraw() override;                       // menu bar, desktop, speed bar
    void vHandleKeyEvent(UIEVENT& ev) override;  // Alt-X ends; the rest to the program
    void vShutDown() override;                   // destroys desktop, menu bar and speed bar
    virtual ~UIAPP();

    // --- the application and its parts ---
    static UIAPP* s_pSelf;
    static _DTOP* s_pDesktop;
    static _MENUBAR* s_pMenuBar;    // registered by the menu bar's constructor
    static _SPEEDBAR* s_pSpeedBar;  // registered by the speed bar's constructor
    static unsigned short s_ExitCode;

    // Creates desktop, speed bar and menu bar, the system menu, loads the
    // configuration and hands the start-up command UIAPP_CMD_STARTUP to the routing.
    static void sInit();
    // The main loop, until Alt-X reaches the application's key handler.
    static void sRun();

    // --- events ---
    // Waits for the next event (posted ones, mouse, keyboard) and lets the
    // speed bar see it first. Every event loop of the system reads here.
    // A wake-up (UIEV_WOKEN) is answered here, by the program's wake-up
    // handler (UIAPPF::s_pfWoken), and the wait goes on: no view, menu or
    // dialog loop ever sees one.
    static void sGetEvent(UIEVENT& ev);
    // Routes ev to the menu bar, the desktop and the application, in order.
    static void sHandleEvent(UIEVENT& ev);
    // Posts ev after the events already posted (UIINP::sPostEvent).
    static void sPutEvent(UIEVENT& ev);
    // Runs a view modally; a null view gives kbEsc (cancelled). When the
    // outermost modal run ends, the wake-up handler is called once, so
    // that what it held back while the view covered the screen is drawn.
    static unsigned short execView(UIVU* view);
    // How many views run modally right now (menus and dialogs); 0 in the
    // main loop. Whatever is drawn beneath them would be drawn over them.
    static int sModalDepth();
    // The view, or null (the view destroyed) when memory is low.
    static UIVU* validView(UIVU* view);
    static void sOutOfMemory();

    // --- menu bar and speed bar ---
    static void sSetMenu(UIPULLDN& chain);
    static void sSetSpeedbar(UISPEEDITEM_LLE* labels);
    // The chain of labels last given to sSetSpeedbar.
    static UISPEEDITEM_LLE* s_pCurStat;
    // Blanks the menu bar's row and empties the speed bar (around dialogs).
    static void sDeActivate();
    // Redraws the menu bar and gives the speed bar the program's labels.
    static void sReActivate();

    // --- the screen ---
    static void suspend();
    static void resume();
    static void sSetScreenMode(unsigned short mode);
    // Follows a change of the terminal's size: the application, menu bar,
    // desktop and speed bar take the new size, the desktop arranges its
    // windows again and everything is drawn anew, modal views on top.
    static void sResized();

    // --- system menu, configuration, shell escape (sysmenu.cpp, config.cpp) ---
    // The system pull-down (title "~\xF0~", hot key Alt-F10), or null when
    // memory runs out.
    static UIPULLDN* sSysMakeSysMenu();
    static void sSysHandleSysCommand(int command);
    static void sSysCalcTool();
    static void sDosShell();
    static void sSysCfgLoad();
    static void sSysCfgSave();
};

// The program's command handler: called for every key no view consumed.
typedef void (*UIAPP_KEYHANDLER)(UIEVENT& ev);
// The program's wake-up handler: called on every wake-up and after the
// outermost modal run; it takes in what was done behind the screen and
// draws it, holding the drawing back while UIAPP::sModalDepth() is not 0.
typedef void (*UIAPP_WOKENHANDLER)();

class UIAPPF {
public:
    // --- settings, filled by the program before sRun ---
    static UIPULLDN* s_pInitMenu;                // the program's pull-downs
    static UISPEEDITEM_LLE* s_pInitStat;         // the program's speed-bar labels
    static UIAPP_KEYHANDLER s_pfHandleKeyEvent;  // the program's command handler
    static UIAPP_WOKENHANDLER s_pfWoken;         // the program's wake-up handler, or null
    static const char* s_pszCfgFile;             // default "\\UIAPPF.CFG"
    static const char* s_pszApp;                 // shown by the About box; default ""
    static unsigned short s_fCfgChanged;         // non-zero: configuration changed

    // Runs the whole program: application, start-up, main loop, shut-down.
    static void sRun();

    // Puts a document window on the desktop (hidden first when show is 0);
    // 1 on success, 0 when the window could not be kept (it is destroyed).
    static int sInsertWin(DOCWIN* window, int show);
    // The document window of the desktop's current window, or null.
    static DOCWIN* sQryTopWin();
    // The desktop's extent: (0, 0) to its size.
    static RECT sDeskExtent();
    // The framework's system commands (codes the program does not know).
    static void sHandleSysCommand(int command);
};

#endif
