// Tests of the record selection: lookup, the growth rule of its block, and
// the failure to grow.
#include <gtest/gtest.h>

#include "data/selset.h"
#include "data_test_util.h"

using namespace tavo_test;

namespace {

TEST(Selset, StartsEmptyAndAnswersMinusOneBeyondTheCount)
{
    SELSET s;
    EXPECT_EQ(s.mCnt(), 0u);
    EXPECT_EQ(s.m_pTable, nullptr);
    EXPECT_EQ(s.mItem(0), -1);
    EXPECT_EQ(s.mAddItem(7), 0u);
    EXPECT_EQ(s.mAddItem(9), 1u);
    EXPECT_EQ(s.mItem(0), 7);
    EXPECT_EQ(s.mItem(1), 9);
    EXPECT_EQ(s.mItem(2), -1);
    s.mDeleteItem(0);   // does nothing
    EXPECT_EQ(s.mCnt(), 2u);

    // Clearing keeps the block for reuse.
    int32_t* block = s.m_pTable;
    const uint32_t alloc = s.m_TableAllocLen;
    s.mClear();
    EXPECT_EQ(s.mCnt(), 0u);
    EXPECT_EQ(s.mItem(0), -1);
    EXPECT_EQ(s.m_pTable, block);
    EXPECT_EQ(s.m_TableAllocLen, alloc);
}

TEST(Selset, BlockFollowsTheRecordNumberThenGrowsGeometrically)
{
    struct Step {
        const char* what;
        int32_t recno;        // number added
        uint32_t allocAfter;  // block size after the add
    };
    SELSET s;
    const Step steps[] = {
        {"first entry: n + 500", 0, 500},
        {"room left", 1, 500},
        // A sparse selection (many deleted records) keeps spare room: the
        // block follows the record number, not the count.
        {"still room", 9000, 500},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        s.mAddItem(st.recno);
        EXPECT_EQ(s.m_TableAllocLen, st.allocAfter);
    }
    // Fill up to one short of the block: the next add grows it to n + 500.
    while (s.mCnt() + 1 < s.m_TableAllocLen)
        s.mAddItem(9001);
    s.mAddItem(12000);
    EXPECT_EQ(s.m_TableAllocLen, 12500u);

    // Past 16,384 entries the block grows by half at least.
    SELSET big;
    uint32_t grows = 0, last = 0;
    for (int32_t i = 0; i < 1000000; ++i) {
        ASSERT_EQ(big.mAddItem(i), uint32_t(i));
        if (big.m_TableAllocLen != last) {
            if (last > SELSET_LINEAR_LIMIT) {
                EXPECT_GE(big.m_TableAllocLen, last + last / 2);
            }
            last = big.m_TableAllocLen;
            ++grows;
        }
    }
    EXPECT_LT(grows, 60u);   // n + 500 alone would take 2,000 blocks
    for (int32_t i = 0; i < 1000000; i += 4999)
        EXPECT_EQ(big.mItem(uint32_t(i)), i);
    // Trimming gives back the spare room, keeping 500 entries; when the
    // smaller block cannot be had, the selection stays as it was.
    const uint32_t grown = big.m_TableAllocLen;
    P_TestFailAllocAfter(0);
    EXPECT_EQ(big.mTrim(), -1);
    P_TestAllocReset();
    EXPECT_EQ(big.m_TableAllocLen, grown);
    EXPECT_EQ(big.mItem(999999), 999999);
    EXPECT_EQ(big.mTrim(), 0);
    EXPECT_EQ(big.m_TableAllocLen, 1000500u);
    EXPECT_EQ(big.mItem(999999), 999999);
    EXPECT_EQ(big.mAddItem(5), 1000000u);
}

TEST(Selset, SmallOrNegativeNumbersNeverOverrunTheBlock)
{
    // The block size follows the record number; numbers below the count
    // must still leave room for every entry in use.
    SELSET s;
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(s.mAddItem(i % 3 == 0 ? -100000 : 0), uint32_t(i));
    EXPECT_LT(s.mCnt(), s.m_TableAllocLen);
    EXPECT_EQ(s.mItem(1998), -100000);
    EXPECT_EQ(s.mItem(1999), 0);
}

TEST(Selset, GeometricStepFallsBackToTheSmallestBlock)
{
    ErrRecorder err;
    SELSET s;
    while (s.m_TableAllocLen <= SELSET_LINEAR_LIMIT || s.mCnt() + 1 < s.m_TableAllocLen)
        ASSERT_NE(s.mAddItem(int32_t(s.mCnt())), SELSET_NONE);
    const uint32_t cnt = s.mCnt();
    P_TestFailAllocAfter(0, 1);   // only the larger step fails
    EXPECT_EQ(s.mAddItem(int32_t(cnt)), cnt);
    EXPECT_EQ(s.m_TableAllocLen, cnt + 500);
    EXPECT_TRUE(err.reports().empty());
}

TEST(Selset, FailedGrowthReports141AndKeepsTheEntries)
{
    ErrRecorder err;
    SELSET s;
    for (int32_t i = 0; i < 499; ++i)
        ASSERT_EQ(s.mAddItem(i), uint32_t(i));
    int32_t* block = s.m_pTable;
    P_TestFailAllocAfter(0, 1);
    EXPECT_EQ(s.mAddItem(499), SELSET_NONE);
    ASSERT_EQ(err.reports().size(), 1u);
    EXPECT_EQ(err.reports()[0].code, 141);
    EXPECT_EQ(err.reports()[0].message, "Not enough memory for sel set.");
    EXPECT_EQ(s.mCnt(), 499u);
    EXPECT_EQ(s.m_TableAllocLen, 500u);
    EXPECT_EQ(s.m_pTable, block);
    EXPECT_EQ(s.mItem(498), 498);
    // Memory back: growth goes on.
    EXPECT_EQ(s.mAddItem(499), 499u);
    EXPECT_EQ(s.m_TableAllocLen, 999u);
}

}  // namespace
