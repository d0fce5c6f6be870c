// The main loop's wake-up as an eventfd: its counter is written by the
// signalling side and read to zero by the drain, so any number of signals
// between two drains are one readable state and nothing ever fills up.
#include "platform/host_wake.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace {

// -2: not made yet; -1: the host refused one.
std::atomic<int> g_fd{-2};

// Made by whichever thread comes first; a thread that loses the race
// closes its own. No lock, so a signal handler may be the first.
int wakeFd() {
    int fd = g_fd.load(std::memory_order_acquire);
    if (fd != -2) return fd;
    int made = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (made < 0) made = -1;
    int expected = -2;
    if (g_fd.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) return made;
    if (made >= 0) ::close(made);
    return expected;
}

}  // namespace

int Plat_WakeFd() { return wakeFd(); }

void Plat_WakeSignal() {
    const int fd = wakeFd();
    if (fd < 0) return;
    const int saved = errno;
    const uint64_t one = 1;
    // EAGAIN means the counter is full: the descriptor is readable anyway.
    while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
    errno = saved;
}

int Plat_WakeDrain() {
    const int fd = wakeFd();
    if (fd < 0) return 0;
    uint64_t n = 0;
    for (;;) {
        const ssize_t k = ::read(fd, &n, sizeof n);
        if (k == static_cast<ssize_t>(sizeof n)) return n > 0;
        if (k < 0 && errno == EINTR) continue;
        return 0;
    }
}

int Plat_WakeWait(int timeoutMs) {
    const int fd = wakeFd();
    if (fd < 0) return 0;
    struct pollfd p = {fd, POLLIN, 0};
    for (;;) {
        const int k = poll(&p, 1, timeoutMs);
        if (k < 0 && errno == EINTR) continue;
        return k > 0 && (p.revents & POLLIN) ? 1 : 0;
    }
}
