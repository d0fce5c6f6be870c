// Benchmarks of table windows: a full redraw of a 200 x 60 window (reads
// per redraw and CPU time), of ASCII and of a UTF-8 table of CJK text with
// a memo column (record and memo reads per redraw), PgDn on tables of 100 and 10 million records,
// and the way from opening a 5-million-record table to its last record on
// screen compared with reading the file sequentially.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "data/memo.h"
#include "docs/dbfrdrdoc.h"
#include "docs/scroller.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "views/docwin.h"
#include "views/uigrp.h"
#include "views/uiwin.h"
#include "screen/keys.h"
#include "support/dbf_writer.h"

namespace {

// Where generated tables go: TAVO_BENCH_DIR, else the temporary folder.
std::string BenchDir() {
    const char* d = std::getenv("TAVO_BENCH_DIR");
    return d && *d ? d : "/tmp";
}

// Writes (once) a table of `records` live records: ID (N 9), NAME (C 20),
// BORN (D 8), PAID (L 1), AMOUNT (N 12 2). The last record's NAME is
// "LASTRECORD", which no other record holds. Returns its path.
std::string MakeTable(long records) {
    const std::string path = BenchDir() + "/tavo-bench-v2-" + std::to_string(records) + ".dbf";
    const int recLen = 1 + 9 + 20 + 8 + 1 + 12;
    const int hdrLen = 32 + 5 * 32 + 1;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && st.st_size == hdrLen + static_cast<long long>(records) * recLen + 1)
        return path;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return path;
    // The header from the tests' table writer; the records are streamed
    // after it, as millions of them would not fit its in-memory form.
    const std::string h = tavo_test::DbfWriter()
                              .field("ID", 'N', 9)
                              .field("NAME", 'C', 20)
                              .field("BORN", 'D', 8)
                              .field("PAID", 'L', 1)
                              .field("AMOUNT", 'N', 12, 2)
                              .headerCount(static_cast<int32_t>(records))
                              .eofMarker(false)
                              .bytes();
    std::fwrite(h.data(), 1, h.size(), f);
    std::vector<char> block;
    block.reserve(static_cast<size_t>(recLen) * 65536);
    char rec[64];
    for (long r = 0; r < records; ++r) {
        const std::string name = r == records - 1 ? "LASTRECORD" : "Customer " + std::to_string(r % 9973);
        std::snprintf(rec, sizeof rec, " %9ld%-20s%08ld%c%12.2f", r, name.c_str(), 19000101 + r % 1000000,
                      (r & 1) ? 'T' : 'F', static_cast<double>(r % 100000) / 7.0);
        block.insert(block.end(), rec, rec + recLen);
        if (block.size() >= static_cast<size_t>(recLen) * 65536) {
            std::fwrite(block.data(), 1, block.size(), f);
            block.clear();
        }
    }
    std::fwrite(block.data(), 1, block.size(), f);
    std::fputc(0x1A, f);
    std::fclose(f);
    return path;
}

double SequentialRead(const std::string& path);

class COUNTINGDOC : public DBFRDRDOC {
public:
    long fetches = 0;
    long memos = 0;
    int vRecFetch(int32_t recno) override {
        ++fetches;
        return DBFRDRDOC::vRecFetch(recno);
    }

protected:
    int vMemoFetch(int index, int32_t recno, std::string& out, size_t limit, MEMOINFO* info) override {
        ++memos;
        return DBFRDRDOC::vMemoFetch(index, recno, out, limit, info);
    }
};

// Writes (once) a dBASE III table of 1,000 records of UTF-8 text, named so
// by a .cpg file beside it: NAME (C 45: 15 CJK characters), CITY (C 45),
// DESC (C 60: 20 CJK characters), NOTES (M: a memo of three lines of CJK
// text), AMOUNT (N 12 2), CODE (C 10); its columns fill 202 cells.
std::string MakeCjkTable() {
    const std::string base = BenchDir() + "/tavo-bench-cjk-v1";
    const std::string path = base + ".dbf";
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && stat((base + ".dbt").c_str(), &st) == 0 &&
        stat((base + ".cpg").c_str(), &st) == 0)
        return path;
    // Three-byte characters of the CJK block, varied by record.
    auto cjk = [](long seed, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            const unsigned c = 0x4E00 + static_cast<unsigned>((seed * 31 + i * 7) % 0x5000);
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        return out;
    };
    tavo_test::DbfWriter t;
    tavo_test::DbtWriter memo;
    t.version(0x83);
    t.field("NAME", 'C', 45).field("CITY", 'C', 45).field("DESC", 'C', 60).field("NOTES", 'M', 10);
    t.field("AMOUNT", 'N', 12, 2).field("CODE", 'C', 10);
    for (long r = 0; r < 1000; ++r) {
        const int32_t block = memo.plain(cjk(r, 30) + "\r\n" + cjk(r + 1, 30) + "\r\n" + cjk(r + 2, 30));
        char amount[16];
        std::snprintf(amount, sizeof amount, "%.2f", static_cast<double>(r) * 1.25);
        t.record({cjk(r, 15), cjk(r + 7, 15), cjk(r + 3, 20), std::to_string(block), amount,
                  "C" + std::to_string(r)});
    }
    if (FILE* f = std::fopen((base + ".cpg").c_str(), "wb")) {
        std::fputs("UTF-8", f);
        std::fclose(f);
    }
    memo.write(base + ".dbt");
    t.write(path);
    return path;
}

// A window filling a headless screen of w x h over its own desktop group.
struct WINDOWSETUP {
    UISEL1GRP* desk = nullptr;
    DOCWIN* win = nullptr;
    WINDOWSETUP(RAMDOC* doc, int w, int h) {
        UISCRN::sHeadless(w, h);
        UIINP::sTestReset();
        Scroller_Install();
        desk = new UISEL1GRP(RECT(0, 0, w, h));
        desk->state |= UISF_VISIBLE;
        win = new DOCWIN(RECT(0, 0, w, h));
        win->mSetDoc(doc);
        desk->mInsertChild(win->m_pDW);
        RECT r(0, 0, w, h);
        win->m_pDW->mLocate(r);
        desk->vSetCurChild(win->m_pDW);
    }
    ~WINDOWSETUP() { UIVU::sDestroy(desk); }
    void key(unsigned short code) {
        UIEVENT ev;
        ev.m_What = UIEV_KEY;
        ev.m_Code = code;
        win->m_pDW->vHandleEvent(ev);
    }
};

void BM_FullRedraw200x60(benchmark::State& state) {
    COUNTINGDOC doc;
    doc.mOpen(MakeTable(100000).c_str());
    WINDOWSETUP s(&doc, 200, 60);
    s.key(kbPgDn);
    doc.fetches = 0;
    long redraws = 0;
    for (auto _ : state) {
        s.win->m_pDW->drawView();
        ++redraws;
    }
    // The window shows 57 rows of records (frame, header row, bottom line).
    state.counters["reads_per_redraw"] = static_cast<double>(doc.fetches) / static_cast<double>(redraws);
}
BENCHMARK(BM_FullRedraw200x60)->Unit(benchmark::kMicrosecond);

// The same redraw of a UTF-8 table of CJK text: every field decoded, every
// visible row's memo read and its first line decoded. Must stay under 200
// microseconds, with one record read per visible record and one memo read
// per visible memo (57 each).
void BM_FullRedraw200x60Utf8Cjk(benchmark::State& state) {
    COUNTINGDOC doc;
    doc.mOpen(MakeCjkTable().c_str());
    WINDOWSETUP s(&doc, 200, 60);
    s.key(kbPgDn);
    doc.fetches = 0;
    doc.memos = 0;
    long redraws = 0;
    for (auto _ : state) {
        s.win->m_pDW->drawView();
        ++redraws;
    }
    state.counters["reads_per_redraw"] = static_cast<double>(doc.fetches) / static_cast<double>(redraws);
    state.counters["memo_reads_per_redraw"] = static_cast<double>(doc.memos) / static_cast<double>(redraws);
    state.counters["utf8"] = doc.m_CodePage.mIsUtf8() ? 1 : 0;
}
BENCHMARK(BM_FullRedraw200x60Utf8Cjk)->Unit(benchmark::kMicrosecond);

void BM_PgDn(benchmark::State& state) {
    COUNTINGDOC doc;
    doc.mOpen(MakeTable(state.range(0)).c_str());
    WINDOWSETUP s(&doc, 80, 25);
    doc.fetches = 0;
    long steps = 0;
    for (auto _ : state) {
        // Down a page, and back to the top at the end of the table.
        if (static_cast<_SCROLLER*>(s.win->m_pDW->m_pScroller)->m_Offset.y >= doc.m_Lines - 25)
            s.key(kbCtrlPgUp);
        else
            s.key(kbPgDn);
        ++steps;
    }
    state.counters["reads_per_step"] = static_cast<double>(doc.fetches) / static_cast<double>(steps);
    state.counters["records"] = static_cast<double>(doc.m_Lines);
}
BENCHMARK(BM_PgDn)->Arg(100)->Arg(10000000)->Unit(benchmark::kMicrosecond);

// One run: open a 5-million-record table in a window and show its last
// record (Ctrl-PgDn), against reading the same file from start to end.
// The counter "ratio" must stay within 1.5. The file is read from the page
// cache in both, so the ratio is the cost of the viewer's own work.
void BM_OpenToLastRecord5M(benchmark::State& state) {
    const std::string path = MakeTable(5000000);
    for (auto _ : state) {
        const double seq = SequentialRead(path);
        const auto t0 = std::chrono::steady_clock::now();
        {
            DBFRDRDOC doc;
            doc.mOpen(path.c_str());
            WINDOWSETUP s(&doc, 80, 25);
            s.win->m_pDW->drawView();
            s.key(kbCtrlPgDn);
            benchmark::DoNotOptimize(UISCRN::sCell(1, 22));
        }
        const double view = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["sequential_s"] = seq;
        state.counters["open_to_last_s"] = view;
        state.counters["ratio"] = view / seq;
    }
}
BENCHMARK(BM_OpenToLastRecord5M)->Iterations(1)->Unit(benchmark::kMillisecond);

// Seconds to read the file from start to end in blocks of 1 MB: the
// median of three reads, which are noisy on a busy machine.
double SequentialReadOnce(const std::string& path);
double SequentialRead(const std::string& path) {
    double t[3];
    for (double& x : t) x = SequentialReadOnce(path);
    std::sort(t, t + 3);
    return t[1];
}

double SequentialReadOnce(const std::string& path) {
    const auto t0 = std::chrono::steady_clock::now();
    const int fd = open(path.c_str(), O_RDONLY);
    std::vector<char> buf(1 << 20);
    long long sum = 0;
    ssize_t n;
    while (fd >= 0 && (n = read(fd, buf.data(), buf.size())) > 0) sum += buf[static_cast<size_t>(n - 1)];
    if (fd >= 0) close(fd);
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The real program in a pseudo-terminal of 80 x 25: reads what it writes
// until `text` has appeared, or `seconds` have passed. Returns true when
// it appeared.
bool WaitOutput(int master, std::string& seen, const std::string& text, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (seen.find(text) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[65536];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) return false;
        seen.append(buf, static_cast<size_t>(n));
    }
    return true;
}

// `tavo big.dbf`, Enter on the About box, Ctrl-PgDn, until the last
// record is on the screen; against reading the file once. The terminal
// gets only the cells that changed, so the test looks for a text that no
// earlier screen held at that place.
void BM_TavoStartToLastRecord5M(benchmark::State& state) {
    const std::string path = MakeTable(5000000);
    char self[PATH_MAX] = {0};
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string tavo = len > 0 ? std::string(self, static_cast<size_t>(len)) : std::string("tavo_bench");
    tavo = tavo.substr(0, tavo.rfind('/') + 1) + "tavo";
    if (access(tavo.c_str(), X_OK) != 0) {
        state.SkipWithError("the tavo program is not built beside tavo_bench");
        return;
    }
    for (auto _ : state) {
        const double seq = SequentialRead(path);
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        const std::string slaveName = ptsname(master);
        const auto t0 = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            setsid();
            const int slave = open(slaveName.c_str(), O_RDWR);
            winsize ws{};
            ws.ws_col = 80;
            ws.ws_row = 25;
            ioctl(slave, TIOCSWINSZ, &ws);
            dup2(slave, 0);
            dup2(slave, 1);
            dup2(slave, 2);
            close(master);
            setenv("TERM", "xterm-256color", 1);
            setenv("TAVO_CFG", "/nonexistent/tavo-bench.cfg", 1);
            execl(tavo.c_str(), "tavo", path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        std::string seen;
        bool ok = WaitOutput(master, seen, "About", 30);
        const double about = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (ok) {
            const char keys[] = "\r\x1b[6;5~";
            ok = ::write(master, keys, std::strlen(keys)) > 0 && WaitOutput(master, seen, "LASTRECORD", 60);
        }
        const double run = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const char quit[] = "\x1bx";
        if (::write(master, quit, 2) < 0) {
        }
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        close(master);
        if (!ok) {
            state.SkipWithError("the last record did not appear");
            return;
        }
        state.counters["sequential_s"] = seq;
        state.counters["start_to_last_s"] = run;
        state.counters["start_to_about_s"] = about;
        state.counters["ratio"] = run / seq;
    }
}
BENCHMARK(BM_TavoStartToLastRecord5M)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
