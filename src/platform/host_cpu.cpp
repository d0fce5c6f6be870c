// The processor count of the process.
#include "platform/host_cpu.h"

#include <sched.h>
#include <unistd.h>

int Plat_CoreCount() {
    // The affinity mask first: the machine's count would overstate what a
    // process held to a few processors can use.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? int(n) : 1;
}
