// Tests of assertion reports and of Util_ErrBox with its default hook.
#include "base/assert.h"
#include "base/errbox.h"
#include "platform/console_out.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how a failed assertion becomes an error report and what the default error box does with
// one. The fixture swaps in a hook that stores reports in g_reports, so tests can call P_Fassert
// or P_CHECK and then inspect the stored code, text and null details. Tests of console output
// instead point the console sink at g_out. Hook and sink are process-wide, so a test that changes
// either must put the old one back.
struct Report {
    int code;
    std::string message;
    bool d1Null, d2Null;
};
std::vector<Report> g_reports;

std::string g_out;
void sink(const char* s, size_t n) { g_out.append(s, n); }

// A null message is stored as "<null>" because a std::string cannot be built from a null pointer.
int recordBox(int code, const char* m, const char* d1, const char* d2) {
    g_reports.push_back({code, m ? m : "<null>", d1 == nullptr, d2 == nullptr});
    return 0;
}

class AssertTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_reports.clear();
        m_old = P_SetErrBoxHook(recordBox);
    }
    void TearDown() override { P_SetErrBoxHook(m_old); }
    P_ERRBOXFN m_old = nullptr;
};

}  // namespace

TEST_F(AssertTest, ReportIsComposedAndShownWithCode107) {
    struct Case {
        const char* expr;
        const char* file;
        int line;
        const char* want;
    } cases[] = {
        {"pDest", "src/screen/uiscrn.cpp", 527, "FAILED ASSERTION=pDest (src/screen/uiscrn.cpp:527)"},
        {"heapcheck() >= 0", "a.cpp", 0, "FAILED ASSERTION=heapcheck() >= 0 (a.cpp:0)"},
        {"x", "b.cpp", -12, "FAILED ASSERTION=x (b.cpp:-12)"},
    };
    for (const Case& c : cases) {
        g_reports.clear();
        P_Fassert("FAILED ASSERTION", c.expr, c.file, c.line);
        ASSERT_EQ(g_reports.size(), 1u);
        EXPECT_EQ(g_reports[0].code, P_ERR_ASSERT);
        EXPECT_EQ(g_reports[0].message, c.want);
        EXPECT_TRUE(g_reports[0].d1Null && g_reports[0].d2Null);
    }
}

TEST_F(AssertTest, OverlongReportIsCutTo180Characters) {
    // The prefix with its '=' takes 17 characters, so 163 of the 300 e's survive the cut at 180
    // and the file and line are lost.
    std::string expr(300, 'e');
    P_Fassert("FAILED ASSERTION", expr.c_str(), "f.cpp", 1);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].message.size(), 180u);
    EXPECT_EQ(g_reports[0].message.substr(0, 17), "FAILED ASSERTION=");
}

TEST_F(AssertTest, CheckReportsAndYieldsItsOutcome) {
    int one = 1;
    EXPECT_EQ(P_CHECK(one == 1), 1);
    EXPECT_TRUE(g_reports.empty());
    // Must stay directly above the failing P_CHECK, since the expected text carries that line's
    // number.
    const int line = __LINE__ + 1;
    EXPECT_EQ(P_CHECK(one == 2), 0);
    ASSERT_EQ(g_reports.size(), 1u);
    // The file as named within the project, not where it was built.
    EXPECT_EQ(g_reports[0].message,
              "FAILED ASSERTION=one == 2 (tests/base/test_assert.cpp:" + std::to_string(line) + ")");
}

TEST_F(AssertTest, FatalAssertionEndsWithStatus255AfterTheReport) {
    int zero = 0;
    P_ASSERT(zero == 0);  // holds: nothing happens
    EXPECT_TRUE(g_reports.empty());
    // The block runs in a child process, so dropping the recording hook there leaves this
    // process's hook in place.
    EXPECT_EXIT(
        {
            P_SetErrBoxHook(nullptr);
            P_ASSERT(zero == 1);
        },
        ::testing::ExitedWithCode(255), "");
}

TEST_F(AssertTest, AssertionInsideTheBoxIsReportedOnTheConsole) {
    // Static because a lambda that captures nothing is needed to convert to a plain function
    // pointer; it keeps its value between runs, hence the reset.
    static int calls;
    calls = 0;
    P_SetErrBoxHook([](int code, const char*, const char*, const char*) {
        ++calls;
        // The code is 107 here, so this raises a second report inside the first. It must bypass
        // the hook: calls stays at 1 and the console gets the text.
        P_CHECK(code == 0);  // fails while the first report is shown
        return 0;
    });
    g_out.clear();
    PLAT_CONSOLESINK old = Plat_ConsoleSetSink(sink);
    P_Fassert("FAILED ASSERTION", "x", "f.cpp", 1);
    Plat_ConsoleSetSink(old);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(g_out, "ERROR\n107\n");
}

TEST(ErrBoxTest, HookReceivesArgumentsUnchangedAndCanBeReplaced) {
    static const char* seen[3];
    static int seenCode;
    P_ERRBOXFN hook = [](int code, const char* m, const char* a, const char* b) {
        seenCode = code;
        seen[0] = m;
        seen[1] = a;
        seen[2] = b;
        return 0;
    };
    P_ERRBOXFN old = P_SetErrBoxHook(hook);
    EXPECT_EQ(old, P_DefaultErrBox);
    const char* m = "m";
    const char* a = "a";
    EXPECT_EQ(Util_ErrBox(P_ERR_READ, m, a, nullptr), 0);
    // The pointers are compared as addresses, so a hook handed copies of the strings would fail.
    EXPECT_EQ(seenCode, P_ERR_READ);
    EXPECT_EQ(seen[0], m);
    EXPECT_EQ(seen[1], a);
    EXPECT_EQ(seen[2], nullptr);
    // A null hook puts the default back.
    EXPECT_EQ(P_SetErrBoxHook(nullptr), hook);
    EXPECT_EQ(P_SetErrBoxHook(old), P_DefaultErrBox);
}

TEST(ErrBoxTest, DefaultHookWritesTwoLinesAndEndsForFatalCodes) {
    g_out.clear();
    PLAT_CONSOLESINK old = Plat_ConsoleSetSink(sink);
    // An open error is not fatal: the call returns 0, and the message text does not appear in the
    // output.
    EXPECT_EQ(Util_ErrBox(P_ERR_OPEN, "C:\\X.DBF", nullptr, nullptr), 0);
    EXPECT_EQ(g_out, "ERROR\n101\n");
    Plat_ConsoleSetSink(old);

    EXPECT_EXIT(Util_ErrBox(P_ERR_FATAL, nullptr, nullptr, nullptr), ::testing::ExitedWithCode(255), "");
    EXPECT_EXIT(Util_ErrBox(P_ERR_FATAL_NOBOX, "m", nullptr, nullptr), ::testing::ExitedWithCode(255), "");
}
