// The application object and the application frame: start-up, the event
// loop and its routing, modal runs, the menu and speed-bar settings, the
// screen mode and resizes, and the services that programs call.
#include "shell/uiapp.h"

#include <algorithm>
#include <new>

#include "base/assert.h"
#include "base/memory.h"
#include "dialogs/criterr.h"
#include "dialogs/msgbox.h"
#include "dialogs/progress.h"
#include "dialogs/uicdlg.h"
#include "dialogs/uidlg.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "shell/desktop.h"
#include "shell/menus.h"
#include "shell/speedbar.h"
#include "shell/sysmenu.h"
#include "views/appsvc.h"
#include "views/twidget.h"
#include "views/uiwin.h"
#include "screen/keys.h"

UIAPP* UIAPP::s_pSelf = nullptr;
_DTOP* UIAPP::s_pDesktop = nullptr;
_MENUBAR* UIAPP::s_pMenuBar = nullptr;
_SPEEDBAR* UIAPP::s_pSpeedBar = nullptr;
unsigned short UIAPP::s_ExitCode = 0;
UISPEEDITEM_LLE* UIAPP::s_pCurStat = nullptr;

UIPULLDN* UIAPPF::s_pInitMenu = nullptr;
UISPEEDITEM_LLE* UIAPPF::s_pInitStat = nullptr;
UIAPP_KEYHANDLER UIAPPF::s_pfHandleKeyEvent = nullptr;
UIAPP_WOKENHANDLER UIAPPF::s_pfWoken = nullptr;
const char* UIAPPF::s_pszCfgFile = "\\UIAPPF.CFG";
const char* UIAPPF::s_pszApp = "";
unsigned short UIAPPF::s_fCfgChanged = 0;

namespace {

// The views that run modally right now, innermost last, so that a resize
// can draw them again over the new screen.
constexpr int kMaxModal = 32;
UIVU* s_modal[kMaxModal];
int s_modalDepth = 0;

void (*s_prevResized)() = nullptr;

// Set by sDeActivate while a dialog runs: the menu bar's row stays blank
// or holds the focused control's help line, also when everything is drawn
// anew.
bool s_fDeActivated = false;

void blankMenuRow() {
    UISCRN::sSetForView(UIAPP::s_pSelf);
    UISCRN::sWriteChar(0, 0, ' ', UICLR_HELPLINE, UISCRN::s_Wid);
}

void drawInactiveMenuRow() {
    blankMenuRow();
    if (*TWIDGET::sHelpLine()) UISCRN::sWriteStr(0, 0, TWIDGET::sHelpLine(), UICLR_HELPLINE);
}

void onResized() { UIAPP::sResized(); }

// A dialog that the screen no longer holds moves back onto it, left and up
// as far as needed (never past the top-left corner), so that no dialog can
// hold the input out of sight; the screen area it saved moves with it.
void keepOnScreen(UIDLG* dlg) {
    const POINT g = dlg->makeGlobal(POINT(0, 0));
    const int x = std::max(0, std::min<int>(g.x, UISCRN::s_Wid - dlg->size.x));
    const int y = std::max(0, std::min<int>(g.y, UISCRN::s_Hgt - dlg->size.y));
    const int dx = x - g.x, dy = y - g.y;
    if (!dx && !dy) return;
    const POINT o(dlg->origin.x + dx, dlg->origin.y + dy);
    dlg->setBounds(RECT(o.x, o.y, o.x + dlg->size.x, o.y + dlg->size.y));
    UISCRN::sMoveStashBuf(dlg->mSavedArea(), dx, dy);
}

UIVU* appView() { return UIAPP::s_pSelf; }

// What views and dialogs below the shell reach of the application.
const UIAPPSVC s_services = {&UIAPP::sGetEvent, &UIAPP::sPutEvent, &UIAPP::execView, &appView};
const UIAPPSVC* s_prevServices = nullptr;

}  // namespace

// ------------------------------------------------------------------- UIAPP

UIAPP::UIAPP() : UIVU(RECT(0, 0, UISCRN::s_Wid, UISCRN::s_Hgt)) {
    s_pSelf = this;
    s_fDeActivated = false;
    UIINP::sClearPosted();
    state = UISF_VISIBLE | UISF_FOCUSED | UISF_MODAL;
    options = 0;
    UIINP::sMouseHide();
    sSetScreenMode(UISCRN_MODE_TALL);
    setBounds(RECT(0, 0, UISCRN::s_Wid, UISCRN::s_Hgt));
    UIINP::sMouseSetRange(UISCRN::s_Wid, UISCRN::s_Hgt);
    CRITERR_HANDLER::sInstall();
    // The error box and what dialogs need of the application.
    SysDlg_Install();
    s_prevResized = UISCRN::s_pfResized;
    UISCRN::s_pfResized = onResized;
    s_prevServices = AppSvc_Install(&s_services);
}

namespace {

// The parts live as long as the application: the desktop closes its
// windows, the menu bar frees the menu, the speed bar the program's labels
// (not a dialog's chain it may be showing, which its dialog frees).
void destroyParts() {
    UIVU* parts[3] = {UIAPP::s_pDesktop, UIAPP::s_pMenuBar, UIAPP::s_pSpeedBar};
    if (UIAPP::s_pSpeedBar) _SPEEDBAR::s_pDefs = UIAPPF::s_pInitStat;
    for (UIVU* p : parts) UIVU::sDestroy(p);
    if (parts[2]) UIAPPF::s_pInitStat = nullptr;
    if (parts[1]) UIAPPF::s_pInitMenu = nullptr;
    UIAPP::s_pDesktop = nullptr;
    UIAPP::s_pMenuBar = nullptr;
    UIAPP::s_pSpeedBar = nullptr;
    UIAPP::s_pCurStat = nullptr;
}

}  // namespace

UIAPP::~UIAPP() {
    // Normally gone already (vShutDown); an application deleted directly
    // must not leave its parts behind either.
    destroyParts();
    AppSvc_Install(s_prevServices);
    s_prevServices = nullptr;
    if (UISCRN::s_pfResized == onResized) UISCRN::s_pfResized = s_prevResized;
    s_prevResized = nullptr;
    s_pSelf = nullptr;
    SysDlg_DeInstall();
    CRITERR_HANDLER::sDeInstall();
}

void UIAPP::vShutDown() {
    destroyParts();
    UIVU::vShutDown();
}

void UIAPP::vDraw() {
    if (!s_pSelf) return;
    if (s_fDeActivated)
        drawInactiveMenuRow();
    else if (s_pMenuBar)
        s_pMenuBar->drawView();
    if (s_pDesktop) s_pDesktop->drawView();
    if (s_pSpeedBar) s_pSpeedBar->drawView();
}

void UIAPP::vHandleKeyEvent(UIEVENT& ev) {
    if (ev.m_Code == UIAPP_EXIT_KEY) {
        s_ExitCode = UIAPP_EXIT_KEY;
        clearEvent(ev);
        return;
    }
    P_ASSERT(heapcheck() >= 0);
    if (P_CHECK(UIAPPF::s_pfHandleKeyEvent)) UIAPPF::s_pfHandleKeyEvent(ev);
    clearEvent(ev);
    P_ASSERT(heapcheck() >= 0);
}

void UIAPP::sInit() {
    P_ASSERT(s_pSelf);
    const int w = UISCRN::s_Wid;
    const int h = UISCRN::s_Hgt;
    s_pDesktop = new (std::nothrow) _DTOP(RECT(0, 1, w, h - 1));
    _SPEEDBAR* bar = new (std::nothrow) _SPEEDBAR(RECT(0, h - 1, w, h));
    _MENUBAR* menu = new (std::nothrow) _MENUBAR(RECT(0, 0, w, 1));
    P_ASSERT(s_pDesktop && bar && menu);
    s_pSelf->vDraw();
    // The system menu is the first title, ahead of the program's.
    UIPULLDN* chain = sSysMakeSysMenu();
    if (chain && UIAPPF::s_pInitMenu) *chain + *UIAPPF::s_pInitMenu;
    if (!chain) chain = UIAPPF::s_pInitMenu;
    if (chain) sSetMenu(*chain);
    sSetSpeedbar(UIAPPF::s_pInitStat);
    sSysCfgLoad();
    UIEVENT ev;
    ev.m_What = UIEV_KEY;
    ev.m_Code = UIAPP_CMD_STARTUP;
    ev.m_pInfo = nullptr;
    sHandleEvent(ev);
}

void UIAPP::sRun() {
    s_ExitCode = 0;
    P_ASSERT(UIAPP::s_pSelf);
    do {
        UIEVENT ev;
        sGetEvent(ev);
        sHandleEvent(ev);
        P_ASSERT(heapcheck() >= 0);
    } while (s_ExitCode == 0);
}

void UIAPP::sGetEvent(UIEVENT& ev) {
    for (;;) {
        UIINP::sGetEvent(ev);
        if (ev.m_What != UIEV_WOKEN) break;
        if (UIAPPF::s_pfWoken) UIAPPF::s_pfWoken();
    }
    // A press on the speed bar's row where a window is drawn over the
    // program's labels is the window's. A dialog's labels are drawn over
    // everything, so while one runs the bar has its whole row.
    const bool windowThere =
        s_pDesktop && s_pCurStat == UIAPPF::s_pInitStat && s_pDesktop->mWindowBelowAt(ev);
    if (s_pSpeedBar && !windowThere) s_pSpeedBar->vHandleEvent(ev);
}

void UIAPP::sHandleEvent(UIEVENT& ev) {
    if (!s_pSelf) return;
    if (s_pMenuBar) s_pMenuBar->vHandleEvent(ev);
    if (s_pDesktop) s_pDesktop->vHandleEvent(ev);
    s_pSelf->vHandleEvent(ev);
}

void UIAPP::sPutEvent(UIEVENT& ev) { UIINP::sPostEvent(ev); }

unsigned short UIAPP::execView(UIVU* view) {
    P_ASSERT(s_pSelf);
    if (!view) return kbEsc;
    const unsigned short opts = view->options;
    view->options = static_cast<unsigned short>(view->options & ~UIOF_SELECTABLE);
    view->state |= UISF_VISIBLE;
    view->drawView();
    if (s_modalDepth < kMaxModal) s_modal[s_modalDepth] = view;
    ++s_modalDepth;
    const unsigned short r = view->vExecModal();
    --s_modalDepth;
    view->vSetState(UISF_MODAL, 0);
    view->options = opts;
    P_ASSERT(heapcheck() >= 0);
    if (s_modalDepth == 0 && UIAPPF::s_pfWoken) UIAPPF::s_pfWoken();
    return r;
}

int UIAPP::sModalDepth() { return s_modalDepth; }

UIVU* UIAPP::validView(UIVU* view) {
    if (!view) return nullptr;
    if (lowMemory()) {
        UIVU::sDestroy(view);
        sOutOfMemory();
        return nullptr;
    }
    return view;
}

void UIAPP::sOutOfMemory() {}

void UIAPP::sSetMenu(UIPULLDN& chain) {
    _MENUBAR::sInit(chain);
    if (s_pMenuBar) s_pMenuBar->drawView();
}

void UIAPP::sSetSpeedbar(UISPEEDITEM_LLE* labels) {
    s_pCurStat = labels;
    if (!s_pSpeedBar) return;
    _SPEEDBAR::sInit(labels);
    s_pSpeedBar->vDraw();
}

void UIAPP::sDeActivate() {
    if (!s_pSelf) return;
    s_fDeActivated = true;
    TWIDGET::sForgetHelpLine();
    blankMenuRow();
    sSetSpeedbar(nullptr);
}

void UIAPP::sReActivate() {
    s_fDeActivated = false;
    TWIDGET::sForgetHelpLine();
    if (s_pMenuBar) s_pMenuBar->drawView();
    sSetSpeedbar(UIAPPF::s_pInitStat);
}

void UIAPP::suspend() {
    UIINP::suspend();
    UISCRN::suspend();
}

void UIAPP::resume() {
    UISCRN::resume();
    UIINP::resume();
}

void UIAPP::sSetScreenMode(unsigned short mode) {
    UISCRN::sSetMode(mode);
    if (!s_pSelf) return;
    s_pSelf->vChangeBounds(RECT(0, 0, UISCRN::s_Wid, UISCRN::s_Hgt));
    s_pSelf->vDraw();
}

void UIAPP::sResized() {
    if (s_prevResized) s_prevResized();
    if (!s_pSelf) return;
    const int w = UISCRN::s_Wid;
    const int h = UISCRN::s_Hgt;
    s_pSelf->setBounds(RECT(0, 0, w, h));
    if (s_pMenuBar) s_pMenuBar->setBounds(RECT(0, 0, w, 1));
    if (s_pSpeedBar) s_pSpeedBar->setBounds(RECT(0, h - 1, w, h));
    if (s_pDesktop) {
        s_pDesktop->setBounds(RECT(0, 1, w, h - 1));
        s_pDesktop->mArrange();
    }
    const int depth = s_modalDepth < kMaxModal ? s_modalDepth : kMaxModal;
    for (int i = 0; i < depth; ++i)
        if (UIDLG* dlg = dynamic_cast<UIDLG*>(s_modal[i])) keepOnScreen(dlg);
    if (UIDLG* box = UICDLG::sPrintBox()) keepOnScreen(box);
    if (UIDLG* box = PROGRESSBOX::sShown()) keepOnScreen(box);
    // (the desktop draws a zoomed window over the others itself)
    s_pSelf->vDraw();
    // Menus and dialogs that run right now are drawn again over it all.
    // Each takes what now lies beneath it (everything drawn so far) as
    // the area it puts back when it closes.
    for (int i = 0; i < depth; ++i) {
        UIVU* v = s_modal[i];
        if (_PULLDNVU* pd = dynamic_cast<_PULLDNVU*>(v))
            UISCRN::sRestashBuf(pd->m_pSaved);
        else if (UIDLG* dlg = dynamic_cast<UIDLG*>(v))
            UISCRN::sRestashBuf(dlg->mSavedArea());
        v->drawView();
    }
    // The print box and a task's progress box show without a modal run of
    // their own; they stay on top too while their task goes on.
    for (UIDLG* box : {UICDLG::sPrintBox(), PROGRESSBOX::sShown()}) {
        if (!box) continue;
        UISCRN::sRestashBuf(box->mSavedArea());
        box->drawView();
    }
}

// ------------------------------------------------------------------ UIAPPF

void UIAPPF::sRun() {
    P_ASSERT(s_pInitMenu);
    P_ASSERT(s_pInitStat);
    P_ASSERT(s_pfHandleKeyEvent);
    UIAPP::s_pSelf = new (std::nothrow) UIAPP;
    P_ASSERT(UIAPP::s_pSelf);
    UIAPP::sInit();
    UIAPP::sRun();
    if (s_fCfgChanged && messageBox("Configuration has changed. Save?", mfYesButton | mfNoButton) == kbEnter)
        UIAPP::sSysCfgSave();
    UIVU::sDestroy(UIAPP::s_pSelf);
}

int UIAPPF::sInsertWin(DOCWIN* window, int show) {
    DOCWIN* _pWin = window;
    if (!P_CHECK(UIAPP::s_pDesktop) || !P_CHECK(_pWin) || !P_CHECK(_pWin->m_pDW)) return 0;
    // When the window cannot be kept it is destroyed, and its record with
    // it (the two end together).
    UIVU* v = UIAPP::validView(_pWin->m_pDW);
    if (!v) return 0;
    if (!show) v->hide();
    UIAPP::s_pDesktop->mInsertChild(v);
    _pWin->m_pDW->m_pDocWin = _pWin;
    return 1;
}

DOCWIN* UIAPPF::sQryTopWin() {
    if (!P_CHECK(UIAPP::s_pDesktop)) return nullptr;
    UIWIN* w = dynamic_cast<UIWIN*>(UIAPP::s_pDesktop->current);
    return w ? w->m_pDocWin : nullptr;
}

RECT UIAPPF::sDeskExtent() { return UIAPP::s_pDesktop ? UIAPP::s_pDesktop->getExtent() : RECT(); }

void UIAPPF::sHandleSysCommand(int command) { UIAPP::sSysHandleSysCommand(command); }
