// The FIFO reader of printer tests (see fifo_reader.h).
#include "support/fifo_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace tavo_test {

// Forks a child that reads from the FIFO once under an alarm, while the parent polls up to 500
// times, 10 ms apart.
pid_t StartFifoReader(const std::string& fifo, size_t bytes) {
    std::vector<char> buf(bytes ? bytes : 1);
    const pid_t reader = fork();
    if (reader < 0) return -1;
    if (reader == 0) {
        alarm(30);
        const int fd = open(fifo.c_str(), O_RDWR);
        if (fd >= 0 && read(fd, buf.data(), bytes) < 0) _exit(1);
        _exit(0);
    }
    for (int i = 0; i < 500; ++i) {
        // Opening a FIFO write-only without blocking fails until it has a reader, so the first
        // success shows the child is ready.
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            close(fd);
            break;
        }
        usleep(10000);
    }
    return reader;
}

}  // namespace tavo_test
