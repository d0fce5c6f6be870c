// Benchmarks of the printout of `tavo --print` (UTF-8 text, and --raw: the
// stored bytes) of the generated table of 100-byte records, 10 % deleted,
// into /dev/null as the command line writes it (through a stdio stream):
// the open and the whole printout, against a sequential read of the same
// file timed in the same iteration (ratio_to_read).
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "base/errbox.h"
#include "bench_table.h"
#include "docs/dbfrdrdoc.h"

namespace {

// The table, made once in a temporary folder removed when the program ends.
class PrintTable {
public:
    ~PrintTable() {
        std::error_code ec;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }
    const std::string& get(int32_t records) {
        if (!m_path.empty() && m_records == records) return m_path;
        if (m_dir.empty()) {
            std::string t = std::filesystem::temp_directory_path().string() + "/tavo-print-bench-XXXXXX";
            if (!::mkdtemp(t.data())) std::abort();
            m_dir = t;
        }
        m_records = records;
        m_path = m_dir + "/t" + std::to_string(records) + ".dbf";
        tavo_bench::WriteBenchTable(m_path, records, "Name ", "");
        return m_path;
    }

private:
    std::string m_dir, m_path;
    int32_t m_records = 0;
};

PrintTable& Table() {
    static PrintTable t;
    return t;
}

// /dev/null through a stdio stream, as standard output takes a printout
// that goes to a file or a pipe.
class NULLPRINT : public PRINTOUT {
public:
    NULLPRINT() : m_f(std::fopen("/dev/null", "wb")) {
        if (!m_f) std::abort();
    }
    ~NULLPRINT() override { std::fclose(m_f); }
    void write(const char* s, size_t n) override {
        bytes += n;
        std::fwrite(s, 1, n, m_f);
    }
    size_t bytes = 0;

private:
    FILE* m_f;
};

int LoudError(int code, const char* m, const char*, const char*) {
    std::fprintf(stderr, "error %d %s\n", code, m ? m : "");
    std::abort();
}

// fast: the printout in blocks (mPrintTable, as tavo --print makes it),
// else line by line (mPrintTo, as the printer device gets it).
void BM_Print(benchmark::State& state, bool raw, bool fast) {
    P_SetErrBoxHook(LoudError);
    const std::string& path = Table().get(int32_t(state.range(0)));
    tavo_bench::SequentialReadSeconds(path);  // warm the cache
    double printSum = 0, readSum = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        readSum += tavo_bench::SequentialReadSeconds(path);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        {
            DBFRDRDOC doc;
            doc.mSetRaw(raw);
            doc.mSetSelectOnOpen(!fast);
            doc.mOpen(path.c_str());
            if (!doc.mIsOpen()) std::abort();
            NULLPRINT out;
            if ((fast ? doc.mPrintTable(out) : doc.mPrintTo(out, 0)) != 1) std::abort();
            bytes = out.bytes;
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        printSum += s;
        state.SetIterationTime(s);
    }
    const double it = double(state.iterations());
    state.counters["read_ms"] = readSum / it * 1e3;
    state.counters["print_ms"] = printSum / it * 1e3;
    state.counters["ratio_to_read"] = printSum / readSum;
    state.counters["output_mb"] = double(bytes) / 1e6;
    P_SetErrBoxHook(nullptr);
}

void BM_PrintText(benchmark::State& state) { BM_Print(state, false, true); }
void BM_PrintRaw(benchmark::State& state) { BM_Print(state, true, true); }
void BM_PrintTextLineByLine(benchmark::State& state) { BM_Print(state, false, false); }
void BM_PrintRawLineByLine(benchmark::State& state) { BM_Print(state, true, false); }

}  // namespace

BENCHMARK(BM_PrintText)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintRaw)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
// The line by line printout, for comparison (seconds a run: one iteration).
BENCHMARK(BM_PrintTextLineByLine)
    ->Arg(1000000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintRawLineByLine)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
