// Tests of the table reader: opening, field descriptors, the failure table,
// malformed headers, record fetching, the selection build, read-only files
// and tables changed by another program.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/dbfrdr.h"
#include "platform/host_wake.h"
#include "data_test_util.h"
#include "support/dbf_writer.h"

using namespace tavo_test;

namespace {

// A small table of every common type: records 1 and 3 are deleted.
DbfWriter People() {
    DbfWriter w;
    w.field("NAME", 'C', 12).field("BORN", 'D', 8).field("SCORE", 'N', 7, 2).field("OK", 'L', 1);
    w.record({"Ada", "18151210", "99.50", "T"});
    w.record({"Bob", "19700101", "1.00", "F"}, true);
    w.record({"Cy", "20000229", "-3.25", "?"});
    w.record({"Dee", "19930415", "0.00", "Y"}, true);
    w.record({"Eve", "        ", "", " "});
    return w;
}

int OpenFds() {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)e;
        ++n;
    }
    return n;
}

std::vector<int32_t> Selection(const DBFRDR& r) {
    std::vector<int32_t> v;
    for (uint32_t i = 0; i < r.mCnt(); ++i) v.push_back(r.mItem(i));
    return v;
}

class Reader : public ::testing::Test {
protected:
    TempDir dir{"dbfrdr"};
    ErrRecorder err;

    std::string Put(const std::string& name, const std::string& bytes) {
        const std::string p = dir.file(name);
        EXPECT_TRUE(WriteFile(p, bytes));
        return p;
    }
};

TEST_F(Reader, OpensTableAndReadsFieldsRecordsAndSelection) {
    // The header claims 1,000 records; the data area holds 5 and a 0x1A.
    const std::string path = Put("people.dbf", People().headerCount(1000).bytes());
    DBFRDR r;
    ASSERT_EQ(r.mOpen(path.c_str(), P_FIL_RDONLY), 1);
    EXPECT_TRUE(err.reports().empty());
    EXPECT_NE(r.m_hFile, -1);
    EXPECT_EQ(r.m_Hdr.version, 0x03);
    EXPECT_EQ(r.m_Hdr.recCount, -1);
    EXPECT_EQ(r.m_Hdr.hdrLen, 32 + 4 * 32 + 1);
    EXPECT_EQ(r.m_RecLen, 1 + 12 + 8 + 7 + 1);
    EXPECT_EQ(r.mRecCount(), 5);

    struct {
        const char* name;
        char type;
        int width, decimals, offset;
    } want[] = {
        {"NAME", 'C', 12, 0, 1}, {"BORN", 'D', 8, 0, 13}, {"SCORE", 'N', 7, 2, 21}, {"OK", 'L', 1, 0, 28}};
    ASSERT_EQ(r.m_NumFields, 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(r.mFieldname(i), want[i].name);
        EXPECT_EQ(r.m_pFields[i].type, want[i].type);
        EXPECT_EQ(r.mFieldwidth(i), want[i].width);
        EXPECT_EQ(r.m_pFields[i].decimals, want[i].decimals);
        EXPECT_EQ(r.m_pFields[i].offset, want[i].offset);
    }

    EXPECT_EQ(Selection(r), (std::vector<int32_t>{0, 2, 4}));
    EXPECT_EQ(r.mItem(3), -1);
    EXPECT_EQ(r.mItem(0xFFFFFFFFu), -1);

    // The build leaves the record buffer alone: the workers that read the
    // file never touch it (drawing uses it meanwhile).
    EXPECT_STREQ(r.mFieldstr(0), "            ");

    ASSERT_EQ(r.mRecLoad(2), 0);
    EXPECT_EQ(r.mRecQryDeleted(), 0);
    EXPECT_STREQ(r.mFieldstr(0), "Cy          ");
    EXPECT_STREQ(r.mFieldstr(1), "20000229");
    EXPECT_STREQ(r.mFieldstr(2), "  -3.25");
    EXPECT_STREQ(r.mFieldstr(3), "?");
    EXPECT_EQ(std::memcmp(r.mFieldptr(2), "  -3.25", 7), 0);
    ASSERT_EQ(r.mRecLoad(3), 0);
    EXPECT_EQ(r.mRecQryDeleted(), 1);
    EXPECT_EQ(r.mRecNum(), 3);

    r.vClose();
    EXPECT_EQ(r.m_hFile, -1);
    EXPECT_EQ(r.m_pRec, nullptr);
    EXPECT_EQ(r.m_NumFields, 4);  // the fields and the selection stay
    EXPECT_EQ(r.mCnt(), 3u);
    EXPECT_EQ(r.mFieldptr(0), nullptr);
    EXPECT_STREQ(r.mFieldstr(0), "");
}

TEST_F(Reader, CompletesAndUpperCasesTheName) {
    Put("people.dbf", People().bytes());
    Put("other.tab", People().bytes());
    DBFRDR a, b;
    ASSERT_EQ(a.mOpen((dir.path() + "/people  ").c_str(), P_FIL_RDONLY), 1);
    const std::string fs = a.m_szFspec;
    ASSERT_GE(fs.size(), 11u);
    EXPECT_EQ(fs.substr(fs.size() - 11), "/PEOPLE.DBF");
    for (char c : fs) EXPECT_FALSE(c >= 'a' && c <= 'z') << fs;
    ASSERT_EQ(b.mOpen((dir.path() + "/other.tab").c_str(), P_FIL_RDONLY), 1);
    EXPECT_EQ(std::string(b.m_szFspec).substr(std::strlen(b.m_szFspec) - 10), "/OTHER.TAB");
}

// Two tables whose names differ only in case are two tables: each opens
// under the name given for it, while m_szFspec is upper case for both.
TEST_F(Reader, NamesThatDifferOnlyInCaseOpenTheirOwnTable) {
    DbfWriter wide;
    wide.field("A", 'C', 1).field("B", 'C', 1).field("C", 'C', 1);
    wide.record({"x", "y", "z"});
    Put("t.dbf", People().bytes());
    Put("T.DBF", wide.bytes());
    struct Case {
        const char* given;
        int fields;
    };
    for (const Case& c : {Case{"t.dbf", 4}, Case{"T.DBF", 3}, Case{"t.dbf  ", 4}}) {
        SCOPED_TRACE(c.given);
        DBFRDR r;
        ASSERT_EQ(r.mOpen((dir.path() + "/" + c.given).c_str(), P_FIL_RDONLY), 1);
        EXPECT_EQ(r.m_NumFields, c.fields);
        const std::string fs = r.m_szFspec;
        EXPECT_EQ(fs.substr(fs.size() - 6), "/T.DBF");
    }
    EXPECT_TRUE(err.reports().empty());
}

// Every failure leaves the reader closed, without fields and without an
// open file.
TEST_F(Reader, FailedOpensReportAndLeaveReaderClosed) {
    std::string wide;
    {
        // 300 fields of 255: 76,501 bytes, more than a record length holds.
        DbfWriter w;
        for (int i = 0; i < 300; ++i) w.field("N" + std::to_string(i), 'N', 255);
        wide = w.bytes();
    }
    std::string noFields;
    {
        DbfWriter w;  // 0x0D at offset 32
        noFields = w.record({}).bytes();
    }
    std::string bigHdr = People().bytes();
    bigHdr[8] = char(0x00);
    bigHdr[9] = char(0x80);  // 32,768
    const std::string full = People().bytes();
    std::string tinyHdr = full;
    tinyHdr[8] = 20;  // shorter than one descriptor slot
    tinyHdr[9] = 0;

    struct Case {
        const char* what;
        std::string bytes;
        int code;  // 0: no report
        std::string reason;
    } cases[] = {
        {"empty file", "", P_ERR_NOT_TABLE, "not a table: the file is empty"},
        {"nine bytes", full.substr(0, 9), P_ERR_NOT_TABLE,
         "not a table: the header is shorter than 32 bytes"},
        {"header length of 32,768 past the end of the file", bigHdr, P_ERR_NOT_TABLE,
         "not a table: the header is shorter than the 32768 bytes it states"},
        {"file shorter than its header", full.substr(0, 100), P_ERR_NOT_TABLE,
         "not a table: the header is shorter than the " +
             std::to_string(unsigned(full[8] & 0xFF) | unsigned(full[9] & 0xFF) << 8) + " bytes it states"},
        {"no field descriptors", noFields, 0, ""},
        {"header shorter than a slot", tinyHdr, 0, ""},
        {"record longer than 65,535", wide, P_ERR_RECORD_WIDE,
         "a record of 76501 bytes is wider than the 65535 bytes TAVO reads"},
    };
    const int fds = OpenFds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        err.clear();
        const std::string path = Put("bad.dbf", c.bytes);
        DBFRDR r;
        EXPECT_EQ(r.mOpen(path.c_str(), P_FIL_RDONLY), 0);
        EXPECT_EQ(r.m_hFile, -1);
        EXPECT_EQ(r.m_NumFields, 0);
        EXPECT_EQ(r.m_pFields, nullptr);
        EXPECT_EQ(r.mCnt(), 0u);
        EXPECT_EQ(OpenFds(), fds);
        if (c.code == 0) {
            EXPECT_TRUE(err.reports().empty());
        } else {
            ASSERT_EQ(err.codes(), std::vector<int>{c.code});
            EXPECT_EQ(err.reports()[0].message, std::string(r.m_szName));
            EXPECT_EQ(err.reports()[0].reason, c.reason);
        }
    }

    err.clear();
    DBFRDR r;
    EXPECT_EQ(r.mOpen(dir.file("missing").c_str(), P_FIL_RDONLY), 0);
    ASSERT_EQ(err.codes(), std::vector<int>{P_ERR_OPEN});
    // The name tried, the extension in the case of the name given.
    EXPECT_EQ(err.reports()[0].message, dir.file("missing.dbf"));
}

// Only a regular file is a table: a link to a device would be read as
// endless bytes or, for a terminal, take the user's keys as table data; a
// named pipe would hold the open until a writer came; a socket cannot be
// opened at all, and its failure would read as a drive not ready. Each is
// refused before it is opened, with the open failure, the table's name and
// the reason in words, and without a critical error.
TEST_F(Reader, OnlyRegularFilesOpenAsTables) {
    ASSERT_EQ(::symlink("/dev/null", dir.file("null.dbf").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/zero", dir.file("zero.dbf").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo.dbf").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(dir.file("dir.dbf").c_str(), 0755), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = dir.file("sock.dbf");
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sockPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // A link to a regular table still opens.
    Put("people.dbf", People().bytes());
    ASSERT_EQ(::symlink("people.dbf", dir.file("link.dbf").c_str()), 0);
    static int critical = 0;
    const P_CRITERRFN before = P_SetCritErrHook([](int) -> int {
        ++critical;
        return P_CRIT_FAIL;
    });

    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"null", "a device, not a regular file"},
        {"zero", "a device, not a regular file"},
        {"fifo", "a named pipe, not a regular file"},
        {"sock", "a socket, not a regular file"},
        {"dir", "Is a directory"},
    };
    const int fds = OpenFds();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        err.clear();
        DBFRDR r;
        EXPECT_EQ(r.mOpen(dir.file(c.name).c_str(), P_FIL_RDONLY), 0);
        EXPECT_EQ(r.m_hFile, -1);
        ASSERT_EQ(err.codes(), std::vector<int>{P_ERR_OPEN});
        EXPECT_EQ(err.reports()[0].message, dir.file(std::string(c.name) + ".dbf"));
        EXPECT_EQ(err.reports()[0].reason, c.why);
        EXPECT_EQ(OpenFds(), fds);
    }
    EXPECT_EQ(critical, 0);
    P_SetCritErrHook(before);
    ::close(sock);
    err.clear();
    DBFRDR r;
    EXPECT_EQ(r.mOpen(dir.file("link").c_str(), P_FIL_RDONLY), 1);
    EXPECT_EQ(r.mCnt(), 3u);
    EXPECT_TRUE(err.reports().empty());
}

TEST_F(Reader, MalformedHeadersAreReadOnlyWithinTheirBytes) {
    struct Case {
        const char* what;
        DbfWriter w;
        int fields;
    };
    auto two = [] {
        DbfWriter w;
        w.field("A", 'C', 3).field("B", 'N', 2);
        w.record({"abc", "12"}).record({"def", "34"}, true);
        return w;
    };
    Case cases[] = {
        // No terminator: the whole slots within the header are the fields.
        {"no terminator", two().noTerminator(), 2},
        // The last slot is cut short by the header length: no field.
        {"last slot cut short", two().noTerminator().headerExtra("XYZ\x01\x02\x03\x04"), 2},
        {"cut slot holding a name",
         two().noTerminator().headerExtra(std::string("C\0\0\0\0\0\0\0\0\0\0C\0\0\0\0\x05", 17)), 2},
        // A terminator in the cut slot ends the scan as usual.
        {"terminator in a short last slot", two(), 2},
        // The header length stops inside the second descriptor.
        {"header cut inside a descriptor", two().noTerminator().headerLength(32 + 32 + 16), 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        err.clear();
        const std::string path = Put("m.dbf", c.w.bytes());
        DBFRDR r;
        ASSERT_EQ(r.mOpen(path.c_str(), P_FIL_RDONLY), 1);
        EXPECT_TRUE(err.reports().empty());
        ASSERT_EQ(r.m_NumFields, c.fields);
        EXPECT_STREQ(r.mFieldname(0), "A");
        EXPECT_EQ(r.m_Hdr.hdrLen, c.w.headerLen());
    }
}

TEST_F(Reader, FieldWidthsAndDecimalsAsStored) {
    DbfWriter w;
    w.field("MEMOIR", 'C', 300).field("AMOUNT", 'N', 12, 4).field("FLOAT", 'F', 20, 9);
    std::string text;
    for (int i = 0; i < 300; ++i) text += char('a' + i % 26);
    w.record({text, "1.5", "2"});
    const std::string bytes = w.bytes();
    // A character field's width is bytes 16-17: 0x2C 0x01 is 300.
    ASSERT_EQ(bytes[32 + 16], char(0x2C));
    ASSERT_EQ(bytes[32 + 17], char(0x01));
    const std::string path = Put("w.dbf", bytes);
    DBFRDR r;
    ASSERT_EQ(r.mOpen(path.c_str(), P_FIL_RDONLY), 1);
    EXPECT_EQ(r.mFieldwidth(0), 300);
    EXPECT_EQ(r.m_pFields[0].decimals, 0);
    EXPECT_EQ(r.mFieldwidth(1), 12);
    EXPECT_EQ(r.m_pFields[1].decimals, 4);
    EXPECT_EQ(r.mFieldwidth(2), 20);
    EXPECT_EQ(r.m_pFields[2].decimals, 9);
    ASSERT_EQ(r.mRecLoad(0), 0);
    EXPECT_EQ(std::string(r.mFieldstr(0)), text.substr(0, 256));
    EXPECT_EQ(std::memcmp(r.mFieldptr(0), text.data(), 300), 0);
    FLDENUM e;
    ASSERT_EQ(r.mFldenumGoto(&e, 0), 1);
    EXPECT_EQ(e.mRenderWid(), 300u);
}

TEST_F(Reader, EnumerationReachesEveryFieldAndIndicesOutOfRangeAnswerNothing) {
    // 2,000 fields: nearly the most a header of 65,535 bytes holds.
    constexpr int kFields = 2000;
    DbfWriter w;
    for (int i = 0; i < kFields; ++i)
        w.field(std::string(1, 'F').append(std::to_string(i)), 'C', i == 0 ? 1 : 2);
    w.record({});
    const std::string path = Put("wide.dbf", w.bytes());
    DBFRDR r;
    ASSERT_EQ(r.mOpen(path.c_str(), P_FIL_RDONLY), 1);
    FLDENUM e;
    int n = 0;
    while (r.mFldenumGoto(&e, n)) {
        ASSERT_EQ(e.m_Index, n);
        ++n;
    }
    EXPECT_EQ(n, kFields);
    EXPECT_EQ(r.mShownFields(), kFields);
    EXPECT_EQ(e.m_Index, kFields - 1);  // unchanged by the refused call
    EXPECT_STREQ(e.m_pField->name, "F1999");
    EXPECT_EQ(e.mRenderWid(), 5u);
    EXPECT_EQ(r.mFieldwidth(kFields - 1), 2);
    EXPECT_EQ(r.m_pFields[kFields - 1].offset, 1 + 1 + 2 * (kFields - 1) - 2);
    ASSERT_EQ(r.mFldenumGoto(&e, 0), 1);
    EXPECT_EQ(e.mRenderWid(), 2u);  // "F0" is wider than the field

    for (int bad : {-1, kFields, 32767}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(r.mFieldname(bad), nullptr);
        EXPECT_EQ(r.mFieldwidth(bad), -1);
        EXPECT_EQ(r.mFieldptr(bad), nullptr);
        EXPECT_EQ(r.mFieldstr(bad), nullptr);
        EXPECT_EQ(r.mFldenumGoto(&e, bad), 0);
    }
}

TEST_F(Reader, SeekAndReadFailuresAreReported) {
    // Two whole records and 3 bytes of a third.
    DbfWriter w;
    w.field("A", 'C', 5).eofMarker(false);
    w.record({"onexy"}).record({"two"}).rawRecord("thr", false);
    const std::string path = Put("short.dbf", w.bytes());
    DBFRDR r;
    ASSERT_EQ(r.mOpen(path.c_str(), P_FIL_RDONLY), 1);
    EXPECT_EQ(r.mRecCount(), 2);
    EXPECT_EQ(r.mCnt(), 2u);
    ASSERT_EQ(r.mRecLoad(0), 0);

    // A short read: the buffer holds what arrived over the old contents.
    EXPECT_EQ(r.mRecLoad(2), -1);
    ASSERT_EQ(err.codes(), std::vector<int>{P_ERR_READ});
    EXPECT_EQ(err.reports()[0].message, std::string(r.m_szName));
    EXPECT_EQ(err.reports()[0].reason, "the file ends inside the record");
    EXPECT_EQ(err.reports()[0].detail1, "Record: ");
    EXPECT_EQ(err.reports()[0].detail2, "         2");
    EXPECT_EQ(std::string(r.m_pRec, 6), " thrxy");
    EXPECT_EQ(r.mRecNum(), 2);

    err.clear();
    // Positions before the start of the file cannot be reached.
    EXPECT_EQ(r.mRecSeek(-100), -1);
    EXPECT_EQ(r.mRecLoad(-1000), -1);
    ASSERT_EQ(err.codes(), (std::vector<int>{P_ERR_SEEK, P_ERR_SEEK}));
    EXPECT_EQ(err.reports()[0].message, std::string(r.m_szName));
    EXPECT_EQ(r.mRecNum(), 0);  // negative numbers read back as 0

    err.clear();
    EXPECT_EQ(r.mReportError(-1234567), -1);
    EXPECT_EQ(err.reports().at(0).detail2, "  -1234567");
}

TEST_F(Reader, FileLengthFailureIsFatalError142) {
    const std::string path = Put("p.dbf", People().bytes());
    DBFRDR r;
    ASSERT_EQ(r.mOpen(path.c_str(), P_FIL_RDONLY), 1);
    const int h = r.m_hFile;
    r.m_hFile = 1 << 20;  // no such descriptor
    EXPECT_EQ(r.mRecCount(), -1);
    ASSERT_EQ(err.codes(), std::vector<int>{P_ERR_FATAL});
    EXPECT_EQ(err.reports()[0].message, path);
    EXPECT_EQ(err.reports()[0].reason, "Bad file descriptor");
    r.m_hFile = h;
}

TEST_F(Reader, TenMillionLiveRecordsAreAllReachable) {
    // Records of 2 bytes: the flag and one character; every 1000th record
    // after the 10 million live ones is deleted.
    constexpr int32_t kLive = 10000000, kDeleted = 1000;
    DbfWriter w;
    w.field("C", 'C', 1).eofMarker(false);
    std::string bytes = w.bytes();
    const size_t hdr = bytes.size();
    bytes.resize(hdr + size_t(kLive + kDeleted) * 2);
    std::vector<int32_t> deleted;
    for (int32_t i = 0; i < kLive + kDeleted; ++i) {
        const bool del = i % 10000 == 5000 && int32_t(deleted.size()) < kDeleted;
        if (del) deleted.push_back(i);
        bytes[hdr + size_t(i) * 2] = del ? '*' : ' ';
        bytes[hdr + size_t(i) * 2 + 1] = char('a' + i % 26);
    }
    ASSERT_EQ(deleted.size(), size_t(kDeleted));
    const std::string path = Put("huge.dbf", bytes);
    bytes.clear();
    bytes.shrink_to_fit();

    DBFRDR r;
    ASSERT_EQ(r.mOpen(path.c_str(), P_FIL_RDONLY), 1);
    EXPECT_TRUE(err.reports().empty());
    EXPECT_EQ(r.mRecCount(), kLive + kDeleted);
    ASSERT_EQ(r.mCnt(), uint32_t(kLive));
    // One run per stretch between deleted records, not 4 bytes per record.
    EXPECT_EQ(r.m_RunCnt, uint32_t(kDeleted) + 1);
    EXPECT_LE(r.mBytes(), size_t(kDeleted + 1 + SELSET_FIRST_RUNS) * sizeof(SELRUN));
    size_t d = 0;
    int32_t expect = 0;
    for (uint32_t row = 0; row < r.mCnt(); ++row, ++expect) {
        while (d < deleted.size() && deleted[d] == expect) {
            ++expect;
            ++d;
        }
        ASSERT_EQ(r.mItem(row), expect) << "row " << row;
    }
    EXPECT_EQ(r.mItem(uint32_t(kLive)), -1);
    const int32_t last = r.mItem(uint32_t(kLive - 1));
    ASSERT_EQ(r.mRecLoad(last), 0);
    EXPECT_EQ(r.mFieldstr(0)[0], char('a' + last % 26));
}

TEST_F(Reader, EveryOtherRecordDeletedStillTakesFourBytesPerLiveRecord) {
    // Runs of one record would take 8 bytes each: the selection turns into
    // a plain table of record numbers instead.
    constexpr int32_t kRecords = 100001;
    DbfWriter w;
    w.field("C", 'C', 1);
    for (int32_t i = 0; i < kRecords; ++i) w.record({std::string(1, char('a' + i % 26))}, i % 2 == 1);
    DBFRDR r;
    ASSERT_EQ(r.mOpen(Put("odd.dbf", w.bytes()).c_str(), P_FIL_RDONLY), 1);
    ASSERT_EQ(r.mCnt(), uint32_t(kRecords / 2 + 1));
    EXPECT_TRUE(r.m_fTable);
    EXPECT_LE(r.mBytes(), size_t(r.mCnt()) * 4 + 500 * 4);
    for (uint32_t row = 0; row < r.mCnt(); row += 777) ASSERT_EQ(r.mItem(row), int32_t(2 * row));
    EXPECT_EQ(r.mItem(r.mCnt() - 1), kRecords - 1);
    EXPECT_EQ(r.mItem(r.mCnt()), -1);

    // Memory running out while the runs grow or turn into a table stops the
    // selection with 141 after the records that went in.
    bool saw141 = false;
    for (int after = 0; after < 40; ++after) {
        SCOPED_TRACE(after);
        err.clear();
        P_TestFailAllocAfter(after, -1);
        DBFRDR f;
        const int ok = f.mOpen(Put("odd.dbf", w.bytes()).c_str(), P_FIL_RDONLY);
        P_TestAllocReset();
        if (!ok || err.reports().empty()) continue;
        ASSERT_EQ(err.codes(), std::vector<int>{P_ERR_SELSET_MEMORY});
        const uint32_t n = f.mCnt();
        for (uint32_t row = 0; row < n; row += 97) ASSERT_EQ(f.mItem(row), int32_t(2 * row));
        if (n) {
            EXPECT_EQ(f.mItem(n - 1), int32_t(2 * (n - 1)));
        }
        saw141 = true;
    }
    EXPECT_TRUE(saw141);
}

TEST_F(Reader, MemoryShortageDuringOpenFailsQuietlyOrStopsTheSelection) {
    DbfWriter w;
    w.field("A", 'C', 2);
    // Every fifth record deleted: runs of four live records, so the
    // selection needs a second block of runs after 64 of them.
    for (int i = 0; i < 600; ++i) w.record({"ab"}, i % 5 == 4);
    const std::string path = Put("mem.dbf", w.bytes());
    bool sawQuiet = false, saw141 = false;
    for (int after = 0; after < 12; ++after) {
        SCOPED_TRACE(after);
        err.clear();
        // Two failures in a row: a block of runs that cannot grow by half
        // is tried again one run larger.
        P_TestFailAllocAfter(after, 2);
        DBFRDR r;
        const int ok = r.mOpen(path.c_str(), P_FIL_RDONLY);
        P_TestAllocReset();
        if (!ok) {
            sawQuiet = true;
            EXPECT_TRUE(err.reports().empty());
            EXPECT_EQ(r.m_hFile, -1);
            EXPECT_EQ(r.m_NumFields, 0);
            continue;
        }
        if (!err.reports().empty()) {
            saw141 = true;
            ASSERT_EQ(err.codes(), std::vector<int>{P_ERR_SELSET_MEMORY});
            EXPECT_EQ(err.reports()[0].message, "Not enough memory for sel set.");
            // The first block of runs could not be had, or one of the two
            // larger ones (64, then 96 runs of four records).
            const uint32_t n = r.mCnt();
            EXPECT_TRUE(n == 0u || n == 256u || n == 384u) << n;
            const int32_t runs = int32_t(n / 4);
            if (runs) {
                EXPECT_EQ(r.mItem(n - 1), (runs - 1) * 5 + 3);
            }
        } else {
            EXPECT_EQ(r.mCnt(), 480u);
            EXPECT_EQ(r.mItem(479), 598);
        }
    }
    EXPECT_TRUE(sawQuiet);
    EXPECT_TRUE(saw141);
}

TEST_F(Reader, OpensWriteProtectedFileReadOnlyAndNeverWrites) {
    const std::string bytes = People().bytes();
    const std::string path = Put("ro.dbf", bytes);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    {
        DBFRDR r;
        ASSERT_EQ(r.mOpen(path.c_str(), P_FIL_RDONLY), 1);
        EXPECT_TRUE(err.reports().empty());
        // The handle is read-only whatever the caller's rights.
        EXPECT_EQ(::fcntl(r.m_hFile, F_GETFL) & O_ACCMODE, O_RDONLY);
        for (uint32_t i = 0; i < r.mCnt(); ++i) {
            ASSERT_EQ(r.mRecLoad(r.mItem(i)), 0);
            for (int f = 0; f < r.m_NumFields; ++f) ASSERT_NE(r.mFieldstr(f), nullptr);
        }
        const double d = 1.0;
        r.mFieldreplace(2, &d);  // changes the buffer only
    }
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(ReadFile(path), bytes);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(Reader, OpensTableOnReadOnlyFileSystem) {
    const std::string path = Put("fs.dbf", People().bytes());
    // A private mount namespace in a child process: the read-only bind
    // mount vanishes with it.
    const pid_t pid = ::fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(dir.path().c_str(), dir.path().c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, dir.path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            ::_exit(77);
        const int probe = ::open(dir.file("probe").c_str(), O_CREAT | O_WRONLY, 0644);
        if (probe >= 0 || errno != EROFS) ::_exit(77);
        DBFRDR r;
        if (r.mOpen(path.c_str(), P_FIL_RDONLY) != 1 || r.mCnt() != 3 || r.mRecLoad(4) != 0) ::_exit(1);
        ::_exit(std::strncmp(r.mFieldstr(0), "Eve", 3) == 0 ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "cannot make a read-only bind mount here (needs a mount namespace)";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Reader, RecordChangedByAnotherProgramShowsWhenLoadedAgain) {
    const std::string path = Put("live.dbf", People().bytes());
    DBFRDR r;
    ASSERT_EQ(r.mOpen(path.c_str(), P_FIL_RDONLY), 1);
    ASSERT_EQ(r.mRecLoad(0), 0);
    EXPECT_STREQ(r.mFieldstr(0), "Ada         ");
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "Zed", 3, r.m_Hdr.hdrLen + 1), 3);
    ::close(fd);
    ASSERT_EQ(r.mRecLoad(0), 0);
    EXPECT_STREQ(r.mFieldstr(0), "Zed         ");
}

TEST_F(Reader, OpeningAgainReleasesThePreviousTable) {
    const std::string a = Put("a.dbf", People().bytes());
    DbfWriter w;
    w.field("X", 'C', 1).record({"1"}).record({"2"});
    const std::string b = Put("b.dbf", w.bytes());
    // The main loop's wake-up, which the build signals, is made once for
    // the process on first use: it is no table's.
    Plat_WakeFd();
    const int fds = OpenFds();
    DBFRDR r;
    ASSERT_EQ(r.mOpen(a.c_str(), P_FIL_RDONLY), 1);
    ASSERT_EQ(r.mOpen(b.c_str(), P_FIL_RDONLY), 1);
    EXPECT_EQ(OpenFds(), fds + 1);
    EXPECT_EQ(r.m_NumFields, 1);
    EXPECT_EQ(Selection(r), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(r.mOpen(dir.file("nothing").c_str(), P_FIL_RDONLY | P_FIL_QUIET), 0);
    EXPECT_EQ(OpenFds(), fds);
    EXPECT_EQ(r.m_NumFields, 0);
    EXPECT_EQ(r.mCnt(), 0u);

    // A large table whose selection is a table of numbers, then a small one
    // whose selection is runs: the large block does not stay behind.
    DbfWriter big;
    big.field("C", 'C', 1);
    for (int i = 0; i < 200000; ++i) big.rawRecord("x", i % 2 == 1);
    ASSERT_EQ(r.mOpen(Put("big.dbf", big.bytes()).c_str(), P_FIL_RDONLY), 1);
    ASSERT_TRUE(r.m_fTable);
    ASSERT_EQ(r.mOpen(b.c_str(), P_FIL_RDONLY), 1);
    EXPECT_EQ(Selection(r), (std::vector<int32_t>{0, 1}));
    EXPECT_LE(r.mBytes(), size_t(SELSET_FIRST_RUNS) * sizeof(SELRUN));
}

}  // namespace

namespace {

TEST(ReaderDeathTest, EnumeratorIsAssertedAndEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DBFRDR r;
    EXPECT_EXIT(r.mFldenumGoto(nullptr, 0), ::testing::ExitedWithCode(255), "");
}

}  // namespace
