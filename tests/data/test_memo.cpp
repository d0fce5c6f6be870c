// Tests of memo files: naming, the checked and the plain variant, the two
// block forms, small buffers, malformed block headers, failures, and the
// header maintenance operations; then mMemoText, the reader of every
// dialect's memo file: fixtures of an independent writer, each form with
// its block sizes, long memos, corrupt pointers, blocks and lengths,
// missing and unreadable memo files, and the case of the memo file's name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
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
            // The report names the memo file as the host has it.
            EXPECT_EQ(err.reports()[0].message, dbt);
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

// ---- mMemoText ----

// A FoxPro memo file: a 512-byte header (next free block and block size,
// big-endian), then typed blocks (type and length, big-endian), each
// starting on a block boundary.
class FptWriter {
public:
    explicit FptWriter(int blockLen) : m_blockLen(blockLen), m_bytes(512, '\0') { pad(); }
    // A block of that type holding data; length: what the block header
    // says (default: the data's size). Answers its block number.
    uint32_t block(uint32_t type, const std::string& data, int64_t length = -1) {
        const uint32_t at = uint32_t(m_bytes.size() / size_t(m_blockLen));
        std::string b(8, '\0');
        be32(b, 0, type);
        be32(b, 4, uint32_t(length < 0 ? int64_t(data.size()) : length));
        m_bytes += b + data;
        pad();
        return at;
    }
    std::string bytes() const {
        std::string b = m_bytes;
        be32(b, 0, uint32_t(b.size() / size_t(m_blockLen)));
        b[6] = char(m_blockLen >> 8);
        b[7] = char(m_blockLen);
        return b;
    }

private:
    static void be32(std::string& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(v >> (24 - 8 * i));
    }
    void pad() {
        const size_t rest = m_bytes.size() % size_t(m_blockLen);
        if (rest) m_bytes.append(size_t(m_blockLen) - rest, '\0');
    }
    int m_blockLen;
    std::string m_bytes;
};

std::string FixturePath(const std::string& name) {
    return std::string(TAVO_SOURCE_DIR) + "/tests/data/memo/" + name;
}

std::string Le32(uint32_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[size_t(i)] = char(v >> (8 * i));
    return b;
}

// The memo texts that tests/data/memo/mkfixtures.py gave python3-dbf.
std::string LongFixtureText() {
    std::string t;
    char line[64];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(line, sizeof line, "%03d line of a memo over several blocks.\r\n", i);
        t += line;
    }
    return t;
}

std::string Bytes0To39() {
    std::string b;
    for (int i = 0; i < 40; ++i) b += char(i);
    return b;
}

TEST(MemoFixtures, OfAnIndependentWriterReadBack) {
    const std::string longText = LongFixtureText();
    const struct {
        const char* table;
        int form;
        int field;
        int32_t rec;
        int result;  // the answer; >= 0: the text's length
        std::string text;
        int kind;
    } cases[] = {
        {"db3.dbf", MEMO_FORM_DBT3, 1, 0, 17, "Hello, dBASE III.", MEMO_KIND_TEXT},
        {"db3.dbf", MEMO_FORM_DBT3, 1, 1, 0, "", MEMO_KIND_TEXT},
        {"db3.dbf", MEMO_FORM_DBT3, 1, 2, int(longText.size()), longText, MEMO_KIND_TEXT},
        {"fox.dbf", MEMO_FORM_FPT, 1, 0, 14, "Hello, FoxPro.", MEMO_KIND_TEXT},
        {"fox.dbf", MEMO_FORM_FPT, 1, 1, 0, "", MEMO_KIND_TEXT},  // a block of length 0
        {"fox.dbf", MEMO_FORM_FPT, 1, 2, int(longText.size()), longText, MEMO_KIND_TEXT},
        {"vfp64.dbf", MEMO_FORM_FPT, 1, 0, 21, "Hello, Visual FoxPro.", MEMO_KIND_TEXT},
        {"vfp64.dbf", MEMO_FORM_FPT, 2, 0, 40, Bytes0To39(), MEMO_KIND_BINARY},  // G: bytes
        {"vfp64.dbf", MEMO_FORM_FPT, 1, 1, 0, "", MEMO_KIND_TEXT},               // pointer 0
        {"vfp64.dbf", MEMO_FORM_FPT, 2, 1, 0, "", MEMO_KIND_BINARY},
        {"vfp64.dbf", MEMO_FORM_FPT, 1, 2, int(longText.size()), longText, MEMO_KIND_TEXT},
        {"vfp1.dbf", MEMO_FORM_FPT, 1, 0, 21, "Hello, Visual FoxPro.", MEMO_KIND_TEXT},
        {"vfp1.dbf", MEMO_FORM_FPT, 2, 0, 40, Bytes0To39(), MEMO_KIND_BINARY},
        {"vfp1.dbf", MEMO_FORM_FPT, 1, 2, int(longText.size()), longText, MEMO_KIND_TEXT},
    };
    ErrRecorder err;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " record " + std::to_string(c.rec) + " field " +
                     std::to_string(c.field));
        DBFRDR r;
        ASSERT_EQ(r.mOpen(FixturePath(c.table).c_str(), P_FIL_RDONLY), 1);
        std::string got = "stale";
        MEMOINFO info;
        EXPECT_EQ(r.mMemoText(c.field, c.rec, got, SIZE_MAX, &info), c.result);
        EXPECT_EQ(got, c.text);
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.length, int64_t(c.text.size()));
        EXPECT_FALSE(info.more);
        if (c.result > 0) {
            EXPECT_EQ(Memo_form(&r), c.form);
        }
    }
    EXPECT_TRUE(err.reports().empty());
}

class MemoText : public ::testing::Test {
protected:
    TempDir dir{"memotext"};
    ErrRecorder err;

    // Writes base.dbf (version, an ID and one memo field of that type and
    // width holding the raw pointers given) and the memo file base + ext
    // holding memo; opens the table.
    void Make(DBFRDR& r, unsigned char version, char type, int width,
              const std::vector<std::string>& pointers, const std::string& ext, const std::string& memo,
              const std::string& base = "t") {
        DbfWriter w;
        w.version(version).field("ID", 'N', 3).field("MEMO", type, width);
        // Visual FoxPro tables carry a backlink after the descriptors.
        if (version >= 0x30 && version <= 0x32) w.headerExtra(std::string(263, '\0'));
        // dBASE 7 tables have their own header layout.
        if (version == 0x04 || version == 0x8C) w.dbase7();
        for (size_t i = 0; i < pointers.size(); ++i) {
            std::string id = std::to_string(i);
            w.rawRecord(std::string(3 - id.size(), ' ') + id + pointers[i]);
        }
        ASSERT_TRUE(w.write(dir.file(base + ".dbf")));
        if (!ext.empty()) {
            ASSERT_TRUE(WriteFile(dir.file(base + ext), memo));
        }
        ASSERT_EQ(r.mOpen(dir.file(base + ".dbf").c_str(), P_FIL_RDONLY), 1);
    }
};

std::string Ptr10(int64_t block) {
    std::string s = std::to_string(block);
    return std::string(10 - s.size(), ' ') + s;
}

std::string Text(size_t n, char seed = 'a') {
    std::string t(n, ' ');
    for (size_t i = 0; i < n; ++i) t[i] = char(seed + i % 26);
    return t;
}

// Each form with its block sizes, memos short and long, and the memo kinds.
TEST_F(MemoText, EveryFormAndBlockSize) {
    const std::string k40 = Text(40000), k70 = Text(70000, 'A');
    struct Case {
        std::string name;
        unsigned char version;
        char type;
        int width;
        std::string ext;
        std::string memo;
        std::vector<std::string> pointers;
        std::vector<std::string> texts;  // per record
        int kind;
        int form;
    };
    std::vector<Case> cases;
    {
        DbtWriter d(512);  // dBASE III: a header without block size
        const int32_t a = d.plain("short"), b = d.plain(k40), c = d.plain(k70), e = d.plain("");
        cases.push_back({"dBASE III",
                         0x83,
                         'M',
                         10,
                         ".dbt",
                         d.bytes(),
                         {Ptr10(a), Ptr10(b), Ptr10(c), Ptr10(e), std::string(10, ' ')},
                         {"short", k40, k70, "", ""},
                         MEMO_KIND_TEXT,
                         MEMO_FORM_DBT3});
    }
    for (int bs : {512, 1024, 64}) {
        DbtWriter d(bs);
        d.tableName("T");
        // A 0x1A inside a marked memo is text: the length decides.
        const int32_t a = d.marked("with \x1A inside"), b = d.marked(k40), c = d.marked(k70);
        for (unsigned char v : {0x8B, 0x8C})
            cases.push_back({(v == 0x8C ? "dBASE 7 " : "dBASE IV ") + std::to_string(bs),
                             v,
                             'M',
                             10,
                             ".dbt",
                             d.bytes(),
                             {Ptr10(a), Ptr10(b), Ptr10(c)},
                             {"with \x1A inside", k40, k70},
                             MEMO_KIND_TEXT,
                             MEMO_FORM_DBT4});
    }
    {
        DbtWriter d(512);  // a dBASE binary memo (B) in marked form
        d.tableName("T");
        const int32_t a = d.marked(std::string("\x00\x01\x02", 3));
        cases.push_back({"dBASE binary",
                         0x8B,
                         'B',
                         10,
                         ".dbt",
                         d.bytes(),
                         {Ptr10(a)},
                         {std::string("\x00\x01\x02", 3)},
                         MEMO_KIND_BINARY,
                         MEMO_FORM_DBT4});
    }
    for (int bs : {64, 1, 512}) {
        FptWriter f(bs);
        const uint32_t a = f.block(1, "fox text"), b = f.block(1, k40), c = f.block(1, k70);
        cases.push_back({"FoxPro " + std::to_string(bs),
                         0xF5,
                         'M',
                         10,
                         ".fpt",
                         f.bytes(),
                         {Ptr10(a), Ptr10(b), Ptr10(c)},
                         {"fox text", k40, k70},
                         MEMO_KIND_TEXT,
                         MEMO_FORM_FPT});
        cases.push_back({"Visual FoxPro " + std::to_string(bs),
                         0x30,
                         'M',
                         4,
                         ".fpt",
                         f.bytes(),
                         {Le32(a), Le32(b), Le32(c), Le32(0), "    "},
                         {"fox text", k40, k70, "", ""},
                         MEMO_KIND_TEXT,
                         MEMO_FORM_FPT});
    }
    for (const auto& [type, block, kind] :
         {std::tuple{'M', 0u, MEMO_KIND_PICTURE}, std::tuple{'M', 2u, MEMO_KIND_OBJECT},
          std::tuple{'M', 7u, MEMO_KIND_BINARY}, std::tuple{'G', 1u, MEMO_KIND_BINARY},
          std::tuple{'P', 0u, MEMO_KIND_PICTURE}, std::tuple{'W', 2u, MEMO_KIND_OBJECT}}) {
        FptWriter f(64);
        const uint32_t a = f.block(block, std::string("\x89PNG\r\n\x1A\n\x00", 9));
        for (unsigned char v : {0x31, 0x32})
            cases.push_back({std::string("FoxPro block type ") + std::to_string(block) + " in " + type,
                             v,
                             type,
                             4,
                             ".fpt",
                             f.bytes(),
                             {Le32(a)},
                             {std::string("\x89PNG\r\n\x1A\n\x00", 9)},
                             kind,
                             MEMO_FORM_FPT});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        err.clear();
        DBFRDR r;
        Make(r, c.version, c.type, c.width, c.pointers, c.ext, c.memo);
        for (size_t i = 0; i < c.texts.size(); ++i) {
            SCOPED_TRACE(i);
            std::string got;
            MEMOINFO info;
            ASSERT_EQ(r.mMemoText(1, int32_t(i), got, SIZE_MAX, &info), int(c.texts[i].size()));
            EXPECT_TRUE(got == c.texts[i]);
            if (!got.empty()) {
                EXPECT_EQ(info.kind, c.kind);
            }
            EXPECT_EQ(info.length, int64_t(c.texts[i].size()));
        }
        EXPECT_EQ(Memo_form(&r), c.form);
        EXPECT_TRUE(err.reports().empty());
    }
}

// A limit reads the start only; the whole length is still told where the
// block says it.
TEST_F(MemoText, ALimitReadsTheStart) {
    const std::string text = Text(5000);
    DbtWriter d3(512);
    const int32_t p = d3.plain(text);
    DbtWriter d4(512);
    d4.tableName("T");
    const int32_t m = d4.marked(text);
    FptWriter f(64);
    const uint32_t b = f.block(1, text);
    const struct {
        unsigned char version;
        std::string ext, memo, pointer;
        int64_t wholeLength;  // as far as read for the dBASE III form
    } cases[] = {
        {0x83, ".dbt", d3.bytes(), Ptr10(p), 10},
        {0x8B, ".dbt", d4.bytes(), Ptr10(m), 5000},
        {0xF5, ".fpt", f.bytes(), Ptr10(b), 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext + std::to_string(c.version));
        DBFRDR r;
        Make(r, c.version, 'M', 10, {c.pointer}, c.ext, c.memo);
        std::string got;
        MEMOINFO info;
        EXPECT_EQ(r.mMemoText(1, 0, got, 10, &info), 10);
        EXPECT_EQ(got, text.substr(0, 10));
        EXPECT_TRUE(info.more);
        EXPECT_EQ(info.length, c.wholeLength);
        // Limits about where the start read with the block's header ends.
        for (size_t limit : {size_t(1023), size_t(1024), size_t(1025), size_t(1040), size_t(4999)}) {
            EXPECT_EQ(r.mMemoText(1, 0, got, limit, &info), int(limit)) << limit;
            EXPECT_TRUE(got == text.substr(0, limit)) << limit;
            EXPECT_TRUE(info.more) << limit;
        }
        EXPECT_EQ(r.mMemoText(1, 0, got, 5000, &info), 5000);
        EXPECT_TRUE(got == text);
        EXPECT_FALSE(info.more);
        // A limit of 0: the length alone, where the block tells it.
        EXPECT_EQ(r.mMemoText(1, 0, got, 0, &info), 0);
        EXPECT_TRUE(got.empty());
        EXPECT_TRUE(info.more);
        EXPECT_EQ(info.length, c.wholeLength == 10 ? 0 : 5000);
    }
    EXPECT_TRUE(err.reports().empty());
}

// Corrupt pointers, blocks and lengths: each reason is reported once per
// table, however often the memo is read, and the table stays readable.
TEST_F(MemoText, CorruptMemosAreReportedOncePerTable) {
    DbtWriter d4(512);
    d4.tableName("T");
    const int32_t longer = d4.marked("cut at the end", 8, 8 + 100000);
    const int32_t badOffset = d4.marked("text", 4, 20);
    const int32_t shortLen = d4.marked("text", 16, 12);
    DbtWriter d3(512);
    d3.raw("no end mark");  // the last block, without 0x1A
    FptWriter f(64);
    const uint32_t flong = f.block(1, "cut too", 1u << 31);
    const struct {
        const char* name;
        unsigned char version;
        int width;
        std::string ext, memo, pointer;
        int result;
        std::string text;
        int code;
    } cases[] = {
        {"IV length past the file", 0x8B, 10, ".dbt", d4.bytes(), Ptr10(longer),
         int(d4.bytes().size() - size_t(longer) * 512 - 8), "", P_ERR_MEMO_TOO_LONG},
        {"IV offset in the block header", 0x8B, 10, ".dbt", d4.bytes(), Ptr10(badOffset), MEMO_ERR_BLOCK, "",
         P_ERR_MEMO_TOO_LONG},
        {"IV length below the offset", 0x8B, 10, ".dbt", d4.bytes(), Ptr10(shortLen), MEMO_ERR_BLOCK, "",
         P_ERR_MEMO_TOO_LONG},
        {"IV block past the file", 0x8B, 10, ".dbt", d4.bytes(), Ptr10(999), MEMO_ERR_BLOCK, "", P_ERR_SEEK},
        {"IV huge block number", 0x8B, 10, ".dbt", d4.bytes(), "9999999999", MEMO_ERR_BLOCK, "", P_ERR_SEEK},
        {"IV pointer not a number", 0x8B, 10, ".dbt", d4.bytes(), "    12x   ", MEMO_ERR_BLOCK, "",
         P_ERR_MEMO_TOO_LONG},
        {"IV negative pointer", 0x8B, 10, ".dbt", d4.bytes(), "        -3", MEMO_ERR_BLOCK, "",
         P_ERR_MEMO_TOO_LONG},
        {"III without end mark", 0x83, 10, ".dbt", d3.bytes(), Ptr10(1), 512, "", P_ERR_MEMO_TOO_LONG},
        {"FoxPro length past the file", 0xF5, 10, ".fpt", f.bytes(), Ptr10(flong),
         int(f.bytes().size() - flong * 64 - 8), "", P_ERR_MEMO_TOO_LONG},
        {"FoxPro block past the file", 0xF5, 10, ".fpt", f.bytes(), Ptr10(1000), MEMO_ERR_BLOCK, "",
         P_ERR_SEEK},
        {"FoxPro block in the header", 0xF5, 10, ".fpt", f.bytes(), Ptr10(3), MEMO_ERR_BLOCK, "", P_ERR_SEEK},
        {"VFP binary pointer past the file", 0x30, 4, ".fpt", f.bytes(), Le32(0xFFFFFFFFu), MEMO_ERR_BLOCK,
         "", P_ERR_SEEK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        err.clear();
        DBFRDR r;
        Make(r, c.version, 'M', c.width, {c.pointer, c.pointer}, c.ext, c.memo);
        for (int round = 0; round < 3; ++round)
            for (int32_t rec : {0, 1}) {
                std::string got;
                const int n = r.mMemoText(1, rec, got);
                ASSERT_EQ(n, c.result);
                if (n < 0) {
                    EXPECT_TRUE(got.empty());
                    EXPECT_STREQ(Memo_marker(n), "(bad memo)");
                } else {
                    EXPECT_EQ(got.size(), size_t(n));
                }
            }
        ASSERT_EQ(err.codes(), std::vector<int>{c.code});
        EXPECT_EQ(err.reports()[0].message, Memo_path(&r));
        EXPECT_EQ(err.reports()[0].detail2, "Record: 0");
        ASSERT_EQ(r.mRecLoad(1), 0);
        EXPECT_EQ(std::string(r.mFieldstr(0)), "  1");
    }
}

// Without its memo file, or with one that cannot be read, a table shows its
// fields; the memo fields answer a code whose marker says why, reported once.
TEST_F(MemoText, MissingOrUnreadableMemoFileLeavesTheTableReadable) {
    FptWriter zero(64);
    zero.block(1, "x");
    std::string zeroSize = zero.bytes();
    zeroSize[6] = zeroSize[7] = 0;
    const struct {
        const char* name;
        unsigned char version;
        std::string ext, memo;  // ext "": no memo file; "dir": a directory
        int result;
        const char* marker;
        int code;
    } cases[] = {
        {"missing .dbt", 0x83, "", "", MEMO_ERR_MISSING, "(memo file missing)", P_ERR_OPEN},
        {"missing .fpt", 0x30, "", "", MEMO_ERR_MISSING, "(memo file missing)", P_ERR_OPEN},
        {"a directory", 0x8B, "dir", "", MEMO_ERR_FILE, "(memo file unreadable)", P_ERR_OPEN},
        {"header cut short", 0x8B, ".dbt", std::string(10, '\0'), MEMO_ERR_FILE, "(memo file unreadable)",
         P_ERR_READ},
        {"FoxPro header cut short", 0xF5, ".fpt", std::string(5, '\0'), MEMO_ERR_FILE,
         "(memo file unreadable)", P_ERR_READ},
        {"FoxPro block size 0", 0xF5, ".fpt", zeroSize, MEMO_ERR_FILE, "(memo file unreadable)",
         P_ERR_MEMO_TOO_LONG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        err.clear();
        const bool vfp = c.version == 0x30;
        DBFRDR r;
        Make(r, c.version, 'M', vfp ? 4 : 10,
             {vfp ? Le32(9) : Ptr10(9), vfp ? Le32(0) : Ptr10(0), vfp ? Le32(9) : Ptr10(9)},
             c.ext == "dir" ? "" : c.ext, c.memo);
        if (c.ext == "dir") {
            ASSERT_TRUE(std::filesystem::create_directory(dir.file("t.dbt")));
        }
        const int fds = OpenFds();
        for (int round = 0; round < 3; ++round) {
            std::string got;
            EXPECT_EQ(r.mMemoText(1, 0, got), c.result);
            EXPECT_STREQ(Memo_marker(r.mMemoText(1, 2, got)), c.marker);
            EXPECT_EQ(r.mMemoText(1, 1, got), 0);  // no memo needs no file
            ASSERT_EQ(r.mRecLoad(2), 0);
            EXPECT_EQ(std::string(r.mFieldstr(0)), "  2");
        }
        EXPECT_EQ(OpenFds(), fds);
        ASSERT_EQ(err.codes(), std::vector<int>{c.code});
        EXPECT_EQ(err.reports()[0].detail2, c.marker);
        const std::string path = Memo_path(&r);
        EXPECT_EQ(path.substr(path.size() - 6), vfp ? "/t.fpt" : c.version == 0xF5 ? "/t.fpt" : "/t.dbt");
        std::filesystem::remove_all(dir.file("t.dbt"));
        std::filesystem::remove_all(dir.file("t.fpt"));
    }
}

// The memo file is looked for in the case of the table's name: t.dbf and
// T.DBF are two tables with two memo files. A memo file of the other kind
// is taken when the dialect's own is not there.
TEST_F(MemoText, TheMemoFileIsFoundBesideTheTableInItsCase) {
    auto dbt = [](const std::string& text) {
        DbtWriter d(512);
        d.plain(text);
        return d.bytes();
    };
    FptWriter f(64);
    const uint32_t fb = f.block(1, "fpt beside a dBASE table");
    {
        DBFRDR lower, upper;
        Make(lower, 0x83, 'M', 10, {Ptr10(1)}, ".dbt", dbt("lower"), "t");
        Make(upper, 0x83, 'M', 10, {Ptr10(1)}, ".DBT", dbt("UPPER"), "T");
        // The table files are named t.dbf and T.dbf; the upper one again as T.DBF.
        ASSERT_EQ(::rename(dir.file("T.dbf").c_str(), dir.file("T.DBF").c_str()), 0);
        ASSERT_EQ(upper.mOpen(dir.file("T.DBF").c_str(), P_FIL_RDONLY), 1);
        std::string got;
        EXPECT_EQ(lower.mMemoText(1, 0, got), 5);
        EXPECT_EQ(got, "lower");
        EXPECT_EQ(upper.mMemoText(1, 0, got), 5);
        EXPECT_EQ(got, "UPPER");
    }
    {
        DBFRDR r;  // Mixed.DBF with mixed.fpt: the case differs, the file is found
        Make(r, 0x83, 'M', 10, {Ptr10(fb)}, ".fpt", f.bytes(), "mixed");
        ASSERT_EQ(::rename(dir.file("mixed.dbf").c_str(), dir.file("Mixed.DBF").c_str()), 0);
        ASSERT_EQ(r.mOpen(dir.file("Mixed.DBF").c_str(), P_FIL_RDONLY), 1);
        std::string got;
        EXPECT_EQ(r.mMemoText(1, 0, got), 24);
        EXPECT_EQ(got, "fpt beside a dBASE table");
        EXPECT_EQ(Memo_form(&r), MEMO_FORM_FPT);
    }
    {
        DBFRDR r;  // a database container keeps its memos in a .dct
        Make(r, 0x30, 'M', 4, {Le32(fb)}, ".dct", f.bytes(), "db");
        ASSERT_EQ(::rename(dir.file("db.dbf").c_str(), dir.file("db.dbc").c_str()), 0);
        ASSERT_EQ(r.mOpen(dir.file("db.dbc").c_str(), P_FIL_RDONLY), 1);
        std::string got;
        EXPECT_EQ(r.mMemoText(1, 0, got), 24);
        const std::string path = Memo_path(&r);
        EXPECT_EQ(path.substr(path.size() - 7), "/db.dct");
    }
    EXPECT_TRUE(err.reports().empty());
}

// Nothing is kept between reads: a memo rewritten by another program, or a
// memo file that grew, shows at the next read.
TEST_F(MemoText, EveryReadSeesTheFileAsItIsNow) {
    FptWriter f(64);
    const uint32_t b = f.block(1, "before");
    DBFRDR r;
    Make(r, 0x30, 'M', 4, {Le32(b), Le32(b + 1)}, ".fpt", f.bytes());
    std::string got;
    EXPECT_EQ(r.mMemoText(1, 0, got), 6);
    EXPECT_EQ(r.mMemoText(1, 1, got), MEMO_ERR_BLOCK);  // not written yet
    err.clear();
    FptWriter g(64);
    g.block(1, "after!");
    g.block(1, "appended");
    // Written in place, through the same file: the reader's handle stays.
    {
        std::FILE* out = std::fopen(dir.file("t.fpt").c_str(), "r+b");
        ASSERT_TRUE(out);
        const std::string bytes = g.bytes();
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
        std::fclose(out);
    }
    EXPECT_EQ(r.mMemoText(1, 0, got), 6);
    EXPECT_EQ(got, "after!");
    EXPECT_EQ(r.mMemoText(1, 1, got), 8);
    EXPECT_EQ(got, "appended");
    EXPECT_TRUE(err.reports().empty());
}

// Only memo fields hold memos; the old reader keeps its 32,767-byte cap.
TEST_F(MemoText, OtherFieldsAndTheOldReader) {
    DbtWriter d(512);
    d.tableName("T");
    const int32_t b = d.marked(Text(40000));
    DBFRDR r;
    Make(r, 0x8B, 'M', 10, {Ptr10(b)}, ".dbt", d.bytes());
    std::string got = "stale";
    EXPECT_EQ(r.mMemoText(0, 0, got), MEMO_ERR_FIELD);  // ID, a number
    EXPECT_EQ(r.mMemoText(5, 0, got), MEMO_ERR_FIELD);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(r.mMemoText(1, 0, got), 40000);
    std::vector<char> buf(50000);
    EXPECT_EQ(r.mMemoRead(1, 0, buf.data(), int(buf.size())), -1);
    EXPECT_EQ(err.codes(), std::vector<int>{P_ERR_MEMO_TOO_LONG});
}

}  // namespace
