// End-to-end tests of a large table counted behind the screen: the real
// tavo in tmux opens a table of a million records, shows its first screen
// and its position, reaches the last record with Ctrl-PgDn, and ends in the
// middle of a count (Alt-X, or a terminating signal) with the terminal
// handed back and nothing left running.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "platform/host_cache.h"
#include "support/e2e_fixture.h"

namespace {

using tavo_test::Cells;

std::string WorkDir() { return tavo_test::E2EDir("count_e2e"); }

constexpr int kRecords = 1000000;

// A million records "Row 000000001" ... of 64 bytes, every tenth deleted
// from the fifth on: the header from the test's table writer, the records
// written in large blocks (the writer keeps every record in memory).
const std::string& BigTable() {
    static std::string path;
    if (!path.empty()) return path;
    path = WorkDir() + "/big.dbf";
    tavo_test::DbfWriter w;
    w.field("ROW", 'C', 13).field("FILL", 'C', 50);
    w.headerCount(kRecords).eofMarker(false);
    const std::string tmp = path + ".part" + std::to_string(getpid());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return path;
    const std::string header = w.bytes();
    std::fwrite(header.data(), 1, header.size(), f);
    std::string block;
    char rec[65];
    for (int i = 1; i <= kRecords; ++i) {
        std::snprintf(rec, sizeof rec, "%cRow %09d%-50s", i % 10 == 5 ? '*' : ' ', i, "");
        block.append(rec, 64);
        if (block.size() >= (1u << 20) || i == kRecords) {
            std::fwrite(block.data(), 1, block.size(), f);
            block.clear();
        }
    }
    std::fclose(f);
    std::rename(tmp.c_str(), path.c_str());
    return path;
}

// Drops the table from the page cache (its pages are clean), so that the
// count reads it from the disk and takes long enough to be caught midway.
void DropFromCache(const std::string& path) { Plat_FileDropCache(path.c_str()); }

class CountE2E : public tavo_test::TavoE2E {
protected:
    void Start() {
        ASSERT_FALSE(BigTable().empty());
        Launch(tavo_test::TavoOptions(WorkDir(), {"big.dbf"}));
        if (HasFatalFailure()) return;
        term->sendBytes(TmuxTerm::kEnter);
        ASSERT_TRUE(Gone("About")) << term->text();
    }
};

// A lone window on 80 x 25: title row 1, header row 2, records from row 3,
// the bottom frame (with the position) on row 23.
TEST_F(CountE2E, TheFirstScreenAtOnceAndCtrlPgDnReachesTheLastRecord) {
    DropFromCache(BigTable());
    Start();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Shows(3, 1, "Row 000000001")) << term->text();
    // The position: "counting" while the count goes on, then the count.
    ASSERT_TRUE(RowHas(23, "1 / 900,000")) << term->text();
    term->sendBytes(TmuxTerm::kDown);
    ASSERT_TRUE(Shows(3, 1, "Row 000000002"));
    term->sendBytes(TmuxTerm::kCtrlPgDn);
    // The last record is a live one: the last screen ends with it.
    ASSERT_TRUE(Shows(22, 1, "Row 001000000")) << term->text();
    EXPECT_TRUE(RowHas(23, "/ 900,000")) << term->row(23);
    ExitCleanly();
}

TEST_F(CountE2E, CtrlPgDnRightAfterTheOpenWaitsAndStillGetsThere) {
    DropFromCache(BigTable());
    ASSERT_FALSE(BigTable().empty());
    Launch(tavo_test::TavoOptions(WorkDir(), {"big.dbf"}));
    if (HasFatalFailure()) return;
    // Enter and Ctrl-PgDn at once: the count has hardly begun.
    term->sendBytes(std::string(TmuxTerm::kEnter) + TmuxTerm::kCtrlPgDn);
    ASSERT_TRUE(Shows(22, 1, "Row 001000000")) << term->text();
    EXPECT_FALSE(tavo_test::Has(*term, "Counting the table's records")) << "the box closed by itself";
    ExitCleanly();
}

TEST_F(CountE2E, EndedMidCountTheTerminalIsHandedBack) {
    for (int bySignal = 0; bySignal < 2; ++bySignal) {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "Alt-X");
        DropFromCache(BigTable());
        Start();
        if (HasFatalFailure()) return;
        if (!bySignal) {
            ExitCleanly();
            continue;
        }
        ASSERT_TRUE(term->signal(SIGTERM));
        int status = -1;
        ASSERT_TRUE(term->waitExit(&status)) << term->text();
        EXPECT_EQ(status, 128 + SIGTERM);
        EXPECT_FALSE(term->alternateScreen()) << "the terminal is handed back";
        EXPECT_TRUE(term->cursorVisible()) << "the cursor is shown again";
    }
}

}  // namespace
