// Benchmarks of the CSV and JSON Lines exports (tavo --csv, --json) of a
// generated table of 1 million records of 100 bytes, 10 % deleted, into
// /dev/null as the command line writes them: the open (which reads the
// table once for the selection) and the export, against a sequential read
// of the same file timed in the same iteration (ratio_to_read).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/errbox.h"
#include "data/dbfrdr.h"
#include "data/export.h"
#include "bench_table.h"

namespace {

constexpr int kRecLen = tavo_bench::kBenchRecLen;

// The table, made once in a temporary folder removed when the program ends.
class ExportTable {
public:
    ~ExportTable() {
        std::error_code ec;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }
    const std::string& get(int32_t records) {
        if (!m_path.empty()) return m_path;
        std::string t = std::filesystem::temp_directory_path().string() + "/tavo-export-bench-XXXXXX";
        if (!::mkdtemp(t.data())) std::abort();
        m_dir = t;
        m_path = m_dir + "/t.dbf";
        tavo_bench::WriteBenchTable(m_path, records, "Name, \"", "\"");
        return m_path;
    }

private:
    std::string m_dir, m_path;
};

ExportTable& Table() {
    static ExportTable t;
    return t;
}

using tavo_bench::SequentialReadSeconds;

// /dev/null, written as standard output is: one write per block.
class NULLSINK : public EXPORTSINK {
public:
    NULLSINK() : m_fd(::open("/dev/null", O_WRONLY)) {}
    ~NULLSINK() override { ::close(m_fd); }
    bool write(const char* s, size_t n) override {
        bytes += n;
        return ::write(m_fd, s, n) == ssize_t(n);
    }
    size_t bytes = 0;

private:
    int m_fd;
};

int LoudError(int code, const char* m, const char*, const char*) {
    std::fprintf(stderr, "error %d %s\n", code, m ? m : "");
    std::abort();
}

void BM_Export(benchmark::State& state, EXPORTFORMAT format) {
    P_SetErrBoxHook(LoudError);
    const std::string& path = Table().get(int32_t(state.range(0)));
    SequentialReadSeconds(path);  // warm the cache
    double exportSum = 0, readSum = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        readSum += SequentialReadSeconds(path);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        DBFRDR r;
        r.mSetSelectOnOpen(false);
        if (r.mOpen(path.c_str(), P_FIL_RDONLY) != 1) std::abort();
        EXPORTOPTIONS o;
        o.format = format;
        NULLSINK sink;
        if (Export_Table(r, o, sink) != EXPORT_OK) std::abort();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        exportSum += s;
        bytes = sink.bytes;
        state.SetIterationTime(s);
    }
    const double it = double(state.iterations());
    state.counters["read_ms"] = readSum / it * 1e3;
    state.counters["export_ms"] = exportSum / it * 1e3;
    state.counters["ratio_to_read"] = exportSum / readSum;
    state.counters["output_mb"] = double(bytes) / 1e6;
    P_SetErrBoxHook(nullptr);
}

void BM_ExportCsv(benchmark::State& state) { BM_Export(state, EXPORT_CSV); }
void BM_ExportJson(benchmark::State& state) { BM_Export(state, EXPORT_JSON); }

}  // namespace

BENCHMARK(BM_ExportCsv)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJson)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
