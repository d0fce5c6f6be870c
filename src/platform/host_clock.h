// Host clocks: calendar time in whole seconds and a monotonic millisecond
// clock, with a test override that freezes both and lets tests move them.
#pragma once

// Seconds since the epoch.
long long Plat_ClockSeconds();
// Milliseconds of a monotonic clock.
long long Plat_ClockMillis();
// Sleeps for ms milliseconds (an interrupted sleep ends early).
void Plat_SleepMillis(int ms);
// Sleeps until the calendar clock shows a later second (under the override
// the clock simply moves on to the next second).
void Plat_SleepUntilNextSecond();

// Test override: on != 0 freezes the calendar clock at `seconds` and the
// monotonic clock at `millis`; Plat_ClockAdvance moves both by ms.
void Plat_ClockOverride(int on, long long seconds = 0, long long millis = 0);
void Plat_ClockAdvance(long long ms);
