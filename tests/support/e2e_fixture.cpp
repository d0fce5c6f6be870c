// The end-to-end fixture shared by the suites of tests/e2e.
#include "support/e2e_fixture.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace tavo_test {

// Runs the program in a tmux terminal and turns what its screen shows into gtest results. A test
// builds options with TavoOptions and hands them to Launch, which fills term; the other fixture
// methods use term, so Launch has to come first. Cells cuts text out of the screen, and the
// waiting methods repeat such reads until they match or the wait times out. PutTable and CopyFile
// put data files in place under their final names.
std::string E2EDir(const std::string& suite) {
    const std::string dir = std::string(TAVO_TEST_TMP) + "/" + suite;
    ::mkdir(dir.c_str(), 0755);
    return dir;
}

void PutTable(const DbfWriter& w, const std::string& path) {
    // The temporary name lies in the folder of path, so the rename stays on one file system and
    // replaces an older table in one step.
    const std::string tmp = path + "." + std::to_string(::getpid());
    ASSERT_TRUE(w.write(tmp)) << tmp;
    ASSERT_EQ(std::rename(tmp.c_str(), path.c_str()), 0) << path;
}

bool CopyFile(const std::string& from, const std::string& to) {
    // Written under a name of this process and renamed into place: tests of
    // one suite share its folder, and a copy truncated in place could be
    // read half-written (an empty .cpg) by a program another test started.
    const std::string tmp = to + "." + std::to_string(::getpid());
    {
        // The inner block closes both streams, and so writes out what is buffered, before the
        // rename makes the file visible.
        std::ifstream in(from, std::ios::binary);
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
        if (!in || !out) return false;
    }
    return std::rename(tmp.c_str(), to.c_str()) == 0;
}

bool ProcessGone(long pid) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0) return true;
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(f, stat);
    // The name in parentheses may itself hold ')', so the last one counts: in "42 (a) b) Z 1" the
    // state letter stands two characters after it.
    const size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z';
}

std::string Cells(TmuxTerm& t, int y, int x, int n) {
    const auto c = t.cells();
    std::string s;
    if (y < 0 || y >= static_cast<int>(c.size())) return s;
    // A range that runs past the right edge gives a shorter text, not one filled up with spaces.
    for (int i = x; i < x + n && i < static_cast<int>(c[y].size()); ++i)
        s += c[y][i].text.empty() ? " " : c[y][i].text;
    return s;
}

int CellCount(const std::string& s) {
    int n = 0;
    // Continuation bytes (10xxxxxx) are left out: "é" is C3 A9, and only C3 counts, which gives 1.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

bool Has(TmuxTerm& t, const std::string& s) { return t.text().find(s) != std::string::npos; }

TmuxTerm::Options TavoOptions(const std::string& cwd, std::vector<std::string> args, const EnvList& env) {
    TmuxTerm::Options o;
    o.program = TAVO_BINARY;
    o.args = std::move(args);
    o.cwd = cwd;
    auto given = [&](const std::string& name) {
        for (const auto& e : env)
            if (e.first == name) return true;
        return false;
    };
    if (!given("TAVO_CFG"))
        o.env.push_back({"TAVO_CFG", cwd + "/none-" + std::to_string(::getpid()) + ".cfg"});
    for (const char* name : {"NO_COLOR", "COLORTERM", "TAVO_PRN", "TAVO_LOG"})
        if (!given(name)) o.unsetEnv.push_back(name);
    o.env.insert(o.env.end(), env.begin(), env.end());
    return o;
}

// A failed ASSERT leaves only this method, so a test that must not go on has to check
// HasFatalFailure() after the call.
void TavoE2E::Launch(const TmuxTerm::Options& o) {
    term = std::make_unique<TmuxTerm>(o);
    ASSERT_TRUE(term->started()) << term->startError();
    ASSERT_TRUE(term->waitForText("About")) << term->text();
}

::testing::AssertionResult TavoE2E::Shows(int y, int x, const std::string& s) {
    const int n = CellCount(s);
    if (term->waitFor([&](TmuxTerm& t) { return Cells(t, y, x, n) == s; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << y << " from column " << x << " reads \""
                                         << Cells(*term, y, x, n) << "\", not \"" << s << "\"\n"
                                         << term->text();
}

::testing::AssertionResult TavoE2E::ShowsPicture(int x, int y, const std::vector<std::string>& rows) {
    auto read = [&](TmuxTerm& t) {
        std::vector<std::string> shown;
        for (size_t i = 0; i < rows.size(); ++i)
            shown.push_back(Cells(t, y + static_cast<int>(i), x, CellCount(rows[i])));
        return shown;
    };
    if (term->waitFor([&](TmuxTerm& t) { return read(t) == rows; })) return ::testing::AssertionSuccess();
    // The screen is read once more here, so a picture that came right just after the wait ended
    // still passes.
    return SamePicture(rows, read(*term), x, y);
}

bool TavoE2E::RowHas(int y, const std::string& s) {
    return term->waitFor([&](TmuxTerm& t) { return t.row(y).find(s) != std::string::npos; });
}

bool TavoE2E::Gone(const std::string& s) {
    return term->waitFor([&](TmuxTerm& t) { return t.text().find(s) == std::string::npos; });
}

void TavoE2E::ExitCleanly() {
    term->sendBytes(TmuxTerm::alt('x'));
    int status = -1;
    // waitExit returns true only after tmux has taken in the program's last output, so the screen
    // and cursor states read below are final.
    ASSERT_TRUE(term->waitExit(&status)) << term->text();
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(term->alternateScreen()) << "the terminal is handed back";
    EXPECT_TRUE(term->cursorVisible()) << "the cursor is shown again";
}

}  // namespace tavo_test
