// Viewer windows (see viewwin.h).
#include "app/viewwin.h"

#include <new>

#include "app/recwin.h"
#include "docs/scroller.h"
#include "shell/uiapp.h"
#include "views/scrollbar.h"
#include "views/uiwin.h"

namespace {

// Counts every viewer window made; never decreased or reset, so that each
// new window starts further right and lower than the one before.
int16_t g_WinCounter = 0;

}  // namespace

VIEWWIN::VIEWWIN(const RECT& r, const char* name, int, const char* codePage, DBFRDRDOC* doc)
    : DOCWIN(r), m_pOwnDoc(doc ? doc : new DBFRDRDOC), m_Doc(*m_pOwnDoc), m_MadeOn(r) {
    m_Doc.mSetChosenCodePage(codePage);
    // The window shows its first records at once; the rest of the table is
    // counted behind the screen.
    m_Doc.mCountBehind(r.b.y - r.a.y);
    if (name) m_Doc.mOpen(name);
    mSetDoc(&m_Doc);
}

VIEWWIN::~VIEWWIN() {
    m_Doc.vCountStop();
    RecWin_TableGone(&m_Doc);
}

TABLE_POS VIEWWIN::mPosition() const {
    TABLE_POS p;
    if (!m_Doc.mIsOpen()) return p;
    const int32_t top = m_pDW && m_pDW->m_pVBar ? m_pDW->m_pVBar->m_Value : 0;
    const int32_t left = m_pDW && m_pDW->m_pHBar ? m_pDW->m_pHBar->m_Value : 0;
    // A record found on the last page, which cannot come to the top line,
    // is the current one while the window stays where the search put it.
    const int32_t found = m_Doc.mFoundRecordAt(left, top);
    p.current = (found >= 0 ? found : m_Doc.mLineRecord(top)) + 1;
    p.widest = m_Doc.m_Lines > 0 ? m_Doc.mLineRecord(m_Doc.m_Lines - 1) + 1 : 0;
    p.shown = m_Doc.m_Lines;
    if (m_Doc.vCounting()) {
        // The last record's number is not known yet; the header's count
        // bounds it, so the text keeps its width while the count goes on.
        p.counting = m_Doc.vCountPercent();
        const int64_t records = m_Doc.mRecCount();
        if (records > p.widest) p.widest = records;
    }
    // The deleted records are known once the count is whole; until then
    // the lines (every record) are, and the text tells only those.
    p.withDeleted = m_Doc.mShowsDeleted() && !m_Doc.vCounting();
    if (p.withDeleted) p.deleted = m_Doc.mDeletedCount();
    return p;
}

std::string VIEWWIN::vFrameNote(int room) {
    if (!m_Doc.mIsOpen()) return std::string();
    return TablePos_Text(mPosition(), room);
}

int16_t ViewWin_Counter() { return g_WinCounter; }

VIEWWIN* OpenTableWin(const char* name, int show, const char* codePage, DBFRDRDOC* doc) {
    std::unique_ptr<DBFRDRDOC> own(doc);
    Scroller_Install();
    RECT r = UIAPPF::sDeskExtent();
    const int n = g_WinCounter;
    r.a = POINT(2 * n, n);
    ++g_WinCounter;
    VIEWWIN* win = new (std::nothrow) VIEWWIN(r, name, n, codePage, own.get());
    if (!win) return nullptr;
    own.release();
    // A table of a format the reader refuses was reported in words; no
    // empty window stays behind for it.
    if (win->m_Doc.m_fRefused) {
        delete win;  // and with it its window
        return nullptr;
    }
    if (!UIAPPF::sInsertWin(win, show)) return nullptr;
    return win;
}
