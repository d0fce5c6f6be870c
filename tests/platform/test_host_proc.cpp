// Tests of starting programs: standard input from a pipe, quiet or inherited
// output, the own process group and ending it, the descriptors that go
// along, the keyboard signals and the exit status.
#include "platform/host_proc.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/host_clock.h"
#include "platform/host_files.h"
#include "support/dbf_writer.h"

namespace {

std::string TmpFile(const char* tag) {
    return std::string(TAVO_TEST_TMP) + "/proc-" + tag + "-" + std::to_string(getpid());
}

// Runs `/bin/sh -c script` with the given flags, standard output going to
// the file out (as the inherited descriptor) when one is named; answers its
// status, or -1 when it did not start.
int RunSh(const std::string& script, int flags, const std::string& out = "") {
    std::string sh = "sh", c = "-c", s = script;
    char* argv[] = {sh.data(), c.data(), s.data(), nullptr};
    std::fflush(stdout);
    const int saved = dup(1);
    if (!out.empty()) {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        close(fd);
    }
    const PLAT_PROCSPEC spec = {"/bin/sh", argv, -1, flags};
    const long pid = Plat_ProcStart(&spec);
    dup2(saved, 1);
    close(saved);
    if (pid < 0) return -1;
    int status = -2;
    EXPECT_EQ(Plat_ProcWait(pid, 1, &status), 1);
    return status;
}

TEST(HostProc, StandardInputFromAPipeAndTheExitStatus) {
    int fds[2];
    ASSERT_EQ(Plat_Pipe(fds), 0);
    const std::string out = TmpFile("in");
    std::string sh = "sh", c = "-c", s = "cat > \"$1\"; exit 7", zero = "t";
    char* argv[] = {sh.data(), c.data(), s.data(), zero.data(), const_cast<char*>(out.c_str()), nullptr};
    const PLAT_PROCSPEC spec = {"/bin/sh", argv, fds[0], PLAT_PROC_CLOSEOTHERS};
    const long pid = Plat_ProcStart(&spec);
    ASSERT_GT(pid, 0);
    Plat_FdClose(fds[0]);
    // Still reading: the program has not ended.
    EXPECT_EQ(Plat_ProcWait(pid, 0, nullptr), 0);
    ASSERT_EQ(Plat_FdWriteAll(fds[1], "printout\n", 9), 0);
    Plat_FdClose(fds[1]);
    int status = -1;
    EXPECT_EQ(Plat_ProcWait(pid, 1, &status), 1);
    EXPECT_EQ(status, 7);
    EXPECT_EQ(tavo_test::ReadFile(out), "printout\n");
    // Waited for once: there is no such child any more.
    EXPECT_EQ(Plat_ProcWait(pid, 1, &status), -1);
    std::remove(out.c_str());
}

TEST(HostProc, OutputQuietOrInherited) {
    const std::string out = TmpFile("out");
    EXPECT_EQ(RunSh("echo to-out; echo to-err >&2", 0, out), 0);
    EXPECT_EQ(tavo_test::ReadFile(out), "to-out\n");
    EXPECT_EQ(RunSh("echo to-out; echo to-err >&2", PLAT_PROC_QUIET, out), 0);
    EXPECT_EQ(tavo_test::ReadFile(out), "");
    std::remove(out.c_str());
}

TEST(HostProc, OtherDescriptorsGoAlongOnlyWithoutCloseOthers) {
    // A descriptor without close-on-exec, as a careless library leaves one.
    const int fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 3);
    const std::string check = "[ -e /proc/self/fd/" + std::to_string(fd) + " ] && exit 1; exit 0";
    EXPECT_EQ(RunSh(check, 0), 1);
    EXPECT_EQ(RunSh(check, PLAT_PROC_CLOSEOTHERS), 0);
    close(fd);
}

TEST(HostProc, OwnProcessGroupIsEndedAsAWhole) {
    // A grandchild that would outlive a SIGTERM to the shell alone.
    std::string sh = "sh", c = "-c", s = "sleep 30 & wait";
    char* argv[] = {sh.data(), c.data(), s.data(), nullptr};
    const PLAT_PROCSPEC spec = {"/bin/sh", argv, -1, PLAT_PROC_OWNGROUP | PLAT_PROC_QUIET};
    const long pid = Plat_ProcStart(&spec);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(getpgid(static_cast<pid_t>(pid)), static_cast<pid_t>(pid));
    EXPECT_EQ(Plat_ProcEndGroup(pid), 0);
    int status = -1;
    EXPECT_EQ(Plat_ProcWait(pid, 1, &status), 1);
    EXPECT_EQ(status, 128 + SIGTERM);
    // The grandchild went with it (it is reaped by whoever adopts it).
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = kill(-static_cast<pid_t>(pid), 0) != 0;
        if (!gone) Plat_SleepMillis(10);
    }
    EXPECT_TRUE(gone);

    // Without the flag the program stays in this process group.
    const PLAT_PROCSPEC same = {"/bin/sh", argv, -1, PLAT_PROC_QUIET};
    const long pid2 = Plat_ProcStart(&same);
    ASSERT_GT(pid2, 0);
    EXPECT_EQ(getpgid(static_cast<pid_t>(pid2)), getpgrp());
    kill(static_cast<pid_t>(pid2), SIGKILL);
    EXPECT_EQ(Plat_ProcWait(pid2, 1, &status), 1);
    EXPECT_EQ(status, 128 + SIGKILL);
}

TEST(HostProc, KeyboardSignalsAreTheProgramsWhileTheCallerIgnoresThem) {
    // This process ignores SIGINT, as it does while a shell runs: without
    // the flag the program inherits that and survives its own Ctrl-C.
    struct sigaction ign {
    }, old{};
    ign.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ign, &old);
    EXPECT_EQ(RunSh("kill -INT $$; exit 5", 0), 5);
    EXPECT_EQ(RunSh("kill -INT $$; exit 5", PLAT_PROC_KEYSIGNALS), 128 + SIGINT);
    sigaction(SIGINT, &old, nullptr);

    // Plat_ProcRun: the program has the signals, the caller ignores them
    // meanwhile and has its own disposition back afterwards.
    std::string sh = "sh", c = "-c", s = "kill -INT $PPID; kill -INT $$; exit 5";
    char* argv[] = {sh.data(), c.data(), s.data(), nullptr};
    const PLAT_PROCSPEC spec = {"/bin/sh", argv, -1, 0};
    int status = -1;
    EXPECT_EQ(Plat_ProcRun(&spec, &status), 1);
    EXPECT_EQ(status, 128 + SIGINT);
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, old.sa_handler);
}

TEST(HostProc, AProgramThatCannotStartIsAnError) {
    char name[] = "none";
    char* argv[] = {name, nullptr};
    const PLAT_PROCSPEC missing = {"/nonexistent/none", argv, -1, 0};
    errno = 0;
    EXPECT_EQ(Plat_ProcStart(&missing), -1);
    EXPECT_EQ(errno, ENOENT);
    int status = 0;
    EXPECT_EQ(Plat_ProcRun(&missing, &status), -1);
    const PLAT_PROCSPEC noArgs = {"/bin/sh", nullptr, -1, 0};
    EXPECT_EQ(Plat_ProcStart(&noArgs), -1);
    EXPECT_EQ(Plat_ProcEndGroup(0), -1);
}

TEST(HostProc, IgnoredBrokenPipesNestAndComeBack) {
    struct sigaction before {};
    sigaction(SIGPIPE, nullptr, &before);
    Plat_PipeSignalIgnore();
    Plat_PipeSignalIgnore();
    int fds[2];
    ASSERT_EQ(Plat_Pipe(fds), 0);
    Plat_FdClose(fds[0]);
    Plat_PipeSignalRelease();
    // Still ignored after one of two releases: the write fails instead.
    errno = 0;
    EXPECT_EQ(Plat_FdWrite(fds[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    Plat_FdClose(fds[1]);
    Plat_PipeSignalRelease();
    Plat_PipeSignalRelease();  // one too many: harmless
    struct sigaction after {};
    sigaction(SIGPIPE, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
