// The code page chooser (see cpdlg.h): a list box of the code pages' labels
// with its scroll bar, a line naming the code page in force and its source,
// and OK and Cancel, all of them the dialog layer's own controls.
#include "app/cpdlg.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/memory.h"
#include "data/codepage.h"
#include "dialogs/clusters.h"
#include "dialogs/msgbox.h"
#include "dialogs/uidlg.h"
#include "docs/dbfrdrdoc.h"
#include "screen/keys.h"
#include "shell/uiapp.h"
#include "views/collections.h"
#include "views/docwin.h"
#include "views/scrollbar.h"
#include "views/uiwin.h"

namespace {

// The dialog; its data record is the focused item's index (a short).
class CPDLG : public UIDLG {
public:
    CPDLG(const char* inForce, const char* source) : UIDLG(RECT(0, 0, 64, 19), "Code page") {
        std::snprintf(m_InForce, sizeof m_InForce, "In force: %s (%s)", inForce ? inForce : "",
                      source ? source : "");
        mNewWidget(UIWK_STATIC, RECT(2, 2, 62, 3), m_InForce, 0);
        mNewWidget(UIWK_STATIC, RECT(2, 4, 14, 5), "Code pages:", 0);
        UIW_VBAR* bar = static_cast<UIW_VBAR*>(mNewWidget(UIWK_VBAR, RECT(47, 5, 48, 17), nullptr, 0));
        // The list is wide enough for the longest label, such as
        // "MAC-CENTRALEUROPE (Mac Eastern European)", whole.
        std::vector<std::string> labels;
        for (size_t i = 0; i < CodePage_Count(); ++i) labels.push_back(CodePage_LabelAt(i));
        m_pList = new (std::nothrow) UIW_TEXTLIST(RECT(3, 5, 47, 17), bar, labels, false);
        if (m_pList) mInsertChild(m_pList);
        mNewWidget(UIWK_DEFAULT_BUTTON, RECT(50, 5, 61, 7), " OK", kbEnter);
        mNewWidget(UIWK_BUTTON, RECT(50, 8, 61, 10), " Cancel", kbEsc);
        if (m_pList) vSetCurChild(m_pList);
    }
    void vGetData(void* rec) override {
        const short focused = m_pList ? m_pList->mFocused() : short(-1);
        std::memcpy(rec, &focused, sizeof focused);
    }
    void vSetData(void* rec) override {
        short item;
        std::memcpy(&item, rec, sizeof item);
        if (m_pList && item >= 0 && item < m_pList->mRange()) m_pList->vFocusItem(item);
    }

    UIW_TEXTLIST* m_pList = nullptr;

private:
    char m_InForce[96];  // the dialog's static text points at it
};

}  // namespace

int CodePageDlg_Run(const char* current, const char* source, char* chosen, size_t size) {
    CPDLG* dlg = new (std::nothrow) CPDLG(current, source);
    if (!dlg) return 0;
    if (!dlg->m_pList) {
        UIVU::sDestroy(dlg);
        return 0;
    }
    short item = 0;
    for (size_t i = 0; i < CodePage_Count(); ++i)
        if (current && std::strcmp(CodePage_NameAt(i), current) == 0) item = short(i);
    if (UIDLG::sExecTemplate(dlg, &item) == kbEsc) return 0;
    const char* name = item >= 0 ? CodePage_NameAt(size_t(item)) : nullptr;
    if (!name || std::strlen(name) >= size) return 0;
    std::strcpy(chosen, name);
    return 1;
}

int CodePageDlg_ForDoc(DBFRDRDOC* doc) {
    if (!doc) return 0;
    char chosen[64];
    if (!CodePageDlg_Run(doc->m_CodePage.mName(), CodePage_SourceName(doc->m_CodePageSource), chosen,
                         sizeof chosen))
        return 0;
    doc->mReopen(chosen);
    return 1;
}

void CodePageDlg_Command() {
    DOCWIN* w = UIAPPF::sQryTopWin();
    DBFRDRDOC* doc = w ? dynamic_cast<DBFRDRDOC*>(w->m_pDoc) : nullptr;
    if (!doc) {
        messageBox("The code page is chosen for a table window: open a table first",
                   mfInformation | mfOKButton);
        return;
    }
    if (CodePageDlg_ForDoc(doc) && w->m_pDW) w->m_pDW->drawView();
}
