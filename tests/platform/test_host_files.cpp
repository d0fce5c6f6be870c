// Tests of the host path resolution under the base layer's file functions.
#include "platform/host_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the path, descriptor, directory and pipe functions against a real directory tree that is
// built afresh for each test. Setup makes a temporary directory, moves the process into it and
// creates Data/Sales.dbf in mixed case, so that a test can name the file in any case and expect
// the spelling on disk back. Teardown leaves the directory before deleting it. The working
// directory belongs to the whole process, so two of these tests cannot run on threads of one
// process.
class ResolveTest : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        m_old = cwd;
        // mkdtemp replaces the X's in place, so the template has to be a writable buffer.
        std::string tmpl = std::string(TAVO_TEST_TMP) + "/host-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        ASSERT_EQ(chdir(tmpl.c_str()), 0);
        // Asked of the system rather than copied from the template: getcwd gives an absolute path
        // with links resolved, the form the later comparisons with m_dir need.
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        m_dir = cwd;
        ASSERT_EQ(mkdir("Data", 0755), 0);
        int fd = open("Data/Sales.dbf", O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    void TearDown() override {
        // A test may end in a subdirectory, as the one that changes into "new" does; m_dir is
        // absolute, so the removal works from the old directory.
        ASSERT_EQ(chdir(m_old.c_str()), 0);
        ASSERT_EQ(std::system(("rm -rf '" + m_dir + "'").c_str()), 0);
    }
    // Turns a failure into the text "<fail>", so one table column can hold both outcomes.
    std::string resolve(const std::string& p, int forCreate = 0) {
        char out[PATH_MAX];
        if (Plat_ResolvePath(p.c_str(), out, sizeof out, forCreate) != 0) return "<fail>";
        return out;
    }
    // Spells m_dir the DOS way: /tmp/host-aB becomes C:\TMP\HOST-AB. The cast to unsigned char
    // keeps toupper defined for bytes above 127.
    std::string dos() const {
        std::string s = "C:";
        for (char c : m_dir) s += c == '/' ? '\\' : static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return s;
    }
    std::string m_old, m_dir;
};

}  // namespace

TEST_F(ResolveTest, ComponentsMatchExactlyOrIgnoringCase) {
    // With forCreate only the last component may be missing, and it keeps its spelling:
    // DATA\NEW.CFG gives Data/NEW.CFG, but NODIR\NEW.CFG fails. Drive C, in either case, is the
    // host's tree; without a slash after the colon the rest is relative, so a bare C: gives the
    // working directory.
    struct Case {
        std::string in;
        int forCreate;
        std::string want;
    } cases[] = {
        {"Data/Sales.dbf", 0, "Data/Sales.dbf"},
        {"DATA\\SALES.DBF", 0, "Data/Sales.dbf"},
        {"data//sales.DBF", 0, "Data/Sales.dbf"},
        {dos() + "\\DATA\\SALES.DBF", 0, m_dir + "/Data/Sales.dbf"},
        {"c:DATA\\SALES.DBF", 0, "Data/Sales.dbf"},
        {m_dir + "/data/sales.dbf", 0, m_dir + "/Data/Sales.dbf"},
        {"DATA\\NEW.CFG", 1, "Data/NEW.CFG"},
        {"DATA\\NEW.CFG", 0, "<fail>"},
        {"NODIR\\NEW.CFG", 1, "<fail>"},
        {"D:\\DATA\\SALES.DBF", 0, "<fail>"},
        {"A:SALES.DBF", 0, "<fail>"},
        {"C:", 0, "."},
        {"DATA\\..\\DATA\\SALES.DBF", 0, "Data/../Data/Sales.dbf"},
    };
    for (const Case& c : cases) EXPECT_EQ(resolve(c.in, c.forCreate), c.want) << c.in;
}

TEST_F(ResolveTest, SmallBuffersAndMissingArgumentsFail) {
    // Too small for the 14 characters of the path and its terminator: the call has to fail, not
    // hand back a shortened path.
    char tiny[4];
    errno = 0;
    EXPECT_EQ(Plat_ResolvePath("Data/Sales.dbf", tiny, sizeof tiny, 0), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(Plat_ResolvePath(nullptr, tiny, sizeof tiny, 0), -1);
}

TEST_F(ResolveTest, ExistenceFreeSpaceAndWorkingDirectory) {
    // Starts at a value that is neither answer, so the first check proves the call stored one.
    int isDir = -1;
    EXPECT_EQ(Plat_PathExists("Data", &isDir), 1);
    EXPECT_EQ(isDir, 1);
    EXPECT_EQ(Plat_PathExists("Data/Sales.dbf", &isDir), 1);
    EXPECT_EQ(isDir, 0);
    EXPECT_EQ(Plat_PathExists("nothing", &isDir), 0);
    // Zero is a valid answer, for a full disk; only -1 means failure.
    EXPECT_GE(Plat_FreeSpace("/"), 0);
    EXPECT_EQ(Plat_FreeSpace("/no/such/place"), -1);
    char cwd[PATH_MAX];
    ASSERT_EQ(Plat_GetCwd(cwd, sizeof cwd), 0);
    EXPECT_EQ(std::string(cwd), m_dir);
}

// What a path or descriptor names, links followed: a link to a device or
// a named pipe is neither a file nor a directory.
TEST_F(ResolveTest, KindsOfPathsAndDescriptors) {
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    ASSERT_EQ(symlink("/dev/null", "null.dbf"), 0);
    ASSERT_EQ(symlink("Data/Sales.dbf", "sales.dbf"), 0);
    ASSERT_EQ(symlink("Data", "dir.lnk"), 0);
    ASSERT_EQ(symlink("nowhere", "dangling"), 0);
    // Each path is checked by name and, where it leads to something, again through an open
    // descriptor; both must give the same kind.
    const struct {
        const char* path;
        int kind;
    } cases[] = {
        {"Data/Sales.dbf", PLAT_FD_REGULAR}, {"sales.dbf", PLAT_FD_REGULAR}, {"Data", PLAT_FD_DIRECTORY},
        {"dir.lnk", PLAT_FD_DIRECTORY},      {"null.dbf", PLAT_FD_OTHER},    {"pipe", PLAT_FD_OTHER},
        {"missing", PLAT_FD_NONE},           {"dangling", PLAT_FD_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Plat_PathKind(c.path), c.kind);
        if (c.kind == PLAT_FD_NONE) continue;
        // Opened without blocking (the pipe has no writer).
        const int fd = Plat_FdOpen(c.path, O_RDONLY | O_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(Plat_FdKind(fd), c.kind);
        EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);  // never passed on to a started program
        Plat_FdClose(fd);
    }
    EXPECT_EQ(Plat_PathKind(nullptr), PLAT_FD_NONE);
    EXPECT_EQ(Plat_FdKind(-1), PLAT_FD_NONE);
}

TEST_F(ResolveTest, MakingAndChangingDirectories) {
    EXPECT_EQ(Plat_MakeDir("new", 0700), 0);
    EXPECT_EQ(Plat_PathKind("new"), PLAT_FD_DIRECTORY);
    EXPECT_EQ(Plat_MakeDir("new", 0700), 0);  // there already: fine
    errno = 0;
    EXPECT_EQ(Plat_MakeDir("Data/Sales.dbf", 0700), -1);  // a file in the way
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(Plat_MakeDir("no/such/parent", 0700), -1);
    EXPECT_EQ(errno, ENOENT);

    EXPECT_EQ(Plat_ChangeDir("new"), 0);
    char cwd[PATH_MAX];
    ASSERT_EQ(Plat_GetCwd(cwd, sizeof cwd), 0);
    EXPECT_EQ(std::string(cwd), m_dir + "/new");
    // Relative to "new", so this looks for "missing" in m_dir.
    EXPECT_EQ(Plat_ChangeDir("../missing"), -1);
    ASSERT_EQ(Plat_GetCwd(cwd, sizeof cwd), 0);
    EXPECT_EQ(std::string(cwd), m_dir + "/new");  // a failed change stays
}

// A pipe nobody reads: writes without blocking fail once it is full, and
// the wait for room ends after its time.
TEST_F(ResolveTest, NonBlockingWritesAndTheWaitForRoom) {
    int fds[2];
    ASSERT_EQ(Plat_Pipe(fds), 0);
    // An empty pipe has room at once, so a wait of no length is enough.
    EXPECT_EQ(Plat_FdWaitWritable(fds[1], 0), 1);
    ASSERT_EQ(Plat_FdSetBlocking(fds[1], 0), 0);
    EXPECT_NE(fcntl(fds[1], F_GETFL) & O_NONBLOCK, 0);
    char block[4096] = {};
    long total = 0;
    // Ends at the first write that takes nothing. On a blocking descriptor it would hang there, as
    // nobody reads; errno is checked before another call can change it.
    for (long w; (w = Plat_FdWrite(fds[1], block, sizeof block)) > 0;) total += w;
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
    EXPECT_GT(total, 0);
    EXPECT_EQ(Plat_FdWaitWritable(fds[1], 20), 0);
    EXPECT_EQ(Plat_FdWriteAll(fds[1], block, sizeof block), -1);
    // Room again once the reader takes some.
    char sink[65536];
    EXPECT_GT(Plat_FdRead(fds[0], sink, sizeof sink), 0);
    EXPECT_EQ(Plat_FdWaitWritable(fds[1], 20), 1);
    ASSERT_EQ(Plat_FdSetBlocking(fds[1], 1), 0);
    EXPECT_EQ(fcntl(fds[1], F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(Plat_FdIsTerminal(fds[0]), 0);
    Plat_FdClose(fds[0]);
    Plat_FdClose(fds[1]);
}
