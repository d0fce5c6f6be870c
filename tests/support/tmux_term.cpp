// The tmux driver for end-to-end tests; see tmux_term.h.
#include "support/tmux_term.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// The pane title set once the program has ended (see the command line).
const char kExitMarker[] = "tavo-test-exited";

// Makes one shell word of s. Nothing is special between single quotes but the quote itself, so
// each one closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

long long nowMs() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, so deadlines built on it hold.
    // Only differences between two readings mean something.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void pause25() { std::this_thread::sleep_for(std::chrono::milliseconds(25)); }

// False means only that the file could not be opened, and *out is then left as it was. The waits
// for the status and pid files rely on this.
bool readFile(const std::string& path, std::string* out) {
    std::ifstream f(path);
    if (!f) return false;
    std::stringstream ss;
    ss << f.rdbuf();
    *out = ss.str();
    return true;
}

// Length of the UTF-8 sequence starting with byte b.
size_t utf8Len(unsigned char b) {
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if ((b & 0xF8) == 0xF0) return 4;
    // A stray continuation byte counts as one, so a reader that moves on by this length always
    // gets further.
    return 1;
}

// st is the running state of the whole capture: each sequence changes only what it names, and the
// cells read afterwards copy the result.
void applySgr(const std::vector<int>& p, TmuxTerm::Cell* st) {
    // A sequence without numbers, ESC[m, means the same as ESC[0m: everything back to the default.
    if (p.empty()) {
        *st = TmuxTerm::Cell();
        return;
    }
    for (size_t i = 0; i < p.size(); ++i) {
        const int v = p[i];
        if (v == 0) {
            *st = TmuxTerm::Cell();
        } else if (v == 1) {
            st->bold = true;
        } else if (v == 4) {
            st->underline = true;
        } else if (v == 5) {
            st->blink = true;
        } else if (v == 7) {
            st->reverse = true;
        } else if (v == 22) {
            st->bold = false;
        } else if (v == 24) {
            st->underline = false;
        } else if (v == 25) {
            st->blink = false;
        } else if (v == 27) {
            st->reverse = false;
        } else if (v >= 30 && v <= 37) {
            st->fg = TmuxTerm::Colour::index(v - 30);
        } else if (v >= 90 && v <= 97) {
            // The bright colours follow the eight plain ones: 91 gives index 9, where 31 gives 1.
            st->fg = TmuxTerm::Colour::index(v - 90 + 8);
        } else if (v >= 40 && v <= 47) {
            st->bg = TmuxTerm::Colour::index(v - 40);
        } else if (v >= 100 && v <= 107) {
            st->bg = TmuxTerm::Colour::index(v - 100 + 8);
        } else if (v == 39) {
            st->fg = TmuxTerm::Colour();
        } else if (v == 49) {
            st->bg = TmuxTerm::Colour();
        } else if ((v == 38 || v == 48) && i + 1 < p.size()) {
            TmuxTerm::Colour c;
            // The index moves past the colour's arguments, or they would be read as codes of their
            // own: in 38;5;1 the 5 would set blink and the 1 bold.
            if (p[i + 1] == 5 && i + 2 < p.size()) {
                c = TmuxTerm::Colour::index(p[i + 2]);
                i += 2;
            } else if (p[i + 1] == 2 && i + 4 < p.size()) {
                c = TmuxTerm::Colour::rgb(p[i + 2], p[i + 3], p[i + 4]);
                i += 4;
            } else {
                // An unknown or cut-off form leaves the colour as it was.
                continue;
            }
            (v == 38 ? st->fg : st->bg) = c;
        }
    }
}

// Tells apart the terminals that one test process starts, as part of the socket name.
std::atomic<int> g_counter{0};

// The DEC line-drawing set (selected by SO in tmux's captures) as Unicode.
std::string lineDrawing(char c) {
    switch (c) {
        case 'j':
            return "\u2518";
        case 'k':
            return "\u2510";
        case 'l':
            return "\u250C";
        case 'm':
            return "\u2514";
        case 'n':
            return "\u253C";
        case 'q':
            return "\u2500";
        case 't':
            return "\u251C";
        case 'u':
            return "\u2524";
        case 'v':
            return "\u2534";
        case 'w':
            return "\u252C";
        case 'x':
            return "\u2502";
        case 'a':
            return "\u2592";
        case '0':
            return "\u2588";
        case '`':
            return "\u25C6";
        case '~':
            return "\u00B7";
        case 'f':
            return "\u00B0";
        case 'g':
            return "\u00B1";
        case 'y':
            return "\u2264";
        case 'z':
            return "\u2265";
        case '{':
            return "\u03C0";
        case '|':
            return "\u2260";
        case '}':
            return "\u00A3";
        default:
            // Characters without an entry above stand for themselves, even while line drawing is
            // on.
            return std::string(1, c);
    }
}

}  // namespace

const char* const TmuxTerm::kEnter = "\r";
const char* const TmuxTerm::kEsc = "\x1b";
const char* const TmuxTerm::kTab = "\t";
const char* const TmuxTerm::kShiftTab = "\x1b[Z";
const char* const TmuxTerm::kUp = "\x1b[A";
const char* const TmuxTerm::kDown = "\x1b[B";
const char* const TmuxTerm::kLeft = "\x1b[D";
const char* const TmuxTerm::kRight = "\x1b[C";
const char* const TmuxTerm::kHome = "\x1b[H";
const char* const TmuxTerm::kEnd = "\x1b[F";
const char* const TmuxTerm::kPgUp = "\x1b[5~";
const char* const TmuxTerm::kPgDn = "\x1b[6~";
const char* const TmuxTerm::kCtrlPgDn = "\x1b[6;5~";
// Indexed by the number of the function key, so entry 0 is an empty filler and kF[1] is F1.
const char* const TmuxTerm::kF[13] = {"",         "\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",
                                      "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~", "\x1b[20~",
                                      "\x1b[21~", "\x1b[23~", "\x1b[24~"};

std::string TmuxTerm::Colour::str() const {
    char buf[32];
    if (kind == Default) return "default";
    if (kind == Indexed) {
        std::snprintf(buf, sizeof buf, "idx %d", value);
    } else {
        // Always at least six digits: the value 255 reads "#0000FF".
        std::snprintf(buf, sizeof buf, "#%06X", value);
    }
    return buf;
}

// Starts a tmux server of its own with one session that runs the program, and returns once the
// program's shell has written its process id. Nothing is thrown for a failed start: m_started
// stays false, and the methods that send input check it.
TmuxTerm::TmuxTerm(const Options& o) : m_cols(o.cols), m_rows(o.rows) {
    char dir[] = "/tmp/tavo-tmux-XXXXXX";
    // mkdtemp writes the final name into the array, which is why it is no constant. On failure
    // m_dir and m_socket stay empty, and the destructor then has nothing to clean up.
    if (!mkdtemp(dir)) return;
    m_dir = dir;
    m_socket = "tavo-" + std::to_string(getpid()) + "-" + std::to_string(g_counter++) + "-" +
               std::to_string(nowMs() % 100000);
    // $$ is the process id of this shell. exec replaces the shell with env, and env replaces
    // itself with the program, so the number in the file is the program's own and signal() reaches
    // it.
    std::string inner = "echo $$ > " + quote(m_dir + "/pid") + "; exec env";
    // Appended word by word: GCC 12 at -O3 warns falsely (-Wrestrict) on
    // `" " + quote(...)`.
    auto word = [&inner](const std::string& w) {
        inner += ' ';
        inner += w;
    };
    // env wants its -u options first, then the assignments, then the program. A TERM given in
    // o.env comes after the one from o.term and so wins.
    for (const std::string& u : o.unsetEnv) {
        word("-u");
        word(quote(u));
    }
    word(quote("TERM=" + o.term));
    for (const auto& kv : o.env) word(quote(kv.first + "=" + kv.second));
    word(quote(o.program));
    for (const std::string& a : o.args) word(quote(a));
    // The exit status is written under a temporary name and moved into place, so whoever finds the
    // status file finds it complete. The long sleep at the end keeps the pane open, so that the
    // last screen can still be read.
    std::string cmd;
    // If the folder cannot be entered, the && skips the program; no pid file appears and the start
    // is reported as failed.
    if (!o.cwd.empty()) cmd += "cd " + quote(o.cwd) + " && ";
    // After the program ends the pane's title is set to a marker: the
    // emulator takes in the pane's output in order, so once it shows the
    // marker it has taken in all that the program wrote.
    cmd += "sh -c " + quote(inner) + "; echo $? > " + quote(m_dir + "/status.tmp") + " && mv " +
           quote(m_dir + "/status.tmp") + " " + quote(m_dir + "/status") + "; printf '\\033]2;" +
           kExitMarker + "\\033\\\\'; exec sleep 100000";
    // A server that could not start (a busy machine running many at once)
    // is tried again a few times before the test is told.
    // The pause doubles each time, from 25 ms, so a machine busy for a
    // couple of seconds still gets its server.
    int rc = -1;
    // Eight attempts have seven pauses between them, 25, 50, 100 and so on up to 1600 ms, together
    // 3175 ms.
    int waitMs = 25;
    for (int attempt = 0; attempt < 8 && rc != 0; ++attempt) {
        if (attempt > 0) {
            // Clears away what a failed attempt may have left, so that the next one can use the
            // same socket and session name.
            tmux({"kill-server"});
            std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
            waitMs *= 2;
        }
        std::string err;
        rc = tmux({"new-session", "-d", "-s", "tavo", "-x", std::to_string(o.cols), "-y",
                   std::to_string(o.rows), cmd},
                  nullptr, &err);
        // The messages add up over the attempts, so m_startError may hold text although a later
        // attempt succeeded; m_started is what tells.
        if (rc != 0) {
            m_startError += "tmux new-session (attempt " + std::to_string(attempt + 1) + ") exit " +
                            std::to_string(rc) + ": " + err + "\n";
        }
    }
    if (rc != 0) return;
    // The pane must know the program's process before tests talk to it.
    // The shell makes the file before it writes the number, so a file
    // without its line end is not read yet.
    const long long end = nowMs() + 10000;
    std::string pid;
    while (nowMs() < end && !(readFile(m_dir + "/pid", &pid) && !pid.empty() && pid.back() == '\n'))
        pause25();
    // The loop ends on success or on the deadline, so the condition is tested again to tell the
    // two apart.
    m_started = !pid.empty() && pid.back() == '\n';
    if (!m_started) m_startError += "the program's shell did not start within 10 s\n";
}

TmuxTerm::~TmuxTerm() {
    // The server has to go before the folder, since its socket lies in there and is needed to
    // reach it.
    if (!m_socket.empty()) tmux({"kill-server"});
    if (!m_dir.empty()) {
        // The status files and the server's socket folder.
        std::error_code ec;
        // With an error code given, a failed removal is reported there and not thrown out of the
        // destructor.
        std::filesystem::remove_all(m_dir, ec);
    }
}

// Runs one tmux command against this terminal's server and waits for it. The result is the
// command's exit status, 128 plus the signal number when a signal ended it (137 for signal 9), or
// -1 when no pipe or process could be made; 127 also stands for a tmux that could not be executed.
int TmuxTerm::tmux(const std::vector<std::string>& args, std::string* out, std::string* err) {
    // Standard error, when asked for, goes to a file in the private folder
    // (read after the command ends, so one pipe suffices).
    const std::string errPath = m_dir + "/tmux.err";
    int pipefd[2];
    if (pipe(pipefd) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipefd[0]);
        close(pipefd[1]);
        return -1;
    }
    if (pid == 0) {
        dup2(pipefd[1], 1);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 2);
        }
        if (err) {
            const int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) dup2(fd, 2);
        }
        close(pipefd[0]);
        close(pipefd[1]);
        // The -L name picks this object's own server, and /dev/null as the configuration keeps the
        // user's tmux settings out of the tests.
        std::vector<std::string> all = {"tmux", "-L", m_socket, "-f", "/dev/null"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of all, which must not change between here and
        // execvp.
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The tests may run inside a tmux themselves; this server is ours,
        // with its socket in the private folder, so that servers started at
        // once by parallel tests share no directory.
        unsetenv("TMUX");
        setenv("TMUX_TMPDIR", m_dir.c_str(), 1);
        execvp("tmux", argv.data());
        // _exit leaves out the exit handlers and the buffered output that the child copied from
        // the test process.
        _exit(127);
    }
    // While the parent kept its own write end open, the read below would never see the end of the
    // output.
    close(pipefd[1]);
    std::string data;
    char buf[8192];
    // The pipe is emptied before waitpid: a child with more output than the pipe holds would block
    // in its write and never end.
    for (;;) {
        const ssize_t n = read(pipefd[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    close(pipefd[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (out) *out = data;
    if (err) {
        err->clear();
        readFile(errPath, err);
        std::remove(errPath.c_str());
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each byte goes to send-keys as a hex number (-H), so tmux does not take text such as "Enter" for
// the name of a key. When a chunk fails, the chunks before it have already been sent.
bool TmuxTerm::sendBytes(const std::string& bytes) {
    if (!m_started) return false;
    // In chunks, so that a long paste does not exceed the argument limits.
    for (size_t at = 0; at < bytes.size(); at += 2000) {
        std::vector<std::string> args = {"send-keys", "-t", "tavo", "-H"};
        // 4500 bytes go out as chunks of 2000, 2000 and 500.
        const size_t end = std::min(bytes.size(), at + 2000);
        for (size_t i = at; i < end; ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(bytes[i]));
            args.push_back(hex);
        }
        if (tmux(args) != 0) return false;
    }
    return true;
}

// Takes cells counted from 0 and sends an SGR mouse report, which counts from 1: x 9, y 4, button
// 0 becomes ESC[<0;10;5M.
bool TmuxTerm::mousePress(int x, int y, int button) {
    return sendBytes("\x1b[<" + std::to_string(button) + ";" + std::to_string(x + 1) + ";" +
                     std::to_string(y + 1) + "M");
}

// The same report as for a press, but ending in a small m, which marks the release.
bool TmuxTerm::mouseRelease(int x, int y, int button) {
    return sendBytes("\x1b[<" + std::to_string(button) + ";" + std::to_string(x + 1) + ";" +
                     std::to_string(y + 1) + "m");
}

bool TmuxTerm::click(int x, int y, int button) {
    return mousePress(x, y, button) && mouseRelease(x, y, button);
}

std::vector<std::string> TmuxTerm::rows() {
    std::vector<std::string> r;
    std::string out;
    // -N keeps the spaces at the end of the rows. A failed capture gives no rows at all, unlike
    // cells(), which fills up to the full size.
    if (tmux({"capture-pane", "-p", "-N", "-t", "tavo"}, &out) != 0) return r;
    std::stringstream ss(out);
    std::string line;
    while (std::getline(ss, line)) r.push_back(line);
    return r;
}

std::string TmuxTerm::row(int y) {
    // Every call takes a new capture, so rows read by separate calls may come from different
    // moments; use rows() for one consistent picture.
    const std::vector<std::string> r = rows();
    if (y < 0 || y >= static_cast<int>(r.size())) return "";
    return r[static_cast<size_t>(y)];
}

std::string TmuxTerm::text() {
    std::string all;
    for (const std::string& r : rows()) all += r + "\n";
    return all;
}

// Reads a capture with its escape sequences (-e) and turns it into a grid: sequences change the
// running state, and each character becomes a cell with a copy of that state.
std::vector<std::vector<TmuxTerm::Cell>> TmuxTerm::cells() {
    std::vector<std::vector<Cell>> grid;
    std::string out;
    if (tmux({"capture-pane", "-p", "-e", "-N", "-t", "tavo"}, &out) != 0) return grid;
    std::stringstream ss(out);
    std::string line;
    // Declared outside the loop, as is the line-drawing switch, because a line of the capture goes
    // on with the state in which the line before it ended.
    Cell st;
    bool acs = false;
    while (std::getline(ss, line)) {
        std::vector<Cell> row;
        for (size_t i = 0; i < line.size();) {
            const unsigned char b = static_cast<unsigned char>(line[i]);
            if (b == 0x0E || b == 0x0F) {  // shift out / in: line drawing on / off
                acs = b == 0x0E;
                ++i;
                continue;
            }
            if (b == 0x1B && i + 1 < line.size() && line[i + 1] == '[') {
                size_t j = i + 2;
                std::vector<int> params;
                // -1 means that no digit has been seen yet, so an empty parameter can be told from
                // a written 0 and still count as 0: ESC[;1m gives 0 and 1.
                int cur = -1;
                while (j < line.size() &&
                       ((line[j] >= '0' && line[j] <= '9') || line[j] == ';' || line[j] == ':')) {
                    if (line[j] == ';' || line[j] == ':') {
                        params.push_back(cur < 0 ? 0 : cur);
                        cur = -1;
                    } else {
                        cur = (cur < 0 ? 0 : cur) * 10 + (line[j] - '0');
                    }
                    ++j;
                }
                if (cur >= 0 || !params.empty()) params.push_back(cur < 0 ? 0 : cur);
                if (j < line.size() && line[j] == 'm') applySgr(params, &st);
                // Steps over the final letter as well, so sequences other than colours and
                // attributes vanish without becoming cells.
                i = j + 1;
                continue;
            }
            if (b == 0x1B) {  // other escapes (character sets): skip two bytes
                i += 2;
                continue;
            }
            const size_t n = utf8Len(b);
            Cell c = st;
            // Only single-byte characters are translated; UTF-8 text is kept even while line
            // drawing is on.
            c.text = acs && n == 1 ? lineDrawing(line[i]) : line.substr(i, n);
            row.push_back(c);
            i += n;
        }
        grid.push_back(row);
    }
    // Always the pane's full size, so that a failed capture (or a program
    // that never started) fails the test's comparisons instead of crashing
    // it on an index.
    if (grid.size() < static_cast<size_t>(m_rows)) grid.resize(static_cast<size_t>(m_rows));
    // Rows are only lengthened, never cut, and the added cells are default ones.
    for (std::vector<Cell>& row : grid) {
        if (row.size() < static_cast<size_t>(m_cols)) row.resize(static_cast<size_t>(m_cols));
    }
    return grid;
}

bool TmuxTerm::waitFor(const std::function<bool(TmuxTerm&)>& pred, int timeoutMs) {
    const long long end = nowMs() + timeoutMs;
    for (;;) {
        // The condition is tested before the clock, so it is tried at least once, even with a
        // timeout of 0, and once more after the last pause.
        if (pred(*this)) return true;
        if (nowMs() >= end) return false;
        pause25();
    }
}

bool TmuxTerm::waitForText(const std::string& s, int timeoutMs) {
    return waitFor([&](TmuxTerm& t) { return t.text().find(s) != std::string::npos; }, timeoutMs);
}

// Waits until captures have stayed equal for quietMs. Colours and attributes are part of the
// capture, so a change in them alone starts the quiet time again. timeoutMs bounds the whole wait
// and has to be the larger of the two.
bool TmuxTerm::waitStable(int quietMs, int timeoutMs) {
    const long long end = nowMs() + timeoutMs;
    std::string last;
    tmux({"capture-pane", "-p", "-e", "-N", "-t", "tavo"}, &last);
    long long since = nowMs();
    while (nowMs() < end) {
        pause25();
        std::string now;
        tmux({"capture-pane", "-p", "-e", "-N", "-t", "tavo"}, &now);
        if (now != last) {
            last = now;
            since = nowMs();
        } else if (nowMs() - since >= quietMs) {
            return true;
        }
    }
    return false;
}

bool TmuxTerm::resize(int cols, int rows) {
    if (!m_started ||
        tmux({"resize-window", "-t", "tavo", "-x", std::to_string(cols), "-y", std::to_string(rows)}) != 0) {
        return false;
    }
    // Taken over only after tmux has accepted the size, because cells() fills its grid up to these
    // numbers.
    m_cols = cols;
    m_rows = rows;
    return true;
}

bool TmuxTerm::waitExit(int* status, int timeoutMs) {
    std::string s;
    // One deadline covers both waits below, the one for the status file and the one for the
    // marker.
    const long long end = nowMs() + timeoutMs;
    while (!readFile(m_dir + "/status", &s)) {
        if (nowMs() >= end) return false;
        pause25();
    }
    // Set before the wait for the marker, so *status can already hold the exit status when that
    // wait times out and the answer is false.
    if (status) *status = std::atoi(s.c_str());
    // Let the emulator take in the program's last output.
    while (query("#{pane_title}") != kExitMarker) {
        if (nowMs() >= end) return false;
        pause25();
    }
    return true;
}

bool TmuxTerm::running() {
    std::string s;
    // Goes by the status file alone, which appears once the program has ended; a terminal that did
    // not start counts as not running.
    return m_started && !readFile(m_dir + "/status", &s);
}

bool TmuxTerm::signal(int sig) {
    std::string pid;
    if (!readFile(m_dir + "/pid", &pid)) return false;
    const int p = std::atoi(pid.c_str());
    // atoi gives 0 for text that is no number, and kill with 0 or a negative number would reach
    // whole process groups, the tests' own among them.
    return p > 0 && kill(p, sig) == 0;
}

// Asks tmux to expand one format and drops the line end. A failed command leaves the text empty,
// so alternateScreen and cursorVisible then answer false.
std::string TmuxTerm::query(const std::string& format) {
    std::string out;
    tmux({"display-message", "-p", "-t", "tavo", format}, &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

bool TmuxTerm::alternateScreen() { return query("#{alternate_on}") == "1"; }

bool TmuxTerm::cursorVisible() { return query("#{cursor_flag}") == "1"; }

std::pair<int, int> TmuxTerm::cursor() {
    const std::string s = query("#{cursor_x} #{cursor_y}");
    // Both stay -1 when the answer holds no numbers, which no real cursor position can be.
    int x = -1, y = -1;
    std::sscanf(s.c_str(), "%d %d", &x, &y);
    return {x, y};
}
