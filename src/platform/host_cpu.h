// The processors this process may run on, for the data layer's readers that
// spread a pass over the file among worker threads.
#pragma once

// The processors the process may run on (its affinity mask, which a
// container or taskset narrows), at least 1.
int Plat_CoreCount();
