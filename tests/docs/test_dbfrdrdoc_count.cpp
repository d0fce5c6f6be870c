// The table document counted behind the screen by the reader's workers:
// an open that counts behind holds the table's first records in order, the
// wait makes the lines whole and equal to a plain open's, a stop ends the
// count where it got, and a reopen counts afresh.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "docs/dbfrdrdoc.h"
#include "platform/host_wake.h"
#include "support/dbf_writer.h"

namespace {

// 20,000 records "R00001" ...; every seventh deleted.
std::string WriteTable(tavo_test::TempDir& dir) {
    tavo_test::DbfWriter w;
    w.field("ID", 'C', 6).field("FILL", 'C', 40);
    for (int i = 1; i <= 20000; ++i) {
        char v[8];
        std::snprintf(v, sizeof v, "R%05d", i);
        w.record({v, "x"}, i % 7 == 0);
    }
    const std::string path = dir.file("count.dbf");
    EXPECT_TRUE(w.write(path));
    return path;
}

class CountedDoc : public ::testing::Test {
protected:
    tavo_test::TempDir dir{"tavo-doc-count"};
    uint32_t savedBlock = 0;
    void SetUp() override {
        // Small blocks: the count takes many steps.
        savedBlock = DBFRDR::s_BuildBlockBytes;
        DBFRDR::s_BuildBlockBytes = 47 * 64;
    }
    void TearDown() override {
        DBFRDR::s_BuildBlockBytes = savedBlock;
        DBFRDRDOC::s_pfWaitForCount = nullptr;
    }
    // The lines show the records a plain open shows, in order.
    static void ExpectLinesOf(const DBFRDRDOC& doc, const DBFRDRDOC& whole) {
        ASSERT_LE(doc.m_Lines, whole.m_Lines);
        for (int32_t l = 0; l < doc.m_Lines; ++l) ASSERT_EQ(doc.mLineRecord(l), whole.mLineRecord(l)) << l;
    }
};

TEST_F(CountedDoc, TheWaitMakesTheLinesThoseOfAPlainOpen) {
    const std::string path = WriteTable(dir);
    DBFRDRDOC plain;
    plain.mOpen(path.c_str());
    ASSERT_EQ(plain.m_Lines, 20000 - 20000 / 7);
    EXPECT_FALSE(plain.vCounting()) << "a plain open waits for the count";

    Plat_WakeDrain();
    DBFRDRDOC doc;
    doc.mCountBehind(20);
    doc.mOpen(path.c_str());
    ExpectLinesOf(doc, plain);
    if (doc.vCounting()) {
        EXPECT_LT(doc.vCountPercent(), 100);
        // Whatever is taken in meanwhile keeps the order.
        while (doc.vCounting() && Plat_WakeWait(5000)) {
            Plat_WakeDrain();
            doc.vCountTakeIn(DBFDOC_TAKEIN_ALL);
            ExpectLinesOf(doc, plain);
        }
    }
    // Without a wait box installed, the wait is the reader's own.
    EXPECT_TRUE(doc.vDocWhole());
    EXPECT_FALSE(doc.vCounting());
    EXPECT_EQ(doc.vCountPercent(), 100);
    EXPECT_EQ(doc.m_Lines, plain.m_Lines);
    ExpectLinesOf(doc, plain);
}

TEST_F(CountedDoc, AStopEndsTheCountWhereItGotAndAReopenCountsAfresh) {
    const std::string path = WriteTable(dir);
    DBFRDRDOC plain;
    plain.mOpen(path.c_str());
    DBFRDRDOC doc;
    doc.mCountBehind(1);
    doc.mOpen(path.c_str());
    doc.vCountStop();
    EXPECT_FALSE(doc.vCounting());
    const int32_t got = doc.m_Lines;
    ExpectLinesOf(doc, plain);
    EXPECT_FALSE(doc.vCountTakeIn(DBFDOC_TAKEIN_ALL)) << "nothing comes after a stop";
    EXPECT_EQ(doc.m_Lines, got);

    doc.mReopen(nullptr);
    EXPECT_TRUE(doc.vDocWhole());
    EXPECT_EQ(doc.m_Lines, plain.m_Lines);
    EXPECT_FALSE(doc.vCountTakeIn(DBFDOC_TAKEIN_ALL)) << "nothing comes after the whole count";
}

TEST_F(CountedDoc, TheWaitBoxIsAskedOnlyWhileTheCountGoesOn) {
    const std::string path = WriteTable(dir);
    static int asked;
    asked = 0;
    DBFRDRDOC::s_pfWaitForCount = [](DBFRDRDOC* d) {
        ++asked;
        return d->vCountWait([](int) { return false; });  // given up at once
    };
    DBFRDRDOC doc;
    doc.mCountBehind(1);
    doc.mOpen(path.c_str());
    // The count may end at any moment, also between a look at it and the
    // wait: the box is asked at most once, and a box given up leaves the
    // count going on unless it ended meanwhile.
    const bool whole = doc.vDocWhole();
    EXPECT_LE(asked, 1);
    if (asked == 0) {
        EXPECT_TRUE(whole) << "not asked, so the count was whole";
    }
    EXPECT_EQ(whole, !doc.vCounting());
    const int askedWhileCounting = asked;
    DBFRDRDOC::s_pfWaitForCount = nullptr;
    EXPECT_TRUE(doc.vDocWhole());
    // Once the count is whole the box is never asked again.
    DBFRDRDOC::s_pfWaitForCount = [](DBFRDRDOC*) {
        ++asked;
        return false;
    };
    EXPECT_TRUE(doc.vDocWhole());
    EXPECT_EQ(asked, askedWhileCounting);
    DBFRDRDOC::s_pfWaitForCount = nullptr;
}

}  // namespace
