// The configuration file: its place on the host, saving and retrieving the
// palette, its exact bytes, and the boxes shown for files that cannot be
// read or written.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/files.h"
#include "shell/config.h"
#include "shell/sysmenu.h"
#include "shell_fixture.h"
#include "screen/keys.h"

using namespace shelltest;

namespace {

std::string Bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class ConfigTest : public ShellApp {
protected:
    std::string path;
    void SetUp() override {
        ShellApp::SetUp();
        // One file per test: the tests may run at the same time.
        path = std::string(TAVO_TEST_TMP) + "/config-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".cfg";
        std::remove(path.c_str());
        ::setenv("TAVO_CFG", path.c_str(), 1);
        Cfg_SetReserved(0);
        UIAPPF::s_pszCfgFile = "\\TAVO.CFG";
    }
    void TearDown() override {
        ShellApp::TearDown();
        ::unsetenv("TAVO_CFG");
        std::remove(path.c_str());
        UIAPPF::s_pszCfgFile = "\\UIAPPF.CFG";
        Cfg_SetReserved(0);
    }
    // Runs f while the steps answer the boxes it shows; answers the texts
    // of the boxes seen (their first text row).
    std::vector<std::string> Boxes(void (*f)(), int count) {
        static std::vector<std::string> seen;
        seen.clear();
        for (int i = 0; i < count; ++i)
            Script({Do([] { seen.push_back(Trim(Row(10, 23, 35))); }), Key(kbEnter)});
        f();
        EXPECT_TRUE(s_steps.empty());
        return seen;
    }
};

}  // namespace

TEST(ConfigPath, UserConfigurationDirectoryOrTheNamedFile) {
    char out[256];
    ::unsetenv("TAVO_CFG");
    ::setenv("XDG_CONFIG_HOME", "/x/conf", 1);
    ASSERT_EQ(Cfg_HostPath("\\TAVO.CFG", out, sizeof out), 0);
    EXPECT_STREQ(out, "/x/conf/tavo/TAVO.CFG");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    ::setenv("HOME", "/home/u", 1);
    ASSERT_EQ(Cfg_HostPath("\\UIAPPF.CFG", out, sizeof out), 0);
    EXPECT_STREQ(out, "/home/u/.config/tavo/UIAPPF.CFG");
    ::setenv("TAVO_CFG", "/elsewhere/other.cfg", 1);
    ASSERT_EQ(Cfg_HostPath("\\TAVO.CFG", out, sizeof out), 0);
    EXPECT_STREQ(out, "/elsewhere/other.cfg");
    EXPECT_EQ(Cfg_HostPath("\\TAVO.CFG", out, 5), -1);  // does not fit
    ::unsetenv("TAVO_CFG");
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(ConfigTest, SaveThenRetrieveGivesThePaletteBackInSixBytes) {
    Start();
    UISCRN::s_Palette = UISCRN_PAL_SUBDUED;
    Cfg_SetReserved(0x04030201);
    UIAPP::sSysHandleSysCommand(SYSCMD_SAVECFG);
    EXPECT_EQ(Bytes(path), std::string("\x01\x02\x03\x04\x01\x00", 6));
    UISCRN::s_Palette = UISCRN_PAL_MONO;
    Cfg_SetReserved(0);
    UIAPPF::s_fCfgChanged = 1;
    UIAPP::sSysHandleSysCommand(SYSCMD_LOADCFG);
    EXPECT_EQ(UISCRN::s_Palette, UISCRN_PAL_SUBDUED);
    EXPECT_EQ(Cfg_Reserved(), 0x04030201u);
    EXPECT_EQ(UIAPPF::s_fCfgChanged, 0);
}

TEST_F(ConfigTest, PaletteIsLoadedAtStartUp) {
    Write(path, std::string("\0\0\0\0\x02\x00", 6));
    Start();
    EXPECT_EQ(UISCRN::s_Palette, UISCRN_PAL_BLACKWHITE);
}

TEST_F(ConfigTest, MissingFileChangesNothing) {
    Start();
    UISCRN::s_Palette = UISCRN_PAL_SUBDUED;
    UIAPPF::s_fCfgChanged = 1;
    UIAPP::sSysCfgLoad();
    EXPECT_EQ(UISCRN::s_Palette, UISCRN_PAL_SUBDUED);
    EXPECT_EQ(UIAPPF::s_fCfgChanged, 1);
}

TEST_F(ConfigTest, ShortOrBadFilesShowTheReadingError) {
    struct Case {
        std::string bytes;
        unsigned long reserved;
    } cases[] = {
        {std::string("\x07\0\0\0", 4), 7},        // reserved read, palette kept
        {std::string("\x07\0\0\0\x01", 5), 7},    // half a selector
        {std::string("\x07\0\0\0\x09\0", 6), 7},  // no such palette
        {std::string("\x01", 1), 0},
    };
    Start();
    for (const Case& c : cases) {
        Write(path, c.bytes);
        UISCRN::s_Palette = UISCRN_PAL_SUBDUED;
        Cfg_SetReserved(0);
        EXPECT_EQ(Boxes(&UIAPP::sSysCfgLoad, 1), std::vector<std::string>{"Error reading config file"});
        EXPECT_EQ(UISCRN::s_Palette, UISCRN_PAL_SUBDUED);
        EXPECT_EQ(Cfg_Reserved(), c.reserved);
    }
}

TEST_F(ConfigTest, UnreadableAndUnwritableFiles) {
    Start();
    if (::geteuid() != 0) {
        Write(path, std::string(6, '\0'));
        ::chmod(path.c_str(), 0);
        std::vector<std::string> seen = Boxes(&UIAPP::sSysCfgLoad, 2);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1], "Could not open config file");
        std::remove(path.c_str());
    }
    // A directory in the way of the file: the open fails (its own report
    // first), then the box.
    const std::string blocker = path + ".blocker";
    Write(blocker, "x");
    ::setenv("TAVO_CFG", (blocker + "/TAVO.CFG").c_str(), 1);  // a file where a directory must be
    static std::vector<std::string> seen;
    seen.clear();
    Script({Do([] { seen.push_back(Row(8, 17, 10)); }), Key(kbEnter),
            Do([] { seen.push_back(Trim(Row(10, 23, 35))); }), Key(kbEnter)});
    UIAPP::sSysCfgSave();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "100       ");
    EXPECT_EQ(seen[1], "Could not write config file.");
    std::remove(blocker.c_str());

    // A write that fails (a quota, not a device error) is not a saved file.
    ::setenv("TAVO_CFG", path.c_str(), 1);
    P_TestFailFileOp(P_FOP_WRITE, 1, EDQUOT);
    EXPECT_EQ(Boxes(&UIAPP::sSysCfgSave, 1), std::vector<std::string>{"Could not write config file."});
    P_TestFileReset();
}

TEST_F(ConfigTest, SavingMakesTheConfigurationDirectory) {
    const std::string home = path + ".home";
    std::system(("rm -rf '" + home + "'").c_str());
    ::unsetenv("TAVO_CFG");
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    Start();
    UISCRN::s_Palette = UISCRN_PAL_MONO;
    UIAPP::sSysCfgSave();
    EXPECT_EQ(Bytes(home + "/tavo/TAVO.CFG"), std::string("\0\0\0\0\x03\0", 6));
    ::unsetenv("XDG_CONFIG_HOME");
}
