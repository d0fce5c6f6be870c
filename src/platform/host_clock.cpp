// Host clocks with a test override that freezes them.
#include "platform/host_clock.h"

#include <cerrno>
#include <ctime>

namespace {
// Serves real host time until the override is on, then answers from these variables, which move
// only through Plat_ClockOverride and Plat_ClockAdvance.
int s_override = 0;
long long s_fakeSec = 0;
long long s_fakeMs = 0;     // monotonic
long long s_fakeSubMs = 0;  // milliseconds into the current fake second
}  // namespace

long long Plat_ClockSeconds() {
    if (s_override) return s_fakeSec;
    return static_cast<long long>(std::time(nullptr));
}

long long Plat_ClockMillis() {
    if (s_override) return s_fakeMs;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void Plat_SleepMillis(int ms) {
    if (ms <= 0) return;
    timespec d{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    nanosleep(&d, nullptr);
}

void Plat_SleepUntilNextSecond() {
    if (s_override) {
        // Advances just the rest of the fake second: at 250 ms into it, 750 ms more.
        Plat_ClockAdvance(1000 - s_fakeSubMs);
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    timespec until{now.tv_sec + 1, 0};
    // The deadline is absolute, so a sleep cut short by a signal resumes towards the same second.
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void Plat_ClockOverride(int on, long long seconds, long long millis) {
    s_override = on;
    s_fakeSec = seconds;
    s_fakeMs = millis;
    s_fakeSubMs = 0;
}

void Plat_ClockAdvance(long long ms) {
    if (ms < 0) ms = 0;
    s_fakeMs += ms;
    s_fakeSubMs += ms;
    // Carries whole seconds over: 700 ms plus 600 ms gives one second and leaves 300.
    s_fakeSec += s_fakeSubMs / 1000;
    s_fakeSubMs %= 1000;
}
