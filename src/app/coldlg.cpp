// The column chooser (see coldlg.h): a check list of the table's fields
// with its scroll bar, buttons that check or uncheck them all, the
// "Frozen columns" input line, and OK and Cancel, all of them the dialog
// layer's own controls.
#include "app/coldlg.h"

#include <cstdio>
#include <new>
#include <vector>

#include "base/utf8.h"
#include "dialogs/clusters.h"
#include "dialogs/msgbox.h"
#include "dialogs/uidlg.h"
#include "docs/dbfrdrdoc.h"
#include "docs/scroller.h"
#include "screen/keys.h"
#include "shell/uiapp.h"
#include "views/appsvc.h"
#include "views/docwin.h"
#include "views/scrollbar.h"
#include "views/uiwin.h"

namespace {

// The commands of the dialog's own buttons; they travel as key words to
// the dialog, which carries them out and runs on.
enum : unsigned short {
    COLDLG_SHOWALL = 0xFD41,
    COLDLG_HIDEALL = 0xFD42,
};

// The refusals' box: wide enough for their words on one line.
const RECT kBoxRect(0, 0, 66, 9);

std::string utf8(const std::u32string& u) {
    std::string s;
    char b[4];
    for (char32_t c : u) s.append(b, static_cast<size_t>(P_Utf8Encode(c < 0x20 ? U'?' : c, b)));
    return s;
}

class COLDLG : public UIDLG {
public:
    explicit COLDLG(DBFRDRDOC& doc) : UIDLG(RECT(0, 0, 60, 20), "Columns") {
        mNewWidget(UIWK_STATIC, RECT(2, 2, 40, 3), "Fields shown:", 0);
        UIW_VBAR* bar = static_cast<UIW_VBAR*>(mNewWidget(UIWK_VBAR, RECT(41, 3, 42, 16), nullptr, 0));
        m_pList = new (std::nothrow) UIW_CHKLIST(RECT(3, 3, 41, 16), bar);
        if (m_pList) {
            mInsertChild(m_pList);
            // One item for each field the document can show as a column, in
            // table order (system fields are none).
            FLDENUM fe;
            std::u32string name;
            for (int i = 0; doc.mFldenumGoto(&fe, i); ++i) {
                doc.mFieldNameShown(fe.m_Index, name);
                m_pList->mAdd(utf8(name).c_str(), !doc.mFieldHidden(fe.m_Index));
                m_Fields.push_back(fe.m_Index);
            }
        }
        mNewWidget(UIWK_STATIC, RECT(2, 17, 18, 18), "Frozen columns:", 0);
        m_pFrozen = new (std::nothrow) UIW_INPLN(RECT(19, 17, 27, 18), 12);
        if (m_pFrozen) {
            mInsertChild(m_pFrozen);
            char text[16];
            std::snprintf(text, sizeof text, "%ld", static_cast<long>(doc.mFrozenColumns()));
            m_pFrozen->mSetText(text);
        }
        mNewWidget(UIWK_DEFAULT_BUTTON, RECT(45, 3, 57, 5), " OK", kbEnter);
        mNewWidget(UIWK_BUTTON, RECT(45, 6, 57, 8), " Cancel", kbEsc);
        mNewWidget(UIWK_BUTTON, RECT(45, 10, 57, 12), "Show all", COLDLG_SHOWALL);
        mNewWidget(UIWK_BUTTON, RECT(45, 13, 57, 15), "Hide all", COLDLG_HIDEALL);
        if (m_pList) vSetCurChild(m_pList);
        m_NumFields = doc.m_NumFields;
    }

    bool mMade() const { return m_pList && m_pFrozen; }

    // The choice as the document takes it (valid once a run ended on OK).
    std::vector<unsigned char> m_Hidden;
    int32_t m_Frozen = 0;

    void vHandleKeyEvent(UIEVENT& e) override {
        if (e.m_What == UIEV_KEY && (e.m_Code == COLDLG_SHOWALL || e.m_Code == COLDLG_HIDEALL)) {
            if (m_pList) m_pList->mSetAll(e.m_Code == COLDLG_SHOWALL);
            clearEvent(e);
            return;
        }
        UIDLG::vHandleKeyEvent(e);
    }

    // OK ends the run only with a choice that holds; otherwise a message
    // box says why, and the control to mend takes the focus.
    void vEndModal(unsigned short code) override {
        if (code == kbEnter && !mTakeChoice()) return;
        UIDLG::vEndModal(code);
    }

private:
    int mTakeChoice() {
        if (!mMade()) return 1;
        const int32_t shown = m_pList->mCheckedCount();
        if (shown == 0 && m_pList->mRange() > 0) {
            messageBoxRect(kBoxRect, "Every field is hidden: check at least one field to show",
                           mfError | mfOKButton);
            vSetCurChild(m_pList);
            return 0;
        }
        int32_t frozen = 0;
        const std::string why = ColumnsDlg_CheckFrozen(m_pFrozen->mText(), shown, &frozen);
        if (!why.empty()) {
            messageBoxRect(kBoxRect, why.c_str(), mfError | mfOKButton);
            vSetCurChild(m_pFrozen);
            return 0;
        }
        m_Hidden.assign(size_t(m_NumFields > 0 ? m_NumFields : 0), 0);
        for (size_t i = 0; i < m_Fields.size(); ++i)
            if (!m_pList->mChecked(static_cast<short>(i)) && size_t(m_Fields[i]) < m_Hidden.size())
                m_Hidden[size_t(m_Fields[i])] = 1;
        m_Frozen = frozen;
        return 1;
    }

    UIW_CHKLIST* m_pList = nullptr;
    UIW_INPLN* m_pFrozen = nullptr;
    std::vector<int> m_Fields;  // the field index of each item
    int m_NumFields = 0;
};

// The window stays where it was across a new choice: the field at the left
// edge of the part that scrolls (the one cut there, else the next) stays
// there, or the next one shown after it when it is hidden now.
int leftField(const _SCROLLER& sc, const DBFRDRDOC& doc) {
    const int32_t held = sc.mHeldFrozen();
    const int32_t left = held + sc.m_Offset.x;
    for (const DBFDOC_COLUMN& c : doc.mColumns())
        if (c.x >= held && c.x + c.cells >= left) return c.field;
    return -1;
}

void keepLeftField(_SCROLLER& sc, UIW_HBAR& bar, const DBFRDRDOC& doc, int field) {
    if (field < 0) return;
    // The bar's range for the new width first, so that the value holds.
    sc.setLimit(TP_POINT{doc.m_Width, doc.m_Lines});
    const int32_t held = sc.mHeldFrozen();
    for (const DBFDOC_COLUMN& c : doc.mColumns()) {
        if (c.field < field) continue;
        bar.setValue(c.x > held ? c.x - held : 0);
        return;
    }
}

}  // namespace

std::string ColumnsDlg_CheckFrozen(const char* text, int32_t shown, int32_t* frozen) {
    const char* p = text ? text : "";
    while (*p == ' ') ++p;
    const char* digits = p;
    int64_t n = 0;
    while (*p >= '0' && *p <= '9') {
        if (n <= INT32_MAX) n = n * 10 + (*p - '0');
        ++p;
    }
    const int digitCount = static_cast<int>(p - digits);
    while (*p == ' ') ++p;
    char buf[160];
    if (digitCount == 0 || *p != '\0') {
        std::snprintf(buf, sizeof buf, "Frozen columns: \"%.40s\" is not a number; type 0 to %ld",
                      text ? text : "", static_cast<long>(shown));
        return buf;
    }
    if (n > shown) {
        std::snprintf(buf, sizeof buf, "Frozen columns: %.*s is more than the %ld columns shown",
                      digitCount > 40 ? 40 : digitCount, digits, static_cast<long>(shown));
        return buf;
    }
    *frozen = static_cast<int32_t>(n);
    return "";
}

int ColumnsDlg_ForDoc(DBFRDRDOC* doc) {
    if (!doc) return 0;
    COLDLG* dlg = new (std::nothrow) COLDLG(*doc);
    if (!dlg) return 0;
    if (!dlg->mMade()) {
        UIVU::sDestroy(dlg);
        return 0;
    }
    const unsigned short result = AppSvc_ExecView(dlg);
    // Only OK took a choice; the dialog goes before it is applied.
    const bool accepted = result == kbEnter;
    const std::vector<unsigned char> hidden = accepted ? dlg->m_Hidden : std::vector<unsigned char>();
    const int32_t frozen = dlg->m_Frozen;
    UIVU::sDestroy(dlg);
    if (!accepted) return 0;
    doc->mSetColumnChoice(hidden, frozen);
    return 1;
}

void ColumnsDlg_Command() {
    DOCWIN* w = UIAPPF::sQryTopWin();
    DBFRDRDOC* doc = w ? dynamic_cast<DBFRDRDOC*>(w->m_pDoc) : nullptr;
    if (!doc || !doc->mIsOpen()) {
        messageBox("This command acts on a table window: open a table first", mfInformation | mfOKButton);
        return;
    }
    _SCROLLER* sc = w->m_pDW ? dynamic_cast<_SCROLLER*>(w->m_pDW->m_pScroller) : nullptr;
    const int left = sc ? leftField(*sc, *doc) : -1;
    if (!ColumnsDlg_ForDoc(doc)) return;
    if (sc && w->m_pDW->m_pHBar) keepLeftField(*sc, *w->m_pDW->m_pHBar, *doc, left);
    w->m_pDW->drawView();
}
