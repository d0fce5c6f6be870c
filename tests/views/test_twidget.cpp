// The control base (focus redraws, the help line) and the application
// services with their defaults (posting, reading, the plain modal run).
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "views/appsvc.h"
#include "views/twidget.h"
#include "views_fixture.h"
#include "screen/keys.h"
#include "support/key_words.h"

using namespace viewtest;

namespace {
// Shared by the fixture and appView: the service table takes a plain function pointer, which
// cannot carry the fixture object along.
UIVU* g_pApp = nullptr;
UIVU* appView() { return g_pApp; }

// Counts draw calls and writes nothing to the screen, so a redraw shows up as a number and the
// cells a test checks stay as they were.
struct CountingWidget : TWIDGET {
    explicit CountingWidget(const RECT& r) : TWIDGET(r, "ignored", 7) { options = UIOF_SELECTABLE; }
    int draws = 0;
    void vDraw() override { ++draws; }
};
}  // namespace

class TwidgetTest : public ViewsTest {
protected:
    // The base set-up runs first, then the services go in before any widget exists. The group gets
    // its visible bit by hand because views are created hidden and this one has no owner to show
    // it.
    void SetUp() override {
        ViewsTest::SetUp();
        g_pApp = new (std::nothrow) UIVU(RECT(0, 0, 80, 25));
        m_Svc.pfAppView = appView;
        AppSvc_Install(&m_Svc);
        m_pGrp = new (std::nothrow) UISEL1GRP(RECT(10, 5, 50, 20));
        m_pGrp->state |= UISF_VISIBLE;
        m_pW = new (std::nothrow) CountingWidget(RECT(1, 1, 10, 2));
        m_pGrp->mInsertChild(m_pW);
    }
    // Destroying the group takes the widget with it, so m_pW needs no call of its own. The
    // application view is a separate root and is destroyed by itself.
    void TearDown() override {
        UIVU::sDestroy(m_pGrp);
        UIVU::sDestroy(g_pApp);
        g_pApp = nullptr;
        ViewsTest::TearDown();
    }
    UIAPPSVC m_Svc{};
    UISEL1GRP* m_pGrp = nullptr;
    CountingWidget* m_pW = nullptr;
};

TEST_F(TwidgetTest, RedrawsOnFocusBroadcastsOnly) {
    for (unsigned short code : {UIBC_FOCUSED, UIBC_UNFOCUSED}) {
        // Taken afresh for each code, since inserting the widget may already have drawn it; only
        // the difference counts.
        const int before = m_pW->draws;
        UIEVENT e;
        e.m_What = UIEV_BROADCAST;
        e.m_Code = code;
        m_pW->vHandleEvent(e);
        EXPECT_EQ(m_pW->draws, before + 1);
    }
    UIEVENT other;
    other.m_What = UIEV_BROADCAST;
    other.m_Code = UIBC_BARCHANGED;
    const int before = m_pW->draws;
    m_pW->vHandleEvent(other);
    EXPECT_EQ(m_pW->draws, before);
    EXPECT_EQ(other.m_What, UIEV_BROADCAST);  // left uncleared
}

TEST_F(TwidgetTest, HelpLineOnlyForAFocusedVisibleControl) {
    auto topRow = [] { return rowText(0, 0, 20); };
    UISCRN::sSetForView(g_pApp);
    UISCRN::sWriteChar(0, 0, 'm', UICLR_BACKGROUND, 80);  // stands for the menu bar

    // The remembered text is static and outlives a single widget, so it is emptied here; otherwise
    // the check for "" below could see an older line.
    TWIDGET::sForgetHelpLine();
    m_pW->mHelpLine("~Help~ text");  // not focused: unchanged
    EXPECT_EQ(topRow(), std::string(20, 'm'));
    EXPECT_STREQ(TWIDGET::sHelpLine(), "") << "only a line shown is remembered";

    m_pGrp->vSetCurChild(m_pW);
    // Only the owner's bit is cleared, so the widget stays current and focused and the hidden
    // owner is the one condition that fails.
    m_pGrp->state &= static_cast<unsigned short>(~UISF_VISIBLE);
    m_pW->mHelpLine("~Help~ text");  // owner hidden: unchanged
    EXPECT_EQ(topRow(), std::string(20, 'm'));
    m_pGrp->state |= UISF_VISIBLE;

    // The table was installed by address, so changing the member takes effect without installing
    // it again.
    m_Svc.pfAppView = nullptr;  // no application: unchanged
    m_pW->mHelpLine("~Help~ text");
    EXPECT_EQ(topRow(), std::string(20, 'm'));
    m_Svc.pfAppView = appView;

    m_pW->mHelpLine("~Help~ text");  // tildes as they stand, help line colour
    // The text has 11 characters; the 20 cells read therefore end in 9 blanks, which replaced the
    // 'm' filling.
    EXPECT_EQ(topRow(), "~Help~ text         ");
    EXPECT_TRUE(colorAt(0, 0, UICLR_HELPLINE));
    EXPECT_TRUE(colorAt(79, 0, UICLR_HELPLINE));
    EXPECT_EQ(chAt(79, 0), ' ');
    EXPECT_STREQ(TWIDGET::sHelpLine(), "~Help~ text");

    m_pW->mHelpLine(nullptr);  // blanks only
    EXPECT_EQ(topRow(), std::string(20, ' '));
    EXPECT_STREQ(TWIDGET::sHelpLine(), "");
    EXPECT_EQ(chAt(0, 1), ' ');  // nothing below the top row was touched
}

class AppSvcTest : public ViewsTest {};

namespace {
std::vector<UIEVENT> g_script;
KeyWords g_posted;
// Hands out the script front to back. On an empty script the assertion returns at once, before
// front() is called on an empty vector, and e keeps its contents.
void scriptedGet(UIEVENT& e) {
    ASSERT_FALSE(g_script.empty());
    e = g_script.front();
    g_script.erase(g_script.begin());
}
void recordPut(UIEVENT& e) { g_posted.push_back(static_cast<KEYWORD>(e.m_Code)); }
// Ignores the view and returns a value other than the kbEsc of the default run, so the result
// tells which of the two ran.
unsigned short fixedExec(UIVU*) { return 0x4242; }

struct EndOnEsc : UIGRP {
    explicit EndOnEsc(const RECT& r) : UIGRP(r) {}
    // The code is compared before clearEvent, which resets it. Every key is consumed, but only Esc
    // ends the loop.
    void vHandleKeyEvent(UIEVENT& e) override {
        if (e.m_Code == kbEsc) vEndModal(kbEsc);
        clearEvent(e);
    }
};
}  // namespace

TEST_F(AppSvcTest, DefaultsWithoutAnApplication) {
    EXPECT_EQ(AppSvc_AppView(), nullptr);
    UIEVENT e = keyEvent(kbAltX);
    AppSvc_PutEvent(e);
    ASSERT_NE(UIINP::sPostedFirst(), nullptr);
    EXPECT_EQ(UIINP::sPostedFirst()->m_What, UIEV_KEY);
    EXPECT_EQ(KEYWORD(UIINP::sPostedFirst()->m_Code), kbAltX);
    UIEVENT got;
    AppSvc_GetEvent(got);  // the posted event comes first
    EXPECT_EQ(KEYWORD(got.m_Code), kbAltX);

    EXPECT_EQ(KEYWORD(AppSvc_ExecView(nullptr)), kbEsc);

    // The plain modal run: visible, drawn, run, modal bit cleared, options
    // back as they were.
    EndOnEsc* g = new (std::nothrow) EndOnEsc(RECT(0, 0, 10, 5));
    // Two bits are set so that the comparison after the run covers the whole option word.
    g->options = UIOF_SELECTABLE | UIOF_FIRSTCLICK;
    // The first key is swallowed without ending the run; the second one ends it and supplies the
    // result.
    UIINP::sScriptKey(Key_Char('a'));
    UIINP::sScriptKey(kbEsc);
    EXPECT_EQ(KEYWORD(AppSvc_ExecView(g)), kbEsc);
    EXPECT_TRUE(g->mGetState(UISF_VISIBLE));
    EXPECT_FALSE(g->mGetState(UISF_MODAL));
    EXPECT_EQ(g->options, UIOF_SELECTABLE | UIOF_FIRSTCLICK);
    UIVU::sDestroy(g);
}

TEST_F(AppSvcTest, InstalledServicesAreUsed) {
    UIAPPSVC svc{scriptedGet, recordPut, fixedExec, nullptr};
    // Install returns the table that was in place before: none here, and &svc at the end of the
    // test.
    EXPECT_EQ(AppSvc_Install(&svc), nullptr);
    g_script = {keyEvent(Key_Char('a')), keyEvent(kbEsc)};
    g_posted.clear();

    EndOnEsc* g = new (std::nothrow) EndOnEsc(RECT(0, 0, 10, 5));
    // Called on the group directly, because AppSvc_ExecView now leads to fixedExec and would never
    // enter the loop.
    EXPECT_EQ(KEYWORD(g->vExecModal()), kbEsc);  // read through the service
    EXPECT_TRUE(g_script.empty());
    EXPECT_EQ(AppSvc_ExecView(g), 0x4242);
    UIEVENT e = keyEvent(kbF3);
    AppSvc_PutEvent(e);
    EXPECT_EQ(g_posted, Keys({kbF3}));
    // The installed put service takes the place of the built-in queue, so nothing is posted there
    // as well.
    EXPECT_EQ(UIINP::sPostedCount(), 0);
    UIVU::sDestroy(g);

    // Uninstalls the table before svc, a local variable, goes out of scope.
    EXPECT_EQ(AppSvc_Install(nullptr), &svc);
}
