// The input service with scripted sources: the order of the three sources,
// the mouse queue, presses and double clicks, reversed buttons, tick
// wrap-around, no mouse, decoded terminal bytes and the scripted wait.
#include <gtest/gtest.h>

#include <string>

#include "base/errbox.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"

namespace {

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        UISCRN::sHeadless(80, 25);
        UIINP::sTestReset();
    }

    static UIEVENT peek() {
        UIEVENT e;
        e.m_What = 0xFF;
        UIINP::sPeekEvent(e);
        return e;
    }

    // A left click (press and release) at tick t.
    static void click(short x, short y, unsigned long t) {
        UIINP::sScriptTicks(t);
        UIINP::sScriptMouse(1, x, y);
        UIINP::sScriptMouse(0, x, y);
    }
};

TEST_F(Input, PostedEventComesFirstAndASecondPostReplacesIt) {
    UIINP::sScriptKey(0x1E61);
    UIEVENT a;
    a.m_What = UIEV_KEY;
    a.m_Code = 0x1111;
    UIINP::s_Pending = a;
    a.m_Code = 0x2222;
    UIINP::s_Pending = a;
    UIEVENT e = peek();
    EXPECT_EQ(e.m_What, UIEV_KEY);
    EXPECT_EQ(e.m_Code, 0x2222);
    EXPECT_EQ(UIINP::s_Pending.m_What, 0);
    e = peek();
    EXPECT_EQ(e.m_Code, 0x1E61);
    EXPECT_EQ(peek().m_What, 0);
}

TEST_F(Input, MousePressBeforeAWaitingKey) {
    UIINP::sScriptKey(0x011B);
    UIINP::sScriptMouse(1, 4, 7);
    UIEVENT e = peek();
    EXPECT_EQ(e.m_What, UIEV_MOUSE);
    EXPECT_EQ(e.m_Buttons, 1);
    EXPECT_EQ(e.m_Where, POINT(4, 7));
    EXPECT_EQ(e.m_fDouble, 0);
    e = peek();
    EXPECT_EQ(e.m_What, UIEV_KEY);
    EXPECT_EQ(e.m_Code, 0x011B);
}

TEST_F(Input, DoubleClicksByCellButtonAndTime) {
    struct {
        unsigned long t1, t2;
        short x2;
        unsigned short wantDouble;
    } cases[] = {{100, 105, 10, 1}, {100, 109, 10, 0},        {100, 105, 11, 0},
                 {100, 108, 10, 1}, {0xFFFE, 0x10002, 10, 1}, {0xFFFE, 0x1000A, 10, 0}};
    for (const auto& c : cases) {
        UIINP::sTestReset();
        click(10, 3, c.t1);
        click(c.x2, 3, c.t2);
        UIEVENT e1 = peek();
        UIEVENT e2 = peek();
        ASSERT_EQ(e1.m_What, UIEV_MOUSE);
        ASSERT_EQ(e2.m_What, UIEV_MOUSE);
        EXPECT_EQ(e1.m_fDouble, 0);
        EXPECT_EQ(e2.m_fDouble, c.wantDouble) << c.t1 << " " << c.t2 << " " << c.x2;
        EXPECT_EQ(peek().m_What, 0);
    }
    // A third quick press is compared with the second: double again.
    UIINP::sTestReset();
    click(1, 1, 10);
    click(1, 1, 14);
    click(1, 1, 18);
    peek();
    peek();
    EXPECT_EQ(peek().m_fDouble, 1);
}

TEST_F(Input, PressWhileAnotherButtonIsHeldGivesNothing) {
    // Right held (not reported: the driver only tells about the left button),
    // then the left goes down: the state goes from 0 to 3, a press of 3.
    UIINP::sScriptMouse(2, 5, 5);
    UIINP::sScriptMouse(3, 5, 5);
    UIEVENT e = peek();
    ASSERT_EQ(e.m_What, UIEV_MOUSE);
    EXPECT_EQ(e.m_Buttons, 3);
    // Left released while right stays down, then pressed again: the
    // previous state still has a button down, so no new press.
    UIINP::sScriptMouse(2, 5, 5);
    UIINP::sScriptMouse(3, 5, 5);
    EXPECT_EQ(peek().m_What, 0);
    EXPECT_EQ(peek().m_What, 0);
}

TEST_F(Input, ReversedButtons) {
    UIINP::mouseReverse = 1;
    UIINP::sScriptMouse(1, 0, 0);
    UIINP::sScriptMouse(0, 0, 0);
    UIINP::sScriptMouse(3, 0, 0);
    EXPECT_EQ(peek().m_Buttons, 2);
    EXPECT_EQ(peek().m_Buttons, 3);
}

TEST_F(Input, FullQueueLosesTheOldestReplacedStates) {
    // Ten clicks are twenty reports; the queue keeps sixteen replaced
    // states, so eight presses come out of it and the rest are lost.
    for (short i = 0; i < 10; ++i) click(i, 0, 100 + 20 * i);
    int presses = 0;
    for (int i = 0; i < 40; ++i)
        if (peek().m_What == UIEV_MOUSE) ++presses;
    EXPECT_EQ(presses, 8);
}

TEST_F(Input, ReportsOutsideTheScreenAreClamped) {
    UIINP::sScriptMouse(1, 500, -3);
    const UIEVENT e = peek();
    EXPECT_EQ(e.m_Where, POINT(79, 0));
}

TEST_F(Input, WithoutAMouseOnlyKeys) {
    UIINP::sTestReset(0);
    EXPECT_EQ(UIINP::sMouseQryPresent(), 0);
    UIINP::sScriptMouse(1, 1, 1);
    UIINP::sScriptKey(0x3D00);
    UIEVENT e;
    UIINP::sGetEvent(e);
    EXPECT_EQ(e.m_What, UIEV_KEY);
    EXPECT_EQ(e.m_Code, 0x3D00);
    EXPECT_EQ(peek().m_What, 0);
}

TEST_F(Input, TerminalBytesBecomeKeyEventsInOrder) {
    const std::string bytes =
        "a\x1b[A\x1bOR\x1b"
        "1\x1b";
    UIINP::sScriptBytes(bytes.data(), bytes.size());
    const unsigned short want[] = {0x1E61, 0x4800, 0x3D00, 0x3B00, 0x011B};
    for (unsigned short w : want) {
        UIEVENT e;
        UIINP::sGetEvent(e);
        EXPECT_EQ(e.m_What, UIEV_KEY);
        EXPECT_EQ(e.m_Code, w);
    }
    // A mouse report among the bytes reaches the mouse service.
    const std::string click = "\x1b[<0;3;4M\x1b[<0;3;4mz";
    UIINP::sScriptBytes(click.data(), click.size());
    UIEVENT e = peek();
    EXPECT_EQ(e.m_What, UIEV_MOUSE);
    EXPECT_EQ(e.m_Where, POINT(2, 3));
    EXPECT_EQ(peek().m_Code, 0x2C7A);
}

TEST_F(Input, ALongPasteKeepsItsOrder) {
    // Fed in pieces, as the terminal hands it over, while keys are read.
    std::string paste;
    for (int i = 0; i < 100000; ++i) paste += static_cast<char>('a' + i % 26);
    size_t fed = 0, read = 0;
    while (read < paste.size()) {
        if (fed < paste.size()) {
            const size_t n = std::min<size_t>(4096, paste.size() - fed);
            UIINP::sScriptBytes(paste.data() + fed, n);
            fed += n;
        }
        UIEVENT e = peek();
        while (e.m_What == UIEV_KEY) {
            ASSERT_EQ(e.m_Code & 0xFF, static_cast<unsigned char>(paste[read])) << read;
            ++read;
            e = peek();
        }
    }
    EXPECT_EQ(read, paste.size());
}

TEST_F(Input, TicksCountAtEighteenPointTwoPerSecond) {
    UIINP::sScriptMillis(10000);
    EXPECT_EQ(UIINP::sQryTicks(), 182u);
    UIINP::sScriptTicks(0x12345);
    EXPECT_EQ(UIINP::sQryTicks(), 0x12345u);
}

TEST_F(Input, ScriptedWaitAsksTheTestThenGivesUp) {
    static int calls;
    calls = 0;
    UIINP::s_pfScriptIdle = [] {
        ++calls;
        UIINP::sScriptKey(0x2D00);
    };
    UIEVENT e;
    UIINP::sGetEvent(e);
    EXPECT_EQ(e.m_Code, 0x2D00);
    EXPECT_EQ(calls, 1);
    UIINP::s_pfScriptIdle = nullptr;
    EXPECT_EXIT(
        {
            P_SetErrBoxHook([](int code, const char* msg, const char*, const char*) {
                std::fprintf(stderr, "%d %s\n", code, msg);
                return 0;
            });
            UIEVENT x;
            UIINP::sGetEvent(x);
        },
        ::testing::ExitedWithCode(255), "scripted input ran out");
}

}  // namespace
