// Tests of the host clocks and their test override.
#include "platform/host_clock.h"

#include <gtest/gtest.h>

TEST(ClockTest, OverrideFreezesAndAdvancesBothClocks) {
    Plat_ClockOverride(1, 5000, 100);
    EXPECT_EQ(Plat_ClockSeconds(), 5000);
    EXPECT_EQ(Plat_ClockMillis(), 100);
    Plat_ClockAdvance(999);
    EXPECT_EQ(Plat_ClockSeconds(), 5000);
    EXPECT_EQ(Plat_ClockMillis(), 1099);
    Plat_ClockAdvance(1);
    EXPECT_EQ(Plat_ClockSeconds(), 5001);
    Plat_ClockAdvance(250);
    Plat_SleepUntilNextSecond();  // moves on to the start of the next second
    EXPECT_EQ(Plat_ClockSeconds(), 5002);
    EXPECT_EQ(Plat_ClockMillis(), 2100);
    Plat_ClockOverride(0);
}

TEST(ClockTest, RealClocksMoveForward) {
    long long s = Plat_ClockSeconds();
    EXPECT_GT(s, 1600000000LL);
    long long a = Plat_ClockMillis();
    long long b = Plat_ClockMillis();
    EXPECT_LE(a, b);
}
