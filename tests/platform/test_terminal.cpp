// The terminal hand-back and the screen's signals, on a pseudo-terminal:
// the saved modes come back and the leave string is written, from normal
// code and from a signal; a resize wakes the wait through the self-pipe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/signals.h"
#include "platform/terminal.h"
#include "platform/tty_restore.h"

namespace {

// Checks, on a pseudo-terminal, that a terminal changed to raw mode gets its modes and leave
// string back, and that a resize signal reaches a poll. The slave end stands for the user's
// terminal; what is written to it comes out at the master, where the tests read it. Arming has to
// come before raw mode, since it saves the modes in force at that moment. The armed state and the
// signal handlers belong to the process, so each test leaves them off for the next.
struct Pty {
    int master = -1, slave = -1;
    Pty() { EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
    ~Pty() {
        close(master);
        close(slave);
    }
    // Collects output until 50 ms pass without any, so an empty result means silence for that
    // long.
    std::string drain() const {
        std::string s;
        char buf[256];
        struct pollfd p = {master, POLLIN, 0};
        while (poll(&p, 1, 50) > 0) {
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            s.append(buf, static_cast<size_t>(n));
        }
        return s;
    }
};

// A failed ASSERT returns from this helper only; the calling test goes on.
void makeRaw(int fd) {
    struct termios t;
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    cfmakeraw(&t);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &t), 0);
}

TEST(TtyRestore, PutsTheModesBackAndWritesTheLeaveString) {
    Pty pty;
    struct termios before;
    ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
    // Raw mode clears ICANON, so it must be set at the start for the later comparison to prove a
    // restore.
    ASSERT_TRUE(before.c_lflag & ICANON);
    Plat_TtyArm(pty.slave, "\x1b[?1049l");
    EXPECT_EQ(Plat_TtyArmed(), 1);
    makeRaw(pty.slave);
    Plat_TtyRestoreNow(0);
    struct termios after;
    ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(pty.drain(), "\x1b[?1049l");
    // Once only: a second restore writes nothing.
    EXPECT_EQ(Plat_TtyArmed(), 0);
    Plat_TtyRestoreNow(0);
    EXPECT_EQ(pty.drain(), "");
}

TEST(TtyRestore, KeepArmedForAStop) {
    Pty pty;
    Plat_TtyArm(pty.slave, "L");
    Plat_TtyRestoreNow(1);
    EXPECT_EQ(Plat_TtyArmed(), 1);
    Plat_TtyDisarm();
    Plat_TtyRestoreNow(0);
    EXPECT_EQ(pty.drain(), "L");
}

TEST(TtyRestore, AFatalSignalRestoresThenDies) {
    Pty pty;
    // The block runs in a child process that inherits the pseudo-terminal, so its output and modes
    // can be checked here after its death.
    EXPECT_EXIT(
        {
            Plat_TtyArm(pty.slave, "LEAVE");
            makeRaw(pty.slave);
            Plat_SignalsInstall(nullptr);
            raise(SIGTERM);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(pty.drain(), "LEAVE");
    struct termios t;
    ASSERT_EQ(tcgetattr(pty.slave, &t), 0);
    EXPECT_TRUE(t.c_lflag & ICANON);
}

TEST(Signals, ResizeIsNotedAndWakesThePipe) {
    ASSERT_EQ(Plat_SignalsInstall(nullptr), 0);
    // Discards anything noted earlier, so the result below comes from this raise alone.
    Plat_SignalsTake();
    raise(SIGWINCH);
    struct pollfd p = {Plat_SignalsFd(), POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 1000), 1);
    EXPECT_EQ(Plat_SignalsTake() & PLAT_TERM_RESIZED, PLAT_TERM_RESIZED);
    EXPECT_EQ(Plat_SignalsTake(), 0);
    Plat_SignalsRemove();
}

}  // namespace
