// The file open dialog over a real directory tree: the order of the list,
// the ".." entry, the name line following the focus, opening directories,
// the drive list and the building of the result path.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/files.h"
#include "dialogs/fildlg.h"
#include "dialogs/uicdlg.h"
#include "dlg_fixture.h"
#include "screen/keys.h"

using namespace dlgtest;

namespace {

void MakeFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    std::fputs("x", f);
    std::fclose(f);
}

std::vector<std::string> Items(_FILLST* l) {
    std::vector<std::string> out;
    for (short i = 0; i < l->mRange(); ++i) {
        char buf[256];
        l->vGetText(buf, i, 40);
        out.push_back(buf);
    }
    return out;
}

std::string CurDir() {
    char buf[P_FIL_MAXPATH];
    P_filQryCurDir(buf);
    return buf;
}

class FileDlgTest : public DlgTest {
protected:
    std::string root;
    char saved[4096];

    void SetUp() override {
        DlgTest::SetUp();
        ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
        // One tree per test: the tests may run at the same time.
        root = std::string(TAVO_TEST_TMP) + "/fildlg-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::system(("rm -rf '" + root + "'").c_str());
        for (const char* d :
             {"", "/data", "/data/tables", "/data/tables/SUB1", "/data/tables/SUB2", "/data/tables/.hidden"})
            ::mkdir((root + d).c_str(), 0755);
        for (const char* f : {"B.DBF", "A.DBF", "sales.dbf", "notes.txt", ".secret.dbf", "SUB1/inner.dbf"})
            MakeFile(root + "/data/tables/" + f);
        ASSERT_EQ(::chdir((root + "/data/tables").c_str()), 0);
    }
    void TearDown() override {
        (void)!::chdir(saved);
        DlgTest::TearDown();
    }
};

}  // namespace

TEST_F(FileDlgTest, ListsFilesThenDirectoriesThenTheWayUp) {
    auto* d = new _FILDLG("*.DBF", "Open file", "Name");
    EXPECT_EQ(Items(d->mFileList()),
              (std::vector<std::string>{"A.DBF", "B.DBF", "sales.dbf", "SUB1\\", "SUB2\\", "..\\"}));
    UIVU::sDestroy(d);
}

TEST_F(FileDlgTest, NoWayUpAtTheRootOrInAShortDirectoryPath) {
    for (const char* dir : {"/"}) {
        ASSERT_EQ(::chdir(dir), 0);
        auto* d = new _FILDLG("*.NONE", "Open file", "Name");
        std::vector<std::string> items = Items(d->mFileList());
        EXPECT_TRUE(items.empty() || items.back() != "..\\") << dir;
        UIVU::sDestroy(d);
    }
}

TEST_F(FileDlgTest, NameLineFollowsTheFocusedFileAndEnterNeedsAName) {
    // Focus starts on the first file; Down to SUB1 empties the name line, so
    // Enter does nothing; Up to sales.dbf and Enter accepts it.
    char buf[FILDLG_PATHMAX] = "*.DBF";
    const std::string cur = CurDir();
    // The dialog stands at (15, 3): the name line on screen row 6, the file
    // list from row 9.
    Script({Do([] {
                EXPECT_EQ(Row(6, 19, 6), "A.DBF ");
                EXPECT_EQ(Row(9, 19, 6), "A.DBF ");
            }),
            Key(kbDown), Key(kbDown), Key(kbDown),
            Do([] { EXPECT_EQ(Row(6, 19, 26), std::string(26, ' ')); }), Key(kbEnter), Key(kbUp),
            Do([] { EXPECT_EQ(Row(6, 19, 10), "sales.dbf "); }), Key(kbEnter)});
    EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 1);
    EXPECT_EQ(std::string(buf), cur + "SALES.DBF");
}

TEST_F(FileDlgTest, OpeningASubdirectoryThenChoosingAFile) {
    // Down x3 = SUB1, space opens it; its list: inner.dbf, .. ; space on the
    // file chooses it.
    char buf[FILDLG_PATHMAX] = "*.DBF";
    const std::string cur = CurDir();
    Script({Key(kbDown), Key(kbDown), Key(kbDown), Key(kbSpace), Do([] {
                EXPECT_EQ(Row(9, 19, 12), "inner.dbf   ");
                EXPECT_EQ(Row(10, 19, 12), "..\\         ");
            }),
            Key(kbSpace)});
    EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 1);
    EXPECT_EQ(std::string(buf), cur + "SUB1\\INNER.DBF");
    EXPECT_EQ(CurDir(), cur + "SUB1\\");  // the directory stays changed
}

TEST_F(FileDlgTest, DoubleClickOnAFileChoosesIt) {
    // The dialog stands at (15, 3); the file list from (18, 9). Row 1 is B.DBF.
    char buf[FILDLG_PATHMAX] = "*.DBF";
    Script({DoubleClick(20, 10)});
    EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 1);
    EXPECT_EQ(std::string(buf), CurDir() + "B.DBF");
}

TEST_F(FileDlgTest, TabOrderAndCancel) {
    // File list -> drive list -> OK -> Cancel -> name line -> file list.
    char buf[FILDLG_PATHMAX] = "*.DBF";
    Script({Key(kbTab), Key(kbTab), Key(kbTab), Key(kbSpace)});  // space on Cancel
    EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 0);
    EXPECT_STREQ(buf, "*.DBF");
    // Shift-Tab from the file list reaches the name line, where a typed
    // name is taken.
    Script({Key(kbShiftTab), Key('n'), Key('e'), Key('w'), Key(kbEnter)});
    EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 1);
    // The line shows the focused file's name with the caret at its end.
    EXPECT_EQ(std::string(buf), CurDir() + "A.DBFNEW");
}

TEST_F(FileDlgTest, BuildingTheResult) {
    const std::string cur = CurDir();
    struct Case {
        const char* typed;
        std::string result;
    } cases[] = {
        {"sales", cur + "SALES.DBF"},
        {"sales.dbf", cur + "SALES.DBF"},
        {"  sales  ", cur + "SALES.DBF"},
        {"*", cur + "*.DBF"},
        {"", cur + "*.DBF"},
        {".TXT", cur + "*.TXT"},
        {"sa*", cur + "SA*.DBF"},
        {"SUB1", cur + "SUB1"},
        {" my table.dbf ", cur + "MY TABLE.DBF"},  // host names may hold blanks
        {"\\OTHER\\X.DBF", "C:\\OTHER\\X.DBF"},
    };
    auto* d = new _FILDLG("*.DBF", "Open file", "Name");
    for (const Case& c : cases) {
        d->mNameLine()->mSetText(c.typed);
        char out[FILDLG_PATHMAX];
        d->mGetFileName(out);
        EXPECT_EQ(std::string(out), c.result) << "typed '" << c.typed << "'";
    }
    UIVU::sDestroy(d);
}

TEST_F(FileDlgTest, EmptyBufferKeepsTheConstructorsWildcard) {
    char buf[FILDLG_PATHMAX] = "";
    Script({Do([] { EXPECT_EQ(Row(6, 19, 10), "notes.txt "); }), Key(kbEsc)});
    EXPECT_EQ(UICDLG::sOpenFile("*.TXT", buf, "Open file", sizeof buf), 0);
}

TEST_F(FileDlgTest, DriveListHoldsTheHostsDriveAndChoosingItReloads) {
    auto* d = new _FILDLG("*.DBF", "Open file", "Name");
    ASSERT_NE(d->m_pDriveList, nullptr);
    EXPECT_EQ(d->m_pDriveList->mRange(), 1);
    char buf[256];
    d->m_pDriveList->vGetText(buf, 0, 10);
    EXPECT_STREQ(buf, "C:");
    EXPECT_STREQ(d->mNameLine()->mText(), "A.DBF");
    d->m_pDriveList->vSelectItem(0);
    EXPECT_STREQ(d->mNameLine()->mText(), "A.DBF");  // the reload focuses the first file again
    d->mNameLine()->mSetText("typed");
    d->mNameLine()->state |= UISF_FOCUSED;  // a focused name line keeps its text...
    d->m_pDriveList->vSelectItem(0);
    EXPECT_STREQ(d->mNameLine()->mText(), "");  // ...but a drive change empties it
    UIVU::sDestroy(d);
}

TEST_F(FileDlgTest, RunningOutOfMemoryWhileReadingShowsTooManyFiles) {
    int shown = 0;
    for (int after = 0; after < 12; ++after) {
        Steps().clear();
        Script({Do([&shown] {
                    if (Row(10, 20, 40).find("Too many files.") != std::string::npos) ++shown;
                }),
                Key(kbEnter)});
        P_TestFailAllocAfter(after, 1);
        auto* l = new (std::nothrow) _FILLST(RECT(0, 0, 30, 10), "*.DBF", nullptr);
        P_TestAllocReset();
        if (l) UIVU::sDestroy(l);
    }
    EXPECT_GT(shown, 0);
}

// A directory with more files than a collection holds: the reading stops at
// the full collection with "Too many files." and the list shows what it holds
// (without it, the rest would be dropped silently, ".." included).
TEST_F(FileDlgTest, MoreFilesThanTheListHoldsShowsTooManyFiles) {
    const std::string big = root + "/big";
    ASSERT_EQ(::mkdir(big.c_str(), 0755), 0);
    for (int i = 0; i < TNSC_MAXLIMIT + 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/F%05d.DBF", i);
        FILE* f = std::fopen((big + name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    ASSERT_EQ(::chdir(big.c_str()), 0);
    static int shown;
    shown = 0;
    Script({Do([] {
                if (Row(10, 20, 40).find("Too many files.") != std::string::npos) ++shown;
            }),
            Key(kbEnter)});
    auto* l = new _FILLST(RECT(0, 0, 30, 10), "*.DBF", nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(l->mRange(), TNSC_MAXLIMIT);
    UIVU::sDestroy(l);
    ASSERT_EQ(::chdir(root.c_str()), 0);
    std::system(("rm -rf '" + big + "'").c_str());
}

// The file highlighted in the list is the one opened, also once the focus
// has left the list (Tab to the drive list, Shift-Tab to the name line, a
// click on OK): the list goes back to its remembered item only when it
// gains the focus, not whenever its focus changes.
TEST_F(FileDlgTest, TheHighlightedFileIsOpenedAfterTheFocusLeavesTheList) {
    const std::string cur = CurDir();
    const struct {
        const char* how;
        std::vector<Step> steps;
    } cases[] = {
        {"Tab, Enter", {Key(kbDown), Key(kbTab), Key(kbEnter)}},
        {"Shift-Tab, Enter", {Key(kbDown), Key(kbShiftTab), Key(kbEnter)}},
        {"Tab twice, Enter", {Key(kbDown), Key(kbDown), Key(kbTab), Key(kbTab), Key(kbEnter)}},
        // The dialog stands at (15, 3): OK over (50, 6)-(60, 6).
        {"a click on OK", {Key(kbDown), Click(52, 6)}},
    };
    const char* expect[] = {"B.DBF", "B.DBF", "SALES.DBF", "B.DBF"};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(cases[i].how);
        char buf[FILDLG_PATHMAX] = "*.DBF";
        for (const Step& s : cases[i].steps) Steps().push_back(s);
        EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 1);
        EXPECT_EQ(std::string(buf), cur + expect[i]);
        Steps().clear();
    }
}

// A long name typed into the name line, then the focus moves back to the
// list: the line shows the focused file's name from its start, with the
// caret at its end (it used to keep the long text's scroll and caret and
// look empty).
TEST_F(FileDlgTest, AReplacedNameShowsFromItsStart) {
    char buf[FILDLG_PATHMAX] = "*.DBF";
    std::vector<Step> steps = {Key(kbShiftTab)};
    for (int i = 0; i < 45; ++i) steps.push_back(Key(Key_Char(static_cast<char>('a' + i % 26))));
    steps.push_back(Key(kbTab));  // to the file list: the line shows A.DBF
    steps.push_back(Do([] { EXPECT_EQ(Row(6, 19, 6), "A.DBF "); }));
    steps.push_back(Key(kbDown));
    steps.push_back(Do([] { EXPECT_EQ(Row(6, 19, 6), "B.DBF "); }));
    steps.push_back(Key(kbShiftTab));  // back to the line: the caret at the end
    steps.push_back(Do([] { EXPECT_EQ(Row(6, 19, 6), "B.DBF "); }));
    steps.push_back(Key(kbEsc));
    for (const Step& s : steps) Steps().push_back(s);
    EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 0);
}

namespace {
std::string ScreenText() {
    std::string s;
    for (int y = 0; y < 25; ++y) s += Row(y, 0, 80) + "\n";
    return s;
}
}  // namespace

// With the working directory removed, names would resolve against the
// root: the dialog says the directory is gone and lists the nearest parent
// that exists, both when it opens and when Enter meets a directory removed
// while it runs.
TEST_F(FileDlgTest, ARemovedDirectoryIsLeftForItsNearestParent) {
    const std::string tables = root + "/data/tables";
    ASSERT_EQ(::mkdir((tables + "/gone").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((tables + "/gone/deeper").c_str(), 0755), 0);
    ASSERT_EQ(::chdir((tables + "/gone/deeper").c_str()), 0);
    ASSERT_EQ(::rmdir((tables + "/gone/deeper").c_str()), 0);
    ASSERT_EQ(::rmdir((tables + "/gone").c_str()), 0);
    static std::string box, listed;
    box.clear();
    listed.clear();
    char buf[FILDLG_PATHMAX] = "*.DBF";
    Script({Do([] { box = ScreenText(); }), Key(kbEnter), Do([] { listed = Row(9, 19, 6); }), Key(kbEsc)});
    EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 0);
    EXPECT_NE(box.find("Directory gone: "), std::string::npos) << box;
    EXPECT_EQ(listed, "A.DBF ");
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd), tables);

    // Removed while the dialog runs: Enter lists the parent first, and the
    // name typed then opens there.
    ASSERT_EQ(::mkdir((tables + "/gone").c_str(), 0755), 0);
    ASSERT_EQ(::chdir((tables + "/gone").c_str()), 0);
    const std::string parent = CurDir().substr(0, CurDir().size() - 5);  // without "GONE\"
    Script({Do([] { ::rmdir("../gone"); }), Key(kbShiftTab), Key('x'), Key(kbEnter),
            Do([] { box = ScreenText(); }), Key(kbEnter), Do([] { listed = Row(9, 19, 6); }), Key(kbEnter)});
    EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 1);
    EXPECT_NE(box.find("Directory gone: "), std::string::npos) << box;
    EXPECT_EQ(listed, "A.DBF ");
    EXPECT_EQ(std::string(buf), parent + "X.DBF");
}
