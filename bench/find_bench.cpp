// Benchmark of a find (Table > Find...) of a text that is in no record of
// the generated table of 5 million records of 100 bytes, in every field, so
// that the whole file is read and matched: against a sequential read of the
// same file timed in the same iteration (ratio_to_read).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "base/errbox.h"
#include "data/dbfrdr.h"
#include "data/search.h"
#include "bench_table.h"

namespace {

// The table, made once in a temporary folder removed when the program ends.
class FindTable {
public:
    ~FindTable() {
        std::error_code ec;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }
    const std::string& get(int32_t records) {
        if (!m_path.empty()) return m_path;
        std::string t = std::filesystem::temp_directory_path().string() + "/tavo-find-bench-XXXXXX";
        if (!::mkdtemp(t.data())) std::abort();
        m_dir = t;
        m_path = m_dir + "/t.dbf";
        tavo_bench::WriteBenchTable(m_path, records, "Name ", "");
        return m_path;
    }

private:
    std::string m_dir, m_path;
};

int LoudError(int code, const char* m, const char*, const char*) {
    std::fprintf(stderr, "error %d %s\n", code, m ? m : "");
    std::abort();
}

void BM_FindNotFound(benchmark::State& state) {
    P_SetErrBoxHook(LoudError);
    static FindTable table;
    const std::string& path = table.get(int32_t(state.range(0)));
    DBFRDR r;
    if (r.mOpen(path.c_str(), P_FIL_RDONLY) != 1) std::abort();
    tavo_bench::SequentialReadSeconds(path);  // warm the cache
    double findSum = 0, readSum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        readSum += tavo_bench::SequentialReadSeconds(path);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        TBLSEARCH s(r, "Nowhere", -1, -1);
        if (s.mRun() != SEARCH_NOTFOUND || s.mExamined() != state.range(0)) std::abort();
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        findSum += secs;
        state.SetIterationTime(secs);
    }
    const double it = double(state.iterations());
    state.counters["read_ms"] = readSum / it * 1e3;
    state.counters["find_ms"] = findSum / it * 1e3;
    state.counters["ratio_to_read"] = findSum / readSum;
    P_SetErrBoxHook(nullptr);
}

}  // namespace

BENCHMARK(BM_FindNotFound)->Arg(5000000)->UseManualTime()->Unit(benchmark::kMillisecond);
