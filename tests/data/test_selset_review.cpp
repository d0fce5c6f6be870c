// Review cases of the record selection and its build that disagree with
// fetching record by record or with the selection's stated bounds: the
// record buffer after a read failure at a block's first record, a 141 while
// the table still has room, the memory a reader keeps after opening a small
// table, and a long span of negative numbers.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "data/dbfrdr.h"
#include "data/selset.h"
#include "data_test_util.h"
#include "support/dbf_writer.h"

using namespace tavo_test;

namespace {

// A reader whose record recno cannot be read, as a bad spot of the disk
// would make it.
class FailAtReader : public DBFRDR {
public:
    int32_t failAt = -1;
    int vRecFetch(int32_t recno) override
    {
        if (recno == failAt) {
            m_RecNum = recno;
            return mReportError(recno);
        }
        return DBFRDR::vRecFetch(recno);
    }
};

// Records 0 to 3 ("a" to "d"), read in blocks of two; the second block and
// record 2 cannot be read. Record by record, the build fetches records 0
// and 1, fails on 2 (102) and leaves record 1 in the buffer.
TEST(SelsetReview, ReadFailureAtABlocksFirstRecordLeavesThePreviousRecord)
{
    TempDir dir{"selrev1"};
    ErrRecorder err;
    DbfWriter w;
    w.field("C", 'C', 1);
    for (const char* v : {"a", "b", "c", "d"})
        w.record({v});
    const std::string path = dir.file("four.dbf");
    ASSERT_TRUE(WriteFile(path, w.bytes()));
    const uint32_t saved = DBFRDR::s_BuildBlockBytes;
    DBFRDR::s_BuildBlockBytes = 2 * 2;
    FailAtReader r;
    r.failAt = 2;
    // Reads: the first ten bytes, the header, block 1, block 2.
    P_TestFailFileOp(P_FOP_READ, 4, EIO);
    ASSERT_EQ(r.mOpen(path.c_str(), 5), 1);
    DBFRDR::s_BuildBlockBytes = saved;
    EXPECT_EQ(err.codes(), std::vector<int>{102});
    ASSERT_EQ(r.mCnt(), 2u);
    EXPECT_EQ(r.mRecNum(), 2);
    EXPECT_STREQ(r.mFieldstr(0), "b");   // seen: " " (the blanks of the open)
}

// Records 0..199 every other one deleted (the runs turn into a table of 628
// entries), then 600 live ones; memory runs out after the table is made.
// Record by record, records 600 to 726 still fit the table; the build
// reports 141 at record 600 with 500 of 628 entries used.
TEST(SelsetReview, NoMemoryReportedWhileTheTableHasRoom)
{
    TempDir dir{"selrev2"};
    ErrRecorder err;
    DbfWriter w;
    w.field("C", 'C', 1);
    for (int i = 0; i < 800; ++i)
        w.rawRecord("z", i < 200 && i % 2 == 1);
    const std::string path = dir.file("room.dbf");
    ASSERT_TRUE(WriteFile(path, w.bytes()));
    const uint32_t saved = DBFRDR::s_BuildBlockBytes;
    DBFRDR::s_BuildBlockBytes = 200 * 2;
    bool saw = false;
    for (int after = 0; after < 30; ++after) {
        SCOPED_TRACE(after);
        err.clear();
        P_TestFailAllocAfter(after, -1);
        DBFRDR r;
        const int ok = r.mOpen(path.c_str(), 5);
        if (ok && err.codes() == std::vector<int>{141} && r.m_fTable) {
            saw = true;
            // Memory is still exhausted, yet the record the build stopped
            // on goes in.
            const int32_t stopped = r.mRecNum();
            const uint32_t used = r.mCnt();
            EXPECT_EQ(r.mAddItem(stopped), SELSET_NONE)
                << "141 at record " << stopped << " with " << used << " of " << r.m_TableAllocLen
                << " entries used";
        }
        P_TestAllocReset();
    }
    DBFRDR::s_BuildBlockBytes = saved;
    EXPECT_TRUE(saw);
}

// A reader opened on a table whose selection was a large table, then on a
// table of ten live records: the selection is runs, but the old table block
// (about 400 KB) stays.
TEST(SelsetReview, ReopenOnASmallTableGivesBackTheLargeBlock)
{
    TempDir dir{"selrev3"};
    ErrRecorder err;
    DbfWriter big;
    big.field("C", 'C', 1);
    for (int i = 0; i < 200000; ++i)
        big.rawRecord("x", i % 2 == 1);
    DbfWriter small;
    small.field("C", 'C', 1);
    for (int i = 0; i < 10; ++i)
        small.rawRecord("y");
    const std::string pb = dir.file("big.dbf"), ps = dir.file("small.dbf");
    ASSERT_TRUE(WriteFile(pb, big.bytes()));
    ASSERT_TRUE(WriteFile(ps, small.bytes()));
    DBFRDR r;
    ASSERT_EQ(r.mOpen(pb.c_str(), 5), 1);
    ASSERT_EQ(r.mOpen(ps.c_str(), 5), 1);
    ASSERT_EQ(r.mCnt(), 10u);
    EXPECT_LE(r.mBytes(), size_t(r.mCnt()) * 4 + 70000);
}

// A span within the bounds mAddSpan states (first + n - 1 <= INT32_MAX, the
// count below SELSET_NONE): the lookup adds INT32_MIN and a negative offset,
// a signed overflow (the sanitizer ends the run here).
TEST(SelsetReview, LongSpanFromNegativeNumbers)
{
    ErrRecorder err;
    SELSET s;
    ASSERT_EQ(s.mAddSpan(INT32_MIN, 0xFFFFFFFEu), 0u);
    EXPECT_EQ(s.mItem(0), INT32_MIN);
    EXPECT_EQ(s.mItem(0xFFFFFFFDu), INT32_MAX - 2);
}

}  // namespace
