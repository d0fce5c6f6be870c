// The threads of the test process, for tests that check a pass or a build
// leaves none of its workers behind. A thread that has been joined may
// still be listed by the kernel for a moment (its entry goes after the
// join returns), so counts are taken once they have settled.
#pragma once

#include <chrono>
#include <filesystem>
#include <thread>

namespace tavo_test {

// The threads listed for this process now.
inline int ThreadCount() {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)e;
        ++n;
    }
    return n;
}

// The count once it has come down to at most `want`, or after two seconds
// whatever it is then.
inline int ThreadsComeTo(int want) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int n = ThreadCount();
    while (n > want && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        n = ThreadCount();
    }
    return n;
}

// The threads before a pass: counted after one thread has come and gone,
// since a sanitizer's runtime starts a thread of its own with the first,
// and once the count has stopped falling for 20 ms (that thread's entry
// gone).
inline int ThreadsBefore() {
    std::thread([] {}).join();
    int n = ThreadCount();
    for (int still = 0; still < 20;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const int m = ThreadCount();
        if (m < n) {
            n = m;
            still = 0;
        } else {
            ++still;
        }
    }
    return n;
}

}  // namespace tavo_test
