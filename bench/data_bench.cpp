// Benchmarks of the table reader on generated tables of 1 and 5 million
// records of 100 bytes with 10 % deleted: opening (header, descriptors and
// the selection) and the selection built behind the screen by the block
// scanner's workers (10 % and 1 % deleted) against a plain sequential read
// of the same file, random
// record loads with every field handed out, and the selection's memory per
// live record; the start of every memo a window of 60 rows shows, from
// long memos of each memo file form; the shown text of a window's rows of
// text, binary and UTF-8 tables; and the cost of the heap check and of an
// allocation.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/assert.h"
#include "base/errbox.h"
#include "data/dbfrdr.h"
#include "data/memo.h"
#include "bench_table.h"
#include "support/dbf_writer.h"

namespace {

constexpr int kRecLen = tavo_bench::kBenchRecLen;

// The generated tables live in one temporary folder, made once and removed
// when the program ends.
class BenchTables {
public:
    ~BenchTables() {
        if (!m_dir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_dir, ec);
        }
    }

    // The folder the tables live in (made on first use).
    const std::string& dir() {
        if (m_dir.empty()) {
            std::string t = std::filesystem::temp_directory_path().string() + "/tavo-bench-XXXXXX";
            if (::mkdtemp(t.data())) m_dir = t;
        }
        return m_dir;
    }

    const std::string& get(int32_t records) {
        auto it = m_paths.find(records);
        if (it != m_paths.end()) return it->second;
        if (m_dir.empty()) {
            std::string t = std::filesystem::temp_directory_path().string() + "/tavo-bench-XXXXXX";
            if (::mkdtemp(t.data())) m_dir = t;
        }
        const std::string path = m_dir + "/t" + std::to_string(records) + ".dbf";
        make(path, records);
        return m_paths[records] = path;
    }

private:
    static void make(const std::string& path, int32_t records) {
        tavo_bench::WriteBenchTable(path, records, "Name ", "");
    }

    std::string m_dir;
    std::map<int32_t, std::string> m_paths;
};

BenchTables& Tables() {
    static BenchTables t;
    return t;
}

using tavo_bench::SequentialReadSeconds;

// Errors would end a benchmark silently; make them loud.
int LoudError(int code, const char* m, const char*, const char*) {
    std::fprintf(stderr, "error %d %s\n", code, m ? m : "");
    std::abort();
}

void BM_TableSequentialRead(benchmark::State& state) {
    const std::string& path = Tables().get(int32_t(state.range(0)));
    SequentialReadSeconds(path);  // warm the cache
    for (auto _ : state) state.SetIterationTime(SequentialReadSeconds(path));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * kRecLen);
}

// Opening: header, descriptors and the selection of live records. Each
// iteration also times a sequential read of the same file, so that the
// ratio comes from the same run and the same cache state.
void BM_TableOpen(benchmark::State& state) {
    P_SetErrBoxHook(LoudError);
    const int32_t records = int32_t(state.range(0));
    const std::string& path = Tables().get(records);
    SequentialReadSeconds(path);
    double openSum = 0, readSum = 0;
    size_t selBytes = 0;
    uint32_t live = 0;
    for (auto _ : state) {
        state.PauseTiming();
        readSum += SequentialReadSeconds(path);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        DBFRDR r;
        if (r.mOpen(path.c_str(), P_FIL_RDONLY) != 1) std::abort();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        openSum += s;
        state.SetIterationTime(s);
        live = r.mCnt();
        selBytes = r.mBytes();
        state.PauseTiming();
        // The reader closes here, outside the timing.
        r.vClose();
        state.ResumeTiming();
    }
    if (live != uint32_t(records - records / 10)) state.SkipWithError("wrong selection");
    const double it = double(state.iterations());
    state.counters["read_ms"] = readSum / it * 1e3;
    state.counters["open_ms"] = openSum / it * 1e3;
    state.counters["ratio_to_read"] = openSum / readSum;
    state.counters["bytes_per_live_record"] = double(selBytes) / double(live);
    P_SetErrBoxHook(nullptr);
}

// The selection built behind the screen by the block scanner's workers,
// from the open until it is whole, on 5 million records with one in
// range(0) deleted (10: 10 %, 100: 1 %), against the sequential read of
// the same file in the same iteration (ratio_to_read); the selection's
// memory per live record (bytes_per_live_record).
void BM_SelectionBuild(benchmark::State& state) {
    P_SetErrBoxHook(LoudError);
    constexpr int32_t kRecords = 5000000;
    const int every = int(state.range(0));
    static std::map<int, std::string> paths;
    std::string& path = paths[every];
    if (path.empty()) {
        path = Tables().dir() + "/build" + std::to_string(every) + ".dbf";
        tavo_bench::WriteBenchTable(path, kRecords, "Name ", "", every);
    }
    SequentialReadSeconds(path);
    double buildSum = 0, readSum = 0;
    uint32_t live = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        readSum += SequentialReadSeconds(path);
        const double s = tavo_bench::SelectionBuildSeconds(path, &live, &bytes);
        buildSum += s;
        state.SetIterationTime(s);
    }
    const uint32_t want = uint32_t(kRecords - (kRecords - 7 % every + every - 1) / every);
    if (live != want) state.SkipWithError("wrong selection");
    const double it = double(state.iterations());
    state.counters["read_ms"] = readSum / it * 1e3;
    state.counters["build_ms"] = buildSum / it * 1e3;
    state.counters["ratio_to_read"] = buildSum / readSum;
    state.counters["bytes_per_live_record"] = double(bytes) / double(live);
    state.counters["workers"] =
        double(BSCAN::sWorkersFor(uint32_t(int64_t(kRecords) * kRecLen / BSCAN_BLOCK_BYTES)));
    P_SetErrBoxHook(nullptr);
}

// A random record made current and every field handed out.
void BM_TableRandomRecordFields(benchmark::State& state) {
    P_SetErrBoxHook(LoudError);
    const std::string& path = Tables().get(int32_t(state.range(0)));
    DBFRDR r;
    if (r.mOpen(path.c_str(), P_FIL_RDONLY) != 1) std::abort();
    std::mt19937 rng(12345);
    std::uniform_int_distribution<uint32_t> pick(0, r.mCnt() - 1);
    size_t sum = 0;
    for (auto _ : state) {
        if (r.mRecLoad(r.mItem(pick(rng))) != 0) std::abort();
        for (int f = 0; f < r.m_NumFields; ++f) sum += size_t(r.mFieldstr(f)[0]);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()));
    P_SetErrBoxHook(nullptr);
}

// The start of the memos of 60 records (what a window's rows show of them),
// each memo 100,000 bytes long, from a memo file of each form: dBASE III
// (ended by 0x1A), dBASE IV (marked) and FoxPro (typed blocks). Only the
// start is read, however long the memo.
void BM_MemoTextStartOfRows(benchmark::State& state) {
    P_SetErrBoxHook(LoudError);
    const int form = int(state.range(0));
    const std::string dir = std::filesystem::temp_directory_path().string() + "/tavo-bench-memo-" +
                            std::to_string(::getpid()) + "-" + std::to_string(form);
    std::filesystem::create_directories(dir);
    constexpr int kRows = 60;
    const std::string text(100000, 'm');
    tavo_test::DbfWriter w;
    w.version(form == 2 ? 0xF5 : form == 1 ? 0x8B : 0x83).field("ID", 'N', 3).field("NOTES", 'M', 10);
    std::string memo;
    if (form == 2) {
        // FoxPro: a 512-byte header with the block size (64, big-endian),
        // then per memo a block type 1 and length, big-endian, and the text.
        memo.assign(512, '\0');
        memo[7] = 64;
        for (int i = 0; i < kRows; ++i) {
            const size_t block = memo.size() / 64;
            const uint32_t n = uint32_t(text.size());
            memo += std::string{0, 0, 0, 1, char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + text;
            memo.append((64 - memo.size() % 64) % 64, '\0');
            w.record({std::to_string(i), std::to_string(block)});
        }
    } else {
        tavo_test::DbtWriter d(512);
        if (form == 1) d.tableName("T");
        for (int i = 0; i < kRows; ++i)
            w.record({std::to_string(i), std::to_string(form == 1 ? d.marked(text) : d.plain(text))});
        memo = d.bytes();
    }
    if (!w.write(dir + "/t.dbf") || !tavo_test::WriteFile(dir + (form == 2 ? "/t.fpt" : "/t.dbt"), memo))
        std::abort();
    DBFRDR r;
    if (r.mOpen((dir + "/t.dbf").c_str(), P_FIL_RDONLY) != 1) std::abort();
    std::string out;
    size_t sum = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < kRows; ++i) {
            if (r.mMemoText(1, i, out, 256, nullptr) != 256) std::abort();
            sum += size_t(out[0]);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
    r.vClose();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    P_SetErrBoxHook(nullptr);
}

// The shown text of every field of the 60 rows a window shows, each row
// loaded as a redraw loads it: 0, a dBASE III table of text fields (CP437);
// 1, a Visual FoxPro table of binary numbers, datetimes, varchar and nulls;
// 2, a table of UTF-8 text (Chinese, three bytes a character).
void BM_FieldShownScreen(benchmark::State& state) {
    P_SetErrBoxHook(LoudError);
    const std::string dir =
        std::filesystem::temp_directory_path().string() + "/tavo-bench-shown-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    tavo_test::DbfWriter w;
    const int kind = int(state.range(0));
    for (int i = 0; i < 60; ++i) {
        std::string rec;
        if (kind == 0) {
            if (i == 0)
                w.field("NAME", 'C', 40)
                    .field("CITY", 'C', 30)
                    .field("AMOUNT", 'N', 12, 2)
                    .field("BORN", 'D', 8);
            char n[128];
            std::snprintf(n, sizeof n, "%-40s%-30s%12.2f%s", ("Name " + std::to_string(i)).c_str(),
                          "Z\x81rich", i * 0.25, "19930415");
            rec = n;
        } else if (kind == 1) {
            if (i == 0) {
                w.version(0x32).backlink();
                w.field("ID", 'I', 4).field("PRICE", 'B', 8, 2).field("CASH", 'Y', 8).field("AT", 'T', 8);
                w.field("NICK", 'V', 20, 0, DBF_FF_NULLABLE).field("_NullFlags", '0', 1, 0, DBF_FF_SYSTEM);
            }
            const int32_t id = i * 1000;
            const double price = i * 1.25;
            const int64_t cash = int64_t(i) * 123456;
            const int32_t day = 2460000 + i, ms = i * 1000;
            rec.append(reinterpret_cast<const char*>(&id), 4)
                .append(reinterpret_cast<const char*>(&price), 8);
            rec.append(reinterpret_cast<const char*>(&cash), 8)
                .append(reinterpret_cast<const char*>(&day), 4);
            rec.append(reinterpret_cast<const char*>(&ms), 4);
            rec += std::string("nick").append(15, '\0') + char(4);
            rec += char(i % 3 == 0 ? 0x03 : 0x01);  // length bit; every third null
        } else {
            if (i == 0) w.field("TEXT", 'C', 60).field("MORE", 'C', 60);
            std::string t;
            for (int k = 0; k < 20; ++k) t += "\xE6\x9D\xB1";
            rec = t + t;
        }
        w.rawRecord(rec);
    }
    const std::string path = dir + "/shown.dbf";
    w.write(path);
    DBFRDR r;
    if (r.mOpen(path.c_str(), P_FIL_RDONLY) != 1) std::abort();
    std::u32string out;
    size_t chars = 0;
    for (auto _ : state) {
        for (uint32_t row = 0; row < r.mCnt(); ++row) {
            r.mRecLoad(r.mItem(row));
            FLDENUM e;
            for (int k = 0; r.mFldenumGoto(&e, k); ++k) chars += size_t(r.mFieldShown(e.m_Index, out));
        }
    }
    benchmark::DoNotOptimize(chars);
    r.vClose();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    P_SetErrBoxHook(nullptr);
}

// The heap check runs for every character written to the screen and in
// every allocation: it must cost next to nothing.
void BM_HeapChk(benchmark::State& state) {
    for (auto _ : state) P_HeapChk();
}

// A small nothrow allocation and its release through the replaced operators
// (heap check, failure seam), for comparison with the check alone.
void BM_NothrowNewDelete(benchmark::State& state) {
    for (auto _ : state) {
        char* p = new (std::nothrow) char[32];
        benchmark::DoNotOptimize(p);
        delete[] p;
    }
}

BENCHMARK(BM_HeapChk);
BENCHMARK(BM_NothrowNewDelete);
BENCHMARK(BM_TableSequentialRead)->Arg(1000000)->Arg(5000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableOpen)->Arg(1000000)->Arg(5000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionBuild)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableRandomRecordFields)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoTextStartOfRows)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldShownScreen)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
