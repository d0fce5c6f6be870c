// Message and input boxes, and the error box of Util_ErrBox. Each box is a
// dialog built on the fly, run modally and destroyed before the call
// returns; the caller gets the key code that ended the run.
#include "dialogs/msgbox.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/errbox.h"
#include "dialogs/uicdlg.h"
#include "dialogs/uidlg.h"
#include "platform/console_out.h"
#include "screen/uchar.h"
#include "screen/uiscrn.h"
#include "views/appsvc.h"
#include "screen/keys.h"

const char* MsgBoxText::yesText = "~Y~es";
const char* MsgBoxText::noText = "~N~o";
const char* MsgBoxText::okText = "O~K~";
const char* MsgBoxText::cancelText = "Cancel";
const char* MsgBoxText::warningText = "Warning";
const char* MsgBoxText::errorText = "Error";
const char* MsgBoxText::informationText = "Information";
const char* MsgBoxText::confirmText = "Confirm";

namespace {

const char* const* buttonLabels() {
    static const char* const labels[4] = {MsgBoxText::yesText, MsgBoxText::noText, MsgBoxText::okText,
                                          MsgBoxText::cancelText};
    return labels;
}
const char* const* boxTitles() {
    static const char* const titles[4] = {MsgBoxText::warningText, MsgBoxText::errorText,
                                          MsgBoxText::informationText, MsgBoxText::confirmText};
    return titles;
}
const unsigned short kButtonCommands[4] = {kbEnter, kbEsc, kbEnter, kbEsc};

}  // namespace

namespace {
// The text of a message box whose text is UTF-8 (below).
TWIDGET* utf8Text(const RECT& r, const char* msg);

unsigned short messageBoxOf(const RECT& r, const char* msg, unsigned short options, bool utf8) {
    UIDLG* dlg = new (std::nothrow) UIDLG(r, boxTitles()[options & mfKindMask]);
    // Without memory for the box nothing can be shown; the caller sees a
    // cancelled box.
    if (!dlg) return kbEsc;
    const short w = dlg->size.x, h = dlg->size.y;
    if (!utf8) {
        dlg->mNewWidget(UIWK_STATIC, RECT(3, 2, w - 2, h - 3), msg, 0);
    } else if (TWIDGET* text = utf8Text(RECT(3, 2, w - 2, h - 3), msg)) {
        dlg->mInsertChild(text);
    }

    UIW_BTN* buttons[4];
    int n = 0, total = -2;
    for (int i = 0; i < 4; ++i) {
        // The button bits run in the order of the labels: Yes, No, OK, Cancel.
        if (!(options & (mfYesButton << i))) continue;
        UIW_BTN* b =
            new (std::nothrow) UIW_BTN(RECT(0, 0, 10, 2), buttonLabels()[i], kButtonCommands[i], UIBF_NORMAL);
        if (!b) continue;  // the box goes on without that button
        buttons[n++] = b;
        total += b->size.x + 2;
    }
    int x = (w - total) / 2;
    for (int i = 0; i < n; ++i) {
        UIW_BTN* b = buttons[i];
        dlg->mInsertChild(b);
        b->vChangeBounds(RECT(x, h - 3, x + b->size.x, h - 3 + b->size.y));
        x += b->size.x + 2;
    }
    dlg->mSelNext(0);
    unsigned short result = AppSvc_ExecView(dlg);
    UIVU::sDestroy(dlg);
    return result;
}
}  // namespace

unsigned short messageBoxRect(const RECT& r, const char* msg, unsigned short options) {
    return messageBoxOf(r, msg, options, false);
}

unsigned short messageBoxUtf8(const char* msg, unsigned short options) {
    return messageBoxOf(RECT(0, 0, 40, 9), msg ? msg : "", options, true);
}

unsigned short messageBoxRect(const RECT& r, unsigned short options, const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return messageBoxRect(r, buf, options);
}

unsigned short messageBox(const char* msg, unsigned short options) {
    return messageBoxRect(RECT(0, 0, 40, 9), msg, options);
}

unsigned short messageBox(unsigned short options, const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return messageBoxRect(RECT(0, 0, 40, 9), buf, options);
}

unsigned short inputBoxRect(const RECT& r, const char* title, const char* label, char* s,
                            unsigned char limit) {
    if (limit == 0) return kbEsc;  // no room for even the terminating zero
    UIDLG* dlg = new (std::nothrow) UIDLG(r, title);
    if (!dlg) return kbEsc;
    const short w = dlg->size.x, h = dlg->size.y;
    const int lablen = label ? static_cast<int>(std::strlen(label)) : 0;
    UIW_INPLN* line = new (std::nothrow) UIW_INPLN(RECT(lablen + 4, 2, w - 3, 3), limit);
    if (line) dlg->mInsertChild(line);
    dlg->mNewWidget(UIWK_STATIC, RECT(2, 2, lablen + 3, 3), label, 0);
    dlg->mNewWidget(UIWK_BUTTON, RECT(w - 24, h - 4, w - 14, h - 2), MsgBoxText::okText, kbEnter);
    dlg->mNewWidget(UIWK_BUTTON, RECT(w - 12, h - 4, w - 2, h - 2), MsgBoxText::cancelText, kbEsc);
    dlg->mSelNext(0);
    if (line) line->vSetData(s);
    unsigned short result = AppSvc_ExecView(dlg);
    if (result != kbEsc && line) line->vGetData(s);
    UIVU::sDestroy(dlg);
    return result;
}

unsigned short inputBox(const char* title, const char* label, char* s, unsigned char limit) {
    return inputBoxRect(RECT(0, 0, 60, 8), title, label, s, limit);
}

// -------------------------------------------------------------- error box

namespace {

// The error box's width and the cells of its text lines.
constexpr short kErrBoxWidth = 49;
constexpr int kErrTextCells = 45;

// The texts of an error box below its code, laid out in lines of at most
// kErrTextCells cells: Unicode (names are UTF-8, as the host stores them),
// drawn as sWriteUStr draws.
class _ERRTEXT : public TWIDGET {
public:
    _ERRTEXT(const RECT& r, std::vector<std::u32string> lines) : TWIDGET(r), m_Lines(std::move(lines)) {}
    void vDraw() override {
        UISCRN::sSetForView(this);
        for (short y = 0; y < size.y; ++y) {
            UISCRN::sWriteChar(0, y, ' ', UICLR_STATIC_TEXT, size.x);
            if (size_t(y) < m_Lines.size())
                UISCRN::sWriteUStr(0, y, m_Lines[size_t(y)].data(), m_Lines[size_t(y)].size(),
                                   UICLR_STATIC_TEXT, size.x);
        }
    }

private:
    std::vector<std::u32string> m_Lines;
};

std::u32string decodeUtf8(const char* s) {
    std::u32string out;
    const size_t n = std::strlen(s);
    for (size_t i = 0; i < n;) {
        size_t used = 0;
        out.push_back(Scr_Utf8Decode(s + i, n - i, &used));
        i += used ? used : 1;
    }
    return out;
}

// Appends text in lines of at most `cells` cells, whole: a line breaks
// after its last blank or slash (so that a directory or a file's own name
// stays on one line where it fits), else where the cells end (a name is
// never cut short). Blanks at the ends of the lines go.
void wrapText(std::vector<std::u32string>& lines, const char* text, int cells) {
    std::u32string t = decodeUtf8(text);
    while (!t.empty() && t.back() == U' ') t.pop_back();
    size_t at = 0;
    while (at < t.size() && t[at] == U' ') ++at;
    while (at < t.size()) {
        // The characters that fit from at.
        size_t end = at;
        int used = 0;
        while (end < t.size()) {
            const int w = Scr_TextCells(&t[end], 1);
            if (used + w > cells && end > at) break;
            used += w;
            ++end;
        }
        // Combining marks stay with their character.
        while (end < t.size() && Scr_CharKind(t[end]) <= SCR_CHAR_MARK) ++end;
        size_t cut = end;
        if (end < t.size()) {
            for (size_t i = end; i > at + 1; --i) {
                if (t[i - 1] == U' ' || t[i - 1] == U'/') {
                    cut = i;
                    break;
                }
            }
        }
        std::u32string line = t.substr(at, cut - at);
        while (!line.empty() && line.back() == U' ') line.pop_back();
        lines.push_back(line);
        at = cut;
        while (at < t.size() && t[at] == U' ') ++at;
    }
}

TWIDGET* utf8Text(const RECT& r, const char* msg) {
    std::vector<std::u32string> lines;
    wrapText(lines, msg, r.b.x - r.a.x);
    if (int(lines.size()) > r.b.y - r.a.y) lines.resize(size_t(r.b.y - r.a.y));
    return new (std::nothrow) _ERRTEXT(r, std::move(lines));
}

}  // namespace

int UICDLG::sError(int code, const char* message, const char* detail1, const char* detail2) {
    char num[16];
    int n = std::snprintf(num, sizeof num, "%d\n", code);
    Plat_ConsoleWrite("ERROR\n", 6);
    Plat_ConsoleWrite(num, static_cast<size_t>(n));
    if (code == P_ERR_FATAL_NOBOX) std::exit(255);

    // Below the code: the message (for a file, its name as the host has
    // it), the reason in words and the details, each from a line of its
    // own and wrapped whole over as many lines as it takes.
    std::vector<std::u32string> lines;
    wrapText(lines, message ? message : "", kErrTextCells);
    const size_t nameLines = lines.size();
    wrapText(lines, P_ErrBoxReason(), kErrTextCells);
    wrapText(lines, detail1 ? detail1 : "", kErrTextCells);
    wrapText(lines, detail2 ? detail2 : "", kErrTextCells);
    // The box grows to hold them, as far as the screen allows; past that the
    // message loses lines from its start (its end, a file's own name, stays).
    const int room = UISCRN::s_Hgt - 7 > 1 ? UISCRN::s_Hgt - 7 : 1;
    size_t drop = 0;
    if (int(lines.size()) > room && nameLines > 1)
        drop = std::min(nameLines - 1, lines.size() - size_t(room));
    if (drop) {
        lines.erase(lines.begin(), lines.begin() + long(drop));
        if (!lines[0].empty()) lines[0][0] = U'\u2026';
    }
    const short textRows = short(lines.size());
    const short button = short(std::max(10, 3 + textRows + 1));

    UIDLG* dlg = new (std::nothrow) UIDLG(RECT(0, 0, kErrBoxWidth, short(button + 3)), "ERROR");
    if (!dlg) {
        if (code == P_ERR_FATAL) std::exit(255);
        return 0;
    }
    num[n - 1] = '\0';
    dlg->mNewWidget(UIWK_STATIC, RECT(2, 2, 47, 3), num, 0);
    if (textRows) {
        _ERRTEXT* text =
            new (std::nothrow) _ERRTEXT(RECT(2, 3, 2 + kErrTextCells, short(3 + textRows)), lines);
        if (text) dlg->mInsertChild(text);
    }
    dlg->mNewWidget(UIWK_BUTTON, RECT(19, button, 30, short(button + 2)), " OK", kbEnter);
    UIDLG::sExecTemplate(dlg, nullptr);
    if (code == P_ERR_FATAL) std::exit(255);
    return 0;
}

namespace {
P_ERRBOXFN s_pfPrevErrBox = nullptr;
int s_fErrBoxInstalled = 0;
}  // namespace

void UICDLG::sInstallErrBox() {
    if (s_fErrBoxInstalled) return;
    s_pfPrevErrBox = P_SetErrBoxHook(&UICDLG::sError);
    s_fErrBoxInstalled = 1;
}

void UICDLG::sRemoveErrBox() {
    if (!s_fErrBoxInstalled) return;
    P_SetErrBoxHook(s_pfPrevErrBox);
    s_pfPrevErrBox = nullptr;
    s_fErrBoxInstalled = 0;
}
