// A temporary working directory for the file tests: created under the test
// folder, made current for the test, removed afterwards. Also records what
// reaches Util_ErrBox.
#pragma once

#include "base/errbox.h"
#include "base/files.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

struct ErrReport {
    int code;
    std::string message, detail1, detail2;
    std::string reason;  // P_ErrBoxReason while the report was shown
};

inline std::vector<ErrReport>& errReports() {
    static std::vector<ErrReport> v;
    return v;
}

inline int recordErrBox(int code, const char* m, const char* d1, const char* d2) {
    errReports().push_back({code, m ? m : "", d1 ? d1 : "", d2 ? d2 : "", P_ErrBoxReason()});
    return 0;
}

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        m_oldCwd = cwd;
        std::string tmpl = std::string(TAVO_TEST_TMP) + "/foundation-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        m_dir = buf.data();
        ASSERT_EQ(chdir(m_dir.c_str()), 0);
        // The real path, so that DOS forms of it can be predicted.
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        m_dir = cwd;
        errReports().clear();
        m_oldBox = P_SetErrBoxHook(recordErrBox);
    }
    void TearDown() override {
        P_SetErrBoxHook(m_oldBox);
        P_SetCritErrHook(nullptr);
        P_TestFileReset();
        ASSERT_EQ(chdir(m_oldCwd.c_str()), 0);
        std::string cmd = "rm -rf '" + m_dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    // Writes a file (relative to the temporary directory).
    void makeFile(const std::string& path, const std::string& body) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << path;
        ASSERT_EQ(::write(fd, body.data(), body.size()), static_cast<ssize_t>(body.size()));
        ::close(fd);
    }

    std::string readFile(const std::string& path) {
        std::string s;
        int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) return "<none>";
        char b[256];
        ssize_t n;
        while ((n = ::read(fd, b, sizeof b)) > 0) s.append(b, static_cast<size_t>(n));
        ::close(fd);
        return s;
    }

    // The DOS form of the temporary directory: C:\...\DIR (no closing
    // backslash).
    std::string dosDir() const {
        std::string s = "C:";
        for (char c : m_dir)
            s += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }

    std::string m_oldCwd;
    std::string m_dir;
    P_ERRBOXFN m_oldBox = nullptr;
};
