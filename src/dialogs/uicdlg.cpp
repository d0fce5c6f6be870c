// The small fixed dialogs of the common-dialog family: the About box, the
// colour scheme dialog and the print progress box.
#include "dialogs/uicdlg.h"

#include <new>

#include "base/assert.h"
#include "dialogs/colrdlg.h"
#include "dialogs/uidlg.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "views/appsvc.h"
#include "screen/keys.h"

namespace {

// The project's notice in the About box: each line centred.
const char kAboutNotice[] =
    "\x03TAVO is a viewer for dBASE tables.\n"
    "\x03Tables are opened read-only.\n"
    "\x03Please report problems through the\n"
    "\x03TAVO project's issue tracker.";

const char* appTitle() {
    const DLG_SHELLSVC* svc = Dlg_ShellServices();
    const char* t = (svc && svc->appTitle) ? svc->appTitle() : nullptr;
    return t ? t : "";
}

UIDLG* s_pPrintBox = nullptr;

}  // namespace

void UICDLG::sAbout() {
    UIDLG* dlg = new (std::nothrow) UIDLG(RECT(0, 0, 49, 13), "About");
    if (!dlg) return;
    dlg->mNewWidget(UIWK_STATIC, RECT(2, 2, 47, 3), appTitle(), 0);
    dlg->mNewWidget(UIWK_STATIC, RECT(2, 4, 47, 9), kAboutNotice, 0);
    dlg->mNewWidget(UIWK_DEFAULT_BUTTON, RECT(19, 10, 30, 12), " OK", kbEnter);
    UIDLG::sExecTemplate(dlg, nullptr);
}

// ------------------------------------------------------------ colours

_COLRDLG::_COLRDLG() : UIDLG(RECT(0, 0, 49, 12), "APPLICATION PALETTE"), m_pSels(nullptr) {
    CLUSTITEM_LLE* items = new (std::nothrow) CLUSTITEM_LLE("Colorful");
    if (items) *items + "Subdued" + "Black and White" + "Monochrome";
    m_pSels = new (std::nothrow) UIW_RADBUTS(RECT(2, 3, 47, 10), items);
    P_ASSERT(m_pSels);
    mInsertChild(m_pSels);
    mNewWidget(UIWK_DEFAULT_BUTTON, RECT(11, 9, 21, 10), " OK", kbEnter);
    mNewWidget(UIWK_BUTTON, RECT(26, 9, 36, 10), " Cancel", kbEsc);
    vSetCurChild(m_pSels);
}

void _COLRDLG::vGetData(void* _pRec) {
    P_ASSERT(_pRec);
    P_ASSERT(m_pSels);
    m_pSels->vGetData(_pRec);
}

void _COLRDLG::vSetData(void* _pRec) {
    P_ASSERT(_pRec);
    P_ASSERT(m_pSels);
    m_pSels->vSetData(_pRec);
}

void UICDLG::sColorsCfg() {
    _COLRDLG* dlg = new (std::nothrow) _COLRDLG();
    if (!dlg) return;
    unsigned short choice = UISCRN::s_Palette;
    unsigned short result = UIDLG::sExecTemplate(dlg, &choice);
    if (result == kbEsc) return;
    // The radio buttons hold one of the four palettes; the record is taken
    // over only once it is known to name one of them.
    if (choice < UISCRN_PAL_COUNT) UISCRN::s_Palette = choice;
    const DLG_SHELLSVC* svc = Dlg_ShellServices();
    if (svc && svc->paletteChosen) svc->paletteChosen();
}

// ----------------------------------------------------------- print box

void UICDLG::sPrintOpen() {
    if (s_pPrintBox) return;
    UIDLG* dlg = new (std::nothrow) UIDLG(RECT(0, 0, 39, 10), "Printing");
    if (!dlg) return;  // printing goes on without a box
    dlg->mNewWidget(UIWK_DEFAULT_BUTTON, RECT(14, 6, 25, 8), " Cancel", kbEsc);
    dlg->state |= UISF_VISIBLE;
    dlg->drawView();
    s_pPrintBox = dlg;
    P_HeapChk();
}

unsigned short UICDLG::sPrintQryCancelled() {
    if (!s_pPrintBox) return 0;
    P_HeapChk();
    UIEVENT ev;
    UIINP::sPeekEvent(ev);
    if (ev.m_What == UIEV_NOTHING) return 0;
    if (ev.m_What == UIEV_KEY && ev.m_Code == kbEsc) return 1;
    s_pPrintBox->vHandleEvent(ev);
    return 0;
}

UIDLG* UICDLG::sPrintBox() { return s_pPrintBox; }

void UICDLG::sPrintRemove() {
    UIVU::sDestroy(s_pPrintBox);
    s_pPrintBox = nullptr;
}
