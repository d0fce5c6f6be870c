// Tests of the record selection: lookup in any order, runs of consecutive
// numbers, growth of the block of runs and the failure to grow.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/selset.h"
#include "data_test_util.h"

using namespace tavo_test;

namespace {

TEST(Selset, StartsEmptyAndAnswersMinusOneBeyondTheCount) {
    SELSET s;
    EXPECT_EQ(s.mCnt(), 0u);
    EXPECT_EQ(s.m_pRuns, nullptr);
    EXPECT_EQ(s.mItem(0), -1);
    EXPECT_EQ(s.mAddItem(7), 0u);
    EXPECT_EQ(s.mAddItem(9), 1u);
    EXPECT_EQ(s.mItem(0), 7);
    EXPECT_EQ(s.mItem(1), 9);
    EXPECT_EQ(s.mItem(2), -1);
    s.mDeleteItem(0);  // does nothing
    EXPECT_EQ(s.mCnt(), 2u);

    // Clearing keeps the block for reuse.
    SELRUN* block = s.m_pRuns;
    const uint32_t alloc = s.m_RunAllocLen;
    s.mClear();
    EXPECT_EQ(s.mCnt(), 0u);
    EXPECT_EQ(s.mItem(0), -1);
    EXPECT_EQ(s.m_pRuns, block);
    EXPECT_EQ(s.m_RunAllocLen, alloc);
    // A cleared selection starts a new run, whatever the last number was.
    EXPECT_EQ(s.mAddItem(10), 0u);
    EXPECT_EQ(s.mItem(0), 10);
    EXPECT_EQ(s.m_RunCnt, 1u);
}

TEST(Selset, AnyOrderOfNumbersIsKeptAsAdded) {
    // Runs form only where numbers follow each other; repeats, steps back,
    // negative numbers and the ends of the 32-bit range stay as added.
    const std::vector<int32_t> added = {
        5,   6,  7,   7,  3, 4, -2, -1, 0, 1, INT32_MAX - 1, INT32_MAX, 0, INT32_MIN, INT32_MIN + 1,
        100, 99, 100, 101};
    SELSET s;
    for (size_t i = 0; i < added.size(); ++i) ASSERT_EQ(s.mAddItem(added[i]), uint32_t(i));
    // A number after INT32_MAX cannot extend its run.
    EXPECT_EQ(s.m_RunCnt, 9u);
    // Forwards, backwards and jumping about: the hint never gives a wrong run.
    for (size_t i = 0; i < added.size(); ++i) EXPECT_EQ(s.mItem(uint32_t(i)), added[i]) << i;
    for (size_t i = added.size(); i-- > 0;) EXPECT_EQ(s.mItem(uint32_t(i)), added[i]) << i;
    for (size_t i : {size_t(12), size_t(0), size_t(18), size_t(4), size_t(13), size_t(11)})
        EXPECT_EQ(s.mItem(uint32_t(i)), added[i]) << i;
}

TEST(Selset, ARunOfNegativeNumbersMayPassZero) {
    // Nearly the whole 32-bit range in one run: offsets of 2^31 and more.
    SELSET s;
    ASSERT_EQ(s.mAddSpan(INT32_MIN, 0xFFFFFFFEu), 0u);
    EXPECT_EQ(s.m_RunCnt, 1u);
    EXPECT_EQ(s.mItem(0), INT32_MIN);
    EXPECT_EQ(s.mItem(0x80000000u), 0);
    EXPECT_EQ(s.mItem(0xFFFFFFFDu), INT32_MAX - 2);
}

TEST(Selset, SpansAreRunsAndMillionsOfLiveRecordsTakeNoMemory) {
    SELSET s;
    EXPECT_EQ(s.mAddSpan(0, 3000000), 0u);
    EXPECT_EQ(s.mAddSpan(3000001, 2000000), 3000000u);  // record 3,000,000 deleted
    EXPECT_EQ(s.mAddItem(5000001), 5000000u);           // extends the run
    EXPECT_EQ(s.mCnt(), 5000001u);
    EXPECT_EQ(s.m_RunCnt, 2u);
    EXPECT_LE(s.mBytes(), size_t(SELSET_FIRST_RUNS) * sizeof(SELRUN));
    const struct {
        uint32_t row;
        int32_t recno;
    } cases[] = {{0, 0}, {2999999, 2999999}, {3000000, 3000001}, {5000000, 5000001}, {1234567, 1234567}};
    for (const auto& c : cases) EXPECT_EQ(s.mItem(c.row), c.recno) << c.row;
    EXPECT_EQ(s.mItem(5000001), -1);
}

TEST(Selset, BlockOfRunsGrowsByHalfUpToItsLimitThenGivesWayToATable) {
    // Runs of two: as small as runs get while they still take no more than
    // a table of the numbers.
    SELSET s;
    uint32_t grows = 0, last = 0;
    for (int32_t i = 0; i < int32_t(SELSET_MAX_RUNS); ++i) {
        ASSERT_EQ(s.mAddSpan(4 * i, 2), uint32_t(2 * i));
        if (s.m_RunAllocLen != last) {
            if (last && s.m_RunAllocLen < SELSET_MAX_RUNS) {
                EXPECT_GE(s.m_RunAllocLen, last + last / 2);
            }
            last = s.m_RunAllocLen;
            ++grows;
        }
    }
    EXPECT_FALSE(s.m_fTable);
    EXPECT_EQ(s.m_RunCnt, SELSET_MAX_RUNS);
    EXPECT_EQ(s.m_RunAllocLen, SELSET_MAX_RUNS);
    // Geometric growth: about as many steps as halves there are from the
    // first block to the last.
    const double steps = std::log(double(SELSET_MAX_RUNS) / SELSET_FIRST_RUNS) / std::log(1.5);
    EXPECT_LE(grows, uint32_t(steps) + 2);
    const uint32_t cnt = 2 * SELSET_MAX_RUNS;
    for (int32_t i = 0; i < int32_t(SELSET_MAX_RUNS); i += 499) {
        EXPECT_EQ(s.mItem(uint32_t(2 * i)), 4 * i);
        EXPECT_EQ(s.mItem(uint32_t(2 * i + 1)), 4 * i + 1);
    }
    // Extending the last run needs no new run.
    EXPECT_EQ(s.mAddItem(4 * int32_t(SELSET_MAX_RUNS - 1) + 2), cnt);
    EXPECT_FALSE(s.m_fTable);
    // One run more: the table, every entry copied over.
    EXPECT_EQ(s.mAddSpan(1 << 20, 3), cnt + 1);
    EXPECT_TRUE(s.m_fTable);
    EXPECT_EQ(s.m_pRuns, nullptr);
    EXPECT_EQ(s.mCnt(), cnt + 4);
    for (int32_t i = 0; i < int32_t(SELSET_MAX_RUNS); i += 499)
        EXPECT_EQ(s.mItem(uint32_t(2 * i + 1)), 4 * i + 1);
    EXPECT_EQ(s.mItem(cnt), 4 * int32_t(SELSET_MAX_RUNS - 1) + 2);
    EXPECT_EQ(s.mItem(cnt + 3), (1 << 20) + 2);
}

TEST(Selset, TrimKeepsFewSpareRunsOrLeavesTheBlockAsItWas) {
    SELSET s;
    for (int32_t i = 0; i < 1000; ++i) ASSERT_EQ(s.mAddSpan(4 * i, 2), uint32_t(2 * i));
    const uint32_t grown = s.m_RunAllocLen;
    ASSERT_GT(grown, 1000u + SELSET_FIRST_RUNS);
    P_TestFailAllocAfter(0);
    EXPECT_EQ(s.mTrim(), -1);
    P_TestAllocReset();
    EXPECT_EQ(s.m_RunAllocLen, grown);
    EXPECT_EQ(s.mTrim(), 0);
    EXPECT_EQ(s.m_RunAllocLen, 1000u + SELSET_FIRST_RUNS);
    EXPECT_EQ(s.mItem(1999), 3997);
    EXPECT_LE(s.mBytes(), size_t(s.mCnt()) * 4 + SELSET_FIRST_RUNS * sizeof(SELRUN));
    EXPECT_EQ(s.mAddItem(5), 2000u);
    EXPECT_EQ(s.mItem(2000), 5);
}

TEST(Selset, ScatteredNumbersTurnIntoATableOfFourBytesEach) {
    // Numbers that seldom follow each other: the runs would take more than
    // the numbers, so the selection turns into a plain table, in which a
    // block follows the record number being added (n + 500 entries) and
    // grows geometrically past 16,384 entries.
    SELSET s;
    std::vector<int32_t> added;
    uint32_t seed = 12345;
    auto add = [&](int32_t n) {
        ASSERT_EQ(s.mAddItem(n), uint32_t(added.size()));
        added.push_back(n);
    };
    for (int32_t i = 0; i < int32_t(SELSET_FIRST_RUNS); ++i) add(2 * i);
    EXPECT_FALSE(s.m_fTable);
    add(1000);
    EXPECT_TRUE(s.m_fTable);
    EXPECT_EQ(s.m_pRuns, nullptr);
    EXPECT_EQ(s.m_TableAllocLen, 1500u);
    // Fill up to one short of the block: the next add grows it to n + 500.
    while (s.mCnt() + 1 < s.m_TableAllocLen) add(1001);
    add(12000);
    EXPECT_EQ(s.m_TableAllocLen, 12500u);
    // Past 16,384 entries, by half at least; numbers of any kind, spans too.
    uint32_t last = s.m_TableAllocLen, grows = 0;
    while (added.size() < 1000000) {
        seed = seed * 1103515245u + 12345u;
        const int32_t n = int32_t(seed >> 8) - (1 << 22);
        if (seed % 7 == 0) {
            ASSERT_EQ(s.mAddSpan(n & 0x7FFFFF, 3), uint32_t(added.size()));
            for (int32_t k = 0; k < 3; ++k) added.push_back((n & 0x7FFFFF) + k);
        } else {
            add(n);
        }
        if (s.m_TableAllocLen != last) {
            if (last > SELSET_LINEAR_LIMIT) {
                EXPECT_GE(s.m_TableAllocLen, last + last / 2);
            }
            last = s.m_TableAllocLen;
            ++grows;
        }
    }
    EXPECT_LT(grows, 40u);
    ASSERT_EQ(s.mCnt(), uint32_t(added.size()));
    for (size_t i = 0; i < added.size(); i += 997) ASSERT_EQ(s.mItem(uint32_t(i)), added[i]) << i;
    EXPECT_EQ(s.mTrim(), 0);
    EXPECT_EQ(s.m_TableAllocLen, s.mCnt() + 500);
    EXPECT_EQ(s.mBytes(), size_t(s.mCnt() + 500) * 4);
    EXPECT_EQ(s.mItem(s.mCnt() - 1), added.back());

    // Cleared, it starts as runs again, and keeps the table block for reuse.
    int32_t* block = s.m_pTable;
    s.mClear();
    EXPECT_FALSE(s.m_fTable);
    EXPECT_EQ(s.mAddSpan(10, 1000), 0u);
    EXPECT_EQ(s.mItem(999), 1009);
    for (int32_t i = 0; i < 1500; ++i) ASSERT_EQ(s.mAddItem(5000 + 2 * i), 1000u + uint32_t(i));
    EXPECT_TRUE(s.m_fTable);
    EXPECT_EQ(s.m_pTable, block);
    EXPECT_EQ(s.mItem(0), 10);
    EXPECT_EQ(s.mItem(999), 1009);
    EXPECT_EQ(s.mItem(2499), 5000 + 2 * 1499);
}

TEST(Selset, GrowthStepFallsBackToOneRun) {
    ErrRecorder err;
    SELSET s;
    constexpr uint32_t kFull = 2 * SELSET_FIRST_RUNS;  // runs of two fill the block
    for (int32_t i = 0; i < int32_t(SELSET_FIRST_RUNS); ++i) ASSERT_NE(s.mAddSpan(4 * i, 2), SELSET_NONE);
    P_TestFailAllocAfter(0, 1);  // only the larger step fails
    EXPECT_EQ(s.mAddItem(1000), kFull);
    EXPECT_EQ(s.m_RunAllocLen, SELSET_FIRST_RUNS + 1);
    EXPECT_TRUE(err.reports().empty());
    EXPECT_FALSE(s.m_fTable);
    EXPECT_EQ(s.mItem(kFull), 1000);
}

TEST(Selset, FailedGrowthReports141AndKeepsTheEntries) {
    ErrRecorder err;
    SELSET s;
    // No block at all: the first entry fails.
    P_TestFailAllocAfter(0, 2);
    EXPECT_EQ(s.mAddItem(0), SELSET_NONE);
    EXPECT_EQ(s.mCnt(), 0u);
    ASSERT_EQ(err.codes(), std::vector<int>{P_ERR_SELSET_MEMORY});
    err.clear();
    // A full block: a new run fails, extending the last one does not need
    // memory and still works.
    constexpr uint32_t kFull = 2 * SELSET_FIRST_RUNS;  // runs of two fill the block
    for (int32_t i = 0; i < int32_t(SELSET_FIRST_RUNS); ++i) ASSERT_EQ(s.mAddSpan(4 * i, 2), uint32_t(2 * i));
    SELRUN* block = s.m_pRuns;
    P_TestFailAllocAfter(0, 4);
    EXPECT_EQ(s.mAddItem(1000), SELSET_NONE);
    EXPECT_EQ(s.mAddSpan(2000, 5), SELSET_NONE);
    ASSERT_EQ(err.reports().size(), 2u);
    EXPECT_EQ(err.reports()[0].code, P_ERR_SELSET_MEMORY);
    EXPECT_EQ(err.reports()[0].message, "Not enough memory for sel set.");
    EXPECT_EQ(s.mCnt(), kFull);
    EXPECT_EQ(s.m_pRuns, block);
    const int32_t lastNum = 4 * int32_t(SELSET_FIRST_RUNS - 1) + 1;
    EXPECT_EQ(s.mAddItem(lastNum + 1), kFull);
    P_TestAllocReset();
    EXPECT_EQ(s.mItem(kFull - 1), lastNum);
    EXPECT_EQ(s.mItem(kFull), lastNum + 1);
    // Memory back: growth goes on.
    EXPECT_EQ(s.mAddItem(1000), kFull + 1);
    EXPECT_EQ(s.mItem(kFull + 1), 1000);
}

TEST(Selset, ASpanThatDoesNotFitWholeFillsTheRoomLeftFirst) {
    // A table with spare room, then memory runs out: a span larger than the
    // room goes in as far as single additions would take it, and 141 comes
    // at the first number that does not fit.
    ErrRecorder err;
    SELSET s;
    for (int32_t i = 0; i <= int32_t(SELSET_FIRST_RUNS); ++i) ASSERT_EQ(s.mAddItem(2 * i), uint32_t(i));
    ASSERT_TRUE(s.m_fTable);
    const uint32_t cnt = s.mCnt(), room = s.m_TableAllocLen - cnt - 1;  // one entry stays spare
    ASSERT_GT(room, 10u);
    P_TestFailAllocAfter(0, -1);
    EXPECT_EQ(s.mAddSpan(10000, room + 10), SELSET_NONE);
    EXPECT_EQ(err.codes(), std::vector<int>{P_ERR_SELSET_MEMORY});
    EXPECT_EQ(s.mCnt(), cnt + room);
    EXPECT_EQ(s.mItem(cnt + room - 1), 10000 + int32_t(room) - 1);
    EXPECT_EQ(s.mAddItem(5), SELSET_NONE);  // full indeed
    P_TestAllocReset();
    EXPECT_EQ(s.mAddItem(5), cnt + room);
}

TEST(Selset, RunsThatCannotTurnIntoATableStayAsTheyWere) {
    ErrRecorder err;
    SELSET s;
    for (int32_t i = 0; i < int32_t(SELSET_FIRST_RUNS); ++i) ASSERT_EQ(s.mAddItem(3 * i), uint32_t(i));
    P_TestFailAllocAfter(0, 1);
    EXPECT_EQ(s.mAddItem(1000), SELSET_NONE);
    ASSERT_EQ(err.codes(), std::vector<int>{P_ERR_SELSET_MEMORY});
    EXPECT_FALSE(s.m_fTable);
    EXPECT_EQ(s.mCnt(), SELSET_FIRST_RUNS);
    EXPECT_EQ(s.mItem(SELSET_FIRST_RUNS - 1), 3 * int32_t(SELSET_FIRST_RUNS - 1));
    // The table after all: every entry copied over.
    EXPECT_EQ(s.mAddItem(1000), SELSET_FIRST_RUNS);
    EXPECT_TRUE(s.m_fTable);
    for (uint32_t i = 0; i < SELSET_FIRST_RUNS; ++i) EXPECT_EQ(s.mItem(i), 3 * int32_t(i));
    EXPECT_EQ(s.mItem(SELSET_FIRST_RUNS), 1000);
}

}  // namespace
