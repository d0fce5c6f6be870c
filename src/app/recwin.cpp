// Record windows (see recwin.h): the window class, the list of open record
// windows that ties each to its table, and the command and double-click
// handler that open them.
#include "app/recwin.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/tavo.h"
#include "app/tblcmd.h"
#include "docs/dbfrdrdoc.h"
#include "docs/scroller.h"
#include "dialogs/msgbox.h"
#include "shell/uiapp.h"
#include "views/appsvc.h"
#include "views/scrollbar.h"
#include "views/uiwin.h"

namespace {

// Every record window that exists, in the order they were made.
std::vector<RECWIN*>& Open() {
    static std::vector<RECWIN*> open;
    return open;
}

}  // namespace

RECWIN::RECWIN(const RECT& r, DBFRDRDOC* table, int32_t recno) : DOCWIN(r), m_Doc(table, recno) {
    Open().push_back(this);
    mSetDoc(&m_Doc);
}

RECWIN::~RECWIN() {
    std::vector<RECWIN*>& open = Open();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

RECWIN* RecWin_Open(DOCWIN* table, int32_t line) {
    DBFRDRDOC* doc = table ? dynamic_cast<DBFRDRDOC*>(table->m_pDoc) : nullptr;
    if (!doc || !doc->mIsOpen()) return nullptr;
    const int32_t rec = doc->mLineRecord(line);
    if (rec < 0) return nullptr;
    RecWin_CloseOrphans();
    Scroller_Install();
    RECWIN* win = new (std::nothrow) RECWIN(RECT(4, 2, 76, 22), doc, rec);
    if (!win) return nullptr;
    if (!UIAPPF::sInsertWin(win, 1)) return nullptr;
    return win;
}

void RecWin_Command() {
    DOCWIN* top = UIAPPF::sQryTopWin();
    if (top && top->m_pDoc && !dynamic_cast<DBFRDRDOC*>(top->m_pDoc)) return;
    DOCWIN* w = nullptr;
    DBFRDRDOC* doc = TableCmd_Current(&w);
    if (!doc) return;
    if (doc->m_Lines <= 0) {
        messageBox("The table shows no records", mfInformation | mfOKButton);
        return;
    }
    // The current record is the one on the top line, or the one a search
    // found on the last page while the window stays where it put it.
    const int32_t topLine = w->m_pDW && w->m_pDW->m_pVBar ? w->m_pDW->m_pVBar->m_Value : 0;
    const int32_t left = w->m_pDW && w->m_pDW->m_pHBar ? w->m_pDW->m_pHBar->m_Value : 0;
    const int32_t found = doc->mFoundRecord(left, topLine);
    RecWin_Open(w, found >= 0 ? doc->mLineAtOrAfter(found) : topLine);
}

int RecWin_LineChosen(DOCWIN* win, int32_t line) {
    DBFRDRDOC* doc = win ? dynamic_cast<DBFRDRDOC*>(win->m_pDoc) : nullptr;
    if (!doc) return 0;
    return RecWin_Open(win, line) != nullptr;
}

void RecWin_TableGone(DBFRDRDOC* table) {
    bool any = false;
    for (RECWIN* r : Open()) {
        if (r->m_Doc.mTable() != table) continue;
        r->m_Doc.mTableGone();
        any = true;
    }
    if (!any) return;
    UIEVENT e;
    e.m_What = UIEV_KEY;
    e.m_Code = TAVO_CMD_RECCLOSE;
    AppSvc_PutEvent(e);
}

void RecWin_CloseOrphans() {
    std::vector<RECWIN*> gone;
    for (RECWIN* r : Open())
        if (!r->m_Doc.mTable() && r->m_pDW) gone.push_back(r);
    // Closing a window deletes its record, which leaves the list.
    for (RECWIN* r : gone) r->m_pDW->close();
}

int RecWin_Count() { return static_cast<int>(Open().size()); }
