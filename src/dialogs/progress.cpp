// The progress box (see progress.h): shown without a modal run of its own,
// as the print box is, and fed the input by the task's polls.
#include "dialogs/progress.h"

#include <cstdio>
#include <new>

#include "base/assert.h"
#include "dialogs/uidlg.h"
#include "screen/colour_roles.h"
#include "screen/keys.h"
#include "screen/uchar.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"

// Shows a cancellable count from inside a running task, whose mUpdate calls do all the work. Early
// calls return at once; a later one builds the dialog, and from then on each call redraws the
// count and takes at most one event. The two statics in the unnamed namespace are set together and
// hold back a second box until the destructor of the first clears them.
unsigned PROGRESSBOX::s_DelayMs = 200;
void (*PROGRESSBOX::s_pfPolling)() = nullptr;

namespace {

PROGRESSBOX* s_pShown = nullptr;
UIDLG* s_pShownDlg = nullptr;

const short kWidth = 52, kHeight = 9;

// A decode that reports no bytes used still moves on by one, so the loop ends on any input.
std::u32string decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        size_t used = 0;
        out.push_back(Scr_Utf8Decode(s.data() + i, s.size() - i, &used));
        i += used ? used : 1;
    }
    return out;
}

// n with a comma between each group of three digits.
std::string grouped(long long n) {
    // A negative count is shown as 0.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%lld", n < 0 ? 0 : n);
    std::string s = digits, out;
    for (size_t i = 0; i < s.size(); ++i) {
        // The comma goes where the digits left are a multiple of three: "50000" at i = 2 has 3
        // left, giving "50,000".
        if (i && (s.size() - i) % 3 == 0) out += ',';
        out += s[i];
    }
    return out;
}

}  // namespace

// One line of UTF-8 text in the dialog's static colour: the end of the
// text stays when it does not fit (a path's own name matters most).
class _PROGRESSTEXT : public UIVU {
public:
    _PROGRESSTEXT(const RECT& r, const std::string& text) : UIVU(r) { mSet(text); }
    void mSet(const std::string& text) { m_Text = decode(text); }
    void vDraw() override {
        UISCRN::sSetForView(this);
        UISCRN::sWriteChar(0, 0, ' ', UICLR_STATIC_TEXT, size.x);
        size_t from = 0;
        short lead = 0;
        if (Scr_TextCells(m_Text.data(), m_Text.size()) > size.x) {
            from = m_Text.size();
            // Walks back from the end while the tail and the three cells of "..." still fit; the
            // last character is kept even in a very narrow view.
            while (from > 1 &&
                   Scr_TextCells(m_Text.data() + from - 1, m_Text.size() - from + 1) + 3 <= size.x)
                --from;
            UISCRN::sWriteStr(0, 0, "...", UICLR_STATIC_TEXT);
            lead = 3;
        }
        UISCRN::sWriteUStr(lead, 0, m_Text.data() + from, m_Text.size() - from, UICLR_STATIC_TEXT,
                           static_cast<short>(size.x - lead));
    }

private:
    std::u32string m_Text;
};

PROGRESSBOX::PROGRESSBOX(const char* title, const char* text, const char* unit)
    : m_Title(title ? title : ""),
      m_Text(text ? text : ""),
      m_Unit(unit ? unit : ""),
      m_Start(UIINP::sQryMillis()) {}

PROGRESSBOX::~PROGRESSBOX() {
    if (!m_pDlg) return;
    // The dialog keeps the pointer into m_Title, so it must go here, before the members are
    // destroyed.
    UIVU::sDestroy(m_pDlg);
    if (s_pShown == this) {
        s_pShown = nullptr;
        s_pShownDlg = nullptr;
    }
}

UIDLG* PROGRESSBOX::sShown() { return s_pShownDlg; }

bool PROGRESSBOX::mUpdate(long long done, long long total) {
    if (m_fCancelled) return false;
    if (!m_pDlg) {
        // One box at a time; a task inside another's goes on unseen.
        if (m_fFailed || s_pShown || UIINP::sQryMillis() - m_Start < s_DelayMs) return true;
        UIDLG* dlg = new (std::nothrow) UIDLG(RECT(0, 0, kWidth, kHeight), m_Title.c_str());
        _PROGRESSTEXT* what =
            dlg ? new (std::nothrow) _PROGRESSTEXT(RECT(3, 2, kWidth - 3, 3), m_Text) : nullptr;
        _PROGRESSTEXT* count =
            what ? new (std::nothrow) _PROGRESSTEXT(RECT(3, 3, kWidth - 3, 4), "") : nullptr;
        // Each allocation depends on the one before, so a null count covers all three failures.
        // The line is not yet a child and is deleted separately.
        if (!count) {
            delete what;
            if (dlg) UIVU::sDestroy(dlg);
            m_fFailed = true;
            return true;
        }
        dlg->mInsertChild(what);
        dlg->mInsertChild(count);
        dlg->mNewWidget(UIWK_DEFAULT_BUTTON, RECT(20, 5, 32, 7), " Cancel", kbEsc);
        m_pDlg = dlg;
        m_pCount = count;
        s_pShown = this;
        s_pShownDlg = dlg;
        m_pCount->mSet(grouped(done) + " of " + grouped(total) + " " + m_Unit);
        // No modal run sets the visible bit here, so it is set by hand before drawing.
        dlg->state |= UISF_VISIBLE;
        dlg->drawView();
    } else {
        m_pCount->mSet(grouped(done) + " of " + grouped(total) + " " + m_Unit);
        m_pCount->drawView();
    }
    P_HeapChk();
    if (s_pfPolling) s_pfPolling();
    UIEVENT ev;
    UIINP::sPeekEvent(ev);
    if (ev.m_What == UIEV_NOTHING) return true;
    if (ev.m_What == UIEV_KEY && ev.m_Code == kbEsc) {
        m_fCancelled = true;
        return false;
    }
    // A click on Cancel makes the button post a kbEsc key event, so the stop is noticed when a
    // later poll reads that key.
    m_pDlg->vHandleEvent(ev);
    return true;
}
