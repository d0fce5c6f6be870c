// The file open dialog over a real directory tree: the order of the list,
// the ".." entry, the name line following the focus and selected when it
// takes the focus, opening directories (Enter included), the directory
// line, the places list, the building of the host path answered, names that
// differ only in case, a directory deleted under the dialog and UTF-8 names.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

// The host's working directory with a closing "/".
std::string CurDir() {
    char buf[P_FIL_MAXPATH];
    if (!::getcwd(buf, sizeof buf)) return "";
    std::string s = buf;
    return s == "/" ? s : s + "/";
}

// The name line (screen row 6 from column 19) and the directory line
// (row 20 from column 17, 45 cells) of a dialog standing at (15, 3).
std::string NameLine(int n = 26) { return tavo_test::ScreenRow(6, 19, n); }
std::string DirLine() { return tavo_test::ScreenRow(20, 17, 45); }
// Whether the dialog is still open (its title on screen row 3).
bool ScreenShowsDialog() { return tavo_test::ScreenRow(3).find("Open file") != std::string::npos; }

class FileDlgTest : public DlgTest {
protected:
    std::string root;
    char saved[4096];
    std::string home;  // HOME as it was: some tests set their own
    bool hadHome = false;

    void SetUp() override {
        DlgTest::SetUp();
        ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
        if (const char* h = std::getenv("HOME")) {
            home = h;
            hadHome = true;
        }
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
        if (hadHome)
            ::setenv("HOME", home.c_str(), 1);
        else
            ::unsetenv("HOME");
        _DRVLST::sSetStartDir(saved);
        DlgTest::TearDown();
    }
};

}  // namespace

TEST_F(FileDlgTest, ListsFilesThenDirectoriesThenTheWayUp) {
    auto* d = new _FILDLG("*.DBF", "Open file", "Name");
    EXPECT_EQ(Items(d->mFileList()),
              (std::vector<std::string>{"A.DBF", "B.DBF", "sales.dbf", "SUB1/", "SUB2/", "../"}));
    UIVU::sDestroy(d);
}

TEST_F(FileDlgTest, NoWayUpAtTheRootOrInAShortDirectoryPath) {
    for (const char* dir : {"/"}) {
        ASSERT_EQ(::chdir(dir), 0);
        auto* d = new _FILDLG("*.NONE", "Open file", "Name");
        std::vector<std::string> items = Items(d->mFileList());
        EXPECT_TRUE(items.empty() || items.back() != "../") << dir;
        UIVU::sDestroy(d);
    }
}

TEST_F(FileDlgTest, NameLineFollowsTheFocusedFileAndEnterOpensADirectory) {
    // Focus starts on the first file; Down to SUB1 empties the name line and
    // Enter opens SUB1, whose first file the name line shows; Enter on it
    // accepts it.
    char buf[FILDLG_PATHMAX] = "*.DBF";
    const std::string cur = CurDir();
    // The dialog stands at (15, 3): the name line on screen row 6, the file
    // list from row 9.
    Script({Do([] {
                EXPECT_EQ(Row(6, 19, 6), "A.DBF ");
                EXPECT_EQ(Row(9, 19, 6), "A.DBF ");
            }),
            Key(kbDown), Key(kbDown), Key(kbDown), Do([] { EXPECT_EQ(NameLine(), std::string(26, ' ')); }),
            Key(kbEnter), Do([] {
                EXPECT_EQ(Row(9, 19, 12), "inner.dbf   ");
                EXPECT_EQ(Row(10, 19, 12), "../         ");
                EXPECT_EQ(NameLine(10), "inner.dbf ");
            }),
            Key(kbEnter)});
    EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 1);
    EXPECT_EQ(std::string(buf), cur + "SUB1/inner.dbf");
    // Enter on a file of the list accepts that file.
    ASSERT_EQ(::chdir(cur.c_str()), 0);
    std::strcpy(buf, "*.DBF");
    Script({Key(kbDown), Key(kbDown), Key(kbEnter)});
    EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 1);
    EXPECT_EQ(std::string(buf), cur + "sales.dbf");
}

TEST_F(FileDlgTest, OpeningASubdirectoryThenChoosingAFile) {
    // Down x3 = SUB1, space opens it; its list: inner.dbf, .. ; space on the
    // file chooses it.
    char buf[FILDLG_PATHMAX] = "*.DBF";
    const std::string cur = CurDir();
    Script({Key(kbDown), Key(kbDown), Key(kbDown), Key(kbSpace), Do([] {
                EXPECT_EQ(Row(9, 19, 12), "inner.dbf   ");
                EXPECT_EQ(Row(10, 19, 12), "../         ");
            }),
            Key(kbSpace)});
    EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 1);
    EXPECT_EQ(std::string(buf), cur + "SUB1/inner.dbf");
    EXPECT_EQ(CurDir(), cur + "SUB1/");  // the directory stays changed
}

TEST_F(FileDlgTest, DoubleClickOnAFileChoosesIt) {
    // The dialog stands at (15, 3); the file list from (18, 9). Row 1 is B.DBF.
    char buf[FILDLG_PATHMAX] = "*.DBF";
    Script({DoubleClick(20, 10)});
    EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 1);
    EXPECT_EQ(std::string(buf), CurDir() + "B.DBF");
}

// The name line takes the focus with its text selected: a character typed
// replaces it, Back Space clears it, the caret keys keep it and move the
// caret, a click places the caret.
TEST_F(FileDlgTest, TheNameLineSelectsItsTextWhenItTakesTheFocus) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::string shown;
    } cases[] = {
        {"typed", {Key('c'), Key('u')}, "cu"},
        {"Back Space", {Key(kbBack)}, ""},
        {"Home", {Key(kbHome), Key('x')}, "xA.DBF"},
        {"End", {Key(kbEnd), Key('x')}, "A.DBFx"},
        {"Left", {Key(kbLeft), Key('x')}, "A.DBxF"},
        {"Right", {Key(kbRight), Key('x')}, "A.DBFx"},
        // The line's text starts at column 19: a click on column 20 puts the
        // caret after "A".
        {"click", {Click(20, 6), Key('x')}, "Ax.DBF"},
    };
    for (const Case& c : cases) {
        Steps().clear();
        Steps().push_back(Key(kbShiftTab));
        Steps().push_back(Do([] {
            EXPECT_EQ(NameLine(5), "A.DBF");
            EXPECT_EQ(AttrAt(19, 6), Attr(UICLR_INPUT_SELECTION));  // shown selected
        }));
        for (const Step& st : c.steps) Steps().push_back(st);
        const std::string shown = c.shown;
        const std::string what = c.what;
        Steps().push_back(Do([shown, what] {
            EXPECT_EQ(NameLine(), shown + std::string(26 - shown.size(), ' ')) << what;
            EXPECT_EQ(AttrAt(19, 6), Attr(UICLR_INPUT_SELECTED)) << what;
        }));
        Steps().push_back(Key(kbEsc));
        char buf[FILDLG_PATHMAX] = "*.DBF";
        EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 0);
    }
}

// The line under the lists shows the directory listed in host form, cut
// from the left behind "..." when it is longer than the line.
TEST_F(FileDlgTest, TheDirectoryLineShowsTheHostDirectory) {
    for (const std::string& dir : {std::string("/"), root + "/data/tables"}) {
        ASSERT_EQ(::chdir(dir.c_str()), 0);
        const std::string shown =
            dir.size() <= 45 ? dir + std::string(45 - dir.size(), ' ') : "..." + dir.substr(dir.size() - 42);
        Steps().clear();
        Script({Do([shown] { EXPECT_EQ(DirLine(), shown); }), Key(kbEsc)});
        char buf[FILDLG_PATHMAX] = "*.DBF";
        EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 0) << dir;
    }
    // Opening a directory shows it.
    ASSERT_EQ(::chdir((root + "/data").c_str()), 0);
    Steps().clear();
    Script({Key(kbEnter), Do([] {
                std::string line = DirLine();
                line.erase(line.find_last_not_of(' ') + 1);
                EXPECT_EQ(line.substr(line.size() - 12), "/data/tables");
            }),
            Key(kbEsc)});
    char buf[FILDLG_PATHMAX] = "*.DBF";
    EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 0);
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
    EXPECT_EQ(std::string(buf), CurDir() + "new.DBF");  // typed over the focused file's name
}

TEST_F(FileDlgTest, BuildingTheResult) {
    const std::string cur = CurDir();
    ASSERT_EQ(::setenv("HOME", root.c_str(), 1), 0);
    struct Case {
        const char* typed;
        std::string result;
    } cases[] = {
        {"sales", cur + "sales.dbf"},  // the extension added, the host's case found
        {"SALES", cur + "sales.dbf"},
        {"sales.dbf", cur + "sales.dbf"},
        {"  sales  ", cur + "sales.dbf"},
        {"new", cur + "new.DBF"},  // a name that does not exist as typed
        {"*", cur + "*.DBF"},
        {"", cur + "*.DBF"},
        {".TXT", cur + "*.TXT"},
        {"sa*", cur + "sa*.DBF"},
        {"SUB1", cur + "SUB1"},
        {" my table.dbf ", cur + "my table.dbf"},  // host names may hold blanks
        {"SUB1/inner.dbf", cur + "SUB1/inner.dbf"},
        {"/srv/x.dbf", "/srv/x.dbf"},
        {"~/t.dbf", root + "/t.dbf"},
        {"\\OTHER\\X.DBF", "C:\\OTHER\\X.DBF"},  // the DOS form as before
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

// A directory or a wildcard typed in the name line is listed on Enter.
TEST_F(FileDlgTest, EnterOnATypedDirectoryOrWildcardListsIt) {
    const std::string cur = CurDir();
    Script({Key(kbShiftTab), Key('S'), Key('U'), Key('B'), Key('1'), Key(kbEnter),
            Do([] { EXPECT_EQ(Row(9, 19, 10), "inner.dbf "); }), Key('.'), Key('.'), Key('/'), Key('*'),
            Key('.'), Key('t'), Key('x'), Key('t'), Key(kbEnter),
            Do([] { EXPECT_EQ(Row(9, 19, 10), "notes.txt "); }), Key(kbEsc)});
    char buf[FILDLG_PATHMAX] = "*.DBF";
    EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 0);
    EXPECT_EQ(CurDir(), cur);
}

// Two directories whose names differ only in case: the one chosen is the
// one whose file is answered, by its host name.
TEST_F(FileDlgTest, DirectoriesDifferingOnlyInCase) {
    const std::string dir = root + "/case";
    for (const char* d : {"", "/Data", "/data"}) ::mkdir((dir + d).c_str(), 0755);
    MakeFile(dir + "/Data/t.dbf");
    MakeFile(dir + "/data/t.dbf");
    for (int second = 0; second < 2; ++second) {
        ASSERT_EQ(::chdir(dir.c_str()), 0);
        Steps().clear();
        if (second) Steps().push_back(Key(kbDown));
        Steps().push_back(Key(kbEnter));
        Steps().push_back(Key(kbEnter));
        char buf[FILDLG_PATHMAX] = "*.DBF";
        EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 1);
        EXPECT_EQ(std::string(buf), dir + (second ? "/data/t.dbf" : "/Data/t.dbf"));
    }
}

// Host names in UTF-8 show as their characters in the list and the
// directory line.
TEST_F(FileDlgTest, Utf8NamesShowAsTheirCharacters) {
    const std::string dir = root + "/d\xc3\xa9j\xc3\xa0";
    ::mkdir(dir.c_str(), 0755);
    MakeFile(dir + "/caf\xc3\xa9.dbf");
    MakeFile(dir + "/\xe6\x9d\xb1\xe4\xba\xac.dbf");
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    Script({Do([] {
                EXPECT_EQ(tavo_test::ScreenRow(9, 19, 9), "caf\xc3\xa9.dbf ");
                EXPECT_EQ(tavo_test::ScreenRow(10, 19, 9), "\xe6\x9d\xb1\xe4\xba\xac.dbf ");
                std::string line = DirLine();
                line.erase(line.find_last_not_of(' ') + 1);
                const std::string tail = "/d\xc3\xa9j\xc3\xa0";
                ASSERT_GE(line.size(), tail.size());
                EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
            }),
            Key(kbEnter)});
    char buf[FILDLG_PATHMAX] = "*.DBF";
    EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 1);
    EXPECT_EQ(std::string(buf), dir + "/caf\xc3\xa9.dbf");
}

TEST_F(FileDlgTest, EmptyBufferKeepsTheConstructorsWildcard) {
    char buf[FILDLG_PATHMAX] = "";
    Script({Do([] { EXPECT_EQ(Row(6, 19, 10), "notes.txt "); }), Key(kbEsc)});
    EXPECT_EQ(UICDLG::sOpenFile("*.TXT", buf, "Open file", sizeof buf), 0);
}

// The places list: the root, the home directory, the directory the program
// started in and the volumes mounted under /media, /mnt and /run/media
// (other mounts left out); choosing one lists it.
TEST_F(FileDlgTest, PlacesListTheRootHomeStartAndVolumes) {
    const std::string mounts = root + "/mounts";
    FILE* f = std::fopen(mounts.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(
        "/dev/sda1 / ext4 rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/sdb1 /media/ann/MY\\040STICK vfat rw 0 0\n"
        "/dev/sdc1 /mnt/backup ext4 rw 0 0\n"
        "tmpfs /run/user/1000 tmpfs rw 0 0\n"
        "/dev/sdd1 /run/media/ann/CARD vfat rw 0 0\n",
        f);
    std::fclose(f);
    _DRVLST::s_pszMountsFile = mounts.c_str();
    _DRVLST::sSetStartDir((root + "/data").c_str());
    ASSERT_EQ(::setenv("HOME", (root + "/data/tables/SUB2").c_str(), 1), 0);
    auto* d = new _FILDLG("*.DBF", "Open file", "Name");
    _DRVLST::s_pszMountsFile = nullptr;
    std::vector<std::string> texts, paths;
    for (short i = 0; i < d->m_pDriveList->mRange(); ++i) {
        char buf[256];
        d->m_pDriveList->vGetText(buf, i, 10);
        texts.push_back(buf);
        paths.push_back(d->m_pDriveList->mPlace(i)->m_Path);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"/", "~", "data", "MY STICK", "backup", "CARD"}));
    EXPECT_EQ(paths[3], "/media/ann/MY STICK");
    EXPECT_STREQ(d->mNameLine()->mText(), "A.DBF");
    d->m_pDriveList->vSelectItem(2);  // the start directory
    EXPECT_EQ(CurDir(), root + "/data/");
    EXPECT_EQ(Items(d->mFileList()), (std::vector<std::string>{"tables/", "../"}));
    EXPECT_STREQ(d->mNameLine()->mText(), "");  // a change of place empties the name line
    d->m_pDriveList->vSelectItem(1);
    EXPECT_EQ(CurDir(), root + "/data/tables/SUB2/");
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
    const char* expect[] = {"B.DBF", "B.DBF", "sales.dbf", "B.DBF"};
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
    const std::string parent = CurDir().substr(0, CurDir().size() - 5);  // without "gone/"
    Script({Do([] { ::rmdir("../gone"); }), Key(kbShiftTab), Key('x'), Key(kbEnter),
            Do([] { box = ScreenText(); }), Key(kbEnter), Do([] { listed = Row(9, 19, 6); }), Key(kbEnter)});
    EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 1);
    EXPECT_NE(box.find("Directory gone: "), std::string::npos) << box;
    EXPECT_EQ(listed, "A.DBF ");
    EXPECT_EQ(std::string(buf), parent + "x.DBF");
}

// Any character the terminal sends goes into the name line as UTF-8 and
// shows as itself (a wide one in two cells); Back Space takes a whole
// character; a bracketed paste is typed as text, its line end dropped
// rather than taken for Enter.
TEST_F(FileDlgTest, TheNameLineTakesUtf8TypedAndPasted) {
    const std::string cur = CurDir();
    Script({Key(kbShiftTab), Bytes("caf\xc3\xa9\xc3\xa8"), Key(kbBack),
            Do([] { EXPECT_EQ(NameLine(6), "caf\xc3\xa9  "); }),
            Bytes("\x1b[200~\xe6\x9d\xb1\xe4\xba\xac\r\n.dbf\x1b[201~"), Do([] {
                EXPECT_EQ(NameLine(14), "caf\xc3\xa9\xe6\x9d\xb1\xe4\xba\xac.dbf  ");
                EXPECT_TRUE(ScreenShowsDialog());
            }),
            Key(kbHome), Key(kbRight), Key(kbRight), Key(kbRight), Key(kbRight), Key(kbDel),
            Do([] { EXPECT_EQ(NameLine(12), "caf\xc3\xa9\xe4\xba\xac.dbf  "); }), Key(kbEnter)});
    char buf[FILDLG_PATHMAX] = "*.DBF";
    EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 1);
    EXPECT_EQ(std::string(buf), cur + "caf\xc3\xa9\xe4\xba\xac.dbf");
}

// A long file list keeps its scroll bar while it has the focus, and a click
// on the bar's down arrow moves the focus one file on, on the track below
// the thumb a page on: the list's rows at (18, 9)-(48, 19), its bar in
// column 48 over the list's last column.
TEST_F(FileDlgTest, ALongListShowsItsBarAndFollowsClicksOnIt) {
    const std::string many = root + "/many";
    ASSERT_EQ(::mkdir(many.c_str(), 0755), 0);
    for (int i = 0; i < 30; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/T%02d.DBF", i);
        MakeFile(many + name);
    }
    ASSERT_EQ(::chdir(many.c_str()), 0);
    std::vector<std::string> shown[3];
    std::string name;
    Script({Do([&] { shown[0] = tavo_test::ScreenRows(18, 9, 31, 11); }), Click(48, 19), Do([&] {
                shown[1] = tavo_test::ScreenRows(18, 9, 31, 11);
                name = NameLine(7);
            }),
            Click(48, 17), Do([&] { shown[2] = tavo_test::ScreenRows(18, 9, 31, 11); }), Key(kbEnter)});
    char buf[FILDLG_PATHMAX] = "*.DBF";
    EXPECT_EQ(UICDLG::sOpenFile("*.*", buf, "Open file", sizeof buf), 1);
    // 31 items (the files and ".."): the thumb at ((8 * item + 15) / 30) + 1.
    auto picture = [](int top, int thumb) {
        std::vector<std::string> rows;
        for (int y = 0; y < 11; ++y) {
            char row[64];
            std::snprintf(row, sizeof row, " T%02d.DBF%22s%s", top + y, "",
                          y == 0       ? "▲"
                          : y == 10    ? "▼"
                          : y == thumb ? "■"
                                       : "▒");
            rows.push_back(row);
        }
        return rows;
    };
    EXPECT_TRUE(tavo_test::SamePicture(picture(0, 1), shown[0], 18, 9));
    EXPECT_TRUE(tavo_test::SamePicture(picture(0, 1), shown[1], 18, 9));
    EXPECT_EQ(name, "T01.DBF");
    EXPECT_TRUE(tavo_test::SamePicture(picture(1, 4), shown[2], 18, 9));
    EXPECT_EQ(std::string(buf), CurDir() + "T11.DBF");
}
