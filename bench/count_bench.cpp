// Benchmarks of a table counted behind the screen, on the generated tables
// of 100-byte records (bench_table.h):
//  - BM_FirstScreen: from the open of a table window to its first screen
//    drawn (first_screen_ms), warm and cold (the file's pages dropped from
//    the page cache first), for 5 million records and for a 2 GB table;
//  - BM_OpenToLastRecord: the real tavo in a pseudo-terminal, Enter on the
//    About box and then Ctrl-PgDn until the last record is on the screen,
//    against the sequential read of the same file in the same iteration
//    (ratio_to_read), with 10 % and with 1 % of the records deleted.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/viewwin.h"
#include "base/errbox.h"
#include "bench_table.h"
#include "platform/host_cache.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "shell/desktop.h"
#include "shell/uiapp.h"
#include "views/uiwin.h"

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The name of the last record of every table here: characters no other
// record's name has in any place, so that the terminal's output holds it
// whole when it is drawn over any other record.
constexpr const char* kLastName = "@@LAST@@";

// The tables, each made once in a temporary folder that goes when the
// program ends (the 2 GB one as soon as its benchmark is done).
class Tables {
public:
    ~Tables() {
        std::error_code ec;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }
    const std::string& get(int32_t records, int deletedEvery) {
        const std::string key = std::to_string(records) + "-" + std::to_string(deletedEvery);
        auto it = m_paths.find(key);
        if (it != m_paths.end()) return it->second;
        if (m_dir.empty()) {
            std::string t = std::filesystem::temp_directory_path().string() + "/tavo-count-bench-XXXXXX";
            if (!::mkdtemp(t.data())) std::abort();
            m_dir = t;
        }
        const std::string path = m_dir + "/t" + key + ".dbf";
        tavo_bench::WriteBenchTable(path, records, "Name ", "", deletedEvery, kLastName);
        // Written out before any figure is taken: the writing back of a
        // fresh file's pages would slow the first reads of it.
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        return m_paths[key] = path;
    }
    void drop(int32_t records, int deletedEvery) {
        auto it = m_paths.find(std::to_string(records) + "-" + std::to_string(deletedEvery));
        if (it == m_paths.end()) return;
        std::remove(it->second.c_str());
        m_paths.erase(it);
    }

private:
    std::string m_dir;
    std::map<std::string, std::string> m_paths;
};

Tables& TheTables() {
    static Tables t;
    return t;
}

int LoudError(int code, const char* m, const char*, const char*) {
    std::fprintf(stderr, "error %d %s\n", code, m ? m : "");
    std::abort();
}

// --- first screen -----------------------------------------------------------

// Args: records, cold (1: the file's pages dropped before each open).
void BM_FirstScreen(benchmark::State& state) {
    P_SetErrBoxHook(LoudError);
    const int32_t records = int32_t(state.range(0));
    const bool cold = state.range(1) != 0;
    const std::string& path = TheTables().get(records, 10);
    tavo_bench::SequentialReadSeconds(path);  // written and read once: warm
    UISCRN::sHeadless(80, 25);
    UIINP::sTestReset();
    _DTOP* desk = new _DTOP(RECT(0, 1, 80, 24));
    UIAPP::s_pDesktop = desk;
    double sum = 0, worst = 0;
    std::vector<double> times;
    for (auto _ : state) {
        if (cold && Plat_FileDropCache(path.c_str()) != 0) state.SkipWithError("cannot drop the cache");
        const auto t0 = Clock::now();
        VIEWWIN* w = OpenTableWin(path.c_str(), 1);
        if (!w) std::abort();
        desk->drawView();
        UISCRN::sPresent();
        const double s = Since(t0);
        state.SetIterationTime(s);
        sum += s;
        times.push_back(s);
        if (s > worst) worst = s;
        // Closing the window stops its count.
        UIVU::sDestroy(w->m_pDW);
    }
    UIVU::sDestroy(desk);
    UIAPP::s_pDesktop = nullptr;
    state.counters["first_screen_ms"] = sum / double(state.iterations()) * 1e3;
    state.counters["worst_ms"] = worst * 1e3;
    // The machine's other work shows in single opens: the median is the
    // typical one.
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2] * 1e3;
    state.counters["table_mb"] = double(records) * tavo_bench::kBenchRecLen / 1e6;
    P_SetErrBoxHook(nullptr);
    // The 2 GB table goes once its cold figure is taken.
    if (records > 10000000 && cold) TheTables().drop(records, 10);
}

// --- open to the last record, the real program ------------------------------

// tavo in a pseudo-terminal of 80 x 25; its output is read as it comes.
class PtyTavo {
public:
    PtyTavo(const std::string& table, const std::string& cfg) {
        struct winsize ws = {};
        ws.ws_col = 80;
        ws.ws_row = 25;
        m_pid = forkpty(&m_fd, nullptr, nullptr, &ws);
        if (m_pid < 0) std::abort();
        if (m_pid == 0) {
            setenv("TERM", "xterm-256color", 1);
            setenv("TAVO_CFG", cfg.c_str(), 1);
            unsetenv("TAVO_LOG");
            execl(TAVO_BINARY, TAVO_BINARY, table.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~PtyTavo() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_fd);
    }
    void send(const char* s) {
        if (::write(m_fd, s, std::strlen(s)) < 0) std::abort();
    }
    // Reads until the output so far holds `s` (searched in what came since
    // the last mark); false after timeoutMs.
    bool waitFor(const char* s, int timeoutMs) {
        const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (m_out.find(s, m_mark) != std::string::npos) return true;
            const int left =
                int(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
            if (left <= 0) return false;
            struct pollfd p = {m_fd, POLLIN, 0};
            if (poll(&p, 1, left) <= 0) continue;
            char buf[65536];
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0) return false;
            m_out.append(buf, size_t(n));
        }
    }
    void mark() { m_mark = m_out.size(); }
    // The processor time the program has used so far, in milliseconds.
    double cpuMs() const {
        char name[64];
        std::snprintf(name, sizeof name, "/proc/%d/stat", int(m_pid));
        FILE* f = std::fopen(name, "r");
        if (!f) return 0;
        char buf[1024];
        const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        buf[n] = 0;
        // Fields 14 and 15 (user and system time in ticks) follow the
        // name in parentheses.
        const char* p = std::strrchr(buf, ')');
        unsigned long long utime = 0, stime = 0;
        if (!p ||
            std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
            return 0;
        return double(utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    }
    // Alt-X, and the end of the program.
    void quit() {
        send("\x1bx");
        waitFor("\x1b[?1049l", 5000);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    int m_fd = -1;
    pid_t m_pid = -1;
    std::string m_out;
    size_t m_mark = 0;
};

// Args: records, one record in `deletedEvery` deleted.
void BM_OpenToLastRecord(benchmark::State& state) {
    const int32_t records = int32_t(state.range(0));
    const int deletedEvery = int(state.range(1));
    const std::string& path = TheTables().get(records, deletedEvery);
    const std::string cfg = path + ".cfg";
    tavo_bench::SequentialReadSeconds(path);  // warm the cache
    double sum = 0, readSum = 0, idleCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        readSum += tavo_bench::SequentialReadSeconds(path);
        PtyTavo t(path, cfg);
        if (!t.waitFor("About", 10000)) {
            state.SkipWithError("no About box");
            break;
        }
        t.mark();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        t.send("\r\x1b[6;5~");  // Enter, Ctrl-PgDn
        // A Ctrl-PgDn that came before the window is sent again.
        bool seen = false;
        for (int tries = 0; tries < 20 && !(seen = t.waitFor(kLastName, 1000)); ++tries) t.send("\x1b[6;5~");
        const double s = Since(t0);
        if (!seen) {
            state.SkipWithError("the last record never showed");
            break;
        }
        state.SetIterationTime(s);
        sum += s;
        state.PauseTiming();
        // Once the count is whole the program waits for input alone.
        const double cpu0 = t.cpuMs();
        usleep(500000);
        idleCpu += t.cpuMs() - cpu0;
        t.quit();
        state.ResumeTiming();
    }
    std::remove(cfg.c_str());
    const double it = double(state.iterations());
    state.counters["read_ms"] = readSum / it * 1e3;
    state.counters["open_to_last_ms"] = sum / it * 1e3;
    state.counters["ratio_to_read"] = sum / readSum;
    // Processor time in the half second after the last record showed.
    state.counters["idle_cpu_ms"] = idleCpu / it;
}

}  // namespace

// 5 million records of 100 bytes (500 MB), warm and cold; 20 million (2 GB).
BENCHMARK(BM_FirstScreen)
    ->Args({5000000, 0})
    ->Args({5000000, 1})
    ->Args({20000000, 0})
    ->Args({20000000, 1})
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenToLastRecord)
    ->Args({5000000, 10})
    ->Args({5000000, 100})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
