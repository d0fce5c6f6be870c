// Tests of the file functions: open modes and their reports, DOS path
// resolution on the host, critical errors and the failure seam, byte-range
// locks and temporary files.
#include "file_fixture.h"
#include "platform/host_clock.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstring>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>

using FilesTest = TempDirTest;

TEST_F(FilesTest, OpenModesAndTheirErrorCodes) {
    struct Case {
        int mode;
        bool exists;
        bool opens;
        int code;  // reported when it fails
    } cases[] = {
        {P_FIL_RW, true, true, 0},
        {P_FIL_RW, false, false, P_ERR_OPEN},
        {P_FIL_CREATE, false, true, 0},
        {P_FIL_CREATE, true, false, P_ERR_CREATE},
        {P_FIL_REPLACE, true, true, 0},
        {P_FIL_REPLACE, false, true, 0},
        {P_FIL_RW3, false, false, P_ERR_CREATE},
        {P_FIL_RW4, false, false, P_ERR_OPEN},
        {P_FIL_RDONLY, true, true, 0},
        {P_FIL_RDONLY, false, false, P_ERR_OPEN},
        // Numbers that name no mode open as P_FIL_RW3 does.
        {7, false, false, P_ERR_CREATE},
        {-9, false, false, P_ERR_CREATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        errReports().clear();
        ::unlink("f.dat");
        if (c.exists) makeFile("f.dat", "old");
        int fd = P_filOpen("f.dat", c.mode);
        EXPECT_EQ(fd >= 0, c.opens);
        if (fd >= 0) {
            EXPECT_TRUE(errReports().empty());
            P_FilClose(fd);
        } else {
            ASSERT_EQ(errReports().size(), 1u);
            EXPECT_EQ(errReports()[0].code, c.code);
            EXPECT_EQ(errReports()[0].message, "f.dat");
            // The quiet flag fails the same way without a report.
            errReports().clear();
            EXPECT_LT(P_filOpen("f.dat", c.mode | P_FIL_QUIET), P_FIL_RW);
            EXPECT_TRUE(errReports().empty());
        }
    }
}

TEST_F(FilesTest, CreateLeavesAnExistingFileAloneAndReplaceEmptiesIt) {
    makeFile("keep.dat", "precious");
    EXPECT_LT(P_filOpen("keep.dat", P_FIL_CREATE), 0);
    EXPECT_EQ(readFile("keep.dat"), "precious");

    int fd = P_filOpen("keep.dat", P_FIL_REPLACE);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(P_FilWrite(fd, "new", 3), 3);
    P_FilClose(fd);
    EXPECT_EQ(readFile("keep.dat"), "new");

    // With replace the old file is gone even when the creation fails.
    makeFile("gone.dat", "x");
    P_TestFailFileOp(P_FOP_OPEN, 1, EACCES);
    EXPECT_LT(P_filOpen("gone.dat", P_FIL_REPLACE), 0);
    EXPECT_EQ(readFile("gone.dat"), "<none>");
}

TEST_F(FilesTest, ReadOnlyModeRefusesWritesAndOnlyFilesOpen) {
    makeFile("r.dat", "abc");
    int fd = P_filOpen("r.dat", P_FIL_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(P_FilWrite(fd, "z", 1), -1);
    char b[8] = {};
    EXPECT_EQ(P_FilRead(fd, b, sizeof b), 3);
    EXPECT_STREQ(b, "abc");
    EXPECT_EQ(P_FilRead(fd, b, sizeof b), 0);
    P_FilClose(fd);
    EXPECT_EQ(readFile("r.dat"), "abc");

    // Neither a directory nor a named pipe opens as a file (the pipe would
    // block until a writer came).
    ASSERT_EQ(::mkdir("sub", 0755), 0);
    ASSERT_EQ(::mkfifo("pipe.dbf", 0644), 0);
    EXPECT_LT(P_filOpen("sub", P_FIL_RDONLY), 0);
    EXPECT_LT(P_filOpen("pipe.dbf", P_FIL_RDONLY), 0);
    ASSERT_EQ(errReports().size(), 2u);
    EXPECT_EQ(errReports()[0].code, P_ERR_OPEN);
    EXPECT_EQ(errReports()[1].code, P_ERR_OPEN);
}

TEST_F(FilesTest, DosPathsFindHostFilesWhateverTheirCase) {
    ASSERT_EQ(::mkdir("data", 0755), 0);
    makeFile("data/customer.dbf", "rows");
    for (const std::string& name : {dosDir() + "\\DATA\\CUSTOMER.DBF", dosDir() + "/data/Customer.DBF",
                                    std::string("DATA\\CUSTOMER.DBF"), std::string("data/customer.dbf"),
                                    m_dir + "/data/customer.dbf", std::string("c:data\\customer.dbf")}) {
        SCOPED_TRACE(name);
        int fd = P_filOpen(name.c_str(), P_FIL_RDONLY);
        ASSERT_GE(fd, 0);
        char b[8] = {};
        EXPECT_EQ(P_FilRead(fd, b, 4), 4);
        EXPECT_STREQ(b, "rows");
        P_FilClose(fd);
    }
    // The expanded, upper-case form the table reader builds opens too.
    char spec[P_FIL_MAXPATH] = "data\\customer.dbf";
    P_filExpandFspec(spec);
    int fd = P_filOpen(spec, P_FIL_RDONLY);
    EXPECT_GE(fd, 0);
    P_FilClose(fd);
    // Case folding touches ASCII letters only, whatever the locale, so a
    // host name with other bytes is still found after upper-casing.
    makeFile("data/caf\xc3\xa9.dbf", "utf8");
    const char* oldLocale = setlocale(LC_ALL, "C.UTF-8");
    std::string keep = oldLocale ? oldLocale : "C";
    char named[P_FIL_MAXPATH];
    P_filNameFull(named, "data/caf\xc3\xa9", ".DBF");
    EXPECT_STREQ(named, "DATA/CAF\xc3\xa9.DBF");
    fd = P_filOpen(named, P_FIL_RDONLY);
    EXPECT_GE(fd, 0);
    P_FilClose(fd);
    setlocale(LC_ALL, keep.c_str());
    // No other drive exists.
    EXPECT_LT(P_filOpen("D:\\DATA\\CUSTOMER.DBF", P_FIL_RDONLY | P_FIL_QUIET), 0);
    EXPECT_LT(P_filOpen("A:CUSTOMER.DBF", P_FIL_RDONLY | P_FIL_QUIET), 0);
}

TEST_F(FilesTest, ExactNameWinsOverCaseInsensitiveOne) {
    makeFile("Ab.dbf", "mixed");
    makeFile("AB.DBF", "upper");
    makeFile("ab.dbf", "lower");
    char host[P_FIL_MAXPATH];
    ASSERT_EQ(P_filHostPath("ab.dbf", host, sizeof host, 0), 0);
    EXPECT_STREQ(host, "ab.dbf");
    ::unlink("ab.dbf");
    ::unlink("AB.DBF");
    ASSERT_EQ(P_filHostPath("aB.dBf", host, sizeof host, 0), 0);
    EXPECT_STREQ(host, "Ab.dbf");
    // Creation keeps the given name when nothing matches.
    int fd = P_filOpen("NEW.CFG", P_FIL_REPLACE);
    ASSERT_GE(fd, 0);
    P_FilClose(fd);
    EXPECT_EQ(readFile("NEW.CFG"), "");
}

TEST_F(FilesTest, DeepHostPathsAreNotCut) {
    std::string rel;
    for (int i = 0; i < 6; ++i) {
        rel += (i ? "/" : "") + std::string("directory_with_a_long_name_") + std::to_string(i);
        ASSERT_EQ(::mkdir(rel.c_str(), 0755), 0);
    }
    rel += "/table.dbf";
    makeFile(rel, "deep");
    ASSERT_GT(rel.size() + m_dir.size(), 200u);

    int fd = P_filOpen((m_dir + "/" + rel).c_str(), P_FIL_RDONLY);
    EXPECT_GE(fd, 0);
    P_FilClose(fd);

    char spec[P_FIL_MAXPATH];
    std::snprintf(spec, sizeof spec, "%s", rel.c_str());
    P_filExpandFspec(spec);
    EXPECT_GT(std::strlen(spec), 200u);
    fd = P_filOpen(spec, P_FIL_RDONLY);
    EXPECT_GE(fd, 0);
    P_FilClose(fd);

    char full[P_FIL_MAXPATH];
    P_filNameFull(full, (m_dir + "/" + rel.substr(0, rel.size() - 4)).c_str(), ".DBF");
    fd = P_filOpen(full, P_FIL_RDONLY);
    EXPECT_GE(fd, 0);
    P_FilClose(fd);
}

TEST_F(FilesTest, SeekLengthChsizeAndRemove) {
    int fd = P_filOpen("s.dat", P_FIL_REPLACE);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(P_FilWrite(fd, "0123456789", 10), 10);
    EXPECT_EQ(P_FilLseek(fd, 2, 0), 2);
    EXPECT_EQ(P_FilLseek(fd, 3, 1), 5);
    EXPECT_EQ(P_FilLseek(fd, -1, 2), 9);
    EXPECT_EQ(P_FilLseek(fd, 0, 3), -1);
    EXPECT_EQ(P_FilLength(fd), 10);
    EXPECT_EQ(P_FilChsize(fd, 4), 0);
    EXPECT_EQ(P_FilChsize(fd, 6), 0);
    P_FilClose(fd);
    EXPECT_EQ(readFile("s.dat"), std::string("0123\0\0", 6));
    EXPECT_EQ(P_filRemove("S.DAT"), 0);
    EXPECT_EQ(P_filRemove("S.DAT"), -1);
    EXPECT_EQ(P_FilClose(-1), -1);
    EXPECT_EQ(P_FilRead(-1, nullptr, 0), 0);
}

TEST_F(FilesTest, NthCallOfAnOperationFails) {
    makeFile("n.dat", "abcdef");
    int fd = P_filOpen("n.dat", P_FIL_RDONLY);
    ASSERT_GE(fd, 0);
    P_TestFailFileOp(P_FOP_READ, 3, EBADF);
    char b[2];
    EXPECT_EQ(P_FilRead(fd, b, 2), 2);
    EXPECT_EQ(P_FilRead(fd, b, 2), 2);
    EXPECT_EQ(P_FilRead(fd, b, 2), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(P_FilRead(fd, b, 2), 2);  // one failure only
    // A call is counted once, however many host reads it takes (a read past
    // the end takes two).
    EXPECT_EQ(P_FilLseek(fd, 4, 0), 4);
    P_TestFailFileOp(P_FOP_READ, 2, EIO);
    char rest[16];
    EXPECT_EQ(P_FilRead(fd, rest, sizeof rest), 2);
    EXPECT_EQ(P_FilRead(fd, rest, sizeof rest), -1);
    EXPECT_EQ(P_FilRead(fd, rest, sizeof rest), 0);
    // Seeks are counted apart from reads.
    P_TestFailFileOp(P_FOP_SEEK, 1, EINVAL);
    EXPECT_EQ(P_FilRead(fd, b, 1), 0);
    EXPECT_EQ(P_FilLseek(fd, 0, 0), -1);
    EXPECT_EQ(P_FilLseek(fd, 0, 0), 0);
    P_FilClose(fd);
    // P_FOP_ANY counts every operation: here the open itself.
    P_TestFailFileOp(P_FOP_ANY, 1, ENOENT);
    EXPECT_LT(P_filOpen("n.dat", P_FIL_RDONLY), 0);
    ASSERT_EQ(errReports().size(), 1u);
    EXPECT_EQ(errReports()[0].code, P_ERR_OPEN);
}

TEST_F(FilesTest, PositionedReadsLeaveThePositionAndFailAtABadByte) {
    makeFile("p.dat", "0123456789");
    int fd = P_filOpen("p.dat", P_FIL_RDONLY);
    ASSERT_GE(fd, 0);
    char b[16] = {};
    EXPECT_EQ(P_FilLseek(fd, 2, 0), 2);
    EXPECT_EQ(P_FilPread(fd, b, 4, 5), 4);
    EXPECT_EQ(std::string(b, 4), "5678");
    EXPECT_EQ(P_FilPread(fd, b, 8, 7), 3);  // the end of the file
    EXPECT_EQ(P_FilPread(fd, b, 4, 10), 0);
    EXPECT_EQ(P_FilRead(fd, b, 1), 1);  // the position stayed where it was
    EXPECT_EQ(b[0], '2');
    // The counted seam reaches positioned reads as reads...
    P_TestFailFileOp(P_FOP_READ, 2, EIO);
    EXPECT_EQ(P_FilPread(fd, b, 1, 0), 1);
    EXPECT_EQ(P_FilPread(fd, b, 1, 0), -1);
    EXPECT_EQ(errno, EIO);
    // ...and a bad byte fails every read that covers it, and no other.
    P_TestFailFileOffset(6, EIO);
    EXPECT_EQ(P_FilPread(fd, b, 6, 0), 6);
    EXPECT_EQ(P_FilPread(fd, b, 7, 0), -1);
    EXPECT_EQ(P_FilPread(fd, b, 1, 6), -1);
    EXPECT_EQ(P_FilPread(fd, b, 1, 6), -1);
    EXPECT_EQ(P_FilPread(fd, b, 3, 7), 3);
    P_TestFileReset();
    EXPECT_EQ(P_FilPread(fd, b, 1, 6), 1);
    P_FilClose(fd);
    EXPECT_TRUE(errReports().empty());
}

TEST_F(FilesTest, MappedNamesOpenTheirHostPathWhateverTheCase) {
    makeFile("real.bin", "mapped");
    P_TestMapFile("T.DBF", "real.bin");
    P_TestMapFile("T.DBT", "");
    int fd = P_filOpen("t.dbf", P_FIL_RDONLY);
    ASSERT_GE(fd, 0);
    char b[8] = {};
    EXPECT_EQ(P_FilRead(fd, b, sizeof b), 6);
    EXPECT_STREQ(b, "mapped");
    P_FilClose(fd);
    // An empty host path: the name exists nowhere, even where a file of
    // that name does.
    makeFile("T.DBT", "x");
    EXPECT_LT(P_filOpen("T.DBT", P_FIL_RDONLY), 0);
    ASSERT_EQ(errReports().size(), 1u);
    EXPECT_EQ(errReports()[0].code, P_ERR_OPEN);
    // Removed, the mapping no longer stands in the way.
    P_TestMapFile("t.dbt", nullptr);
    fd = P_filOpen("T.DBT", P_FIL_RDONLY);
    EXPECT_GE(fd, 0);
    P_FilClose(fd);
}

namespace {
std::vector<int> g_critCodes;
int g_critAnswer = P_CRIT_FAIL;
int recordCrit(int code) {
    g_critCodes.push_back(code);
    return g_critAnswer;
}
}  // namespace

TEST_F(FilesTest, DeviceErrorsReachTheCriticalErrorHook) {
    makeFile("c.dat", "data");
    struct Case {
        int op;
        int err;
        int mode;  // open mode for the file
        int code;  // -1: no critical error, a plain failure
    } cases[] = {
        {P_FOP_READ, EIO, P_FIL_RDONLY, P_CRIT_READ_FAULT},
        {P_FOP_WRITE, EIO, P_FIL_RW, P_CRIT_WRITE_FAULT},
        {P_FOP_WRITE, ENOSPC, P_FIL_RW, P_CRIT_WRITE_FAULT},
        {P_FOP_OPEN, ENOMEDIUM, P_FIL_RDONLY, P_CRIT_NOT_READY},
        {P_FOP_OPEN, ENXIO, P_FIL_RDONLY, P_CRIT_NOT_READY},
        {P_FOP_OPEN, EROFS, P_FIL_RW, P_CRIT_WRITE_PROTECTED},
        {P_FOP_OPEN, EROFS, P_FIL_RDONLY, -1},
        {P_FOP_READ, EACCES, P_FIL_RDONLY, -1},
        {P_FOP_SEEK, EIO, P_FIL_RDONLY, P_CRIT_GENERAL},
    };
    P_SetCritErrHook(recordCrit);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " errno " << c.err);
        for (int answer : {P_CRIT_FAIL, P_CRIT_RETRY}) {
            g_critCodes.clear();
            g_critAnswer = answer;
            errReports().clear();
            int fd = -1;
            if (c.op != P_FOP_OPEN) {
                fd = P_filOpen("c.dat", c.mode);
                ASSERT_GE(fd, 0);
            }
            P_TestFailFileOp(c.op, 1, c.err);
            long r;
            char b[4];
            switch (c.op) {
                case P_FOP_OPEN:
                    r = fd = P_filOpen("c.dat", c.mode);
                    break;
                case P_FOP_READ:
                    r = P_FilRead(fd, b, 4);
                    break;
                case P_FOP_WRITE:
                    r = P_FilWrite(fd, "data", 4);
                    break;
                default:
                    r = P_FilLseek(fd, 0, 0);
                    break;
            }
            if (fd >= 0) P_FilClose(fd);
            if (c.code < 0) {
                EXPECT_TRUE(g_critCodes.empty());
                EXPECT_EQ(r, -1);
            } else {
                ASSERT_EQ(g_critCodes.size(), 1u);
                EXPECT_EQ(g_critCodes[0], c.code);
                // Retry repeats the call (the planned failure was a single
                // one); fail gives the caller the error.
                EXPECT_EQ(r >= 0, answer == P_CRIT_RETRY);
            }
            P_TestFileReset();
        }
    }
    EXPECT_EQ(readFile("c.dat"), "data");
}

TEST_F(FilesTest, AbortAnswerEndsTheProgramWithStatus255) {
    makeFile("c.dat", "data");
    EXPECT_EXIT(
        {
            P_SetCritErrHook([](int) -> int { return P_CRIT_ABORT; });
            int fd = P_filOpen("c.dat", P_FIL_RDONLY);
            P_TestFailFileOp(P_FOP_READ, 1, EIO);
            char b[4];
            P_FilRead(fd, b, 4);
            std::exit(0);
        },
        ::testing::ExitedWithCode(255), "");
}

TEST_F(FilesTest, LocksHeldByAnotherProcessAreAccessDenied) {
    makeFile("l.dat", std::string(100, 'x'));
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Child: hold bytes 10..19 until told to stop.
        int fd = ::open("l.dat", O_RDWR);
        char c = P_FilLock(fd, 10, 10, 0) == 0 ? 'y' : 'n';
        if (::write(ready[1], &c, 1) != 1) _exit(2);
        if (::read(done[0], &c, 1) != 1) _exit(3);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    int fd = P_filOpen("l.dat", P_FIL_RW);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(P_FilLock(fd, 15, 10, 0), -2);  // overlaps the child's range
    EXPECT_EQ(P_FilLock(fd, 20, 10, 0), 0);   // next to it
    EXPECT_EQ(P_filUnlock(fd, 20, 10), 0);
    int ro = P_filOpen("l.dat", P_FIL_RDONLY);  // read-only handle: shared lock
    EXPECT_EQ(P_FilLock(ro, 12, 2, 0), -2);
    EXPECT_EQ(P_FilLock(ro, 50, 2, 0), 0);
    P_FilClose(ro);
    EXPECT_TRUE(errReports().empty());

    // Waiting: the child lets go once asked; the clock is frozen so that
    // each wait for the next second returns at once.
    Plat_ClockOverride(1, 1000);
    ASSERT_EQ(::write(done[1], "q", 1), 1);
    EXPECT_EQ(P_FilLock(fd, 10, 10, 1), 0);
    Plat_ClockOverride(0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    P_FilClose(fd);
    for (int p : {ready[0], ready[1], done[0], done[1]}) ::close(p);
}

TEST_F(FilesTest, LockFailuresAreReported) {
    EXPECT_EQ(P_FilLock(-1, 0, 1, 0), -1);
    ASSERT_EQ(errReports().size(), 1u);
    EXPECT_EQ(errReports()[0].code, P_ERR_LOCK);
    EXPECT_EQ(errReports()[0].message, "errno");
    EXPECT_EQ(errReports()[0].detail1, std::to_string(EBADF));

    errReports().clear();
    EXPECT_EQ(P_filUnlock(-1, 0, 1), -1);
    ASSERT_EQ(errReports().size(), 1u);
    EXPECT_EQ(errReports()[0].code, P_ERR_UNLOCK);
    EXPECT_EQ(errReports()[0].message, "");
}

// A range the host cannot express is the caller's error, reported as such,
// not taken for a file system without locks.
TEST_F(FilesTest, InvalidLockRangesAreReported) {
    makeFile("r.dat", std::string(100, 'x'));
    const int fd = P_filOpen("r.dat", P_FIL_RW);
    ASSERT_GE(fd, 0);
    const long ranges[][2] = {{-1, 10}, {0, -5}, {-20, -5}, {-1, 0}, {LONG_MAX, 10}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(std::to_string(r[0]) + " " + std::to_string(r[1]));
        errReports().clear();
        EXPECT_EQ(P_FilLock(fd, r[0], r[1], 0), -1);
        EXPECT_EQ(P_FilLock(fd, r[0], r[1], 1), -1);  // waiting does not retry it
        EXPECT_EQ(P_filUnlock(fd, r[0], r[1]), -1);
        ASSERT_EQ(errReports().size(), 3u);
        for (int i : {0, 1}) {
            EXPECT_EQ(errReports()[size_t(i)].code, P_ERR_LOCK);
            EXPECT_EQ(errReports()[size_t(i)].message, "errno");
            EXPECT_EQ(errReports()[size_t(i)].detail1, std::to_string(EINVAL));
        }
        EXPECT_EQ(errReports()[2].code, P_ERR_UNLOCK);
    }
    // The valid range next to them still locks.
    errReports().clear();
    EXPECT_EQ(P_FilLock(fd, 0, 10, 0), 0);
    EXPECT_EQ(P_filUnlock(fd, 0, 10), 0);
    EXPECT_TRUE(errReports().empty());
    P_FilClose(fd);
}

TEST_F(FilesTest, TemporaryFilesTakeTheClockAsTheirName) {
    Plat_ClockOverride(1, 123456789);
    char name[16] = "TM";
    int fd = P_filTmpCreate(name);
    ASSERT_GE(fd, 0);
    P_FilClose(fd);
    EXPECT_STREQ(name, "TM456789");
    std::strcpy(name, "TM");
    fd = P_filTmpCreate(name);
    ASSERT_GE(fd, 0);
    P_FilClose(fd);
    EXPECT_STREQ(name, "TM456790");

    // All hundred candidates taken: reported once.
    for (int i = 0; i < 100; ++i) makeFile("TX" + std::to_string(456789 + i), "");
    std::strcpy(name, "TX");
    EXPECT_EQ(P_filTmpCreate(name), -1);
    Plat_ClockOverride(0);
    ASSERT_EQ(errReports().size(), 1u);
    EXPECT_EQ(errReports()[0].code, P_ERR_CREATE);
    EXPECT_EQ(errReports()[0].message, "Temporary Working File Create");
}

// The name a user reads for a path: the host's, in its real case with '/'
// between directories, relative as given; a DOS form loses its drive and
// backslashes, also where nothing of it exists.
TEST_F(FilesTest, ShownNamesAreTheHostsNames) {
    ASSERT_EQ(::mkdir("Data", 0755), 0);
    makeFile("Data/Sales.dbf", "x");
    struct Case {
        std::string path, shown;
    } cases[] = {
        {"Data/Sales.dbf", "Data/Sales.dbf"},
        {"DATA\\SALES.DBF", "Data/Sales.dbf"},
        {dosDir() + "\\DATA\\SALES.DBF", m_dir + "/Data/Sales.dbf"},
        {"DATA\\New.dbf", "Data/New.dbf"},  // the missing last name as given
        {"C:\\NO\\SUCH\\T.DBF", "/NO/SUCH/T.DBF"},
        {"no/such/t.dbf", "no/such/t.dbf"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char out[P_FIL_MAXPATH];
        P_filShownName(c.path.c_str(), out, sizeof out);
        EXPECT_EQ(std::string(out), c.shown) << c.path;
    }
}

// A failed open reports the shown name with the host's reason in words,
// also for a failure the seam plans (as root, permissions deny nothing).
TEST_F(FilesTest, FailedOpensGiveTheReasonInWords) {
    ASSERT_EQ(::mkdir("Dir.dbf", 0755), 0);
    makeFile("There.dbf", "x");
    struct Case {
        const char* path;
        int seamErr;
        std::string shown, reason;
    } cases[] = {
        {"MISSING.DBF", 0, "MISSING.DBF", "No such file or directory"},
        {"DIR.DBF", 0, "Dir.dbf", "Is a directory"},
        {"there.dbf", EACCES, "There.dbf", "Permission denied"},
        {"there.dbf", EMFILE, "There.dbf", "Too many open files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        errReports().clear();
        if (c.seamErr) P_TestFailFileOp(P_FOP_OPEN, 1, c.seamErr);
        EXPECT_EQ(P_filOpen(c.path, P_FIL_RDONLY), -1);
        ASSERT_EQ(errReports().size(), 1u);
        EXPECT_EQ(errReports()[0].code, P_ERR_OPEN);
        EXPECT_EQ(errReports()[0].message, c.shown);
        EXPECT_EQ(errReports()[0].reason, c.reason);
    }
}

// The one-line form of a report: the parts that are there, cleaned of
// control characters and of bytes that start no UTF-8 character.
TEST(ErrLine, OneLineFormOfAReport) {
    struct Case {
        const char *message, *detail1, *detail2, *reason;
        std::string line;
    } cases[] = {
        {"t.dbf", nullptr, nullptr, "No such file or directory",
         "t.dbf: No such file or directory (error 101)"},
        {"t.dbf", "Record: ", "         2", "Input/output error",
         "t.dbf: Input/output error, Record: 2 (error 101)"},
        {"t.dbf", "is a dBASE II table,", "which TAVO cannot read", nullptr,
         "t.dbf: is a dBASE II table, which TAVO cannot read (error 101)"},
        {nullptr, nullptr, nullptr, "Out of memory", "Out of memory (error 101)"},
        {"", nullptr, nullptr, nullptr, "error 101"},
        {"a\x1b[2Jb\x7f.dbf", nullptr, nullptr, nullptr, "a?[2Jb?.dbf (error 101)"},
        {"\xC3\x84rger\xC2\x9B\xFF\xE6\x97.dbf", nullptr, nullptr, nullptr,
         "\xC3\x84rger????.dbf (error 101)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(P_ErrLine(P_ERR_OPEN, c.message, c.detail1, c.detail2, c.reason), c.line) << c.line;
}
