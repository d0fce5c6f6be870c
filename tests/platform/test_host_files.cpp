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

class ResolveTest : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        m_old = cwd;
        std::string tmpl = std::string(TAVO_TEST_TMP) + "/host-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        ASSERT_EQ(chdir(tmpl.c_str()), 0);
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        m_dir = cwd;
        ASSERT_EQ(mkdir("Data", 0755), 0);
        int fd = open("Data/Sales.dbf", O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(m_old.c_str()), 0);
        ASSERT_EQ(std::system(("rm -rf '" + m_dir + "'").c_str()), 0);
    }
    std::string resolve(const std::string& p, int forCreate = 0) {
        char out[PATH_MAX];
        if (Plat_ResolvePath(p.c_str(), out, sizeof out, forCreate) != 0) return "<fail>";
        return out;
    }
    std::string dos() const {
        std::string s = "C:";
        for (char c : m_dir) s += c == '/' ? '\\' : static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return s;
    }
    std::string m_old, m_dir;
};

}  // namespace

TEST_F(ResolveTest, ComponentsMatchExactlyOrIgnoringCase) {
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
    char tiny[4];
    errno = 0;
    EXPECT_EQ(Plat_ResolvePath("Data/Sales.dbf", tiny, sizeof tiny, 0), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(Plat_ResolvePath(nullptr, tiny, sizeof tiny, 0), -1);
}

TEST_F(ResolveTest, ExistenceFreeSpaceAndWorkingDirectory) {
    int isDir = -1;
    EXPECT_EQ(Plat_PathExists("Data", &isDir), 1);
    EXPECT_EQ(isDir, 1);
    EXPECT_EQ(Plat_PathExists("Data/Sales.dbf", &isDir), 1);
    EXPECT_EQ(isDir, 0);
    EXPECT_EQ(Plat_PathExists("nothing", &isDir), 0);
    EXPECT_GE(Plat_FreeSpace("/"), 0);
    EXPECT_EQ(Plat_FreeSpace("/no/such/place"), -1);
    char cwd[PATH_MAX];
    ASSERT_EQ(Plat_GetCwd(cwd, sizeof cwd), 0);
    EXPECT_EQ(std::string(cwd), m_dir);
}
