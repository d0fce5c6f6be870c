// Benchmarks of the Table menu on the generated 5-million-record table of
// 100-byte records (bench_table.h, one record in ten deleted), in a table
// window on an 80 x 25 headless screen:
//  - BM_GoToRecord: a record number typed becomes the top line, the window
//    drawn (goto_us, the mean of random numbers), with the deleted records
//    hidden (0) and shown (1);
//  - BM_ShowDeleted: Show deleted on and off again, each with the window
//    drawn, against the sequential read of the same file in the same
//    iteration (ratio_to_read).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/tblcmd.h"
#include "base/errbox.h"
#include "bench_table.h"
#include "docs/dbfrdrdoc.h"
#include "docs/scroller.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "views/docwin.h"
#include "views/scrollbar.h"
#include "views/uigrp.h"
#include "views/uiwin.h"

namespace {

constexpr int32_t kRecords = 5000000;

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

int LoudError(int code, const char* m, const char*, const char*) {
    std::fprintf(stderr, "error %d %s\n", code, m ? m : "");
    std::abort();
}

// The table, made once in a temporary folder that goes when the program
// ends.
class Table {
public:
    ~Table() {
        std::error_code ec;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }
    const std::string& path() {
        if (!m_path.empty()) return m_path;
        std::string t = std::filesystem::temp_directory_path().string() + "/tavo-table-bench-XXXXXX";
        if (!::mkdtemp(t.data())) std::abort();
        m_dir = t;
        m_path = m_dir + "/t5m.dbf";
        tavo_bench::WriteBenchTable(m_path, kRecords, "Name ", "");
        tavo_bench::SequentialReadSeconds(m_path);  // in the page cache, as a table just used is
        return m_path;
    }

private:
    std::string m_dir, m_path;
};

Table& TheTable() {
    static Table t;
    return t;
}

// A window over the whole headless screen showing the table.
struct TableWindow {
    DBFRDRDOC doc;
    UISEL1GRP* desk = nullptr;
    DOCWIN* win = nullptr;
    explicit TableWindow(const std::string& path) {
        UISCRN::sHeadless(80, 25);
        UIINP::sTestReset();
        Scroller_Install();
        if (doc.mOpen(path.c_str()) != kRecords - kRecords / 10) std::abort();
        desk = new UISEL1GRP(RECT(0, 0, 80, 25));
        desk->state |= UISF_VISIBLE;
        win = new DOCWIN(RECT(0, 0, 80, 25));
        win->mSetDoc(&doc);
        desk->mInsertChild(win->m_pDW);
        RECT r(0, 0, 80, 25);
        win->m_pDW->mLocate(r);
        desk->vSetCurChild(win->m_pDW);
        desk->drawView();
    }
    ~TableWindow() { UIVU::sDestroy(desk); }
    UIWIN* window() const { return win->m_pDW; }
};

void BM_GoToRecord(benchmark::State& state) {
    P_SetErrBoxHook(LoudError);
    TableWindow w(TheTable().path());
    if (state.range(0)) TableCmd_SetShowDeleted(w.window(), &w.doc, true);
    // The numbers typed, drawn beforehand.
    std::mt19937 rng(20261220);
    std::vector<std::string> typed(4096);
    for (std::string& t : typed) t = std::to_string(1 + rng() % uint32_t(kRecords));
    size_t next = 0;
    double sum = 0;
    long moves = 0;
    for (auto _ : state) {
        const std::string& text = typed[next++ % typed.size()];
        const auto t0 = Clock::now();
        const GOTO_ANSWER a = TableCmd_LineOf(&w.doc, text.c_str());
        if (a.line >= 0) w.window()->m_pVBar->setValue(a.line);
        sum += Since(t0);
        ++moves;
        benchmark::DoNotOptimize(UISCRN::sCell(1, 2));
    }
    state.counters["goto_us"] = sum / double(moves) * 1e6;
    P_SetErrBoxHook(nullptr);
}
BENCHMARK(BM_GoToRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ShowDeleted(benchmark::State& state) {
    P_SetErrBoxHook(LoudError);
    const std::string& path = TheTable().path();
    TableWindow w(path);
    w.window()->m_pVBar->setValue(w.doc.m_Lines / 2);
    double readSum = 0, showSum = 0, hideSum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        readSum += tavo_bench::SequentialReadSeconds(path);
        state.ResumeTiming();
        auto t0 = Clock::now();
        TableCmd_SetShowDeleted(w.window(), &w.doc, true);
        showSum += Since(t0);
        if (w.doc.m_Lines != kRecords) state.SkipWithError("not every record shown");
        t0 = Clock::now();
        TableCmd_SetShowDeleted(w.window(), &w.doc, false);
        hideSum += Since(t0);
    }
    const double it = double(state.iterations());
    state.counters["read_ms"] = readSum / it * 1e3;
    state.counters["show_us"] = showSum / it * 1e6;
    state.counters["hide_us"] = hideSum / it * 1e6;
    state.counters["ratio_to_read"] = showSum / readSum;
    P_SetErrBoxHook(nullptr);
}
BENCHMARK(BM_ShowDeleted)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
