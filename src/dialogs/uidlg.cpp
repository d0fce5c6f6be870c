// The dialog box and its basic controls: drawing over the screen with a
// saved background, the modal run with the dialog's own key labels, the
// keys that end a run, the control factory, buttons, the input line and the
// static text with its word-wrapping layout.
#include "dialogs/uidlg.h"

#include <cstring>
#include <new>

#include "base/assert.h"
#include "base/bytes.h"
#include "base/memory.h"
#include "screen/uchar.h"
#include "screen/uiscrn.h"
#include "views/appsvc.h"
#include "views/scrollbar.h"
#include "screen/keys.h"

const char _specialChars[6] = {'\xAF', '\xAE', '\x1A', '\x1B', ' ', ' '};
const char _markers[2] = {'[', ']'};

namespace {

const DLG_SHELLSVC* s_pShellSvc = nullptr;

// Releases a text made by newStr.
void freeText(char*& p) {
    freeStr(p);
    p = nullptr;
}

const char kInputHelp[] = "Input line - use left/right arrows, backspace, delete, Ins key";

// The input line's text is UTF-8: its caret and first shown character
// are byte offsets on character boundaries, and what it shows is counted
// in cells.
int isCont(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
int nextChar(const char* s, int len, int i) {
    if (i >= len) return len;
    ++i;
    while (i < len && isCont(s[i])) ++i;
    return i;
}
int prevChar(const char* s, int i) {
    if (i <= 0) return 0;
    --i;
    while (i > 0 && isCont(s[i])) --i;
    return i;
}
// The characters of s[from, to), at most max, into out; their count.
size_t decodeRange(const char* s, int from, int to, char32_t* out, size_t max) {
    size_t n = 0;
    while (from < to && n < max) {
        size_t used = 0;
        out[n++] = Scr_Utf8Decode(s + from, static_cast<size_t>(to - from), &used);
        from += static_cast<int>(used);
    }
    return n;
}
int cellsOf(const char* s, int from, int to) {
    int cells = 0;
    char32_t buf[64];
    while (from < to) {
        // In pieces, each ending on a character boundary.
        int end = from;
        for (int k = 0; k < 64 && end < to; ++k) end = nextChar(s, to, end);
        const size_t n = decodeRange(s, from, end, buf, 64);
        cells += Scr_TextCells(buf, n);
        from = end;
    }
    return cells;
}

}  // namespace

const DLG_SHELLSVC* Dlg_SetShellServices(const DLG_SHELLSVC* svc) {
    const DLG_SHELLSVC* old = s_pShellSvc;
    s_pShellSvc = svc;
    return old;
}

const DLG_SHELLSVC* Dlg_ShellServices() { return s_pShellSvc; }

// ------------------------------------------------------------------ UIDLG

UIDLG::UIDLG(const RECT& r, const char* title) : UISEL1GRP(r), m_pszTitle(title), m_pSaved(nullptr) {
    // Only the size of r counts: a dialog always stands centred on the screen.
    origin = POINT((UISCRN::s_Wid - size.x) / 2, (UISCRN::s_Hgt - size.y) / 2);
}

TWIDGET* UIDLG::mNewWidget(unsigned short kind, const RECT& r, const char* text, unsigned short value) {
    TWIDGET* w = TWIDGET::sNew(kind, r, text, value);
    if (w) mInsertChild(w);
    return w;
}

unsigned short UIDLG::sExecTemplate(UIDLG* _pD, void* record) {
    P_ASSERT(_pD);
    if (record) _pD->vSetData(record);
    // The application's modal run shows the dialog (visible bit set, drawn)
    // and runs vExecModal; it also keeps the dialog on top when the
    // terminal changes size while it runs.
    unsigned short result = AppSvc_ExecView(_pD);
    if (result != kbEsc && record) _pD->vGetData(record);
    UIVU::sDestroy(_pD);
    return result;
}

unsigned short UIDLG::vExecModal() {
    static const DLG_SPEEDLABEL kLabels[4] = {
        {"~Tab~ Next conrol", kbTab},
        {"~Shift-Tab~ Prev conrol", kbShiftTab},
        {"~Enter~ Done", kbEnter},
        {"~Esc~ Cancel", kbEsc},
    };
    const DLG_SHELLSVC* svc = s_pShellSvc;
    if (svc && svc->deActivate) svc->deActivate();
    if (svc && svc->setSpeedbar) svc->setSpeedbar(kLabels, 4);

    if (current) current->vSetState(UISF_FOCUSED, 1);
    unsigned short code = UIGRP::vExecModal();

    vSetState(UISF_VISIBLE, 0);
    // The screen beneath comes back before the menu row and the speed bar
    // are drawn again: after a resize the saved area was read again from
    // the screen, and where the dialog now covers those rows it holds the
    // dialog's own labels, which must not come back over the new ones.
    mRestoreArea();
    if (svc && svc->reActivate) svc->reActivate();
    return code;
}

void UIDLG::mRestoreArea() {
    if (m_pSaved) {
        UISCRN::sRestoreBuf(m_pSaved);
        m_pSaved = nullptr;
    }
}

void UIDLG::vDraw() {
    UISCRN::sSetForView(this);
    if (!m_pSaved) {
        RECT r(makeGlobal(POINT(0, 0)), makeGlobal(POINT(size.x - 1, size.y - 1)));
        m_pSaved = UISCRN::sStashBuf(r);
    }
    UISCRN::sFill(UICLR_DIALOG);
    UISCRN::sWriteFrame(UICLR_DIALOG, 2);
    UISCRN::sWriteTitle(UICLR_DIALOG, m_pszTitle);
    UISCRN::sWriteStr(2, 0, "[\xFE]", UICLR_DIALOG_CLOSEICON);
    UIGRP::vDraw();
}

void UIDLG::vHandleKeyEvent(UIEVENT& e) {
    if ((e.m_Code == kbEsc || e.m_Code == kbEnter) && mGetState(UISF_MODAL)) {
        vEndModal(e.m_Code);
        clearEvent(e);
        return;
    }
    UISEL1GRP::vHandleKeyEvent(e);
}

void UIDLG::vHandleMouseEvent(UIEVENT& e) {
    POINT p = makeLocal(e.m_Where);
    if (p.y == 0 && p.x >= 2 && p.x <= 4) {
        e.m_What = UIEV_KEY;
        e.m_Code = kbEsc;
        vHandleKeyEvent(e);
    }
    UISEL1GRP::vHandleMouseEvent(e);
}

void UIDLG::vHandleBrdcastEvent(UIEVENT& e) {
    if (e.m_Code != UIBC_BARCHANGED && e.m_Code != UIBC_BARACTING) return;
    // The event goes to each control in turn; none clears it, and each
    // list reacts only to its own bar.
    for (UIVU* v = first(); v;) {
        UIVU* nxt = v == last ? nullptr : v->next;
        if (v != e.m_pInfo) v->vHandleEvent(e);
        if (e.m_What == UIEV_NOTHING) break;
        v = nxt;
    }
}

void UIDLG::vShutDown() {
    mRestoreArea();
    UISEL1GRP::vShutDown();
}

int UIDLG::valid(unsigned short) { return 1; }

// ---------------------------------------------------------------- factory

TWIDGET* TWIDGET::sNew(unsigned short kind, const RECT& r, const char* text, unsigned short value) {
    switch (kind) {
        case UIWK_BUTTON:
            return new (std::nothrow) UIW_BTN(r, text, value, UIBF_NORMAL);
        case UIWK_DEFAULT_BUTTON:
            return new (std::nothrow) UIW_BTN(r, text, value, UIBF_DEFAULT);
        case UIWK_STATIC:
            return new (std::nothrow) UIW_STAT(r, text);
        case UIWK_INPUT:
            return new (std::nothrow) UIW_INPLN(r, 64);
        case UIWK_VBAR:
            return new (std::nothrow) UIW_VBAR(r);
        default:
            return nullptr;
    }
}

// ---------------------------------------------------------------- UIW_BTN

UIW_BTN::UIW_BTN(const RECT& r, const char* label, unsigned short command, unsigned short flags)
    : TWIDGET(r),
      m_pszLabel(newStr(label)),
      m_Command(command),
      m_Flags(static_cast<unsigned char>(flags & 0xFF)),
      m_fDefault(flags & UIBF_DEFAULT) {
    options |= UIOF_SELECTABLE | UIOF_FIRSTCLICK;
}

void UIW_BTN::press() {
    UIEVENT ev;
    ev.m_What = UIEV_KEY;
    ev.m_Code = m_Command;
    ev.m_pInfo = this;
    AppSvc_PutEvent(ev);
}

void UIW_BTN::drawState(int down) {
    UISCRN::sSetForView(this);
    unsigned char c = UICLR_BUTTON;
    if (state & UISF_DISABLED)
        c = UICLR_BUTTON_DISABLED;
    else if (state & UISF_ACTIVE) {
        if (state & UISF_FOCUSED)
            c = UICLR_BUTTON_FOCUSED;
        else if (m_fDefault)
            c = UICLR_BUTTON_DEFAULT;
    }
    short w = size.x;
    UISCRN::sWriteChar(0, 0, '[', c, 1);
    UISCRN::sWriteChar(1, 0, ' ', c, static_cast<short>(w - 2));
    UISCRN::sWriteChar(static_cast<short>(w - 1), 0, ']', c, 1);
    if (m_pszLabel) {
        int offset = (m_Flags & UIBF_LEFTJUST) ? 1 : (w - 2 - cstrlen(m_pszLabel)) / 2;
        if (offset < 1) offset = 1;
        UISCRN::sWriteCStr(static_cast<short>(offset + (down ? 2 : 1)), 0, m_pszLabel, c);
    }
    if (UISCRN::s_fShowMarkers && !down) {
        if (m_pszLabel) {
            int pair = (state & UISF_FOCUSED) ? 0 : m_fDefault ? 2 : 4;
            UISCRN::sWriteChar(0, 0, _specialChars[pair], c, 1);
            UISCRN::sWriteChar(static_cast<short>(w - 1), 0, _specialChars[pair + 1], c, 1);
        }
        UISCRN::sWriteChar(1, 0, _markers[0], c, 1);
        UISCRN::sWriteChar(static_cast<short>(w - 2), 0, _markers[1], c, 1);
    }
}

void UIW_BTN::vDraw() { drawState(0); }

void UIW_BTN::makeDefault(int on) {
    if (m_Flags & UIBF_DEFAULT) return;
    message(owner, UIEV_BROADCAST, on == 1 ? UIBC_GRABDEFAULT : UIBC_RELEASEDEFAULT, this);
    m_fDefault = on == 1;
    drawView();
}

void UIW_BTN::vSetState(unsigned short bits, int on) {
    TWIDGET::vSetState(bits, on);
    mHelpLine(m_pszLabel);
    if (bits & (UISF_ACTIVE | UISF_FOCUSED)) drawView();
    if (bits & UISF_FOCUSED) makeDefault(on);
}

void UIW_BTN::vHandleKeyEvent(UIEVENT& e) {
    if (e.m_Code == m_Command || ((state & UISF_FOCUSED) && (e.m_Code & 0xFF) == 0x20)) {
        press();
        clearEvent(e);
    }
}

void UIW_BTN::vHandleMouseEvent(UIEVENT& e) {
    POINT p = makeLocal(e.m_Where);
    if (p.x >= 0 && p.x <= size.x && p.y >= 0 && p.y < size.y) {
        press();
        drawState(0);
    }
    clearEvent(e);
}

void UIW_BTN::vHandleBrdcastEvent(UIEVENT& e) {
    if (e.m_Code == UIBC_GRABDEFAULT || e.m_Code == UIBC_RELEASEDEFAULT) {
        if (m_Flags & UIBF_DEFAULT) {
            m_fDefault = e.m_Code == UIBC_RELEASEDEFAULT;
            drawView();
        }
        return;
    }
    if (e.m_Code == UIBC_PRESSDEFAULT) {
        if (m_fDefault) {
            press();
            clearEvent(e);
        }
        return;
    }
    TWIDGET::vHandleBrdcastEvent(e);
}

void UIW_BTN::vShutDown() {
    freeText(m_pszLabel);
    TWIDGET::vShutDown();
}

// -------------------------------------------------------------- UIW_INPLN

UIW_INPLN::UIW_INPLN(const RECT& r, int bufSize)
    : TWIDGET(r),
      m_pData(bufSize > 0 ? new (std::nothrow) char[bufSize] : nullptr),
      m_Capacity(0),
      m_Caret(0),
      m_First(0),
      m_fInsert(1) {
    // Without its buffer the line holds nothing and takes no characters.
    if (m_pData) {
        m_pData[0] = '\0';
        m_Capacity = static_cast<short>(bufSize - 1);
    }
    options |= UIOF_SELECTABLE | UIOF_FIRSTCLICK;
}

void UIW_INPLN::mSetText(const char* s) {
    if (!m_pData) return;
    P_CopyText(m_pData, static_cast<size_t>(m_Capacity) + 1, s);
    mTextReplaced();
}

void UIW_INPLN::mTextReplaced() {
    // The old caret and scroll belong to the old text: a long name typed
    // and then replaced by a short one would leave the line scrolled past
    // the new text's end, looking empty.
    m_Caret = static_cast<short>(std::strlen(m_pData));
    m_First = 0;
    m_fSelected = 0;
}

int UIW_INPLN::canScroll(int delta) {
    if (delta < 0) return m_First > 0;
    const char* t = mText();
    if (delta > 0) return cellsOf(t, m_First, static_cast<int>(std::strlen(t))) + 2 > size.x;
    return 0;
}

void UIW_INPLN::mCaretInSight() {
    if (m_First > m_Caret) m_First = m_Caret;
    const char* t = mText();
    while (m_First < m_Caret && cellsOf(t, m_First, m_Caret) > size.x - 3)
        m_First = static_cast<short>(nextChar(t, m_Caret, m_First));
}

void UIW_INPLN::mSetCaret(short x, short y, int, int) {
    POINT g = makeGlobal(POINT(x, y));
    UISCRN::sSetCursorPos(g.x, g.y);
}

int UIW_INPLN::mousePos(UIEVENT& e) {
    int x = makeLocal(e.m_Where).x;
    if (x < 1) x = 1;
    const char* t = mText();
    const int len = static_cast<int>(std::strlen(t));
    // The character whose cell the click is on.
    int i = m_First, col = 1;
    while (i < len) {
        const int after = nextChar(t, len, i);
        col += cellsOf(t, i, after);
        if (col > x) break;
        i = after;
    }
    return i;
}

void UIW_INPLN::mShowCursorShape() {
    if (state & UISF_FOCUSED)
        UISCRN::sSetCursorType(m_fInsert ? UISCRN_CURSOR_BLOCK : UISCRN_CURSOR_UNDERLINE);
    else
        UISCRN::sSetCursorType(UISCRN_CURSOR_HIDDEN);
}

void UIW_INPLN::vSetState(unsigned short bits, int on) {
    TWIDGET::vSetState(bits, on);
    mHelpLine(kInputHelp);
    if (bits & UISF_FOCUSED) {
        // A line taking the focus with a text in it may select it whole;
        // the caret stays at its end, in sight.
        m_fSelected = on && m_fSelectOnFocus && m_pData && m_pData[0];
        if (m_fSelected) {
            m_Caret = static_cast<short>(std::strlen(m_pData));
            mCaretInSight();
        }
    }
    mShowCursorShape();
    // Dialogs keep the focus broadcasts to themselves, so the line redraws
    // here: its colour shows the focus and the cursor goes to its caret.
    if (bits & UISF_FOCUSED) drawView();
}

unsigned short UIW_INPLN::vDataSize() { return static_cast<unsigned short>(m_Capacity + 1); }

void UIW_INPLN::vGetData(void* record) {
    if (m_pData) std::memcpy(record, m_pData, vDataSize());
}

void UIW_INPLN::vSetData(void* record) {
    if (!m_pData) return;
    std::memcpy(m_pData, record, static_cast<size_t>(vDataSize() - 1));
    m_pData[m_Capacity] = '\0';
    mTextReplaced();
}

void UIW_INPLN::vDraw() {
    UISCRN::sSetForView(this);
    unsigned char c = (state & UISF_FOCUSED) ? UICLR_INPUT_SELECTED : UICLR_INPUT;
    short w = size.x;
    UISCRN::sWriteChar(0, 0, ' ', c, w);
    const char* t = mText();
    const int len = static_cast<int>(std::strlen(t));
    const unsigned char tc =
        m_fSelected && (state & UISF_FOCUSED) ? static_cast<unsigned char>(UICLR_INPUT_SELECTION) : c;
    static char32_t shown[512];
    const size_t n = decodeRange(t, m_First, len, shown, 512);
    if (w > 2) UISCRN::sWriteUStr(1, 0, shown, n, tc, static_cast<short>(w - 2));
    if (canScroll(1)) UISCRN::sWriteChar(static_cast<short>(w - 1), 0, rightArrow, UICLR_INPUT_ARROWS, 1);
    if (canScroll(-1)) UISCRN::sWriteChar(0, 0, leftArrow, UICLR_INPUT_ARROWS, 1);
    // The terminal shows one cursor: only the focused line places it.
    if (state & UISF_FOCUSED) mSetCaret(static_cast<short>(cellsOf(t, m_First, m_Caret) + 1), 0, 0, 0);
}

void UIW_INPLN::vHandleKeyEvent(UIEVENT& e) {
    if (!(state & UISF_FOCUSED) || !m_pData) return;
    // The bytes of a character typed: ASCII from the key word, any other
    // character from the event (in UTF-8).
    char typed[4];
    int nTyped = 0;
    const unsigned char ch = static_cast<unsigned char>(e.m_Code & 0xFF);
    if (e.m_Char >= 0x80)
        nTyped = Scr_Utf8Encode(e.m_Char, typed);
    else if (ch >= 0x20 && ch < 0x7F && e.m_Code != kbBack) {
        typed[0] = static_cast<char>(ch);
        nTyped = 1;
    }
    if (m_fSelected) {
        // A selected text goes on the first character typed and on Back
        // Space or Del; a key that moves the caret keeps it, unselected.
        const int replaces = e.m_Code == kbBack || e.m_Code == kbDel || nTyped > 0;
        const int keeps =
            e.m_Code == kbLeft || e.m_Code == kbRight || e.m_Code == kbHome || e.m_Code == kbEnd;
        if (replaces || keeps) m_fSelected = 0;
        if (replaces) {
            m_pData[0] = '\0';
            m_Caret = m_First = 0;
            if (e.m_Code == kbBack || e.m_Code == kbDel) {
                drawView();
                clearEvent(e);
                return;
            }
        }
    }
    int len = static_cast<int>(std::strlen(m_pData));
    if (m_Caret > len) m_Caret = static_cast<short>(len);
    switch (e.m_Code) {
        case kbBack:
            if (m_Caret > 0) {
                const int from = prevChar(m_pData, m_Caret);
                std::memmove(m_pData + from, m_pData + m_Caret, static_cast<size_t>(len - m_Caret + 1));
                m_Caret = static_cast<short>(from);
                if (m_First > 0) m_First = static_cast<short>(prevChar(m_pData, m_First));
            }
            break;
        case kbHome:
            m_Caret = 0;
            break;
        case kbLeft:
            m_Caret = static_cast<short>(prevChar(m_pData, m_Caret));
            break;
        case kbRight:
            m_Caret = static_cast<short>(nextChar(m_pData, len, m_Caret));
            break;
        case kbEnd:
            m_Caret = static_cast<short>(len);
            break;
        case kbIns:
            m_fInsert = !m_fInsert;
            mShowCursorShape();
            break;
        case kbDel:
            if (m_Caret < len) {
                const int to = nextChar(m_pData, len, m_Caret);
                std::memmove(m_pData + m_Caret, m_pData + to, static_cast<size_t>(len - to + 1));
            }
            break;
        default: {
            if (nTyped == 0) return;
            // Overwriting takes the character under the caret away first.
            const int over = (!m_fInsert && m_Caret < len) ? nextChar(m_pData, len, m_Caret) - m_Caret : 0;
            if (len - over + nTyped > m_Capacity) return;  // full: the key stays in the event
            std::memmove(m_pData + m_Caret + nTyped, m_pData + m_Caret + over,
                         static_cast<size_t>(len - m_Caret - over + 1));
            std::memcpy(m_pData + m_Caret, typed, static_cast<size_t>(nTyped));
            m_Caret = static_cast<short>(m_Caret + nTyped);
            break;
        }
    }
    mCaretInSight();
    drawView();
    clearEvent(e);
}

void UIW_INPLN::vHandleMouseEvent(UIEVENT& e) {
    if (!(state & UISF_FOCUSED)) return;
    m_fSelected = 0;
    m_Caret = static_cast<short>(mousePos(e));
    drawView();
    clearEvent(e);
}

void UIW_INPLN::vShutDown() {
    UISCRN::sSetCursorType(UISCRN_CURSOR_HIDDEN);
    delete[] m_pData;  // a buffer of new[], not a newStr copy
    m_pData = nullptr;
    m_Capacity = 0;
    TWIDGET::vShutDown();
}

// --------------------------------------------------------------- UIW_STAT

UIW_STAT::UIW_STAT(const RECT& r, const char* text) : TWIDGET(r), m_pszText(newStr(text)) {}

void UIW_STAT::vGetText(char* dest) {
    if (!m_pszText) {
        dest[0] = '\0';
        return;
    }
    // Callers pass 256 bytes: a static text shows at most 255 characters.
    P_CopyText(dest, 256, m_pszText);
}

void UIW_STAT::vDraw() {
    UISCRN::sSetForView(this);
    char buf[256];
    vGetText(buf);
    const int len = static_cast<int>(std::strlen(buf));
    const int w = size.x;
    int p = 0;
    bool centre = false;
    for (short y = 0; y < size.y; ++y) {
        UISCRN::sWriteChar(0, y, ' ', UICLR_STATIC_TEXT, static_cast<short>(w));
        if (p >= len) continue;
        if (buf[p] == 0x03) {
            centre = true;
            ++p;
        }
        const int s = p;
        int lastBreak;
        do {
            lastBreak = p;
            while (p < len && buf[p] == ' ') ++p;
            while (p < len && buf[p] != ' ' && buf[p] != '\n') ++p;
        } while (p < len && p < s + w && buf[p] != '\n');
        if (p > s + w) p = lastBreak > s ? lastBreak : s + w;
        int x = centre ? (w - (p - s)) / 2 : 0;
        for (int i = s; i < p; ++i, ++x)
            UISCRN::sWriteChar(static_cast<short>(x), y, buf[i], UICLR_STATIC_TEXT, 1);
        while (p < len && buf[p] == ' ') ++p;
        if (p < len && buf[p] == '\n') {
            centre = false;
            ++p;
            if (p < len && buf[p] == '\n') ++p;
        }
    }
}

void UIW_STAT::vShutDown() {
    freeText(m_pszText);
    TWIDGET::vShutDown();
}
