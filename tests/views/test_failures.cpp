// What the framework does when memory runs out or the heap is damaged:
// parts that cannot be had are left out, the window record and the
// document area are required, and the heap assertions end the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <new>

#include "base/memory.h"
#include "views/docwin.h"
#include "views/uiwin.h"
#include "views_fixture.h"
#include "screen/keys.h"

using namespace viewtest;

namespace {
int stderrBox(int code, const char* m, const char*, const char*) {
    std::fprintf(stderr, "box %d: %s\n", code, m ? m : "");
    return 0;
}

int failingFactory(const RECT&, const RECT&, UIW_HBAR*, UIW_VBAR*, UIDOCPARTS&) { return 0; }
}  // namespace

class FailureTest : public ViewsTest {
protected:
    void TearDown() override {
        P_TestAllocReset();
        P_TestSetHeapCorrupt(0);
        ViewsTest::TearDown();
    }
};

TEST_F(FailureTest, WindowWithoutBarsStillWorks) {
    UIWIN* w = new (std::nothrow) UIWIN(RECT(0, 0, 30, 8));
    ASSERT_TRUE(w);
    P_TestFailAllocAfter(0, 2);  // both bars
    w->mInit();
    P_TestAllocReset();
    EXPECT_EQ(w->m_pHBar, nullptr);
    EXPECT_EQ(w->m_pVBar, nullptr);
    EXPECT_EQ(w->first(), nullptr);

    UIGRP* owner = new (std::nothrow) UIGRP(RECT(0, 0, 80, 25));
    owner->state |= UISF_VISIBLE;
    owner->mInsertChild(w);  // draws without bars
    UIEVENT e = keyEvent(kbDown);
    w->vHandleEvent(e);
    EXPECT_EQ(e.m_What, UIEV_KEY);  // nobody took it
    UIVU::sDestroy(owner);
}

using FailureDeathTest = FailureTest;

TEST_F(FailureDeathTest, MissingPartsAndADamagedHeapEndTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            P_SetErrBoxHook(stderrBox);
            UIWIN_SetDocAreaFactory(failingFactory);
            UIWIN w(RECT(0, 0, 30, 8));
            w.mInit();
        },
        ::testing::ExitedWithCode(255), "m_pScroller");
    EXPECT_EXIT(
        {
            P_SetErrBoxHook(stderrBox);
            P_TestFailAllocAfter(0, 1);
            DOCWIN rec(RECT(0, 0, 30, 8));
        },
        ::testing::ExitedWithCode(255), "m_pDW");
    EXPECT_EXIT(
        {
            P_SetErrBoxHook(stderrBox);
            UIGRP* g = new (std::nothrow) UIGRP(RECT(0, 0, 10, 10));
            UIINP::sScriptKey(Key_Char('a'));
            P_TestSetHeapCorrupt(1);
            g->vExecModal();
        },
        ::testing::ExitedWithCode(255), "heapcheck\\(\\) >= 0");
}
