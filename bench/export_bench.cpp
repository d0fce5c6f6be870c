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
#include "support/dbf_writer.h"

namespace {

constexpr int kRecLen = 100;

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
        // Fields: NAME C 40, CITY C 30, AMOUNT N 12.2, BORN D 8, CODE N 8, OK L 1.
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
        FILE* out = std::fopen(m_path.c_str(), "wb");
        if (!out) std::abort();
        std::fwrite(h.data(), 1, h.size(), out);
        // Written in large blocks, as the page cache then holds the file in
        // large pieces, which read markedly faster.
        std::vector<char> block;
        char rec[kRecLen + 1];
        for (int32_t r = 0; r < records; ++r) {
            std::snprintf(rec, sizeof rec, "%c%-40.40s%-30.30s%12.2f%04d%02d%02d%8d%c",
                          r % 10 == 7 ? '*' : ' ', ("Name, \"" + std::to_string(r) + "\"").c_str(),
                          "Somewhere", r * 0.25, 1900 + r % 100, 1 + r % 12, 1 + r % 28, r % 100000,
                          r % 2 ? 'T' : 'F');
            block.insert(block.end(), rec, rec + kRecLen);
            if (block.size() >= size_t(kRecLen) * 10000) {
                std::fwrite(block.data(), 1, block.size(), out);
                block.clear();
            }
        }
        block.push_back('\x1A');
        std::fwrite(block.data(), 1, block.size(), out);
        std::fclose(out);
        return m_path;
    }

private:
    std::string m_dir, m_path;
};

ExportTable& Table() {
    static ExportTable t;
    return t;
}

double ReadSeconds(const std::string& path) {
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
    ReadSeconds(path);  // warm the cache
    double exportSum = 0, readSum = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        readSum += ReadSeconds(path);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        DBFRDR r;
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
