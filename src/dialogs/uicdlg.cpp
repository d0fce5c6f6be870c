// The small fixed dialogs of the common-dialog family: the About box, the
// colour scheme dialog and the print progress box.
#include "dialogs/uicdlg.h"

#include <new>

#include "base/assert.h"
#include "base/bytes.h"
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

// The changing line of a progress box: a static text whose text is the
// box's own buffer.
class _PROGTEXT : public UIW_STAT {
public:
    explicit _PROGTEXT(const RECT& r) : UIW_STAT(r, "") { m_Text[0] = '\0'; }
    void vGetText(char* dest) override { P_CopyText(dest, 256, m_Text); }
    char m_Text[96];
};
_PROGTEXT* s_pProgText = nullptr;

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
    s_pProgText = nullptr;
}

void UICDLG::sProgressOpen(const char* title, const char* text) {
    if (s_pPrintBox) return;
    UIDLG* dlg = new (std::nothrow) UIDLG(RECT(0, 0, 49, 9), title);
    if (!dlg) return;  // the task goes on without a box
    _PROGTEXT* line = new (std::nothrow) _PROGTEXT(RECT(2, 2, 47, 3));
    if (line) {
        dlg->mInsertChild(line);
        P_CopyText(line->m_Text, sizeof line->m_Text, "\x03");
        P_CopyText(line->m_Text + 1, sizeof line->m_Text - 1, text ? text : "");
    }
    dlg->mNewWidget(UIWK_DEFAULT_BUTTON, RECT(19, 5, 30, 7), " Cancel", kbEsc);
    dlg->state |= UISF_VISIBLE;
    dlg->drawView();
    s_pPrintBox = dlg;
    s_pProgText = line;
}

void UICDLG::sProgressText(const char* text) {
    if (!s_pPrintBox || !s_pProgText) return;
    P_CopyText(s_pProgText->m_Text + 1, sizeof s_pProgText->m_Text - 1, text ? text : "");
    s_pProgText->drawView();
}
