// Benchmarks of the ways a table goes out to other tools: the CSV and JSON
// Lines exports (tavo --csv, --json) and the printout (tavo --print, UTF-8
// text and --raw), of generated tables of 1 and 5 million records of 100 bytes,
// 10 % deleted, into /dev/null as the command line writes them: the open
// and the whole output, against a sequential read of the same file timed
// in the same iteration (ratio_to_read).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/errbox.h"
#include "data/dbfrdr.h"
#include "data/export.h"
#include "docs/dbfrdrdoc.h"
#include "bench_table.h"

namespace {

constexpr int kRecLen = tavo_bench::kBenchRecLen;

// The tables, made once each in a temporary folder removed when the
// program ends.
class ExportTable {
public:
    ~ExportTable() {
        std::error_code ec;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }
    const std::string& get(int32_t records) {
        auto it = m_paths.find(records);
        if (it != m_paths.end()) return it->second;
        if (m_dir.empty()) {
            std::string t = std::filesystem::temp_directory_path().string() + "/tavo-export-bench-XXXXXX";
            if (!::mkdtemp(t.data())) std::abort();
            m_dir = t;
        }
        const std::string path = m_dir + "/t" + std::to_string(records) + ".dbf";
        tavo_bench::WriteBenchTable(path, records, "Name, \"", "\"");
        return m_paths[records] = path;
    }

private:
    std::string m_dir;
    std::map<int32_t, std::string> m_paths;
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

// Times work (which answers the bytes it wrote) on the table of
// state.range(0) records against a sequential read of the same file, each
// iteration both, and sets the counters: read_ms, out_ms, ratio_to_read,
// output_mb.
void TimeAgainstRead(benchmark::State& state, const std::function<size_t(const std::string&)>& work) {
    P_SetErrBoxHook(LoudError);
    const std::string& path = Table().get(int32_t(state.range(0)));
    SequentialReadSeconds(path);  // warm the cache
    double workSum = 0, readSum = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        readSum += SequentialReadSeconds(path);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        bytes = work(path);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        workSum += s;
        state.SetIterationTime(s);
    }
    const double it = double(state.iterations());
    state.counters["read_ms"] = readSum / it * 1e3;
    state.counters["out_ms"] = workSum / it * 1e3;
    state.counters["ratio_to_read"] = workSum / readSum;
    state.counters["output_mb"] = double(bytes) / 1e6;
    P_SetErrBoxHook(nullptr);
}

// The open (without a selection, as the command line opens) and the export.
void BM_Export(benchmark::State& state, EXPORTFORMAT format) {
    TimeAgainstRead(state, [format](const std::string& path) {
        DBFRDR r;
        r.mSetSelectOnOpen(false);
        if (r.mOpen(path.c_str(), P_FIL_RDONLY) != 1) std::abort();
        EXPORTOPTIONS o;
        o.format = format;
        NULLSINK sink;
        if (Export_Table(r, o, sink) != EXPORT_OK) std::abort();
        return sink.bytes;
    });
}

void BM_ExportCsv(benchmark::State& state) { BM_Export(state, EXPORT_CSV); }
void BM_ExportJson(benchmark::State& state) { BM_Export(state, EXPORT_JSON); }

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

// The printout: fast, in blocks (mPrintTable, as tavo --print makes it,
// opened without a selection); else line by line (mPrintTo, as the
// printer device gets it), for comparison.
void BM_Print(benchmark::State& state, bool raw, bool fast) {
    TimeAgainstRead(state, [raw, fast](const std::string& path) {
        DBFRDRDOC doc;
        doc.mSetRaw(raw);
        doc.mSetSelectOnOpen(!fast);
        doc.mOpen(path.c_str());
        if (!doc.mIsOpen()) std::abort();
        NULLPRINT out;
        if ((fast ? doc.mPrintTable(out) : doc.mPrintTo(out, 0)) != 1) std::abort();
        return out.bytes;
    });
}

void BM_PrintText(benchmark::State& state) { BM_Print(state, false, true); }
void BM_PrintRaw(benchmark::State& state) { BM_Print(state, true, true); }
void BM_PrintTextLineByLine(benchmark::State& state) { BM_Print(state, false, false); }
void BM_PrintRawLineByLine(benchmark::State& state) { BM_Print(state, true, false); }

}  // namespace

// The exports and printouts of 1 and 5 million records; the line by line
// printout takes seconds: one iteration, of 1 million.
BENCHMARK(BM_ExportCsv)->Arg(1000000)->Arg(5000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJson)->Arg(1000000)->Arg(5000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintText)->Arg(1000000)->Arg(5000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintRaw)->Arg(1000000)->Arg(5000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintTextLineByLine)
    ->Arg(1000000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintRawLineByLine)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
