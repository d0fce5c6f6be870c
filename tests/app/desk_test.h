// The fixture of the program's tests on a desktop: the dialogs' headless
// screen and scripted input, a desktop under the menu bar's row, and error
// boxes that answer at once (their reports still reach an ErrRecorder).
#pragma once

#include "base/errbox.h"
#include "dialogs/dlg_fixture.h"
#include "shell/desktop.h"
#include "shell/uiapp.h"
#include "views/uivu.h"

namespace apptest {

class DeskTest : public dlgtest::DlgTest {
protected:
    _DTOP* desk = nullptr;
    P_ERRBOXFN old = nullptr;
    void SetUp() override {
        dlgtest::DlgTest::SetUp();
        old = P_SetErrBoxHook(Quiet);
        desk = new _DTOP(RECT(0, 1, 80, 24));
        UIAPP::s_pDesktop = desk;
    }
    void TearDown() override {
        UIVU::sDestroy(desk);
        UIAPP::s_pDesktop = nullptr;
        P_SetErrBoxHook(old);
        dlgtest::DlgTest::TearDown();
    }

private:
    static int Quiet(int, const char*, const char*, const char*) { return 0; }
};

}  // namespace apptest
