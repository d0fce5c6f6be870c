// Tests of the parallel block reader: every record reached once and in its
// block, results in record order with bounded memory, the first hit of a
// search in record order, read failures, a file that ends early, cancel.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data/blockscan.h"
#include "data_test_util.h"
#include "support/dbf_writer.h"
#include "support/thread_count.h"

using namespace tavo_test;

namespace {

// A table of `records` records whose field holds the record number.
class Scan : public ::testing::Test {
protected:
    TempDir dir{"blockscan"};
    ErrRecorder err;
    BSCANFILE file;
    int fd = -1;
    unsigned savedWorkers = BSCAN::s_MaxWorkers;

    void Make(int32_t records) {
        DbfWriter w;
        w.field("N", 'N', 8).eofMarker(false);
        for (int32_t i = 0; i < records; ++i) w.record({std::to_string(i)});
        const std::string path = dir.file("t.dbf");
        ASSERT_TRUE(w.write(path));
        fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        file.fd = fd;
        file.hdrLen = long(w.headerLen());
        file.recLen = uint32_t(w.recordLength());
    }
    void TearDown() override {
        if (fd >= 0) ::close(fd);
        BSCAN::s_MaxWorkers = savedWorkers;
    }
    // The number a record holds.
    static int32_t Num(const char* rec) { return std::atoi(std::string(rec + 1, 8).c_str()); }
    // The records of a block as text, one number and a comma each.
    static void Format(int32_t first, const char* recs, uint32_t count, uint32_t recLen, std::string& out) {
        for (uint32_t k = 0; k < count; ++k) {
            EXPECT_EQ(Num(recs + size_t(k) * recLen), first + int32_t(k));
            out += std::to_string(Num(recs + size_t(k) * recLen)) + ",";
        }
    }
    // An ordered pass over records [0, records) in blocks of blockBytes,
    // its texts (Format's) joined into all as they come.
    BSCANRESULT OrderedText(int32_t records, uint32_t blockBytes, std::string& all) {
        return BScan_Ordered(
            file, 0, records,
            [&](int32_t first, const char* recs, uint32_t count, unsigned, std::string& out) {
                Format(first, recs, count, file.recLen, out);
            },
            [&](int32_t, uint32_t, const std::string& text) {
                all += text;
                return true;
            },
            {}, blockBytes);
    }
    static std::string Expected(int32_t from, int32_t to) {
        std::string s;
        for (int32_t i = from; i < to; ++i) s += std::to_string(i) + ",";
        return s;
    }
};

// A collecting pass: which records each block was given.
class Collect : public BSCANWORK {
public:
    explicit Collect(uint32_t recLen) : m_RecLen(recLen) {}
    std::mutex mx;
    std::vector<std::pair<int32_t, int32_t>> seen;  // (block's first, record's number)
    bool vBlock(uint32_t, int32_t first, const char* records, uint32_t count, unsigned worker) override {
        EXPECT_LT(worker, unsigned(BSCAN_MAX_WORKERS));
        std::lock_guard<std::mutex> lock(mx);
        for (uint32_t k = 0; k < count; ++k)
            seen.emplace_back(first, std::atoi(std::string(records + size_t(k) * m_RecLen + 1, 8).c_str()));
        return false;
    }

private:
    uint32_t m_RecLen;
};

TEST_F(Scan, EveryRecordOnceInWholeBlocksWhateverTheBlockAndWorkers) {
    Make(1000);
    struct Case {
        uint32_t blockBytes;
        unsigned workers;
    };
    // Blocks of one record, of a size no record length divides (records
    // never straddle), of about the range, and larger than the file.
    for (const Case c :
         {Case{1, 3}, Case{9 * 7 + 5, 8}, Case{9 * 333, 2}, Case{1u << 20, 8}, Case{9 * 64, 1}}) {
        SCOPED_TRACE(testing::Message() << c.blockBytes << " bytes, " << c.workers << " workers");
        for (const auto& range : {std::pair{0, 1000}, std::pair{17, 999}, std::pair{500, 500}}) {
            Collect work(file.recLen);
            BSCAN scan;
            BSCAN::OPTIONS opt;
            opt.blockBytes = c.blockBytes;
            opt.workers = c.workers;
            scan.mStart(file, range.first, range.second, work, opt);
            uint32_t ready = 0;
            while (!scan.mOver() || ready < scan.mReady()) ready = scan.mWait(ready, -1);
            scan.mJoin();
            ASSERT_EQ(scan.mReady(), scan.mBlocks());
            std::sort(work.seen.begin(), work.seen.end(),
                      [](auto& a, auto& b) { return a.second < b.second; });
            ASSERT_EQ(work.seen.size(), size_t(range.second - range.first));
            const uint32_t per = std::max<uint32_t>(1, c.blockBytes / file.recLen);
            for (size_t i = 0; i < work.seen.size(); ++i) {
                const int32_t rec = range.first + int32_t(i);
                ASSERT_EQ(work.seen[i].second, rec);
                EXPECT_EQ(work.seen[i].first,
                          range.first + (rec - range.first) / int32_t(per) * int32_t(per));
            }
            EXPECT_EQ(scan.mRecordsDone(), scan.mRecords());
            for (uint32_t b = 0; b < scan.mBlocks(); ++b) EXPECT_FALSE(scan.mBlock(b).mEnds()) << b;
        }
    }
}

TEST_F(Scan, OrderedPassGivesTextsInRecordOrderHoldingAFewBlocks) {
    Make(3000);
    BSCAN::s_MaxWorkers = 4;
    std::atomic<int> held{0}, most{0};
    std::string all;
    const BSCANRESULT res = BScan_Ordered(
        file, 0, 3000,
        [&](int32_t first, const char* recs, uint32_t count, unsigned, std::string& out) {
            // The first block is the slowest: the later ones finish first.
            if (first == 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
            Format(first, recs, count, file.recLen, out);
            const int h = ++held;
            int m = most.load();
            while (h > m && !most.compare_exchange_weak(m, h)) {
            }
        },
        [&](int32_t, uint32_t, const std::string& text) {
            --held;
            all += text;
            return true;
        },
        {}, 9 * 50, 3);
    EXPECT_EQ(all, Expected(0, 3000));
    EXPECT_LE(most.load(), 3);
    EXPECT_EQ(res.end, 3000);
    EXPECT_EQ(res.err, 0);
    EXPECT_FALSE(res.fileEnded || res.cancelled);
}

TEST_F(Scan, SearchFindsTheFirstHitInRecordOrder) {
    Make(5000);
    BSCAN::s_MaxWorkers = 8;
    struct Case {
        int32_t from;
        std::vector<int32_t> hits;
        int32_t found;
    };
    for (const Case& c : {Case{0, {4321, 77, 3000}, 77}, Case{78, {4321, 77, 3000}, 3000}, Case{0, {}, -1},
                          Case{0, {4999}, 4999}, Case{0, {0}, 0}}) {
        SCOPED_TRACE(c.found);
        BSCANRESULT res;
        const int32_t got = BScan_Find(
            file, c.from, 5000,
            [&](int32_t first, const char* recs, uint32_t count, unsigned) -> int32_t {
                // The early blocks are slow, so a later block hits first.
                if (first < 1000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                for (uint32_t k = 0; k < count; ++k)
                    for (int32_t h : c.hits)
                        if (Num(recs + size_t(k) * file.recLen) == h) return int32_t(k);
                return -1;
            },
            {}, &res, 9 * 100);
        EXPECT_EQ(got, c.found);
        EXPECT_EQ(res.end, c.found >= 0 ? c.found : 5000);
        EXPECT_FALSE(res.cancelled);
    }
}

TEST_F(Scan, AReadFailureEndsThePassAtTheRecordThatCannotBeRead) {
    Make(2000);
    BSCAN::s_MaxWorkers = 4;
    // A bad byte in records 0, 450 (inside a block) and 1999 (the last);
    // the records before it still come.
    for (int32_t bad : {0, 450, 1999}) {
        SCOPED_TRACE(bad);
        P_TestFailFileOffset(file.hdrLen + long(bad) * file.recLen + 3, EIO);
        std::string all;
        const BSCANRESULT res = OrderedText(2000, 9 * 100, all);
        P_TestFileReset();
        EXPECT_EQ(res.end, bad);
        EXPECT_EQ(res.err, EIO);
        EXPECT_EQ(all, Expected(0, bad));
    }
    // A failure of one read that the retry record by record does not meet
    // again loses nothing, whichever block's read it was.
    for (int nth = 1; nth <= 20; nth += 6) {
        P_TestFailFileOp(P_FOP_READ, nth, EIO);
        std::string all;
        const BSCANRESULT res = OrderedText(2000, 9 * 100, all);
        P_TestFileReset();
        EXPECT_EQ(all, Expected(0, 2000)) << nth;
        EXPECT_EQ(res.err, 0);
    }
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(Scan, AFileShorterThanThePassEndsItAtTheLastWholeRecord) {
    Make(1000);
    // Cut inside record 700: the pass planned for 1000 ends at 700.
    ASSERT_EQ(::truncate(dir.file("t.dbf").c_str(), file.hdrLen + 700 * 9 + 4), 0);
    for (unsigned workers : {1u, 8u}) {
        BSCAN::s_MaxWorkers = workers;
        std::string all;
        const BSCANRESULT res = OrderedText(1000, 9 * 64, all);
        EXPECT_EQ(all, Expected(0, 700));
        EXPECT_EQ(res.end, 700);
        EXPECT_TRUE(res.fileEnded);
        EXPECT_EQ(res.err, 0);
    }
}

TEST_F(Scan, CancelStopsTheWorkersAndLeavesNoThread) {
    Make(4000);
    BSCAN::s_MaxWorkers = 8;
    const int before = ThreadsBefore();
    std::atomic<int> blocks{0};
    BSCANPOLL poll;
    poll.sliceMs = 1;
    poll.progress = [&](int64_t done, int64_t all) {
        EXPECT_LE(done, all);
        EXPECT_EQ(all, 4000);
        return false;
    };
    const int32_t got = BScan_Find(
        file, 0, 4000,
        [&](int32_t, const char*, uint32_t, unsigned) -> int32_t {
            ++blocks;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return -1;
        },
        poll, nullptr, 9);
    EXPECT_EQ(got, -1);
    // Far fewer than the 4000 blocks were read before the workers stopped.
    EXPECT_LT(blocks.load(), 400);
    EXPECT_EQ(ThreadsComeTo(before), before);

    // A pass stopped from outside while its workers read: the same.
    struct Slow : BSCANWORK {
        bool vBlock(uint32_t, int32_t, const char*, uint32_t, unsigned) override {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return false;
        }
    } work;
    {
        BSCAN scan;
        BSCAN::OPTIONS opt;
        opt.blockBytes = 9;
        scan.mStart(file, 0, 4000, work, opt);
        EXPECT_GT(ThreadCount(), before);
        scan.mWait(0, -1);
    }
    EXPECT_EQ(ThreadsComeTo(before), before);
}

}  // namespace
