// The calculator dialog: a display row above a 4 x 5 keypad. The buttons
// and the keyboard feed the same key routine (mDoKey), which keeps one
// accumulator, a pending operator, a percent and a sign key, computes in
// double precision and shows results with six significant digits.
#include "shell/calculator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/bytes.h"
#include "screen/uiscrn.h"
#include "screen/keys.h"

namespace {

enum { MODE_RESULT = 1, MODE_TYPING = 2, MODE_ERROR = 3 };

// The calculator's state lives at module level: all calculator dialogs share
// it and it is kept between uses (the constructor clears it).
short s_Mode = MODE_RESULT;
char s_Sign = ' ';
char s_Operator = '=';
double s_Accum = 0.0;
char s_Display[26] = "0";  // at most 25 characters, without the sign

const double kSignFactor = -1.0;
const double kPercent = 100.0;

// The key routine takes the character of a key word or of a button's
// command: Backspace and Esc take back a digit, Enter gives the result, and
// the sign key's character is the plus-minus sign of the screen's code page,
// its command above every key word.
constexpr unsigned char kChBack = kbBack & 0xFF, kChEsc = kbEsc & 0xFF, kChEnter = kbEnter & 0xFF;
constexpr unsigned char kChSign = 0xF1;
constexpr unsigned short kCmdSign = 0xFF00 | kChSign;

struct KEYDEF {
    const char* label;
    unsigned short code;
};
const KEYDEF kKeypad[20] = {
    {"C", 'C'}, {"\x1B", kChEsc}, {"%", '%'}, {"\xF1", kCmdSign}, {"7", '7'}, {"8", '8'}, {"9", '9'},
    {"/", '/'}, {"4", '4'},       {"5", '5'}, {"6", '6'},         {"*", '*'}, {"1", '1'}, {"2", '2'},
    {"3", '3'}, {"-", '-'},       {"0", '0'}, {".", '.'},         {"=", '='}, {"+", '+'},
};

double displayValue() { return std::strtod(s_Display, nullptr) * (s_Sign == '-' ? kSignFactor : 1.0); }

}  // namespace

_CALCDLG::_CALCDLG() : UIDLG(RECT(5, 3, 29, 18), "Calculator") {
    options |= UIOF_FIRSTCLICK;
    for (int k = 0; k < 20; ++k) {
        RECT r(2 + 5 * (k % 4), 4 + 2 * (k / 4), 7 + 5 * (k % 4), 6 + 2 * (k / 4));
        UIW_BTN* b = new (std::nothrow) UIW_BTN(r, kKeypad[k].label, kKeypad[k].code, UIBF_NORMAL);
        if (!b) continue;  // the calculator goes on without that key
        b->options &= static_cast<unsigned short>(~UIOF_SELECTABLE);
        mInsertChild(b);
    }
    clear();
}

void _CALCDLG::vHandleEvent(UIEVENT& ev) {
    // Keys other than the dialog's own (Enter, Esc, Tab, Shift-Tab) go to
    // the key routine directly and never to a button: a button that a click
    // made current would otherwise press itself again on the very key its
    // press posted, without end.
    if (ev.m_What == UIEV_KEY && ev.m_Code != kbEnter && ev.m_Code != kbEsc && ev.m_Code != kbTab &&
        ev.m_Code != kbShiftTab) {
        mDoKey(static_cast<unsigned char>(ev.m_Code & 0xFF));
        clearEvent(ev);
        return;
    }
    UIDLG::vHandleEvent(ev);
    if (ev.m_What == UIEV_KEY) {
        mDoKey(static_cast<unsigned char>(ev.m_Code & 0xFF));
        clearEvent(ev);
    }
}

void _CALCDLG::vDraw() {
    UIDLG::vDraw();
    mDrawNum();
}

void _CALCDLG::mDrawNum() {
    UISCRN::sSetForView(this);
    short w = size.x;
    short n = static_cast<short>(std::strlen(s_Display));
    UISCRN::sWriteChar(1, 2, ' ', UICLR_CALC_DISPLAY, static_cast<short>(w - 2));
    UISCRN::sWriteChar(static_cast<short>(w - n - 3), 2, s_Sign, UICLR_CALC_DISPLAY, 1);
    UISCRN::sWriteStr(static_cast<short>(w - n - 2), 2, s_Display, UICLR_CALC_DISPLAY);
}

void _CALCDLG::clear() {
    s_Mode = MODE_RESULT;
    std::strcpy(s_Display, "0");
    s_Sign = ' ';
    s_Operator = '=';
}

void _CALCDLG::error() {
    s_Mode = MODE_ERROR;
    std::strcpy(s_Display, "Error");
    s_Sign = ' ';
}

void _CALCDLG::checkFirst() {
    if (s_Mode == MODE_RESULT) {
        s_Mode = MODE_TYPING;
        std::strcpy(s_Display, "0");
        s_Sign = ' ';
    }
}

void _CALCDLG::setDisplay(double x) {
    // A result past the range of numbers (or of no number at all) is as
    // much a failure as a division by zero; shown as "inf" or "nan" it would
    // also go on into the next operation.
    if (!std::isfinite(x)) {
        error();
        return;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", std::fabs(x));
    s_Sign = x < 0 ? '-' : ' ';
    if (std::strlen(buf) > 25)
        error();
    else
        std::strcpy(s_Display, buf);
}

void _CALCDLG::mDoKey(unsigned char key) {
    unsigned char c = static_cast<unsigned char>(P_UpperAscii(static_cast<char>(key)));
    if (s_Mode == MODE_ERROR && c != 'C') c = ' ';

    size_t len = std::strlen(s_Display);
    if (c >= '0' && c <= '9') {
        checkFirst();
        len = std::strlen(s_Display);
        if (len < 15) {
            if (std::strcmp(s_Display, "0") == 0) len = 0;
            s_Display[len] = static_cast<char>(c);
            s_Display[len + 1] = '\0';
        }
    } else if (c == '.') {
        checkFirst();
        if (!std::strchr(s_Display, '.')) std::strcat(s_Display, ".");
    } else if (c == kChBack || c == kChEsc) {
        checkFirst();
        len = std::strlen(s_Display);
        if (len <= 1)
            std::strcpy(s_Display, "0");
        else
            s_Display[len - 1] = '\0';
    } else if (c == '+' || c == '-' || c == '*' || c == '/' || c == '=' || c == '%' || c == kChEnter) {
        if (s_Mode == MODE_TYPING) {
            s_Mode = MODE_RESULT;
            double v = displayValue();
            if (c == '%') {
                if (s_Operator == '+' || s_Operator == '-')
                    v = s_Accum * v / kPercent;
                else
                    v = v / kPercent;
            }
            switch (s_Operator) {
                case '*':
                    setDisplay(s_Accum * v);
                    break;
                case '+':
                    setDisplay(s_Accum + v);
                    break;
                case '-':
                    setDisplay(s_Accum - v);
                    break;
                case '/':
                    if (v == 0)
                        error();
                    else
                        setDisplay(s_Accum / v);
                    break;
                default:
                    break;  // '=', '%', Enter: the display stays as typed
            }
        }
        s_Operator = static_cast<char>(c);
        s_Accum = displayValue();
    } else if (c == 'C') {
        clear();
    } else if (c == '_' || c == kChSign) {
        s_Sign = s_Sign == ' ' ? '-' : ' ';
    }
    mDrawNum();
}

const char* _CALCDLG::sQryDisplay() { return s_Display; }
char _CALCDLG::sQrySign() { return s_Sign; }
int _CALCDLG::sQryMode() { return s_Mode; }
