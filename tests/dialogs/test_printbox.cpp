// The print progress box: shown without a modal run, polled for a cancel
// request once per printed line, and removed with the screen put back.
#include <string>

#include "dialogs/uicdlg.h"
#include "dlg_fixture.h"
#include "screen/keys.h"

using namespace dlgtest;

TEST_F(DlgTest, PrintBoxShowsAndCancelsByEscOrItsButton) {
    UIINP::s_pfScriptIdle = nullptr;             // polling never waits
    EXPECT_EQ(UICDLG::sPrintQryCancelled(), 0);  // no box: never cancelled
    UICDLG::sPrintRemove();

    UICDLG::sPrintOpen();  // 39 x 10 at (20, 7), Cancel at (34, 13)
    EXPECT_NE(Row(7, 20, 39).find(" Printing "), std::string::npos);
    EXPECT_EQ(Row(13, 34, 11), "[  Cancel ]");
    UICDLG::sPrintOpen();  // a second open changes nothing

    EXPECT_EQ(UICDLG::sPrintQryCancelled(), 0);  // nothing waiting
    UIINP::sScriptKey(Key_Char('a'));
    EXPECT_EQ(UICDLG::sPrintQryCancelled(), 0);  // other keys are used up
    EXPECT_EQ(UICDLG::sPrintQryCancelled(), 0);
    UIINP::sScriptKey(kbEsc);
    EXPECT_EQ(UICDLG::sPrintQryCancelled(), 1);

    // A click on Cancel posts Esc: the next query answers 1.
    UIINP::sScriptTicks(5000);
    UIINP::sScriptMouse(UIMB_LEFT, 36, 13);
    UIINP::sScriptMouse(UIMB_NONE, 36, 13);
    EXPECT_EQ(UICDLG::sPrintQryCancelled(), 0);
    EXPECT_EQ(UICDLG::sPrintQryCancelled(), 1);

    UICDLG::sPrintRemove();
    EXPECT_EQ(Row(7, 20, 39), std::string(39, ' '));
    EXPECT_EQ(UICDLG::sPrintQryCancelled(), 0);
}

TEST_F(DlgTest, PrintingGoesOnWithoutABoxWhenMemoryIsShort) {
    P_TestFailAllocAfter(0, -1);
    UICDLG::sPrintOpen();
    P_TestAllocReset();
    UIINP::sScriptKey(kbEsc);
    EXPECT_EQ(UICDLG::sPrintQryCancelled(), 0);
    UICDLG::sPrintRemove();
}
