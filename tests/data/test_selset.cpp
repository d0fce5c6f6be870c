// Tests of the record selection: lookup in any order, runs of consecutive
// numbers, growth of the block of runs and the failure to grow.
#include <gtest/gtest.h>

#include <vector>

#include "data/selset.h"
#include "data_test_util.h"

using namespace tavo_test;

namespace {

TEST(Selset, StartsEmptyAndAnswersMinusOneBeyondTheCount)
{
    SELSET s;
    EXPECT_EQ(s.mCnt(), 0u);
    EXPECT_EQ(s.m_pRuns, nullptr);
    EXPECT_EQ(s.mItem(0), -1);
    EXPECT_EQ(s.mAddItem(7), 0u);
    EXPECT_EQ(s.mAddItem(9), 1u);
    EXPECT_EQ(s.mItem(0), 7);
    EXPECT_EQ(s.mItem(1), 9);
    EXPECT_EQ(s.mItem(2), -1);
    s.mDeleteItem(0);   // does nothing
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

TEST(Selset, AnyOrderOfNumbersIsKeptAsAdded)
{
    // Runs form only where numbers follow each other; repeats, steps back,
    // negative numbers and the ends of the 32-bit range stay as added.
    const std::vector<int32_t> added = {5,  6,  7,  7,  3,  4,  -2, -1, 0,  1,  INT32_MAX - 1, INT32_MAX,
                                        0,  INT32_MIN, INT32_MIN + 1, 100, 99, 100, 101};
    SELSET s;
    for (size_t i = 0; i < added.size(); ++i)
        ASSERT_EQ(s.mAddItem(added[i]), uint32_t(i));
    // A number after INT32_MAX cannot extend its run.
    EXPECT_EQ(s.m_RunCnt, 9u);
    // Forwards, backwards and jumping about: the hint never gives a wrong run.
    for (size_t i = 0; i < added.size(); ++i)
        EXPECT_EQ(s.mItem(uint32_t(i)), added[i]) << i;
    for (size_t i = added.size(); i-- > 0;)
        EXPECT_EQ(s.mItem(uint32_t(i)), added[i]) << i;
    for (size_t i : {size_t(12), size_t(0), size_t(18), size_t(4), size_t(13), size_t(11)})
        EXPECT_EQ(s.mItem(uint32_t(i)), added[i]) << i;
}

TEST(Selset, SpansAreRunsAndMillionsOfLiveRecordsTakeNoMemory)
{
    SELSET s;
    EXPECT_EQ(s.mAddSpan(0, 3000000), 0u);
    EXPECT_EQ(s.mAddSpan(3000001, 2000000), 3000000u);   // record 3,000,000 deleted
    EXPECT_EQ(s.mAddItem(5000001), 5000000u);             // extends the run
    EXPECT_EQ(s.mCnt(), 5000001u);
    EXPECT_EQ(s.m_RunCnt, 2u);
    EXPECT_LE(s.mBytes(), size_t(SELSET_FIRST_RUNS) * sizeof(SELRUN));
    const struct {
        uint32_t row;
        int32_t recno;
    } cases[] = {{0, 0}, {2999999, 2999999}, {3000000, 3000001}, {5000000, 5000001}, {1234567, 1234567}};
    for (const auto& c : cases)
        EXPECT_EQ(s.mItem(c.row), c.recno) << c.row;
    EXPECT_EQ(s.mItem(5000001), -1);
}

TEST(Selset, BlockGrowsByHalfAndTrimKeepsFewSpareRuns)
{
    // Every other number: one run per entry, the worst case.
    SELSET s;
    uint32_t grows = 0, last = 0;
    for (int32_t i = 0; i < 200000; ++i) {
        ASSERT_EQ(s.mAddItem(2 * i), uint32_t(i));
        if (s.m_RunAllocLen != last) {
            if (last) {
                EXPECT_GE(s.m_RunAllocLen, last + last / 2);
            }
            last = s.m_RunAllocLen;
            ++grows;
        }
    }
    EXPECT_EQ(s.m_RunCnt, 200000u);
    EXPECT_LT(grows, 30u);
    for (int32_t i = 0; i < 200000; i += 4999)
        EXPECT_EQ(s.mItem(uint32_t(i)), 2 * i);
    // When the smaller block cannot be had, the selection stays as it was.
    const uint32_t grown = s.m_RunAllocLen;
    P_TestFailAllocAfter(0);
    EXPECT_EQ(s.mTrim(), -1);
    P_TestAllocReset();
    EXPECT_EQ(s.m_RunAllocLen, grown);
    EXPECT_EQ(s.mTrim(), 0);
    EXPECT_EQ(s.m_RunAllocLen, 200000u + SELSET_FIRST_RUNS);
    EXPECT_EQ(s.mItem(199999), 399998);
    EXPECT_EQ(s.mAddItem(5), 200000u);
    EXPECT_EQ(s.mItem(200000), 5);
}

TEST(Selset, GrowthStepFallsBackToOneRun)
{
    ErrRecorder err;
    SELSET s;
    for (int32_t i = 0; i < int32_t(SELSET_FIRST_RUNS); ++i)
        ASSERT_NE(s.mAddItem(2 * i), SELSET_NONE);
    P_TestFailAllocAfter(0, 1);   // only the larger step fails
    EXPECT_EQ(s.mAddItem(1000), SELSET_FIRST_RUNS);
    EXPECT_EQ(s.m_RunAllocLen, SELSET_FIRST_RUNS + 1);
    EXPECT_TRUE(err.reports().empty());
    EXPECT_EQ(s.mItem(SELSET_FIRST_RUNS), 1000);
}

TEST(Selset, FailedGrowthReports141AndKeepsTheEntries)
{
    ErrRecorder err;
    SELSET s;
    // No block at all: the first entry fails.
    P_TestFailAllocAfter(0, 2);
    EXPECT_EQ(s.mAddItem(0), SELSET_NONE);
    EXPECT_EQ(s.mCnt(), 0u);
    ASSERT_EQ(err.codes(), std::vector<int>{141});
    err.clear();
    // A full block: a new run fails, extending the last one does not need
    // memory and still works.
    for (int32_t i = 0; i < int32_t(SELSET_FIRST_RUNS); ++i)
        ASSERT_EQ(s.mAddItem(2 * i), uint32_t(i));
    SELRUN* block = s.m_pRuns;
    P_TestFailAllocAfter(0, 4);
    EXPECT_EQ(s.mAddItem(1000), SELSET_NONE);
    EXPECT_EQ(s.mAddSpan(2000, 5), SELSET_NONE);
    ASSERT_EQ(err.reports().size(), 2u);
    EXPECT_EQ(err.reports()[0].code, 141);
    EXPECT_EQ(err.reports()[0].message, "Not enough memory for sel set.");
    EXPECT_EQ(s.mCnt(), SELSET_FIRST_RUNS);
    EXPECT_EQ(s.m_pRuns, block);
    EXPECT_EQ(s.mAddItem(2 * int32_t(SELSET_FIRST_RUNS) - 1), SELSET_FIRST_RUNS);
    P_TestAllocReset();
    EXPECT_EQ(s.mItem(SELSET_FIRST_RUNS - 1), 2 * int32_t(SELSET_FIRST_RUNS) - 2);
    EXPECT_EQ(s.mItem(SELSET_FIRST_RUNS), 2 * int32_t(SELSET_FIRST_RUNS) - 1);
    // Memory back: growth goes on.
    EXPECT_EQ(s.mAddItem(1000), SELSET_FIRST_RUNS + 1);
    EXPECT_EQ(s.mItem(SELSET_FIRST_RUNS + 1), 1000);
}

}  // namespace
