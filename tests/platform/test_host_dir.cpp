// Tests of directory listings and the wildcard match of the file dialog.
#include "platform/host_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Checks wildcard matching against a table of pattern and name pairs, then builds a small
// temporary folder and scans it. The scan's entries go into a map by name, so the checks don't
// depend on listing order.
TEST(WildMatchTest, DosStyleCaseInsensitiveMatching) {
    // A final ".*" also matches a name without a dot, so "P?OPLE.*" takes "people", while "?"
    // cannot stretch over the two letters of "ab.dbf".
    struct Case {
        const char* pattern;
        const char* name;
        int match;
    } cases[] = {
        {"*.DBF", "people.dbf", 1}, {"*.DBF", "PEOPLE.DBT", 0},
        {"*.dbf", "a.b.DBF", 1},    {"*.*", "README", 1},
        {"*.*", "x.y", 1},          {"*", "anything.at.all", 1},
        {"P?OPLE.*", "people", 1},  {"P?OPLE.*", "people.dbf", 1},
        {"?.DBF", "ab.dbf", 0},     {"A*B*C", "aXXbYYc", 1},
        {"A*B*C", "aXXbYY", 0},     {"", "", 1},
        {"*.DBF", ".dbf", 1},       {"X", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Plat_WildMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    EXPECT_EQ(Plat_WildMatch(nullptr, "x"), 0);
}

TEST(DirListTest, ListsEntriesWithFlagsAndSizes) {
    // mkdtemp overwrites the six X's in this buffer, so dir then holds the real folder name.
    std::string dir = std::string(TAVO_TEST_TMP) + "/dir-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    ASSERT_EQ(mkdir((dir + "/Sub").c_str(), 0755), 0);
    int fd = open((dir + "/t.dbf").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "12345", 5), 5);
    close(fd);
    // The target is relative to the link's own folder, so it resolves to Sub.
    ASSERT_EQ(symlink("Sub", (dir + "/link").c_str()), 0);

    PLAT_DIRSCAN* scan = Plat_DirOpen(dir.c_str());
    ASSERT_NE(scan, nullptr);
    std::map<std::string, PLAT_DIRENT> seen;
    PLAT_DIRENT e;
    while (Plat_DirNext(scan, &e)) seen[e.m_Name] = e;
    Plat_DirClose(scan);

    EXPECT_EQ(seen.count("."), 0u);
    ASSERT_EQ(seen.count(".."), 1u);
    EXPECT_EQ(seen[".."].m_fDir, 1);
    EXPECT_EQ(seen["Sub"].m_fDir, 1);
    EXPECT_EQ(seen["link"].m_fDir, 1);  // links are followed
    EXPECT_EQ(seen["t.dbf"].m_fDir, 0);
    EXPECT_EQ(seen["t.dbf"].m_Size, 5);
    // The four are "..", Sub, link and t.dbf; a name listed twice would still count once.
    EXPECT_EQ(seen.size(), 4u);

    EXPECT_EQ(Plat_DirOpen((dir + "/missing").c_str()), nullptr);
    EXPECT_EQ(Plat_DirNext(nullptr, &e), 0);
    Plat_DirClose(nullptr);
    ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}
