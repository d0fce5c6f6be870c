// The end-to-end fixture: the real tavo started in tmux (support/tmux_term.h)
// in a work folder of the suite, with the environment made the same for
// every test, and the helpers the end-to-end suites share: screen cells as
// text, waits for what a row shows, tables written into place, and a clean
// exit.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/dbf_writer.h"
#include "support/picture.h"
#include "support/tmux_term.h"

namespace tavo_test {

using EnvList = std::vector<std::pair<std::string, std::string>>;

// A folder under the build's test folder for one suite ("viewer_e2e"),
// made when missing.
std::string E2EDir(const std::string& suite);

// Writes a table under a name of this process and renames it into place,
// so that a test running beside this one never reads a half-written file.
void PutTable(const DbfWriter& w, const std::string& path);
// Copies a file (a sample table into a work folder), renamed into place
// whole so that a test beside this one never reads it half-written.
bool CopyFile(const std::string& from, const std::string& to);

// True when process pid has ended: it no longer exists, or it is a zombie
// that its new parent has not reaped yet.
bool ProcessGone(long pid);

// The characters of screen row y from column x, n cells, as UTF-8 (blank
// cells as spaces); "" for a row off the screen.
std::string Cells(TmuxTerm& t, int y, int x, int n);
// The number of cells a UTF-8 text covers.
int CellCount(const std::string& s);
// Whether the screen shows s anywhere now (no wait).
bool Has(TmuxTerm& t, const std::string& s);

// Options that start tavo in `cwd` with `args`: the configuration file is
// one of this process in cwd (none-PID.cfg) unless `env` names another, so
// that tests side by side never share one, and the variables that change
// what tavo shows or where it writes (NO_COLOR, COLORTERM, TAVO_PRN,
// TAVO_LOG) are removed unless `env` gives them.
TmuxTerm::Options TavoOptions(const std::string& cwd, std::vector<std::string> args = {},
                              const EnvList& env = {});

class TavoE2E : public ::testing::Test {
protected:
    // Starts tavo and waits for its About box.
    void Launch(const TmuxTerm::Options& o);
    // Waits until row y from column x reads s; on failure says what the row
    // read, with the whole screen.
    ::testing::AssertionResult Shows(int y, int x, const std::string& s);
    // Waits until the screen shows the picture `rows` (support/picture.h)
    // with its top-left cell at (x, y); on failure prints both pictures.
    ::testing::AssertionResult ShowsPicture(int x, int y, const std::vector<std::string>& rows);
    // Waits until row y holds s anywhere.
    bool RowHas(int y, const std::string& s);
    // Waits until s is nowhere on the screen.
    bool Gone(const std::string& s);
    // Alt-X, then the program must end with status 0, the alternate screen
    // left and the cursor shown again.
    void ExitCleanly();

    std::unique_ptr<TmuxTerm> term;
};

}  // namespace tavo_test
