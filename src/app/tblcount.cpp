// Table windows while their tables are counted (see tblcount.h).
#include "app/tblcount.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "dialogs/uidlg.h"
#include "docs/dbfrdrdoc.h"
#include "screen/keys.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "shell/desktop.h"
#include "shell/uiapp.h"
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

// The wait box: a dialog drawn over everything while the count is waited
// for, which takes the events meanwhile as a modal dialog would; Esc, its
// Cancel button and its close icon end it (its end code then set).
class COUNTBOX : public UIDLG {
public:
    COUNTBOX() : UIDLG(RECT(0, 0, 40, 9), "Counting") {}
    COUNTTEXT* m_pText = nullptr;
};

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
            if (!doc->vCountTakeIn(DBFDOC_TAKEIN_RECORDS)) continue;
            if (counting && !doc->vCounting()) g_endOwed = true;
            if (!owed(doc)) g_owed.push_back(doc);
            if (UIAPP::sModalDepth() > 0) g_coveredOwed = true;
        }
    }
    const unsigned long long now = UIINP::sQryMillis();
    const bool due = !g_drawnOnce || now < g_lastDraw || now - g_lastDraw >= kDrawEveryMs;
    if (UIAPP::sModalDepth() == 0 && (g_endOwed || g_coveredOwed || due)) drawOwed();
}

bool TableWin_WaitForCount(DBFRDRDOC* doc) {
    if (!doc) return true;
    doc->vCountTakeIn(DBFDOC_TAKEIN_ALL);
    if (!doc->vCounting()) return true;
    COUNTBOX* box = new (std::nothrow) COUNTBOX;
    if (!box) return false;
    const short w = box->size.x, h = box->size.y;
    box->m_pText = new (std::nothrow) COUNTTEXT(RECT(3, 2, w - 3, 4), doc);
    if (box->m_pText) box->mInsertChild(box->m_pText);
    box->mNewWidget(UIWK_DEFAULT_BUTTON, RECT(14, h - 3, 25, h - 1), " Cancel", kbEsc);
    box->mSelNext(0);
    // Drawn and run by hand, as the print box is: the wait itself is the
    // count's (blocked until it is whole, a look at the box and the input
    // every so often), not the event loop's, which would wake for every
    // block the workers read.
    box->state |= UISF_VISIBLE | UISF_MODAL;
    box->endCode = 0;
    box->drawView();
    int shown = doc->vCountPercent();
    POINT screen(UISCRN::s_Wid, UISCRN::s_Hgt);
    const bool whole = doc->vCountWait([&](int percent) {
        if (percent != shown && box->m_pText) {
            shown = percent;
            box->m_pText->drawView();
        }
        // Presents the screen, and the input goes to the box.
        UIEVENT ev;
        UIINP::sPeekEvent(ev);
        if (screen != POINT(UISCRN::s_Wid, UISCRN::s_Hgt)) {
            // The screen changed size and was drawn anew beneath: the box
            // comes back on top of it, with what now lies under it saved.
            screen = POINT(UISCRN::s_Wid, UISCRN::s_Hgt);
            UISCRN::sRestashBuf(box->mSavedArea());
            box->drawView();
        }
        if (ev.m_What != UIEV_NOTHING) box->vHandleEvent(ev);
        return box->endCode == 0;
    });
    UIVU::sDestroy(box);
    doc->vCountTakeIn(DBFDOC_TAKEIN_ALL);
    // What the box covered is back; the window's lines and position are
    // drawn anew with the rest at the next chance.
    if (!owed(doc)) g_owed.push_back(doc);
    g_coveredOwed = true;
    if (UIAPP::sModalDepth() == 0) drawOwed();
    return whole && !doc->vCounting();
}

void TableWin_Install() {
    g_owed.clear();
    g_drawnOnce = g_endOwed = g_coveredOwed = false;
    g_lastDraw = 0;
    UIAPPF::s_pfWoken = TableWin_Woken;
    DBFRDRDOC::s_pfWaitForCount = TableWin_WaitForCount;
}
