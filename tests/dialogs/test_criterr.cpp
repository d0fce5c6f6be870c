// The critical-error handler: its messages, its Retry/Abort/Fail dialog, and the
// answers it gives a file operation of the base layer that meets a device
// error.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/files.h"
#include "dialogs/criterr.h"
#include "dlg_fixture.h"
#include "screen/keys.h"

using namespace dlgtest;

namespace {

class CritErrTest : public DlgTest {
protected:
    // Clears the faults armed with P_TestFailFileOp before the base class puts back its own
    // settings. It runs after a failed ASSERT too, so a fault left over does not reach the next
    // test.
    void TearDown() override {
        P_TestFileReset();
        DlgTest::TearDown();
    }
};

}  // namespace

TEST_F(CritErrTest, MessagesByCode) {
    struct Case {
        int code;
        const char* text;
    } cases[] = {{P_CRIT_WRITE_PROTECTED, "Disk is write protected"},
                 {P_CRIT_NOT_READY, "Drive not ready"},
                 {P_CRIT_WRITE_FAULT, "Write error"},
                 {P_CRIT_READ_FAULT, "Read error"},
                 {P_CRIT_GENERAL, "General error"},
                 {13, "0D (?)"},
                 {14, "0E (?)"},
                 {P_CRIT_LAST, "Invalid disk change"}};
    // A code within the range but without a message of its own gives its number in two hex digits,
    // 13 as "0D (?)". Outside the range the answer is null, so a caller must test for it.
    for (const Case& c : cases) EXPECT_STREQ(CRITERR_HANDLER::sMessage(c.code), c.text) << c.code;
    EXPECT_EQ(CRITERR_HANDLER::sMessage(P_CRIT_LAST + 1), nullptr);
    EXPECT_EQ(CRITERR_HANDLER::sMessage(-1), nullptr);
}

TEST_F(CritErrTest, DialogAnswersRetryOnEnterAbortOnEscAndFailOnItsButton) {
    struct Case {
        std::vector<Step> steps;
        int answer;
    } cases[] = {
        {{Key(kbEnter)}, P_CRIT_RETRY},
        {{Key(kbEsc)}, P_CRIT_ABORT},
        {{Key(kbTab), Key(kbTab), Key(kbTab), Key(kbEnter)}, P_CRIT_RETRY},  // whichever button
        {{Key(kbTab), Key(kbTab), Key(kbEsc)}, P_CRIT_ABORT},
        {{Key(kbAltF)}, P_CRIT_FAIL},
        {{Click(52, 14)}, P_CRIT_FAIL},
        {{Click(24, 14)}, P_CRIT_RETRY},
        {{Click(38, 14)}, P_CRIT_ABORT},
        // Space presses the focused button: the buttons take the focus from
        // the second Tab on, from left to right.
        {{Key(kbTab), Key(kbTab), Key(kbSpace)}, P_CRIT_RETRY},
        {{Key(kbTab), Key(kbTab), Key(kbTab), Key(kbSpace)}, P_CRIT_ABORT},
        {{Key(kbTab), Key(kbTab), Key(kbTab), Key(kbTab), Key(kbSpace)}, P_CRIT_FAIL},
    };
    for (const Case& c : cases) {
        for (const Step& s : c.steps) Steps().push_back(s);
        // Put in front, the check runs when the dialog first asks for input, before the case's
        // first key or click can close it.
        Steps().push_front(Do([] {
            // 49 x 10 at (15, 7): the title on row 7, the message on row 9,
            // the buttons on row 14.
            EXPECT_NE(Row(7, 15, 49).find("Critical Error"), std::string::npos);
            EXPECT_EQ(Row(9, 17, 15), "Drive not ready");
            // The buttons take columns 19-29, 34-44 and 49-59, so the clicks at 24, 38 and 52 fall
            // on Retry, Abort and Fail.
            EXPECT_EQ(Row(14, 19, 41), "[  Retry  ]    [  Abort  ]    [  Fail   ]");
        }));
        EXPECT_EQ(CRITERR_HANDLER::Handler24(P_CRIT_NOT_READY), c.answer);
        // Steps left over from one case must not answer the dialog of the next.
        Steps().clear();
    }
}

TEST_F(CritErrTest, HighCodesAndMissingMemoryFailWithoutADialog) {
    // No input is scripted: a dialog would find none and stop the test.
    UIINP::s_pfScriptIdle = nullptr;
    EXPECT_EQ(CRITERR_HANDLER::Handler24(P_CRIT_LAST + 1), P_CRIT_FAIL);
    EXPECT_EQ(CRITERR_HANDLER::Handler24(255), P_CRIT_FAIL);
    // From here on allocations fail, and the handler has to answer Fail without its dialog.
    // TearDown resets this.
    P_TestFailAllocAfter(0, -1);
    EXPECT_EQ(CRITERR_HANDLER::Handler24(P_CRIT_NOT_READY), P_CRIT_FAIL);
}

TEST_F(CritErrTest, RetryRepeatsTheFileOperationAndFailFailsIt) {
    const std::string path = std::string(TAVO_TEST_TMP) + "/criterr.bin";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("abc", f);
    std::fclose(f);
    int h = P_filOpen(path.c_str(), P_FIL_RDONLY);
    ASSERT_GE(h, 0);

    CRITERR_HANDLER::sInstall();
    // Just one read is made to fail, so the repeated one succeeds and gives the three bytes.
    P_TestFailFileOp(P_FOP_READ, 1, EIO);
    Script({Do([] { EXPECT_EQ(Row(9, 17, 10), "Read error"); }), Key(kbEnter)});
    char buf[4] = {};
    EXPECT_EQ(P_FilRead(h, buf, 3), 3);
    EXPECT_STREQ(buf, "abc");
    // An empty queue proves that the dialog ran and took its answer from the script.
    EXPECT_TRUE(Steps().empty());

    // Fail: the one operation fails and its caller goes on.
    P_TestFailFileOp(P_FOP_READ, 1, EIO);
    Script({Key(kbAltF)});
    // The file stands at its end, where an undisturbed read would give 0, so -1 tells the failure
    // apart.
    EXPECT_EQ(P_FilRead(h, buf, 3), -1);
    EXPECT_TRUE(Steps().empty());

    // An ordinary failure is not a critical error: no dialog.
    UIINP::s_pfScriptIdle = nullptr;
    P_TestFailFileOp(P_FOP_READ, 1, EBADF);
    EXPECT_EQ(P_FilRead(h, buf, 3), -1);
    CRITERR_HANDLER::sDeInstall();
    P_FilClose(h);
}

TEST_F(CritErrTest, AbortEndsTheProgramWithStatus255) {
    // The block runs in a child process, so its hook and armed fault do not reach other tests. If
    // the abort came back, the exit with status 0 would show it.
    EXPECT_EXIT(
        {
            CRITERR_HANDLER::sInstall();
            P_TestFailFileOp(P_FOP_OPEN, 1, ENOMEDIUM);
            Script({Key(kbEsc)});
            P_filOpen("/nonexistent/x.dbf", P_FIL_RDONLY | P_FIL_QUIET);
            std::fprintf(stderr, "carried on\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(255), "");
}

TEST_F(CritErrTest, RemovingWithoutInstallingIsFatal) {
    EXPECT_EXIT(CRITERR_HANDLER::sDeInstall(), ::testing::ExitedWithCode(255), "");
}

TEST_F(CritErrTest, InstallAndRemoveRestoreThePreviousHook) {
    // Static, because a lambda that captured a local could not become the plain function pointer
    // the hook needs.
    static int calls = 0;
    P_CRITERRFN mine = [](int) -> int {
        ++calls;
        return P_CRIT_FAIL;
    };
    P_CRITERRFN before = P_SetCritErrHook(mine);
    CRITERR_HANDLER::sInstall();
    CRITERR_HANDLER::sDeInstall();
    UIINP::s_pfScriptIdle = nullptr;
    P_TestFailFileOp(P_FOP_READ, 1, EIO);
    char c;
    int h = ::open("/dev/null", O_RDONLY);
    // Reading /dev/null gives 0 when nothing fails, so -1 shows that the answer Fail was taken.
    // The count of one below shows that the restored hook was asked once and not again.
    EXPECT_EQ(P_FilRead(h, &c, 1), -1);
    ::close(h);
    EXPECT_EQ(calls, 1);
    P_SetCritErrHook(before);
}
