// The configuration file: its place on the host, saving and retrieving the
// palette, its exact bytes, the boxes shown for files that cannot be read
// or written, and what a save does to whatever stands at the path (a file
// replaced whole through a new one beside it, a link followed, a device or
// a pipe left alone, a failure that keeps the old file).
#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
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

namespace {

// The names in a directory, but . and ..
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Counts the critical errors that reach the hook (and fails the call).
int s_critical = 0;
int CountCritical(int) {
    ++s_critical;
    return P_CRIT_FAIL;
}

class ConfigSave : public ConfigTest {
protected:
    std::string dir;
    void SetUp() override {
        ConfigTest::SetUp();
        dir = path + ".d";
        std::system(("rm -rf '" + dir + "'").c_str());
        ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
        s_critical = 0;
    }
    void TearDown() override {
        std::system(("rm -rf '" + dir + "'").c_str());
        ConfigTest::TearDown();
    }
    // Saves the mono palette with the critical errors counted.
    std::vector<std::string> Save(int boxes) {
        UISCRN::s_Palette = UISCRN_PAL_MONO;
        const P_CRITERRFN before = P_SetCritErrHook(&CountCritical);
        std::vector<std::string> seen = Boxes(&UIAPP::sSysCfgSave, boxes);
        P_SetCritErrHook(before);
        return seen;
    }
};

const std::string kOld("\x07\0\0\0\x01\0", 6);
const std::string kMono("\x07\0\0\0\x03\0", 6);

}  // namespace

// The new bytes go to a new file beside the old one, renamed over it: the
// file at the path is another one afterwards, and nothing else is left.
TEST_F(ConfigSave, ANewFileBesideTheOldIsRenamedOverIt) {
    const std::string cfg = dir + "/tavo.cfg";
    Write(cfg, kOld);
    struct stat before {};
    ASSERT_EQ(::stat(cfg.c_str(), &before), 0);
    ::setenv("TAVO_CFG", cfg.c_str(), 1);
    Start();  // reads the reserved field (7)
    EXPECT_TRUE(Save(0).empty());
    EXPECT_EQ(Bytes(cfg), kMono);
    struct stat after {};
    ASSERT_EQ(::stat(cfg.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"tavo.cfg"});
}

// A save that fails keeps the old file whole (it used to be removed first
// and left empty), and leaves no new file behind; a read-only or full file
// system is no critical error, only the message.
TEST_F(ConfigSave, AFailedSaveKeepsTheOldFile) {
    const std::string cfg = dir + "/tavo.cfg";
    ::setenv("TAVO_CFG", cfg.c_str(), 1);
    Start();
    const struct {
        const char* what;
        int op, err;
        std::vector<std::string> boxes;
    } cases[] = {
        {"a full disk", P_FOP_WRITE, ENOSPC, {"Could not write config file."}},
        {"a quota", P_FOP_WRITE, EDQUOT, {"Could not write config file."}},
        {"a bad disk", P_FOP_WRITE, EIO, {"Could not write config file."}},
        // The creation reports first (100 and the file's name), then the message.
        {"a read-only file system", P_FOP_OPEN, EROFS, {"", "Could not write config file."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(cfg, kOld);
        Cfg_SetReserved(7);
        P_TestFailFileOp(c.op, 1, c.err);
        std::vector<std::string> seen = Save(static_cast<int>(c.boxes.size()));
        P_TestFileReset();
        ASSERT_EQ(seen.size(), c.boxes.size());
        EXPECT_EQ(seen.back(), c.boxes.back());
        EXPECT_EQ(s_critical, 0);
        EXPECT_EQ(Bytes(cfg), kOld);
        EXPECT_EQ(Names(dir), std::vector<std::string>{"tavo.cfg"});
    }
}

// A symbolic link is followed: its target gets the new bytes (made when the
// link dangles) and the link stays a link.
TEST_F(ConfigSave, ALinkIsFollowedToItsTarget) {
    ASSERT_EQ(::mkdir((dir + "/real").c_str(), 0755), 0);
    const std::string link = dir + "/tavo.cfg";
    Start();
    for (const char* target : {"real/kept.cfg", "real/new.cfg"}) {
        SCOPED_TRACE(target);
        const std::string full = dir + "/" + target;
        if (std::string(target) == "real/kept.cfg") Write(full, kOld);
        std::remove(link.c_str());
        ASSERT_EQ(::symlink(target, link.c_str()), 0);
        ::setenv("TAVO_CFG", link.c_str(), 1);
        Cfg_SetReserved(7);
        EXPECT_TRUE(Save(0).empty());
        struct stat st {};
        ASSERT_EQ(::lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(Bytes(full), kMono);
    }
    EXPECT_EQ(Names(dir + "/real").size(), 2u);
    EXPECT_EQ(Names(dir), std::vector<std::string>({"real", "tavo.cfg"}));
}

// What is not a regular file (a device node, a named pipe, a directory) is
// neither removed nor written, and the message says why.
TEST_F(ConfigSave, APathThatIsNoRegularFileIsNotWritten) {
    struct Case {
        const char* name;
        mode_t kind;
    };
    std::vector<Case> cases = {{"pipe", S_IFIFO}, {"dir", S_IFDIR}};
    // Root may make a device node (a null device of its own, never the
    // system's /dev/null).
    if (::mknod((dir + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        cases.push_back({"null", S_IFCHR});
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir((dir + "/dir").c_str(), 0755), 0);
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string at = dir + "/" + c.name;
        ::setenv("TAVO_CFG", at.c_str(), 1);
        static std::string text;
        text.clear();
        Script({Do([] { text = Trim(Row(10, 23, 35)) + " " + Trim(Row(11, 23, 35)); }), Key(kbEnter)});
        UIAPP::sSysCfgSave();
        EXPECT_EQ(text, "Could not write config file: not a regular file.");
        struct stat st {};
        ASSERT_EQ(::lstat(at.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
        // A link to it is no better.
        const std::string link = dir + "/link.cfg";
        std::remove(link.c_str());
        ASSERT_EQ(::symlink(at.c_str(), link.c_str()), 0);
        ::setenv("TAVO_CFG", link.c_str(), 1);
        text.clear();
        Script({Do([] { text = Trim(Row(10, 23, 35)) + " " + Trim(Row(11, 23, 35)); }), Key(kbEnter)});
        UIAPP::sSysCfgSave();
        EXPECT_EQ(text, "Could not write config file: not a regular file.");
        ASSERT_EQ(::lstat(at.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
        std::remove(link.c_str());
    }
    EXPECT_EQ(Names(dir).size(), cases.size());
}

// A relative TAVO_CFG names the file in the directory the program started
// in, also after the file dialog has changed the working directory.
TEST_F(ConfigSave, ARelativeNameStaysWhereTheProgramStarted) {
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    ASSERT_EQ(::mkdir("elsewhere", 0755), 0);
    ::setenv("TAVO_CFG", "rel.cfg", 1);
    Start();
    ASSERT_EQ(::chdir("elsewhere"), 0);
    Save(0);
    EXPECT_EQ(Bytes(dir + "/rel.cfg").size(), 6u);
    EXPECT_TRUE(Names(dir + "/elsewhere").empty());
    ASSERT_EQ(::chdir(old), 0);
}
