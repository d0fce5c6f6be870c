// The benchmarks' generated table of 100-byte records and the plain
// sequential read that the reader's and the exports' figures are measured
// against, so that every ratio is taken against the same read.
#pragma once

#include <cstdint>
#include <string>

namespace tavo_bench {

constexpr int kBenchRecLen = 100;

// Writes `records` records (NAME C 40, CITY C 30, AMOUNT N 12.2, BORN D 8,
// CODE N 8, OK L 1; one record in `deletedEvery`, from the eighth on (or
// the first for fewer than eight), deleted) to path, in large blocks: the
// page cache then holds the file in large pieces, which read markedly
// faster. Record r is named namePrefix + r + nameSuffix, the last one
// `lastName` when given (and then live). Ends the program when the file
// cannot be written.
void WriteBenchTable(const std::string& path, int32_t records, const char* namePrefix, const char* nameSuffix,
                     int deletedEvery = 10, const char* lastName = nullptr);

// Reads the whole file in 1 MiB blocks, as plainly as it can be done, and
// answers the seconds it took. The buffer is fresh for each read, as the
// reader's is: a long-lived buffer that was zero-filled when made reads
// markedly slower here, which would flatter the ratio.
double SequentialReadSeconds(const std::string& path);

// Opens the table at path as a table window does (the selection built
// behind the screen by the block scanner's workers, taken in as it comes)
// and waits until the selection is whole: the seconds from the open on.
// live and bytes (when given) receive the live records and the bytes the
// selection takes. Ends the program when the table does not open.
double SelectionBuildSeconds(const std::string& path, uint32_t* live = nullptr, size_t* bytes = nullptr);

}  // namespace tavo_bench
