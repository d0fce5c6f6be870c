// Tests of memo files: naming, the checked and the plain variant, the two
// block forms, small buffers, malformed block headers, failures, and the
// header maintenance operations.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/memo.h"
#include "data_test_util.h"
#include "support/dbf_writer.h"

using namespace tavo_test;

namespace {

int OpenFds() {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)e;
        ++n;
    }
    return n;
}

// A buffer with guard bytes on both sides, to see that a read stays within
// the len bytes it was given.
struct Guarded {
    explicit Guarded(int n) : len(n), bytes(size_t(n) + 32, '\x5A') {}
    char* buf() { return &bytes[16]; }
    bool intact() const {
        for (int i = 0; i < 16; ++i)
            if (bytes[size_t(i)] != '\x5A' || bytes[size_t(16 + len + i)] != '\x5A') return false;
        return true;
    }
    std::string text() { return std::string(buf()); }
    int len;
    std::string bytes;
};

class Memo : public ::testing::Test {
protected:
    TempDir dir{"memo"};
    ErrRecorder err;

    // Writes notes.dbf with one memo field per record holding the given
    // block numbers (texts as stored) and the memo file; opens the table.
    void Make(DBFRDR& r, const std::vector<std::string>& blocks, const DbtWriter& dbt,
              const std::string& base = "notes") {
        DbfWriter w;
        w.field("ID", 'N', 3).field("NOTES", 'M', 10);
        for (size_t i = 0; i < blocks.size(); ++i) w.record({std::to_string(i), blocks[i]});
        ASSERT_TRUE(w.write(dir.file(base + ".dbf")));
        ASSERT_TRUE(dbt.write(dir.file(base + ".dbt")));
        ASSERT_EQ(r.mOpen(dir.file(base).c_str(), P_FIL_RDONLY), 1);
    }
};

TEST_F(Memo, NameIsTheTableNameWithDbt) {
    DBFRDR r;
    Make(r, {""}, DbtWriter());
    const std::string name = Memo_name(&r);
    EXPECT_EQ(name.substr(name.size() - 10), "/NOTES.DBT");
    EXPECT_EQ(name.substr(0, name.size() - 4), std::string(r.m_szFspec).substr(0, name.size() - 4));
}

TEST_F(Memo, BlankOrZeroBlockNumberIsNoMemoAndOpensNothing) {
    DBFRDR r;
    DbfWriter w;
    w.field("NOTES", 'M', 10).record({""}).record({"0000000000"});
    ASSERT_TRUE(w.write(dir.file("nomemo.dbf")));  // and no .dbt at all
    ASSERT_EQ(r.mOpen(dir.file("nomemo").c_str(), P_FIL_RDONLY), 1);
    char buf[16];
    for (int32_t rec : {0, 1}) {
        EXPECT_EQ(r.mMemoRead(0, rec, buf, sizeof buf), 0);
        // The plain variant opens the file before it looks at the field.
        EXPECT_EQ(Memo__read(&r, 0, rec, buf, sizeof buf), -1);
        EXPECT_EQ(Memo_exist(&r, 0), 0);
    }
    EXPECT_EQ(r.m_hMemo, -1);
    EXPECT_EQ(err.codes(), (std::vector<int>{P_ERR_OPEN, P_ERR_OPEN}));
}

TEST_F(Memo, PlainAndMarkedFormsThroughBothVariants) {
    DbtWriter dbt;
    dbt.tableName("NOTES");
    const int32_t abc = dbt.plain("abc");
    const int32_t twelve = dbt.marked("twelve chars");
    const int32_t sub = dbt.marked(std::string("with \x1A inside"));
    const int32_t wide = dbt.marked("at sixteen", 16, 16 + 10);
    std::string longText;
    for (int i = 0; i < 1300; ++i) longText += char('a' + i % 26);
    const int32_t lng = dbt.marked(longText);
    DBFRDR r;
    Make(r,
         {std::to_string(abc), std::to_string(twelve), std::to_string(sub), std::to_string(wide),
          std::to_string(lng)},
         dbt);

    struct Case {
        int32_t rec;
        int len;
        std::string want;
    } cases[] = {
        {0, 100, "abc"},
        {1, 100, "twelve chars"},
        {1, 10, "twelve ch"},  // the first 9 characters, terminated
        {1, 13, "twelve chars"},
        {1, 12, "twelve char"},
        {2, 100, "with \x1A inside"},  // the length decides, not 0x1A
        {3, 100, "at sixteen"},
        {3, 12, "at sixteen"},
        {3, 5, "at s"},
        {4, 2000, longText},
        {4, 600, longText.substr(0, 599)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rec) + " in " + std::to_string(c.len));
        Guarded g(c.len);
        EXPECT_EQ(r.mMemoRead(1, c.rec, g.buf(), c.len), int(c.want.size()));
        EXPECT_EQ(std::string(g.buf(), c.want.size()), c.want);
        EXPECT_EQ(g.buf()[c.want.size()], 0);
        EXPECT_TRUE(g.intact());
    }
    EXPECT_TRUE(err.reports().empty());
    EXPECT_EQ(r.m_MemoBlockLen, 512);
    ASSERT_EQ(r.mRecLoad(0), 0);
    EXPECT_EQ(Memo_exist(&r, 1), 1);

    // The plain variant shares the open handle.
    Guarded g(100);
    EXPECT_EQ(Memo__read(&r, 1, 1, g.buf(), 100), 12);
    r.vClose();
    EXPECT_EQ(r.m_hMemo, -1);
}

TEST_F(Memo, PlainVariantReadsAFileWithoutHeaderIn512ByteBlocks) {
    DbtWriter dbt(512);  // no table name: a plain memo file
    const int32_t a = dbt.plain("first memo");
    const int32_t b = dbt.plain(std::string(512, 'x'));  // 0x1A in the next block
    DBFRDR r;
    Make(r, {std::to_string(a), std::to_string(b)}, dbt);
    char buf[2000];
    EXPECT_EQ(Memo__read(&r, 1, 0, buf, sizeof buf), 10);
    EXPECT_STREQ(buf, "first memo");
    EXPECT_EQ(Memo__read(&r, 1, 1, buf, sizeof buf), 512);
    EXPECT_EQ(std::string(buf), std::string(512, 'x'));
    EXPECT_TRUE(err.reports().empty());

    // The checked variant refuses it: the header names no table.
    DBFRDR c;
    ASSERT_EQ(c.mOpen(dir.file("notes").c_str(), P_FIL_RDONLY), 1);
    const int fds = OpenFds();
    EXPECT_EQ(c.mMemoRead(1, 0, buf, sizeof buf), -1);
    ASSERT_EQ(err.codes(), std::vector<int>{P_ERR_MEMO_FOREIGN});
    EXPECT_EQ(err.reports()[0].message, "File Name: ");
    EXPECT_EQ(err.reports()[0].detail1, "NOTES");
    EXPECT_EQ(c.m_hMemo, -1);
    EXPECT_EQ(OpenFds(), fds);
}

TEST_F(Memo, SmallBuffersStayWithinTheirLength) {
    DbtWriter dbt;
    dbt.tableName("NOTES");
    const int32_t p = dbt.plain("plain text");
    const int32_t m = dbt.marked("marked text");
    const int32_t e = dbt.plain("");
    DBFRDR r;
    Make(r, {std::to_string(p), std::to_string(m), std::to_string(e)}, dbt);
    for (int32_t rec : {0, 1, 2})
        for (int len = 1; len <= 12; ++len) {
            SCOPED_TRACE(std::to_string(rec) + " in " + std::to_string(len));
            Guarded g(len);
            const int n = r.mMemoRead(1, rec, g.buf(), len);
            ASSERT_GE(n, 0);
            EXPECT_LT(n, len);
            EXPECT_EQ(g.buf()[n], 0);
            EXPECT_TRUE(g.intact());
        }
    char none[1];
    EXPECT_EQ(r.mMemoRead(1, 0, none, 0), -1);
    EXPECT_EQ(r.mMemoRead(1, 0, nullptr, 10), -1);
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(Memo, MalformedBlockHeadersAreRefused) {
    DbtWriter dbt;
    dbt.tableName("NOTES");
    std::vector<std::string> blocks;
    const int64_t lengths[][2] = {
        // {offset, length}
        {8, 40000},      // beyond 32,767
        {8, -20},        // negative
        {16, 12},        // shorter than its offset
        {60000, 32767},  // offset beyond the length
        // Offsets inside the block header: the text would start on the
        // marker itself, and a length of the buffer's size ran one byte past.
        {0, 4},
        {0, 10},
        {0, 100},
        {7, 10},
    };
    for (const auto& l : lengths)
        blocks.push_back(std::to_string(dbt.marked("some text here", int(l[0]) > 200 ? 8 : int(l[0]), l[1])));
    DBFRDR r;
    Make(r, blocks, dbt);
    // The far offset is patched in afterwards: the writer pads offsets.
    {
        std::string bytes = ReadFile(dir.file("notes.dbt"));
        const size_t at = size_t(std::stol(blocks[3])) * 512;
        bytes[at + 2] = char(60000 & 0xFF);
        bytes[at + 3] = char(60000 >> 8);
        ASSERT_TRUE(WriteFile(dir.file("notes.dbt"), bytes));
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        err.clear();
        for (int len : {4, 10, 100}) {
            Guarded g(len);
            EXPECT_EQ(r.mMemoRead(1, int32_t(i), g.buf(), len), -1);
            EXPECT_TRUE(g.intact());
        }
        ASSERT_EQ(err.codes(),
                  (std::vector<int>{P_ERR_MEMO_TOO_LONG, P_ERR_MEMO_TOO_LONG, P_ERR_MEMO_TOO_LONG}));
        EXPECT_EQ(err.reports()[0].message, Memo_name(&r));
    }
}

TEST_F(Memo, OpenFailuresAreReported) {
    // Header shorter than 24 bytes.
    {
        DBFRDR r;
        DbtWriter unused;
        Make(r, {"1"}, unused);
        ASSERT_TRUE(WriteFile(dir.file("notes.dbt"), std::string(10, '\0')));
        char buf[10];
        const int fds = OpenFds();
        EXPECT_EQ(r.mMemoRead(1, 0, buf, sizeof buf), -1);
        ASSERT_EQ(err.codes(), std::vector<int>{P_ERR_READ});
        EXPECT_EQ(err.reports()[0].message, "MEMO File: ");
        EXPECT_EQ(err.reports()[0].detail1, Memo_name(&r));
        EXPECT_EQ(OpenFds(), fds);
        EXPECT_EQ(r.m_hMemo, -1);
    }
    // No memo file.
    err.clear();
    {
        DBFRDR r;
        Make(r, {"1"}, DbtWriter(), "gone");
        ASSERT_EQ(::unlink(dir.file("gone.dbt").c_str()), 0);
        char buf[10];
        EXPECT_EQ(r.mMemoRead(1, 0, buf, sizeof buf), -1);
        ASSERT_EQ(err.codes(), std::vector<int>{P_ERR_OPEN});
    }
    // A negative block number.
    err.clear();
    {
        DbtWriter dbt;
        dbt.tableName("NEG");
        DBFRDR r;
        Make(r, {"-3"}, dbt, "neg");
        char buf[10];
        EXPECT_EQ(r.mMemoRead(1, 0, buf, sizeof buf), -1);
        EXPECT_EQ(err.codes(), std::vector<int>{P_ERR_READ});
    }
    // A record that cannot be loaded: its failure is the answer.
    err.clear();
    {
        DbtWriter dbt;
        dbt.tableName("NOTES");
        DBFRDR r;
        Make(r, {"1"}, dbt);
        char buf[10];
        EXPECT_EQ(r.mMemoRead(1, 5, buf, sizeof buf), -1);
        EXPECT_EQ(err.codes(), std::vector<int>{P_ERR_READ});
        EXPECT_EQ(err.reports()[0].detail1, "Record: ");
    }
}

// A memo file is read only when it is a regular file: a link to a device
// or a named pipe in its place is refused at open (101 with its name), by
// both variants, and leaves nothing open.
TEST_F(Memo, OnlyRegularFilesOpenAsMemoFiles) {
    const struct {
        const char* base;
        const char* target;  // null: a named pipe
    } cases[] = {{"null", "/dev/null"}, {"zero", "/dev/zero"}, {"fifo", nullptr}};
    for (const auto& c : cases) {
        for (bool plain : {false, true}) {
            SCOPED_TRACE(std::string(c.base) + (plain ? " plain" : " checked"));
            err.clear();
            DBFRDR r;
            Make(r, {"1"}, DbtWriter(), c.base);
            const std::string dbt = dir.file(std::string(c.base) + ".dbt");
            ASSERT_EQ(::unlink(dbt.c_str()), 0);
            if (c.target) {
                ASSERT_EQ(::symlink(c.target, dbt.c_str()), 0);
            } else {
                ASSERT_EQ(::mkfifo(dbt.c_str(), 0644), 0);
            }
            const int fds = OpenFds();
            char buf[10];
            EXPECT_EQ(plain ? Memo__read(&r, 1, 0, buf, sizeof buf) : r.mMemoRead(1, 0, buf, sizeof buf), -1);
            ASSERT_EQ(err.codes(), std::vector<int>{P_ERR_OPEN});
            EXPECT_EQ(err.reports()[0].message, Memo_name(&r));
            EXPECT_EQ(r.m_hMemo, -1);
            EXPECT_EQ(OpenFds(), fds);
            ASSERT_EQ(::unlink(dbt.c_str()), 0);
        }
    }
}

TEST_F(Memo, ReadsWriteProtectedMemoFileAndLeavesNoLock) {
    DbtWriter dbt;
    dbt.tableName("NOTES");
    const int32_t b = dbt.marked("read only");
    DBFRDR r;
    Make(r, {std::to_string(b)}, dbt);
    const std::string path = dir.file("notes.dbt");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const std::string before = ReadFile(path);
    char buf[64];
    EXPECT_EQ(r.mMemoRead(1, 0, buf, sizeof buf), 9);
    EXPECT_STREQ(buf, "read only");
    EXPECT_EQ(::fcntl(r.m_hMemo, F_GETFL) & O_ACCMODE, O_RDONLY);
    // The range is free again: another open file description can lock it.
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 512;
    fl.l_len = 64;
    EXPECT_EQ(::fcntl(fd, F_OFD_GETLK, &fl), 0);
    EXPECT_EQ(fl.l_type, F_UNLCK);
    ::close(fd);
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(Memo, ConvertAndRenameWriteTheHeader) {
    DbtWriter plain;  // no table name
    const int32_t b = plain.plain("converted");
    DBFRDR r;
    Make(r, {std::to_string(b)}, plain);
    EXPECT_EQ(Memo_convert(dir.file("notes.dbf").c_str()), 0);
    const std::string hdr = ReadFile(dir.file("notes.dbt"));
    ASSERT_GE(hdr.size(), 24u);
    EXPECT_EQ(hdr[0], char(hdr.size() / 512));  // ceil(length / 512)
    EXPECT_EQ(std::string(hdr.data() + 8, 6), std::string("NOTES\0", 6));
    EXPECT_EQ(hdr[18], char(0x02));
    EXPECT_EQ(hdr[19], char(0x01));
    EXPECT_EQ(hdr[20], char(0x00));
    EXPECT_EQ(hdr[21], char(0x02));
    char buf[32];
    EXPECT_EQ(r.mMemoRead(1, 0, buf, sizeof buf), 9);
    EXPECT_STREQ(buf, "converted");

    // A memo file copied to a new name, then renamed in its header.
    ASSERT_TRUE(WriteFile(dir.file("fresh.dbt"), hdr));
    EXPECT_EQ(Memo_renamed(dir.file("fresh").c_str()), 0);
    const std::string renamed = ReadFile(dir.file("fresh.dbt"));
    EXPECT_EQ(std::string(renamed.data() + 8, 6), std::string("FRESH\0", 6));
    EXPECT_EQ(renamed.substr(24), hdr.substr(24));
    EXPECT_TRUE(err.reports().empty());

    ASSERT_TRUE(WriteFile(dir.file("tiny.dbt"), "abc"));
    EXPECT_EQ(Memo_renamed(dir.file("tiny").c_str()), -1);
    EXPECT_EQ(Memo_convert(dir.file("tiny.dbf").c_str()), -1);
    EXPECT_EQ(err.codes(), (std::vector<int>{P_ERR_READ, P_ERR_READ}));
    EXPECT_EQ(err.reports()[0].message, "Memo File: ");
}

TEST_F(Memo, RenameWritesOnlyTheNameAndItsZero) {
    DbtWriter dbt(64);
    dbt.tableName("NOTES");
    dbt.marked("kept as it was");
    std::string original = dbt.bytes();
    // Every header byte distinct, so that any byte written besides the name
    // and its zero shows.
    for (size_t i = 0; i < 24; ++i) original[i] = char(0xA0 + i);
    for (const std::string base : {"x", "fresh", "eightchr", "longer_than_eight"}) {
        SCOPED_TRACE(base);
        ASSERT_TRUE(WriteFile(dir.file(base + ".DBT"), original));
        EXPECT_EQ(Memo_renamed(dir.file(base).c_str()), 0);
        std::string want = original;
        std::string upper;
        for (size_t i = 0; i < base.size() && i < 8; ++i) upper += char(std::toupper(base[i]));
        want.replace(8, upper.size() + 1, upper + '\0');
        const std::string got = ReadFile(dir.file(base + ".DBT"));
        EXPECT_EQ(got.substr(0, 24), want.substr(0, 24));
        EXPECT_TRUE(got.substr(24) == want.substr(24));  // the memos untouched
    }
    EXPECT_TRUE(err.reports().empty());
}

}  // namespace
