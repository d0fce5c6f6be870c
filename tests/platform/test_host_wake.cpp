// The main loop's wake-up: signals from other threads make it readable,
// any number of them are one wake-up, the drain empties it, and the
// terminal's wait ends on it and reports it.
#include <gtest/gtest.h>

#include <poll.h>

#include <thread>
#include <vector>

#include "platform/host_wake.h"

namespace {

bool readable(int fd) {
    struct pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

TEST(HostWake, SignalsFromManyThreadsAreOneWakeUpUntilDrained) {
    const int fd = Plat_WakeFd();
    ASSERT_GE(fd, 0);
    Plat_WakeDrain();
    EXPECT_FALSE(readable(fd));
    EXPECT_EQ(Plat_WakeDrain(), 0) << "a drain with nothing signalled";
    EXPECT_EQ(Plat_WakeWait(0), 0);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i) Plat_WakeSignal();
        });
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(readable(fd));
    EXPECT_EQ(Plat_WakeWait(0), 1);
    EXPECT_TRUE(readable(fd)) << "the wait leaves the wake-up to the drain";
    EXPECT_EQ(Plat_WakeDrain(), 1);
    EXPECT_FALSE(readable(fd)) << "4000 signals, one drain";
    EXPECT_EQ(Plat_WakeDrain(), 0);
    EXPECT_EQ(Plat_WakeFd(), fd) << "one descriptor for the whole program";
}

TEST(HostWake, AWaitEndsWhenAnotherThreadSignals) {
    Plat_WakeDrain();
    std::thread t([] { Plat_WakeSignal(); });
    EXPECT_EQ(Plat_WakeWait(10000), 1);
    t.join();
    EXPECT_EQ(Plat_WakeDrain(), 1);
}

}  // namespace
