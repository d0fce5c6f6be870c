// Table windows while their tables are counted (see tblcount.h).
#include "app/tblcount.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "base/assert.h"
#include "dialogs/uidlg.h"
#include "docs/dbfrdrdoc.h"
#include "screen/keys.h"
#include "screen/uiinp.h"
#include "shell/desktop.h"
#include "shell/uiapp.h"
#include "views/appsvc.h"
#include "views/docwin.h"
#include "views/uiwin.h"

namespace {

// The wait box's text: how far the count has read, asked afresh at every
// draw.
class COUNTTEXT : public UIW_STAT {
public:
    COUNTTEXT(const RECT& r, DBFRDRDOC* doc) : UIW_STAT(r, ""), m_pDoc(doc) {}
    void vGetText(char* dest) override {
        std::snprintf(dest, 256,
                      "\x03"
                      "Counting the table's records\n%d%% read",
                      m_pDoc->vCountPercent());
    }

private:
    DBFRDRDOC* m_pDoc;
};

// The wait box. Under the application wake-ups reach the handler through
// the event wait; run on its own (no application) the box is given them
// and hands them on itself.
class COUNTBOX : public UIDLG {
public:
    COUNTBOX() : UIDLG(RECT(0, 0, 40, 9), "Counting") {}
    void vHandleEvent(UIEVENT& e) override {
        if (e.m_What == UIEV_WOKEN) {
            clearEvent(e);
            TableWin_Woken();
            return;
        }
        UIDLG::vHandleEvent(e);
    }
    COUNTTEXT* m_pText = nullptr;
};

// The wait box that runs now and the document it waits for; one at most,
// since it is modal and starts nothing itself.
struct WAITING {
    COUNTBOX* box = nullptr;
    DBFRDRDOC* doc = nullptr;
    int shown = -1;  // the percent the box shows
} g_wait;

// Documents that took in more while a menu or dialog covered the screen:
// their windows are drawn once it has closed. Only compared, never used to
// reach a document, so one that has gone meanwhile does no harm.
std::vector<const DBFRDRDOC*> g_owed;

// While tables are counted, their windows are drawn at most this often (a
// count takes in a block every millisecond or so, and drawing each would
// take the main thread's time from taking in); a count's end is drawn at
// once.
constexpr unsigned long long kDrawEveryMs = 100;
unsigned long long g_lastDraw = 0;
bool g_drawnOnce = false;
// A count ended since the windows were last drawn: they are drawn at the
// first chance (also after a dialog that covered them meanwhile).
bool g_endOwed = false;
// A window took in more while a menu or dialog covered it: drawn as soon
// as that has closed.
bool g_coveredOwed = false;

DBFRDRDOC* tableOf(UIVU* v) {
    UIWIN* w = dynamic_cast<UIWIN*>(v);
    DOCWIN* rec = w ? w->m_pDocWin : nullptr;
    return rec ? dynamic_cast<DBFRDRDOC*>(rec->m_pDoc) : nullptr;
}

bool owed(const DBFRDRDOC* doc) { return std::find(g_owed.begin(), g_owed.end(), doc) != g_owed.end(); }

// Draws the windows owed a redraw. Tiled windows do not overlap, and each
// is drawn alone; where one lies under another (moved, sized, zoomed) the
// desktop draws them all in their order.
void drawOwed() {
    _DTOP* desk = UIAPP::s_pDesktop;
    if (!desk || g_owed.empty()) return;
    std::vector<UIVU*> windows;
    bool underOthers = false;
    for (UIVU* v = desk->first(); v; v = (v == desk->last) ? nullptr : v->next) {
        DBFRDRDOC* doc = tableOf(v);
        if (!doc || !owed(doc)) continue;
        windows.push_back(v);
        if (v != desk->current && (_DTOP::s_fZoom || desk->mOverlapsOthers(v))) underOthers = true;
    }
    g_owed.clear();
    g_lastDraw = UIINP::sQryMillis();
    g_drawnOnce = true;
    g_endOwed = false;
    g_coveredOwed = false;
    if (underOthers) {
        desk->drawView();
        return;
    }
    for (UIVU* v : windows) v->drawView();
}

}  // namespace

void TableWin_Woken() {
    if (_DTOP* desk = UIAPP::s_pDesktop) {
        for (UIVU* v = desk->first(); v; v = (v == desk->last) ? nullptr : v->next) {
            DBFRDRDOC* doc = tableOf(v);
            if (!doc) continue;
            const bool counting = doc->vCounting();
            if (!doc->vCountTakeIn()) continue;
            if (counting && !doc->vCounting()) g_endOwed = true;
            if (!owed(doc)) g_owed.push_back(doc);
        }
    }
    const unsigned long long now = UIINP::sQryMillis();
    if (UIAPP::sModalDepth() == 0 && (g_endOwed || !g_drawnOnce || now - g_lastDraw >= kDrawEveryMs))
        drawOwed();
    if (g_wait.box) {
        // The document waited for need not be on the desktop.
        g_wait.doc->vCountTakeIn();
        if (!g_wait.doc->vCounting()) {
            g_wait.box->vEndModal(kbEnter);
            // The box's loop is waiting for an event, which the wake-up
            // was not: an empty broadcast makes it look at its end.
            if (UIINP::s_Pending.m_What == UIEV_NOTHING) {
                UIEVENT e;
                e.m_What = UIEV_BROADCAST;
                AppSvc_PutEvent(e);
            }
        } else if (g_wait.box->m_pText && g_wait.doc->vCountPercent() != g_wait.shown) {
            g_wait.shown = g_wait.doc->vCountPercent();
            g_wait.box->m_pText->drawView();
        }
    }
}

bool TableWin_WaitForCount(DBFRDRDOC* doc) {
    if (!doc) return true;
    if (!doc->vCounting()) {
        doc->vCountTakeIn();
        return true;
    }
    P_ASSERT(!g_wait.box);
    COUNTBOX* box = new (std::nothrow) COUNTBOX;
    if (!box) return false;
    const short w = box->size.x, h = box->size.y;
    box->m_pText = new (std::nothrow) COUNTTEXT(RECT(3, 2, w - 3, 4), doc);
    if (box->m_pText) box->mInsertChild(box->m_pText);
    box->mNewWidget(UIWK_DEFAULT_BUTTON, RECT(14, h - 3, 25, h - 1), " Cancel", kbEsc);
    g_wait.box = box;
    g_wait.doc = doc;
    // The count may have ended since it was asked: the box then closes at
    // the first wake-up, which the count's end has signalled.
    AppSvc_ExecView(box);
    g_wait = WAITING();
    UIVU::sDestroy(box);
    doc->vCountTakeIn();
    return !doc->vCounting();
}

void TableWin_Install() {
    g_owed.clear();
    g_drawnOnce = g_endOwed = g_coveredOwed = false;
    g_lastDraw = 0;
    UIAPPF::s_pfWoken = TableWin_Woken;
    DBFRDRDOC::s_pfWaitForCount = TableWin_WaitForCount;
}
