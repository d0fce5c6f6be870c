// A printer that goes away: a process that reads a little of what is
// written to a FIFO and then ends, so that the writer's pipe breaks in the
// middle of a printout.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace tavo_test {

// Starts a process that opens the FIFO at `fifo`, reads at most `bytes`
// bytes of it once and ends (within 30 seconds whatever happens), and
// returns once the FIFO has its reader, so that a writer's open then goes
// through. The reader opens it for reading and writing: its open waits for
// no writer, and it sees no end of file before the printout comes. The
// process id for waitpid, or -1 when no process could be started.
pid_t StartFifoReader(const std::string& fifo, size_t bytes);

}  // namespace tavo_test
