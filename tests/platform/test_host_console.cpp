// Tests of the console output: immediate writes, holding and releasing, and
// held output written at exit or on the fatal-signal path.
#include "platform/console_out.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

TEST(ConsoleTest, HoldCollectsUntilReleasedAndASecondReleaseIsHarmless) {
    testing::internal::CaptureStdout();
    Plat_ConsoleWrite("one\n", 4);
    EXPECT_EQ(Plat_ConsoleIsHeld(), 0);
    Plat_ConsoleHold(1);
    EXPECT_EQ(Plat_ConsoleIsHeld(), 1);
    Plat_ConsoleWrite("two\n", 4);
    Plat_ConsoleWrite(nullptr, 3);
    std::string early = testing::internal::GetCapturedStdout();
    EXPECT_EQ(early, "one\n");

    testing::internal::CaptureStdout();
    std::string big(10000, 'x');
    Plat_ConsoleWrite(big.data(), big.size());
    Plat_ConsoleHold(0);
    Plat_ConsoleHold(0);
    Plat_ConsoleWrite("three\n", 6);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "two\n" + big + "three\n");
}

// Held output reaches standard output when the program ends: through the
// exit handlers, or through the fatal-signal path (written at once, and only
// once when called again).
TEST(ConsoleTest, HeldOutputIsWrittenWhenTheProgramEnds) {
    struct Case {
        const char* name;
        bool bySignal;
    };
    for (const Case& c : {Case{"exit", false}, Case{"fatal signal", true}}) {
        SCOPED_TRACE(c.name);
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(p[1], 1);
            close(p[0]);
            Plat_ConsoleHold(1);
            Plat_ConsoleWrite("ERROR\n142\n", 10);
            if (c.bySignal) {
                Plat_ConsoleWriteHeldNow();
                Plat_ConsoleWriteHeldNow();
                _exit(Plat_ConsoleIsHeld() ? 1 : 255);
            }
            std::exit(255);
        }
        close(p[1]);
        std::string got;
        char b[64];
        ssize_t n;
        while ((n = read(p[0], b, sizeof b)) > 0) got.append(b, static_cast<size_t>(n));
        close(p[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_EQ(WEXITSTATUS(status), 255);
        EXPECT_EQ(got, "ERROR\n142\n");
    }
}

TEST(ConsoleTest, SinkReceivesWritesInPlaceOfStandardOutput) {
    static std::string got;
    got.clear();
    PLAT_CONSOLESINK mine = [](const char* s, size_t n) { got.append(s, n); };
    PLAT_CONSOLESINK old = Plat_ConsoleSetSink(mine);
    testing::internal::CaptureStdout();
    Plat_ConsoleWrite("abc", 3);
    EXPECT_EQ(Plat_ConsoleSetSink(old), mine);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(got, "abc");
}
