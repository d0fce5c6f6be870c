// The debug log: written only where TAVO_LOG points, one plain-text line per
// call, whatever bytes the text holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>

#include "platform/debug_log.h"
#include "support/dbf_writer.h"

namespace {

TEST(DebugLog, WritesPlainLinesOnlyWhereTavoLogPoints) {
    const std::string path = std::string(TAVO_TEST_TMP) + "/debug-log.txt";
    std::remove(path.c_str());

    unsetenv("TAVO_LOG");
    Plat_LogReset();
    Plat_Log("nothing %d", 1);

    setenv("TAVO_LOG", path.c_str(), 1);
    Plat_LogReset();
    Plat_Log("error %d: %s", 200, "C:\\T\\A.DBF\x1b[2J");
    Plat_Log("second");
    unsetenv("TAVO_LOG");
    Plat_LogReset();

    const std::string log = tavo_test::ReadFile(path);
    std::remove(path.c_str());
    // Two lines, each stamped; the escape and the backslashes are spelled out.
    ASSERT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    const std::string first = log.substr(0, log.find('\n'));
    EXPECT_NE(first.find("] error 200: C:\\x5CT\\x5CA.DBF\\x1B[2J"), std::string::npos) << first;
    EXPECT_EQ(first.find('\x1b'), std::string::npos);
    EXPECT_EQ(first.find("nothing"), std::string::npos);
    EXPECT_NE(log.find("] second\n"), std::string::npos) << log;
}

}  // namespace
