// Tests of the selection built behind the screen by the block scanner: the
// same selection as reading record by record, whatever the deleted records,
// blocks and workers; a read failure in any block; a file cut short during
// the build; taking in while it grows; stopping it; several at once.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data/blockscan.h"
#include "data/dbfrdr.h"
#include "data_test_util.h"
#include "support/dbf_writer.h"
#include "support/thread_count.h"

using namespace tavo_test;

namespace {

std::vector<int32_t> Selection(const DBFRDR& r) {
    std::vector<int32_t> v;
    for (uint32_t i = 0; i < r.mCnt(); ++i) v.push_back(r.mItem(i));
    return v;
}

std::vector<int32_t> Below(const std::vector<int32_t>& live, int32_t end) {
    std::vector<int32_t> v;
    for (int32_t n : live)
        if (n < end) v.push_back(n);
    return v;
}

// The wake-up of the build, made to hold the workers at a gate: a build
// that cannot end while a test looks at it.
std::atomic<bool> g_gateOpen{true};
std::atomic<int> g_wakes{0};
void GatedWake() {
    ++g_wakes;
    while (!g_gateOpen.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class Build : public ::testing::Test {
protected:
    TempDir dir{"selbuild"};
    ErrRecorder err;
    const uint32_t savedBlock = DBFRDR::s_BuildBlockBytes;
    const unsigned savedWorkers = BSCAN::s_MaxWorkers;
    void (*const savedWake)() = DBFRDR::s_pfBuildWake;
    std::vector<int32_t> live;
    int32_t recLen = 0;
    long hdrLen = 0;

    void TearDown() override {
        g_gateOpen = true;
        DBFRDR::s_BuildBlockBytes = savedBlock;
        BSCAN::s_MaxWorkers = savedWorkers;
        DBFRDR::s_pfBuildWake = savedWake;
    }
    // A table of n records whose field holds the record number; deleted(i)
    // says which are deleted.
    template <typename DEL>
    std::string Make(const std::string& name, int32_t n, DEL deleted) {
        DbfWriter w;
        w.field("N", 'N', 7);
        live.clear();
        for (int32_t i = 0; i < n; ++i) {
            const bool del = deleted(i);
            w.record({std::to_string(i)}, del);
            if (!del) live.push_back(i);
        }
        recLen = w.recordLength();
        hdrLen = long(w.headerLen());
        const std::string path = dir.file(name);
        EXPECT_TRUE(w.write(path));
        return path;
    }
    // The selection as reading every record one by one finds it.
    static std::vector<int32_t> RecordByRecord(DBFRDR& r) {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < r.mRecCount(); ++i) {
            EXPECT_EQ(r.mRecLoad(i), 0);
            if (!r.mRecQryDeleted()) v.push_back(i);
        }
        return v;
    }
};

TEST_F(Build, ParallelSelectionEqualsRecordByRecord) {
    std::mt19937 rng(12);
    std::vector<bool> random(3000);
    for (size_t i = 0; i < random.size(); ++i) random[i] = rng() % 3 == 0;
    struct Case {
        const char* name;
        std::function<bool(int32_t)> deleted;
    };
    const Case cases[] = {
        {"none", [](int32_t) { return false; }},
        {"few", [](int32_t i) { return i == 0 || i == 1234 || i == 2999; }},
        {"random", [&](int32_t i) { return bool(random[size_t(i)]); }},
        {"every other", [](int32_t i) { return i % 2 == 1; }},
        {"all", [](int32_t) { return true; }},
    };
    struct Split {
        uint32_t records;  // per block
        unsigned workers;
    };
    // Blocks of one record, of a count that does not divide the table, of
    // 64 records (a bitmap word), and of the whole table.
    const Split splits[] = {{1, 8}, {7, 3}, {64, 8}, {100, 2}, {5000, 8}};
    for (const Case& c : cases) {
        const std::string path = Make(std::string(c.name) + ".dbf", 3000, c.deleted);
        for (const Split& s : splits) {
            SCOPED_TRACE(testing::Message()
                         << c.name << ", " << s.records << " records a block, " << s.workers << " workers");
            DBFRDR::s_BuildBlockBytes = s.records * uint32_t(recLen);
            BSCAN::s_MaxWorkers = s.workers;
            DBFRDR r;
            ASSERT_EQ(r.mOpen(path.c_str(), P_FIL_RDONLY), 1);
            EXPECT_TRUE(r.mBuildDone());
            EXPECT_EQ(r.mBuildPercent(), 100);
            EXPECT_EQ(Selection(r), live);
            EXPECT_EQ(RecordByRecord(r), live);
            // The form it takes is the one the selection chooses: never more
            // than 4 bytes a record and a constant.
            EXPECT_LE(r.mBytes(), size_t(r.mCnt()) * 4 + 16384);
        }
    }
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(Build, AReadFailureInAnyBlockIsReportedOnceAndEndsTheSelectionBeforeIt) {
    const std::string path = Make("bad.dbf", 2000, [](int32_t i) { return i % 5 == 2; });
    DBFRDR::s_BuildBlockBytes = 100 * uint32_t(recLen);
    // A bad byte in the first record, in a block's middle, at a block's
    // first and last record, and in the last record of the table.
    for (unsigned workers : {1u, 8u}) {
        BSCAN::s_MaxWorkers = workers;
        for (int32_t bad : {0, 457, 1100, 1199, 1999}) {
            SCOPED_TRACE(testing::Message() << "record " << bad << ", " << workers << " workers");
            err.clear();
            P_TestFailFileOffset(hdrLen + long(bad) * recLen + 2, EIO);
            DBFRDR r;
            ASSERT_EQ(r.mOpen(path.c_str(), P_FIL_RDONLY), 1);
            P_TestFailFileOffset(-1, 0);
            EXPECT_TRUE(r.mBuildDone());
            EXPECT_EQ(Selection(r), Below(live, bad));
            ASSERT_EQ(err.codes(), std::vector<int>{P_ERR_READ});
            EXPECT_EQ(err.reports()[0].message, path);
            EXPECT_EQ(err.reports()[0].reason, "Input/output error");
            EXPECT_EQ(err.reports()[0].detail2,
                      std::string(10 - std::to_string(bad).size(), ' ') + std::to_string(bad));
            // Taking in again reports nothing more.
            EXPECT_FALSE(r.mBuildTakeIn());
            EXPECT_EQ(err.reports().size(), 1u);
        }
    }
    // One failed read of a block (the nth read after the three of the
    // open, whichever block that is): the block is read again record by
    // record, and nothing is lost or reported.
    BSCAN::s_MaxWorkers = 8;
    for (int nth = 4; nth < 24; nth += 5) {
        err.clear();
        P_TestFailFileOp(P_FOP_READ, nth, EIO);
        DBFRDR r;
        ASSERT_EQ(r.mOpen(path.c_str(), P_FIL_RDONLY), 1);
        P_TestFileReset();
        EXPECT_EQ(Selection(r), live) << nth;
        EXPECT_TRUE(err.reports().empty()) << nth;
    }
}

// Cuts the table short from the worker's first wake-up on.
std::string g_cutPath;
long g_cutAt = 0;
std::atomic<bool> g_cut{false};
void CuttingWake() {
    if (!g_cut.exchange(true)) {
        EXPECT_EQ(::truncate(g_cutPath.c_str(), g_cutAt), 0);
    }
}

TEST_F(Build, AFileCutShortDuringTheBuildEndsItAtItsNewEnd) {
    for (unsigned workers : {1u, 4u}) {
        SCOPED_TRACE(workers);
        g_cutPath = Make("cut.dbf", 3000, [](int32_t i) { return i % 3 == 0; });
        // Inside record 1500.
        g_cutAt = hdrLen + 1500L * recLen + 3;
        g_cut = false;
        DBFRDR::s_BuildBlockBytes = uint32_t(recLen);
        DBFRDR::s_pfBuildWake = CuttingWake;
        BSCAN::s_MaxWorkers = workers;
        err.clear();
        DBFRDR r;
        ASSERT_EQ(r.mOpen(g_cutPath.c_str(), P_FIL_RDONLY), 1);
        EXPECT_TRUE(g_cut.load());
        EXPECT_TRUE(r.mBuildDone());
        const std::vector<int32_t> got = Selection(r);
        if (workers == 1) {
            EXPECT_EQ(got, Below(live, 1500));
        } else {
            // Blocks read before the cut still count: the selection ends at
            // the first block read after it, at 1500 or later.
            ASSERT_GE(got.size(), Below(live, 1500).size());
            EXPECT_EQ(got, std::vector<int32_t>(live.begin(), live.begin() + long(got.size())));
        }
        EXPECT_TRUE(err.reports().empty());
    }
}

// A take-in bounded by records takes the blocks that reach the bound and
// signals the wake-up for the rest: the main loop comes back for it even
// when the workers are long done; bit by bit the selection is the whole.
TEST_F(Build, ABoundedTakeInLeavesTheRestForTheNextWakeUp) {
    const std::string path = Make("parts.dbf", 5000, [](int32_t i) { return i % 4 == 1; });
    DBFRDR::s_BuildBlockBytes = 50 * uint32_t(recLen);
    DBFRDR::s_pfBuildWake = GatedWake;  // the gate open: a counter of wake-ups
    BSCAN::s_MaxWorkers = 3;
    g_wakes = 0;
    DBFRDR r;
    r.mSetBuildBehind(true);
    ASSERT_EQ(r.mOpen(path.c_str(), P_FIL_RDONLY), 1);
    // Every one of the 100 blocks read (a wake-up each) and the three
    // workers gone (one more each), none taken in.
    while (g_wakes.load() < 103) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int calls = 0;
    while (!r.mBuildDone()) {
        const uint32_t before = r.mCnt();
        const int wakes = g_wakes.load();
        r.mBuildTakeIn(120);
        ++calls;
        // Three blocks of 50 records reach 120; three in four are live.
        EXPECT_LE(r.mCnt() - before, 3u * 50 * 3 / 4 + 1);
        if (!r.mBuildDone()) {
            EXPECT_EQ(g_wakes.load(), wakes + 1) << "a wake-up for the rest";
        }
        ASSERT_LT(calls, 100);
    }
    EXPECT_EQ(calls, 34);
    EXPECT_EQ(Selection(r), live);
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(Build, BehindTheScreenTheSelectionGrowsInOrderAndWaitsCanBeLeft) {
    const std::string path = Make("grow.dbf", 5000, [](int32_t i) { return i % 4 == 1; });
    DBFRDR::s_BuildBlockBytes = 50 * uint32_t(recLen);
    DBFRDR::s_pfBuildWake = GatedWake;
    BSCAN::s_MaxWorkers = 3;
    g_gateOpen = false;
    g_wakes = 0;
    DBFRDR r;
    r.mSetBuildBehind(true);
    ASSERT_EQ(r.mOpen(path.c_str(), P_FIL_RDONLY), 1);
    // The open returned at once: the workers wait at the gate after their
    // first blocks, at most one each.
    EXPECT_FALSE(r.mBuildDone());
    while (g_wakes.load() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    r.mBuildTakeIn();
    EXPECT_LE(r.mCnt(), 3u * 50);
    EXPECT_LT(r.mBuildPercent(), 100);
    // A wait that its progress box leaves (Esc) leaves the build going.
    int polls = 0;
    EXPECT_FALSE(r.mBuildWait(
        [&](int percent) {
            EXPECT_LT(percent, 100);
            return ++polls < 3;
        },
        1));
    EXPECT_EQ(polls, 3);
    EXPECT_FALSE(r.mBuildWait(5));
    EXPECT_FALSE(r.mBuildDone());
    // The selection grows from the first record on, and every step is the
    // start of the whole.
    g_gateOpen = true;
    uint32_t last = r.mCnt();
    int lastPercent = r.mBuildPercent();
    while (!r.mBuildDone()) {
        r.mBuildWait(1);
        ASSERT_GE(r.mCnt(), last);
        ASSERT_GE(r.mBuildPercent(), lastPercent);
        last = r.mCnt();
        lastPercent = r.mBuildPercent();
        ASSERT_EQ(Selection(r), std::vector<int32_t>(live.begin(), live.begin() + last));
    }
    EXPECT_EQ(Selection(r), live);
    EXPECT_EQ(r.mBuildPercent(), 100);
    EXPECT_TRUE(r.mBuildTakeIn() == false);
    // Built once, a start does nothing; vBuild builds afresh and waits.
    r.mBuildStart();
    EXPECT_EQ(Selection(r), live);
    r.vBuild();
    EXPECT_TRUE(r.mBuildDone());
    EXPECT_EQ(Selection(r), live);
}

TEST_F(Build, StoppingOrClosingMidBuildLeavesNoThread) {
    const std::string path = Make("stop.dbf", 4000, [](int32_t i) { return i % 7 == 0; });
    DBFRDR::s_BuildBlockBytes = uint32_t(recLen);
    DBFRDR::s_pfBuildWake = GatedWake;
    BSCAN::s_MaxWorkers = 8;
    const int before = ThreadsBefore();
    struct Way {
        const char* name;
        std::function<void(std::unique_ptr<DBFRDR>&)> end;
    };
    const Way ways[] = {
        {"stop", [](std::unique_ptr<DBFRDR>& r) { r->mBuildStop(); }},
        {"close", [](std::unique_ptr<DBFRDR>& r) { r->vClose(); }},
        {"destroy", [](std::unique_ptr<DBFRDR>& r) { r.reset(); }},
        // The table opened again: the old build's workers go, a new build
        // reads it whole.
        {"open again",
         [&](std::unique_ptr<DBFRDR>& r) {
             ASSERT_EQ(r->mOpen(path.c_str(), P_FIL_RDONLY), 1);
             r->mBuildWait();
             EXPECT_EQ(Selection(*r), live);
             r.reset();
         }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        g_gateOpen = false;
        auto r = std::make_unique<DBFRDR>();
        r->mSetBuildBehind(true);
        ASSERT_EQ(r->mOpen(path.c_str(), P_FIL_RDONLY), 1);
        EXPECT_GT(ThreadCount(), before);
        r->mBuildTakeIn();
        // The gate opens as the workers are stopped: a stop must not wait
        // for the rest of the table.
        std::thread opener([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            g_gateOpen = true;
        });
        w.end(r);
        opener.join();
        EXPECT_EQ(ThreadsComeTo(before), before);
        if (!r) continue;
        const std::vector<int32_t> got = Selection(*r);
        EXPECT_LT(got.size(), live.size());
        EXPECT_EQ(got, std::vector<int32_t>(live.begin(), live.begin() + long(got.size())));
        EXPECT_FALSE(r->mBuildDone());
        EXPECT_FALSE(r->mBuildTakeIn());
    }
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(Build, SeveralTablesBuildAtOnce) {
    DBFRDR::s_BuildBlockBytes = 10 * 8;
    BSCAN::s_MaxWorkers = 4;
    std::vector<std::vector<int32_t>> want;
    std::vector<std::unique_ptr<DBFRDR>> readers;
    for (int t = 0; t < 4; ++t) {
        const std::string path = Make("t" + std::to_string(t) + ".dbf", 2000 + 500 * t,
                                      [t](int32_t i) { return (i + t) % (t + 2) == 0; });
        want.push_back(live);
        readers.push_back(std::make_unique<DBFRDR>());
        readers.back()->mSetBuildBehind(true);
        ASSERT_EQ(readers.back()->mOpen(path.c_str(), P_FIL_RDONLY), 1);
    }
    bool all = false;
    while (!all) {
        all = true;
        for (auto& r : readers) all = r->mBuildWait(1) && all;
    }
    for (size_t t = 0; t < readers.size(); ++t) EXPECT_EQ(Selection(*readers[t]), want[t]) << t;
}

}  // namespace
