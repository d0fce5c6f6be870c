// The benchmarks' generated table and the plain read they are measured
// against (bench_table.h).
#include "bench_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "data/dbfrdr.h"
#include "support/dbf_writer.h"

namespace tavo_bench {

void WriteBenchTable(const std::string& path, int32_t records, const char* namePrefix, const char* nameSuffix,
                     int deletedEvery, const char* lastName) {
    if (deletedEvery < 1) deletedEvery = 1;
    const int deletedAt = 7 % deletedEvery;
    // The header from the tests' table writer; the records are streamed
    // after it, as millions of them would not fit its in-memory form.
    const std::string h = tavo_test::DbfWriter()
                              .field("NAME", 'C', 40)
                              .field("CITY", 'C', 30)
                              .field("AMOUNT", 'N', 12, 2)
                              .field("BORN", 'D', 8)
                              .field("CODE", 'N', 8)
                              .field("OK", 'L', 1)
                              .headerCount(records)
                              .eofMarker(false)
                              .bytes();
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::abort();
    std::fwrite(h.data(), 1, h.size(), out);
    std::vector<char> block;
    block.reserve(size_t(kBenchRecLen) * 10000);
    char rec[kBenchRecLen + 1];
    for (int32_t r = 0; r < records; ++r) {
        const bool last = lastName && r == records - 1;
        const std::string name = last ? std::string(lastName) : namePrefix + std::to_string(r) + nameSuffix;
        const bool deleted = !last && r % deletedEvery == deletedAt;
        std::snprintf(rec, sizeof rec, "%c%-40.40s%-30.30s%12.2f%04d%02d%02d%8d%c", deleted ? '*' : ' ',
                      name.c_str(), "Somewhere", r * 0.25, 1900 + r % 100, 1 + r % 12, 1 + r % 28, r % 100000,
                      r % 2 ? 'T' : 'F');
        block.insert(block.end(), rec, rec + kBenchRecLen);
        if (block.size() >= size_t(kBenchRecLen) * 10000) {
            std::fwrite(block.data(), 1, block.size(), out);
            block.clear();
        }
    }
    block.push_back('\x1A');
    std::fwrite(block.data(), 1, block.size(), out);
    if (std::fclose(out) != 0) std::abort();
}

double SequentialReadSeconds(const std::string& path) {
    const auto t0 = std::chrono::steady_clock::now();
    const size_t size = size_t(1) << 20;
    char* buf = new char[size];
    const int fd = ::open(path.c_str(), O_RDONLY);
    long long sum = 0;
    ssize_t n;
    while (fd >= 0 && (n = ::read(fd, buf, size)) > 0) sum += buf[size_t(n - 1)];
    if (fd >= 0) ::close(fd);
    delete[] buf;
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double SelectionBuildSeconds(const std::string& path, uint32_t* live, size_t* bytes) {
    const auto t0 = std::chrono::steady_clock::now();
    DBFRDR r;
    r.mSetBuildBehind(true);
    if (r.mOpen(path.c_str(), P_FIL_RDONLY) != 1) std::abort();
    r.mBuildWait();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (live) *live = r.mCnt();
    if (bytes) *bytes = r.mBytes();
    return s;
}

}  // namespace tavo_bench
