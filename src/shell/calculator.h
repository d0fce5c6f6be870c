// The calculator dialog of the system menu: a display row and a 4 x 5 keypad
// of buttons feeding one key routine that works like a pocket calculator with
// one accumulator, a pending operator, a percent and a sign key.
#pragma once

#include "dialogs/uidlg.h"

class _CALCDLG : public UIDLG {
public:
    _CALCDLG();

    void vHandleEvent(UIEVENT& ev) override;
    void vDraw() override;

    void mDrawNum();
    void mDoKey(unsigned char key);

    static void clear();
    static void error();
    static void checkFirst();
    static void setDisplay(double x);

    // The calculator's state, shared by all calculator dialogs.
    static const char* sQryDisplay();  // the display text without its sign
    static char sQrySign();            // ' ' or '-'
    static int sQryMode();             // 1 result shown, 2 typing, 3 error
};
