// The input service with scripted sources: the order of the three sources,
// the mouse queue, presses and double clicks, reversed buttons, tick
// wrap-around, no mouse, decoded terminal bytes and the scripted wait; the
// escape delay with terminal reads that arrive in pieces at scripted times.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "base/errbox.h"
#include "platform/debug_log.h"
#include "platform/host_wake.h"
#include "screen/cp437.h"
#include "screen/keys.h"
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
        UIINP::sScriptMouse(UIMB_LEFT, x, y);
        UIINP::sScriptMouse(UIMB_NONE, x, y);
    }
};

// Posted events queue: they come before any input, in the order posted,
// across the ring's end; an event of kind 0 is not posted, one past the
// most that may wait is dropped (the ones waiting stay), and the reset
// forgets them.
TEST_F(Input, PostedEventsComeFirstInTheOrderPosted) {
    UIINP::sScriptKey(Key_Char('a'));
    UIEVENT a;
    a.m_What = UIEV_KEY;
    a.m_Code = kbF1;
    UIINP::sPostEvent(a);
    a.m_Code = kbF2;
    UIINP::sPostEvent(a);
    UIINP::sPostEvent(UIEVENT());
    EXPECT_EQ(UIINP::sPostedCount(), 2);
    ASSERT_NE(UIINP::sPostedFirst(), nullptr);
    EXPECT_EQ(KEYWORD(UIINP::sPostedFirst()->m_Code), kbF1);
    EXPECT_EQ(KEYWORD(peek().m_Code), kbF1);
    EXPECT_EQ(KEYWORD(peek().m_Code), kbF2);
    EXPECT_EQ(UIINP::sPostedFirst(), nullptr);
    EXPECT_EQ(KEYWORD(peek().m_Code), Key_Char('a'));
    EXPECT_EQ(peek().m_What, UIEV_NOTHING);

    // Past the ring's end, then full: the one too many is lost, not one
    // that waits.
    for (int i = 0; i < UIINP_POSTED_MAX / 2 + 1; ++i) {
        UIINP::sPostEvent(a);
        peek();
    }
    for (int i = 0; i < UIINP_POSTED_MAX + 1; ++i) {
        a.m_Code = static_cast<unsigned short>(0x1000 + i);
        UIINP::sPostEvent(a);
    }
    EXPECT_EQ(UIINP::sPostedCount(), UIINP_POSTED_MAX);
    for (int i = 0; i < UIINP_POSTED_MAX - 1; ++i) EXPECT_EQ(peek().m_Code, 0x1000 + i);
    EXPECT_EQ(UIINP::sPostedCount(), 1);
    UIINP::sTestReset();
    EXPECT_EQ(UIINP::sPostedCount(), 0);
    EXPECT_EQ(peek().m_What, UIEV_NOTHING);
}

TEST_F(Input, MousePressBeforeAWaitingKey) {
    UIINP::sScriptKey(kbEsc);
    UIINP::sScriptMouse(UIMB_LEFT, 4, 7);
    UIEVENT e = peek();
    EXPECT_EQ(e.m_What, UIEV_MOUSE);
    EXPECT_EQ(e.m_Buttons, UIMB_LEFT);
    EXPECT_EQ(e.m_Where, POINT(4, 7));
    EXPECT_EQ(e.m_fDouble, 0);
    e = peek();
    EXPECT_EQ(e.m_What, UIEV_KEY);
    EXPECT_EQ(KEYWORD(e.m_Code), kbEsc);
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
        EXPECT_EQ(peek().m_What, UIEV_NOTHING);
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
    UIINP::sScriptMouse(UIMB_RIGHT, 5, 5);
    UIINP::sScriptMouse(UIMB_LEFT | UIMB_RIGHT, 5, 5);
    UIEVENT e = peek();
    ASSERT_EQ(e.m_What, UIEV_MOUSE);
    EXPECT_EQ(e.m_Buttons, UIMB_LEFT | UIMB_RIGHT);
    // Left released while right stays down, then pressed again: the
    // previous state still has a button down, so no new press.
    UIINP::sScriptMouse(UIMB_RIGHT, 5, 5);
    UIINP::sScriptMouse(UIMB_LEFT | UIMB_RIGHT, 5, 5);
    EXPECT_EQ(peek().m_What, UIEV_NOTHING);
    EXPECT_EQ(peek().m_What, UIEV_NOTHING);
}

TEST_F(Input, ReversedButtons) {
    UIINP::mouseReverse = 1;
    UIINP::sScriptMouse(UIMB_LEFT, 0, 0);
    UIINP::sScriptMouse(UIMB_NONE, 0, 0);
    UIINP::sScriptMouse(UIMB_LEFT | UIMB_RIGHT, 0, 0);
    EXPECT_EQ(peek().m_Buttons, UIMB_RIGHT);
    EXPECT_EQ(peek().m_Buttons, UIMB_LEFT | UIMB_RIGHT);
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
    UIINP::sScriptMouse(UIMB_LEFT, 500, -3);
    const UIEVENT e = peek();
    EXPECT_EQ(e.m_Where, POINT(79, 0));
}

TEST_F(Input, WithoutAMouseOnlyKeys) {
    UIINP::sTestReset(0);
    EXPECT_EQ(UIINP::sMouseQryPresent(), 0);
    UIINP::sScriptMouse(UIMB_LEFT, 1, 1);
    UIINP::sScriptKey(kbF3);
    UIEVENT e;
    UIINP::sGetEvent(e);
    EXPECT_EQ(e.m_What, UIEV_KEY);
    EXPECT_EQ(KEYWORD(e.m_Code), kbF3);
    EXPECT_EQ(peek().m_What, UIEV_NOTHING);
}

TEST_F(Input, TerminalBytesBecomeKeyEventsInOrder) {
    const std::string bytes =
        "a\x1b[A\x1bOR\x1b"
        "1\x1b";
    UIINP::sScriptBytes(bytes.data(), bytes.size());
    const unsigned short want[] = {Key_Char('a'), kbUp, kbF3, kbF1, kbEsc};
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
    EXPECT_EQ(KEYWORD(peek().m_Code), Key_Char('z'));
}

TEST_F(Input, WheelNotchesComeInOrderAfterPressesAndBeforeKeys) {
    // Down at (10, 5), a click, up far off the screen (clamped), a key.
    const std::string bytes = "\x1b[<65;11;6M\x1b[<0;2;2M\x1b[<0;2;2m\x1b[<64;500;90Mk";
    UIINP::sScriptBytes(bytes.data(), bytes.size());
    UIEVENT e = peek();
    EXPECT_EQ(e.m_What, UIEV_MOUSE);
    EXPECT_EQ(e.m_Where, POINT(1, 1));
    e = peek();
    EXPECT_EQ(e.m_What, UIEV_WHEEL);
    EXPECT_EQ(e.m_Code, UIWHEEL_DOWN);
    EXPECT_EQ(e.m_Where, POINT(10, 5));
    e = peek();
    EXPECT_EQ(e.m_What, UIEV_WHEEL);
    EXPECT_EQ(e.m_Code, UIWHEEL_UP);
    EXPECT_EQ(e.m_Where, POINT(79, 24));
    EXPECT_EQ(KEYWORD(peek().m_Code), Key_Char('k'));
    EXPECT_EQ(peek().m_What, UIEV_NOTHING);
    // Notches beyond the sixteen the queue holds are lost, not the order.
    for (int i = 0; i < 20; ++i) UIINP::sWheelReport(i < 16 ? UIWHEEL_DOWN : UIWHEEL_UP, 1, 1);
    int downs = 0;
    for (e = peek(); e.m_What == UIEV_WHEEL; e = peek()) downs += e.m_Code == UIWHEEL_DOWN;
    EXPECT_EQ(downs, 16);
    // Without a mouse there are no notches either.
    UIINP::sTestReset(0);
    UIINP::sScriptBytes(bytes.data(), bytes.size());
    EXPECT_EQ(KEYWORD(peek().m_Code), Key_Char('k'));
    EXPECT_EQ(peek().m_What, UIEV_NOTHING);
}

TEST_F(Input, TrackingFollowsADragUntilTheButtonComesUp) {
    UIEVENT e;
    EXPECT_EQ(UIINP::sTrackMouse(e), 0) << "no press held";
    // Moves that came before the press was read leave it where it was made.
    const std::string drag = "\x1b[<0;6;6M\x1b[<32;7;6M\x1b[<32;10;8M";
    UIINP::sScriptBytes(drag.data(), drag.size());
    e = peek();
    ASSERT_EQ(e.m_What, UIEV_MOUSE);
    EXPECT_EQ(e.m_Where, POINT(5, 5));
    ASSERT_EQ(UIINP::sTrackMouse(e), 1);
    EXPECT_EQ(e.m_Where, POINT(9, 7));  // the moves in between run together
    EXPECT_EQ(e.m_Buttons, UIMB_LEFT);
    const std::string up = "\x1b[<0;11;8m";
    UIINP::sScriptBytes(up.data(), up.size());
    EXPECT_EQ(UIINP::sTrackMouse(e), 0);
    EXPECT_EQ(e.m_Where, POINT(10, 7));
    // A key ends a drag and is read after it; a press that follows a
    // release during the drag is a press.
    const std::string more = "\x1b[<0;2;2Mq";
    UIINP::sScriptBytes(more.data(), more.size());
    ASSERT_EQ(peek().m_What, UIEV_MOUSE);
    EXPECT_EQ(UIINP::sTrackMouse(e), 0);
    EXPECT_EQ(KEYWORD(peek().m_Code), Key_Char('q'));
    const std::string again = "\x1b[<32;3;2M\x1b[<0;3;2m\x1b[<0;4;4M";
    UIINP::sScriptBytes(again.data(), again.size());
    EXPECT_EQ(UIINP::sTrackMouse(e), 1);
    EXPECT_EQ(UIINP::sTrackMouse(e), 0);
    e = peek();
    EXPECT_EQ(e.m_What, UIEV_MOUSE);
    EXPECT_EQ(e.m_Where, POINT(3, 3));
}

TEST_F(Input, DecodedKeysAreLoggedByName) {
    const std::string path = std::string(TAVO_TEST_TMP) + "/uiinp-keys.log";
    std::remove(path.c_str());
    setenv("TAVO_LOG", path.c_str(), 1);
    Plat_LogReset();
    const std::string bytes = "\x1b[6;5~a\x1b[Z";
    UIINP::sScriptBytes(bytes.data(), bytes.size());
    while (UIINP::sReadKey()) {
    }
    unsetenv("TAVO_LOG");
    Plat_LogReset();
    std::FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_TRUE(f);
    std::string log;
    for (int c; (c = std::fgetc(f)) != EOF;) log += static_cast<char>(c);
    std::fclose(f);
    std::remove(path.c_str());
    const size_t pgdn = log.find("] key Ctrl-PgDn\n"), a = log.find("] key 'a'\n"),
                 tab = log.find("] key Shift-Tab\n");
    EXPECT_NE(pgdn, std::string::npos) << log;
    EXPECT_NE(a, std::string::npos) << log;
    EXPECT_NE(tab, std::string::npos) << log;
    EXPECT_TRUE(pgdn < a && a < tab) << log;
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
        UIINP::sScriptKey(kbAltX);
    };
    UIEVENT e;
    UIINP::sGetEvent(e);
    EXPECT_EQ(KEYWORD(e.m_Code), kbAltX);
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

// --- the escape delay, on the scripted clock ---

// Sets ESCDELAY (or unsets it, for nullptr) for one test and puts back the
// value the test run started with afterwards.
class EscDelayEnv {
public:
    explicit EscDelayEnv(const char* value) {
        if (const char* old = std::getenv("ESCDELAY")) m_old = old;
        set(value);
    }
    ~EscDelayEnv() { set(m_old ? m_old->c_str() : nullptr); }

private:
    static void set(const char* value) {
        if (value) {
            setenv("ESCDELAY", value, 1);
        } else {
            unsetenv("ESCDELAY");
        }
        UIINP::sTestReset();
    }
    std::optional<std::string> m_old;
};

// A terminal read at a time of the scripted clock.
struct Read {
    unsigned long long at;
    std::string bytes;
};

// An event and the time it came, as one line a failure prints readably.
std::string at(unsigned long long ms, unsigned short key) {
    return std::to_string(ms) + " ms: " + Key_Name(key);
}
std::string pressAt(unsigned long long ms, short x, short y) {
    char b[48];
    std::snprintf(b, sizeof b, "%llu ms: press at %d,%d", ms, x, y);
    return b;
}

// Scripts the reads, then takes `count` events from sGetEvent, each with
// the time it came; afterwards nothing may be left waiting.
std::vector<std::string> eventsOf(const std::vector<Read>& reads, size_t count) {
    for (const Read& r : reads) UIINP::sScriptRead(r.at, r.bytes.data(), r.bytes.size());
    std::vector<std::string> out;
    for (size_t i = 0; i < count; ++i) {
        UIEVENT e;
        UIINP::sGetEvent(e);
        if (e.m_What == UIEV_KEY) {
            out.push_back(at(UIINP::sQryMillis(), e.m_Code));
        } else {
            out.push_back(pressAt(UIINP::sQryMillis(), e.m_Where.x, e.m_Where.y));
        }
    }
    UIEVENT e;
    UIINP::sPeekEvent(e);
    EXPECT_EQ(e.m_What, UIEV_NOTHING) << "an event more than expected";
    return out;
}

class EscDelay : public ::testing::Test {
protected:
    void SetUp() override { UISCRN::sHeadless(80, 25); }
    EscDelayEnv m_env{nullptr};  // the default delay, 25 ms
};

struct SplitCase {
    const char* name;
    std::vector<Read> reads;
    std::vector<std::string> events;
};

TEST_F(EscDelay, SequencesSplitAcrossReads) {
    const SplitCase cases[] = {
        {"lone Esc after the delay", {{0, "\x1b"}}, {at(25, kbEsc)}},
        {"rest in a second read", {{0, "\x1b"}, {10, "[1;5C"}}, {at(10, kbCtrlRight)}},
        // Each piece within the delay of the one before, though the whole
        // sequence takes longer than the delay.
        {"rest in two more reads", {{0, "\x1b"}, {20, "[1;5"}, {40, "C"}}, {at(40, kbCtrlRight)}},
        {"rest after the delay",
         {{0, "\x1b"}, {30, "[A"}},
         {at(25, kbEsc), at(30, Key_Char('[')), at(30, Key_Char('A'))}},
        {"cut short sequence dropped", {{0, "\x1b[1;5"}, {30, "C"}}, {at(30, Key_Char('C'))}},
        {"Esc [ typed by hand", {{0, "\x1b["}, {40, "A"}}, {at(25, kbAltLeftBracket), at(40, Key_Char('A'))}},
        {"timed out Esc, then a whole sequence",
         {{0, "\x1b"}, {30, "\x1b[A"}},
         {at(25, kbEsc), at(30, kbUp)}},
        {"key and Esc in one read", {{0, "a\x1b"}, {10, "[B"}}, {at(0, Key_Char('a')), at(10, kbDown)}},
        {"Alt-x", {{0, "\x1b"}, {10, "x"}}, {at(10, kbAltX)}},
        {"Esc, then x too late", {{0, "\x1b"}, {26, "x"}}, {at(25, kbEsc), at(26, Key_Char('x'))}},
        {"Esc digit", {{0, "\x1b"}, {24, "3"}}, {at(24, kbF3)}},
        // Mouse reports: the release (no event of its own) must not swallow
        // the key after it.
        {"SGR report in three reads",
         {{0, "\x1b"}, {5, "[<0;10"}, {10, ";5M"}, {12, "\x1b[<0;10;5m"}, {14, "z"}},
         {pressAt(10, 9, 4), at(14, Key_Char('z'))}},
        {"SGR report cut short",
         {{0, "\x1b[<0;10"}, {30, ";5M"}},
         {at(30, Key_Char(';')), at(30, Key_Char('5')), at(30, Key_Char('M'))}},
        {"legacy report in three reads",
         {{0, "\x1b[M"}, {5, " "}, {10, "*%"}, {12, "\x1b[M#*%z"}},
         {pressAt(10, 9, 4), at(12, Key_Char('z'))}},
        {"legacy report cut short",
         {{0, "\x1b[M "}, {30, "*%"}},
         {at(30, Key_Char('*')), at(30, Key_Char('%'))}},
        // UTF-8 text whose bytes come apart.
        {"UTF-8 in two reads", {{0, "\xc3"}, {10, "\xa9"}}, {at(10, Cp437_FromUnicode(0xE9))}},
        {"UTF-8 in three reads",
         {{0, "\xe2"}, {5, "\x94"}, {10, "\x80"}},
         {at(10, Cp437_FromUnicode(0x2500))}},
        {"UTF-8 cut short", {{0, "\xc3"}, {30, "\xa9z"}}, {at(30, Key_Char('z'))}},
    };
    for (const SplitCase& c : cases) {
        UIINP::sTestReset();
        EXPECT_EQ(eventsOf(c.reads, c.events.size()), c.events) << c.name;
    }
}

TEST_F(EscDelay, PeekSeesALoneEscOnlyOnceTheDelayHasPassed) {
    UIINP::sScriptBytes("\x1b", 1);
    UIEVENT e;
    for (unsigned long long ms : {0ULL, 24ULL}) {
        UIINP::sScriptMillis(ms);
        UIINP::sPeekEvent(e);
        EXPECT_EQ(e.m_What, UIEV_NOTHING) << ms;
    }
    UIINP::sScriptMillis(25);
    UIINP::sPeekEvent(e);
    EXPECT_EQ(e.m_What, UIEV_KEY);
    EXPECT_EQ(e.m_Code, kbEsc);
}

TEST_F(EscDelay, TheWaitEndsWithTheDelayAndBlocksWhenNothingIsPending) {
    // A partial sequence: the wait times out at the delay, counted again
    // from the read that added to it. Then nothing is pending: the wait
    // has no time-out (idle, it must not poll), and the test is asked.
    UIINP::sScriptRead(0, "\x1b", 1);
    UIINP::sScriptRead(10, "[1;", 3);
    UIINP::s_pfScriptIdle = [] { UIINP::sScriptBytes("q", 1); };
    UIEVENT e;
    UIINP::sGetEvent(e);
    EXPECT_EQ(e.m_Code, Key_Char('q'));
    EXPECT_EQ(UIINP::sQryMillis(), 35u);
    int waits[8];
    const int n = UIINP::sTestWaits(waits, 8);
    EXPECT_EQ(std::vector<int>(waits, waits + std::min(n, 8)), (std::vector<int>{25, 25, -1}));
    // A settled Esc leaves no time-out behind either.
    UIINP::sTestReset();
    UIINP::sScriptBytes("\x1b", 1);
    UIINP::s_pfScriptIdle = [] { UIINP::sScriptBytes("q", 1); };
    UIINP::sGetEvent(e);
    EXPECT_EQ(e.m_Code, kbEsc);
    UIINP::sGetEvent(e);
    EXPECT_EQ(e.m_Code, Key_Char('q'));
    EXPECT_EQ(UIINP::sTestWaits(waits, 8), 2);
    EXPECT_EQ(std::vector<int>(waits, waits + 2), (std::vector<int>{25, -1}));
}

TEST(EscDelayValue, FromTheEnvironment) {
    UISCRN::sHeadless(80, 25);
    const struct {
        const char* value;
        unsigned long long delay;
    } cases[] = {{nullptr, 25}, {"0", 0},   {"1", 1}, {"100", 100}, {"5000", 5000},
                 {"5001", 25},  {"-1", 25}, {"", 25}, {"abc", 25},  {"99999999999999999999", 25}};
    for (const auto& c : cases) {
        EscDelayEnv env(c.value);
        // A lone Esc comes when the delay is over, and not before.
        UIINP::sScriptBytes("\x1b", 1);
        UIEVENT e;
        UIINP::sGetEvent(e);
        EXPECT_EQ(e.m_Code, kbEsc) << (c.value ? c.value : "unset");
        EXPECT_EQ(UIINP::sQryMillis(), c.delay) << (c.value ? c.value : "unset");
    }
    // No delay: a sequence read whole is still one key; one cut between
    // reads is Esc and the rest.
    EscDelayEnv env("0");
    EXPECT_EQ(
        eventsOf({{0, "\x1b[A"}, {5, "\x1b"}, {6, "[A"}}, 4),
        (std::vector<std::string>{at(0, kbUp), at(5, kbEsc), at(6, Key_Char('[')), at(6, Key_Char('A'))}));
}

}  // namespace

// Pasted text reaches the keyboard buffer as characters (its line ends and
// Esc dropped); keys after the paste are keys again. A character beyond
// ASCII comes with its code point.
TEST_F(Input, PastedTextIsTypedAsCharacters) {
    const std::string bytes = "\x1b[200~x\ry\x1b\xe2\x82\xac\x1b[201~\r";
    UIINP::sScriptBytes(bytes.data(), bytes.size());
    std::vector<std::pair<unsigned, unsigned>> got;
    char32_t ch;
    while (unsigned short k = UIINP::sReadKey(&ch)) got.emplace_back(k, static_cast<unsigned>(ch));
    EXPECT_EQ(got, (std::vector<std::pair<unsigned, unsigned>>{
                       {Key_Char('x'), 0}, {Key_Char('y'), 0}, {kbUnicode, 0x20AC}, {kbEnter, 0}}));
}

// --- the main loop's wake-up ---

TEST_F(Input, AWakeUpIsOneEventAfterTheWaitingInputAndOnlyTheWaitGivesIt) {
    Plat_WakeSignal();
    Plat_WakeSignal();
    UIINP::sScriptKey(Key_Char('a'));
    EXPECT_EQ(KEYWORD(peek().m_Code), Key_Char('a'));
    EXPECT_EQ(peek().m_What, UIEV_NOTHING) << "a peek never hands out the wake-up";
    UIINP::sScriptKey(Key_Char('b'));
    UIEVENT e;
    UIINP::sGetEvent(e);
    EXPECT_EQ(e.m_What, UIEV_KEY) << "the key typed meanwhile comes first";
    UIINP::sGetEvent(e);
    EXPECT_EQ(e.m_What, UIEV_WOKEN);
    // Two signals were one wake-up: the next wait has only the script.
    UIINP::sScriptKey(kbEsc);
    UIINP::sGetEvent(e);
    EXPECT_EQ(KEYWORD(e.m_Code), kbEsc);
}

TEST_F(Input, AResetForgetsAWakeUpAndAHeadlessWaitCanWaitForOne) {
    Plat_WakeSignal();
    EXPECT_EQ(peek().m_What, UIEV_NOTHING);
    UIINP::sTestReset();
    UIINP::sScriptKey(kbEsc);
    UIEVENT e;
    UIINP::sGetEvent(e);
    EXPECT_EQ(KEYWORD(e.m_Code), kbEsc);
    // Nothing scripted: work behind the screen ends the wait.
    UIINP::s_HeadlessWakeWaitMs = 10000;
    std::thread t([] { Plat_WakeSignal(); });
    UIINP::sGetEvent(e);
    t.join();
    EXPECT_EQ(e.m_What, UIEV_WOKEN);
}
