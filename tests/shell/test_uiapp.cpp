// The application: start-up layout, the event loop and its routing order,
// the pending slot, modal runs, activation around dialogs, document windows
// on the desktop and resizes.
#include <gtest/gtest.h>

#include <vector>

#include "shell_fixture.h"
#include "dialogs/uicdlg.h"
#include "platform/host_wake.h"
#include "views/appsvc.h"
#include "views/docwin.h"
#include "views/uiwin.h"
#include "screen/keys.h"
#include "support/key_words.h"

using namespace shelltest;

namespace {

class App : public ShellApp {
protected:
    void SetUp() override {
        ShellApp::SetUp();
        Start();
    }
};

TEST_F(App, StartUpLaysOutBarDesktopAndSpeedBarAndSendsTheStartCommand) {
    EXPECT_EQ(UIAPP::s_pSelf->size, POINT(80, 25));
    EXPECT_EQ(UIAPP::s_pSelf->state, UISF_VISIBLE | UISF_FOCUSED | UISF_MODAL);
    EXPECT_EQ(UIAPP::s_pMenuBar->origin, POINT(0, 0));
    EXPECT_EQ(UIAPP::s_pMenuBar->size, POINT(80, 1));
    EXPECT_EQ(UIAPP::s_pDesktop->origin, POINT(0, 1));
    EXPECT_EQ(UIAPP::s_pDesktop->size, POINT(80, 23));
    EXPECT_EQ(UIAPP::s_pSpeedBar->origin, POINT(0, 24));
    EXPECT_EQ(UIAPP::s_pSpeedBar->size, POINT(80, 1));
    EXPECT_EQ(s_handled, Keys({UIAPP_CMD_STARTUP}));
    EXPECT_EQ(UIAPPF::sDeskExtent(), RECT(0, 0, 80, 23));
}

TEST_F(App, EveryUnconsumedKeyReachesTheProgramOnceAndAltXEndsTheLoop) {
    Run({Key(Key_Char('a')), Key(kbF3), Key(Key_Char('a'))});
    EXPECT_EQ(s_handled, Keys({UIAPP_CMD_STARTUP, Key_Char('a'), kbF3, Key_Char('a')}));
    EXPECT_EQ(KEYWORD(UIAPP::s_ExitCode), kbAltX);
}

// A window that takes the letter 'z' and records what reaches it.
class SpyWin : public UIWIN {
public:
    SpyWin() : UIWIN(RECT(0, 0, 30, 10)) {}
    void vHandleKeyEvent(UIEVENT& e) override {
        seen.push_back(static_cast<KEYWORD>(e.m_Code));
        if (e.m_Code == Key_Char('z'))
            clearEvent(e);
        else
            UIWIN::vHandleKeyEvent(e);
    }
    KeyWords seen;
};

TEST_F(App, RoutingOrderMenuBarDesktopApplication) {
    SpyWin* w = new SpyWin;
    UIAPP::s_pDesktop->mInsertChild(w);
    s_handled.clear();
    // 'z' is consumed by the window; F10 by the menu bar (which opens the
    // menu; Esc leaves it and goes on to the window and the program).
    Run({Key(Key_Char('z')), Key(Key_Char('a')), Key(kbF10), Key(kbEsc)});
    EXPECT_EQ(w->seen, Keys({Key_Char('z'), Key_Char('a'), kbEsc, kbAltX}));
    EXPECT_EQ(s_handled, Keys({Key_Char('a'), kbEsc}));
}

TEST_F(App, MenuChoicesArriveOneTurnLaterAsKeys) {
    SpyWin* w = new SpyWin;
    UIAPP::s_pDesktop->mInsertChild(w);
    s_handled.clear();
    Run({Key(kbAltF), Key(kbEnter)});  // File, Open
    EXPECT_EQ(w->seen, Keys({kbF3, kbAltX}));
    EXPECT_EQ(s_handled, Keys({kbF3}));
}

TEST_F(App, PostedEventsComeInOrderAheadOfInput) {
    UIEVENT a, b, got;
    a.m_What = UIEV_KEY;
    a.m_Code = kbF1;
    b.m_What = UIEV_KEY;
    b.m_Code = kbF2;
    UIAPP::sPutEvent(a);
    UIAPP::sPutEvent(b);
    UIINP::sScriptKey(kbF3);
    for (unsigned short want : {kbF1, kbF2, kbF3}) {
        UIAPP::sGetEvent(got);
        EXPECT_EQ(KEYWORD(got.m_Code), want);
    }
}

class ModalProbe : public UIVU {
public:
    ModalProbe() : UIVU(RECT(0, 0, 4, 2)) { options = UIOF_SELECTABLE | UIOF_FIRSTCLICK; }
    unsigned short vExecModal() override {
        optionsDuring = options;
        stateDuring = state;
        state |= UISF_MODAL;
        return 0x4242;
    }
    unsigned short optionsDuring = 0, stateDuring = 0;
};

TEST_F(App, ExecViewRunsAViewModally) {
    EXPECT_EQ(KEYWORD(UIAPP::execView(nullptr)), kbEsc);
    ModalProbe* p = new ModalProbe;
    EXPECT_EQ(UIAPP::execView(p), 0x4242);
    EXPECT_EQ(p->optionsDuring, UIOF_FIRSTCLICK) << "not selectable while it runs";
    EXPECT_TRUE(p->stateDuring & UISF_VISIBLE);
    EXPECT_EQ(p->options, UIOF_SELECTABLE | UIOF_FIRSTCLICK);
    EXPECT_FALSE(p->state & UISF_MODAL);
    EXPECT_EQ(UIAPP::validView(p), p);
    EXPECT_EQ(UIAPP::validView(nullptr), nullptr);
    UIVU::sDestroy(p);
}

// A modal view that reads events through the application until Esc,
// keeping the kinds it was given.
class ModalReader : public UIVU {
public:
    ModalReader() : UIVU(RECT(0, 0, 1, 1)) {}
    unsigned short vExecModal() override {
        for (;;) {
            UIEVENT e;
            AppSvc_GetEvent(e);
            if (e.m_What == UIEV_KEY && e.m_Code == kbEsc) return kbEsc;
            kinds.push_back(e.m_What);
        }
    }
    std::vector<unsigned short> kinds;
};

TEST_F(App, WakeUpsGoToTheProgramsHandlerAndNeverToAView) {
    static std::vector<int> depths;
    depths.clear();
    UIAPPF::s_pfWoken = [] { depths.push_back(UIAPP::sModalDepth()); };
    Run({Do([] { Plat_WakeSignal(); }), Key(kbF1)});
    EXPECT_EQ(s_handled, Keys({UIAPP_CMD_STARTUP, kbF1}));
    EXPECT_EQ(depths, std::vector<int>({0}));

    // Within a modal run the handler learns it is one, and it is called
    // again once the outermost run is over.
    depths.clear();
    s_steps.clear();
    Script({Do([] { Plat_WakeSignal(); }), Key(kbF2), Key(kbEsc)});
    ModalReader* r = new ModalReader;
    EXPECT_EQ(KEYWORD(UIAPP::execView(r)), kbEsc);
    EXPECT_EQ(r->kinds, std::vector<unsigned short>({UIEV_KEY}));
    EXPECT_EQ(depths, std::vector<int>({1, 0}));
    UIVU::sDestroy(r);
}

TEST_F(App, DeActivateBlanksTheMenuRowAndTheSpeedBar) {
    const std::string menu = Row(0);
    const std::string labels = Row(24);
    UIAPP::sDeActivate();
    EXPECT_EQ(Row(0), std::string(80, ' '));
    EXPECT_EQ(AttrAt(5, 0), Attr(UICLR_HELPLINE));
    EXPECT_EQ(Row(24), std::string(80, ' '));
    EXPECT_EQ(UIAPP::s_pCurStat, nullptr);
    UIAPP::sReActivate();
    EXPECT_EQ(Row(0), menu);
    EXPECT_EQ(Row(24), labels);
    EXPECT_EQ(UIAPP::s_pCurStat, UIAPPF::s_pInitStat);
}

TEST_F(App, DocumentWindowsOnTheDesktop) {
    EXPECT_EQ(UIAPPF::sQryTopWin(), nullptr);
    DOCWIN* d = new DOCWIN(RECT(5, 5, 40, 15));
    ASSERT_NE(d->m_pDW, nullptr);
    EXPECT_EQ(UIAPPF::sInsertWin(d, 1), 1);
    EXPECT_EQ(d->m_pDW->owner, UIAPP::s_pDesktop);
    EXPECT_EQ(d->m_pDW->m_pDocWin, d);
    EXPECT_EQ(UIAPPF::sQryTopWin(), d);
    EXPECT_EQ(d->m_pDW->size, POINT(80, 23));
    DOCWIN* e = new DOCWIN(RECT(0, 0, 30, 10));
    EXPECT_EQ(UIAPPF::sInsertWin(e, 1), 1);
    EXPECT_EQ(UIAPPF::sQryTopWin(), e);
    // Alt-F4 closes the current window; its record goes with it.
    Run({Key(kbAltF4)});
    EXPECT_EQ(UIAPPF::sQryTopWin(), d);
    EXPECT_EQ(d->m_pDW->size, POINT(80, 23));
}

TEST_F(App, ResizeGivesEveryPartTheNewSize) {
    UIWIN* a = new UIWIN(RECT(0, 0, 30, 10));
    UIWIN* b = new UIWIN(RECT(0, 0, 30, 10));
    UIAPP::s_pDesktop->mInsertChild(a);
    UIAPP::s_pDesktop->mInsertChild(b);
    UISCRN::sSimulateResize(100, 30);
    EXPECT_EQ(UIAPP::s_pSelf->size, POINT(100, 30));
    EXPECT_EQ(UIAPP::s_pMenuBar->size, POINT(100, 1));
    EXPECT_EQ(UIAPP::s_pDesktop->origin, POINT(0, 1));
    EXPECT_EQ(UIAPP::s_pDesktop->size, POINT(100, 28));
    EXPECT_EQ(UIAPP::s_pSpeedBar->origin, POINT(0, 29));
    EXPECT_EQ(UIAPPF::sDeskExtent(), RECT(0, 0, 100, 28));
    EXPECT_EQ(a->origin, POINT(0, 0));
    EXPECT_EQ(a->size, POINT(100, 14));
    EXPECT_EQ(b->origin, POINT(0, 14));
    EXPECT_EQ(b->size, POINT(100, 14));
    // Everything is drawn anew on the new buffer.
    EXPECT_EQ(Row(29, 0, 8), " F1 Help");
    EXPECT_EQ(AttrAt(99, 0), Attr(UICLR_MENU));
    EXPECT_EQ(CharAt(0, 15), 0xC9) << "the current window's double frame";
    EXPECT_EQ(Row(29, 76, 24), std::string(24, ' '));
    // The menus still open where their titles now are.
    s_handled.clear();
    Run({Key(kbAltF), Key(kbEnter)});
    EXPECT_EQ(s_handled.front(), kbF3);

    // The print box shows without a modal run; a resize while it prints
    // draws it again on top, and removing it puts back the new picture.
    UICDLG::sPrintOpen();
    UISCRN::sSimulateResize(90, 28);
    EXPECT_NE(Row(10).find("Printing"), std::string::npos) << Row(10);
    UICDLG::sPrintRemove();
    EXPECT_EQ(Row(10).find("Printing"), std::string::npos) << Row(10);
    EXPECT_EQ(Row(27, 0, 8), " F1 Help");

    UISCRN::sSimulateResize(50, 12);
    EXPECT_EQ(UIAPP::s_pDesktop->size, POINT(50, 10));
    EXPECT_EQ(a->size, POINT(50, 6)) << "tiles of 5 rows grow to the window minimum";
    EXPECT_EQ(Row(11, 0, 8), " F1 Help");
}

}  // namespace
