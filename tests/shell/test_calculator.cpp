// The calculator: its key routine (sequences of keys and what the display
// shows), its keypad and display on the screen, and a run from the system
// command with keys and clicks.
#include <cstdlib>
#include <cstring>
#include <string>
#include "support/screen_probe.h"
#include <vector>

#include "shell/calculator.h"
#include "shell/sysmenu.h"
#include "shell_fixture.h"
#include "screen/keys.h"

using namespace shelltest;

namespace {

// Feeds keys to a fresh calculator; answers the sign and display as shown.
std::string Calc(const std::vector<unsigned char>& keys) {
    UISCRN::sHeadless(80, 25);
    _CALCDLG* c = new _CALCDLG();
    for (unsigned char k : keys) c->mDoKey(k);
    std::string shown = std::string(1, _CALCDLG::sQrySign()) + _CALCDLG::sQryDisplay();
    UIVU::sDestroy(c);
    return shown;
}

std::vector<unsigned char> Keys(const char* s) { return std::vector<unsigned char>(s, s + std::strlen(s)); }
std::string Repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

}  // namespace

TEST(Calculator, KeySequences) {
    struct Case {
        std::vector<unsigned char> keys;
        const char* shown;
    } cases[] = {
        {Keys("2+3="), " 5"},
        {Keys("200+10%"), " 220"},
        {Keys("200-10%"), " 180"},
        {Keys("200*10%"), " 20"},
        {Keys("50%"), " 50"},   // no pending operation: the display stays as typed
        {Keys("2++3="), " 5"},  // a second operator only replaces the pending one
        {Keys("2+*3="), " 6"},
        {Keys("2+3=4"), " 4"},  // after "=" a digit starts a new number
        {Keys("1/0="), " Error"},
        {Keys("1/0=5+"), " Error"},
        {Keys("1/0=C"), " 0"},
        {Keys("1/0=c"), " 0"},
        {{'5', 0xF1, '+', '2', '='}, "-3"},
        {Keys("5_"), "-5"},
        {Keys("5__"), " 5"},
        {{'7', 8}, " 0"},  // backspace on one digit
        {{'1', '2', 8}, " 1"},
        {{'1', '2', 27}, " 1"},           // the arrow button acts as backspace
        {{'2', '+', '3', '=', 8}, " 0"},  // backspace right after a result
        {Keys("0.5+1="), " 1.5"},
        {Keys("1/3="), " 0.333333"},
        {Keys("1..5"), " 1.5"},
        {Keys("1234567890123456"), " 123456789012345"},  // 15 digits at most
        {Keys("000"), " 0"},
        {Keys("100000*100000="), " 1e+10"},
        {Keys("123456789*1="), " 1.23457e+08"},
        {Keys("3-5="), "-2"},
        {{'2', '+', '3', 13}, " 5"},
        {Keys("9x"), " 9"},  // other keys do nothing
        // Past the range of numbers: "Error", as for a division by zero,
        // and the operations after it are ignored.
        {Keys(Repeat("999999999999999*", 22).append("=").c_str()), " Error"},
        {Keys(Repeat("999999999999999*", 22).append("0=").c_str()), " Error"},
    };
    for (const Case& c : cases) EXPECT_EQ(Calc(c.keys), c.shown) << std::string(c.keys.begin(), c.keys.end());
}

TEST(Calculator, DisplayAndKeypadLayout) {
    UISCRN::sHeadless(80, 25);
    _CALCDLG* c = new _CALCDLG();  // 24 x 15 at (28, 5)
    EXPECT_EQ(c->origin, POINT(28, 5));
    c->state |= UISF_VISIBLE;
    c->drawView();
    c->mDoKey('4');
    c->mDoKey('2');
    c->mDoKey('_');
    EXPECT_TRUE(tavo_test::ViewShows(*c, {
                                             "╔═[■]═ Calculator ═════╗",
                                             "║                      ║",
                                             "║                  -42 ║",
                                             "║                      ║",
                                             "║ [ C ][ ← ][ % ][ ± ] ║",
                                             "║                      ║",
                                             "║ [ 7 ][ 8 ][ 9 ][ / ] ║",
                                             "║                      ║",
                                             "║ [ 4 ][ 5 ][ 6 ][ * ] ║",
                                             "║                      ║",
                                             "║ [ 1 ][ 2 ][ 3 ][ - ] ║",
                                             "║                      ║",
                                             "║ [ 0 ][ . ][ = ][ + ] ║",
                                             "║                      ║",
                                             "╚══════════════════════╝",
                                         }));
    EXPECT_EQ(AttrAt(47, 7), Attr(UICLR_CALC_DISPLAY));
    // No button takes the focus.
    for (UIVU* v = c->first(); v; v = v->next == c->first() ? nullptr : v->next)
        EXPECT_FALSE(v->options & UIOF_SELECTABLE);
    UIVU::sDestroy(c);
}

class CalculatorRun : public ShellApp {
protected:
    void SetUp() override {
        ShellApp::SetUp();
        ::setenv("TAVO_CFG", TAVO_TEST_TMP "/calculator-none.cfg", 1);
    }
    void TearDown() override {
        ShellApp::TearDown();
        ::unsetenv("TAVO_CFG");
    }
};

TEST_F(CalculatorRun, FromTheSystemCommandWithKeysAndClicks) {
    Start();
    // Keys 200 + 10 %, then clicks on 7 and 7 (button row 2 at screen row
    // 11, "7" at columns 30 to 34), then Enter closes the calculator.
    Script({Key(Key_Char('2')), Key(Key_Char('0')), Key(Key_Char('0')), Key(Key_Char('+')),
            Key(Key_Char('1')), Key(Key_Char('0')), Key(Key_Char('%')), Do([] {
                EXPECT_EQ(Row(7, 29, 22), std::string(18, ' ') + "220 ");
                EXPECT_NE(Row(24).find("Next conrol"), std::string::npos);
            }),
            Click(31, 11), Click(32, 11), Do([] { EXPECT_EQ(Row(7, 29, 22), std::string(19, ' ') + "77 "); }),
            Key(kbEnter)});
    UIAPP::sSysHandleSysCommand(SYSCMD_CALCULATOR);
    EXPECT_TRUE(s_steps.empty());
    EXPECT_NE(Row(24).find("F1"), std::string::npos);          // the program's labels are back
    EXPECT_EQ(Row(7, 29, 22).find("220"), std::string::npos);  // the screen under it restored
}
