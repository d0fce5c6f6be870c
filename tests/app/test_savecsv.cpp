// "Save as CSV" on a desktop: the file holds what `tavo --csv` writes of
// the shown columns and records, parsed back by an independent CSV reader;
// the question before a file is replaced; Cancel; the targets refused; and
// the failures (no permission, a read-only or full disk) that leave any
// file there as it was and nothing half-written beside it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/cmdline.h"
#include "app/savecsv.h"
#include "app/viewwin.h"
#include "base/errbox.h"
#include "base/files.h"
#include "dialogs/dlg_fixture.h"
#include "dialogs/progress.h"
#include "docs/dbfrdrdoc.h"
#include "platform/host_files.h"
#include "screen/keys.h"
#include "shell/desktop.h"
#include "shell/uiapp.h"
#include "support/dbf_writer.h"
#include "support/screen_probe.h"

namespace {

using dlgtest::Do;
using dlgtest::Key;
using dlgtest::Script;

struct REPORT {
    int code;
    std::string message, reason, detail;
};
std::vector<REPORT>& Reports() {
    static std::vector<REPORT> r;
    return r;
}
int Keep(int code, const char* message, const char* detail1, const char*) {
    Reports().push_back({code, message ? message : "", P_ErrBoxReason(), detail1 ? detail1 : ""});
    return 0;
}

int RowOf(const std::string& text) {
    for (int y = 0; y < UISCRN::s_Hgt; ++y)
        if (tavo_test::ScreenRow(y).find(text) != std::string::npos) return y;
    return -1;
}

// The names in a folder, "." and ".." left out.
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// `tavo ARGS` through the command line's own code: its standard output.
std::string CliOut(std::vector<std::string> args) {
    args.insert(args.begin(), "tavo");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string path = std::string(TAVO_TEST_TMP) + "/savecsv-cli-" + std::to_string(getpid());
    std::fflush(stdout);
    const int save = dup(1);
    const int o = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    close(o);
    const int status = CmdLine_Preflight(static_cast<int>(args.size()), argv.data());
    std::fflush(stdout);
    dup2(save, 1);
    close(save);
    EXPECT_EQ(status, 0);
    const std::string out = tavo_test::ReadFile(path);
    std::remove(path.c_str());
    return out;
}

// The values of the quoting table, as a CSV reader must give them back
// (character fields without their trailing blanks).
const std::vector<std::string> kTexts = {"plain", "a,b",       "say \"hi\"", "cr\rhere", "lf\nhere", "  lead",
                                         "trail", "caf\u00e9", "",           "\r\n,\"",  "x"};

// ID and TEXT in CP1252, the TEXT cases above (one record deleted among
// them). `wide` adds 129 character fields F1...F129 of 254 bytes, more
// than a window lays out: the window shows ID, TEXT and F1 to F128.
std::string WriteQuotes(const tavo_test::TempDir& tmp, const char* name = "quotes.dbf", bool wide = false) {
    tavo_test::DbfWriter w;
    w.languageId(0x03).field("ID", 'N', 3).field("TEXT", 'C', 12);
    const int fillers = wide ? 129 : 0;
    for (int f = 1; f <= fillers; ++f) w.field("F" + std::to_string(f), 'C', 254);
    auto add = [&](const std::string& id, const std::string& text, bool deleted) {
        std::vector<std::string> values = {id, text};
        for (int f = 1; f <= fillers; ++f) values.push_back("f" + std::to_string(f));
        w.record(values, deleted);
    };
    for (size_t i = 0; i < kTexts.size(); ++i) {
        std::string t = kTexts[i] == "caf\u00e9" ? std::string("caf\xE9") : kTexts[i];
        if (kTexts[i] == "trail") t = "trail   ";
        add(std::to_string(i + 1), t, false);
        if (i == 3) add("99", "gone", true);
    }
    const std::string path = tmp.file(name);
    EXPECT_TRUE(w.write(path));
    return path;
}

class SaveCsv : public dlgtest::DlgTest {
protected:
    _DTOP* desk = nullptr;
    P_ERRBOXFN old = nullptr;
    std::string cwd;
    void SetUp() override {
        dlgtest::DlgTest::SetUp();
        Reports().clear();
        old = P_SetErrBoxHook(Keep);
        desk = new _DTOP(RECT(0, 1, 80, 24));
        UIAPP::s_pDesktop = desk;
        char buf[P_FIL_MAXPATH];
        if (Plat_GetCwd(buf, sizeof buf) == 0) cwd = buf;
    }
    void TearDown() override {
        P_TestFileReset();
        UIVU::sDestroy(desk);
        UIAPP::s_pDesktop = nullptr;
        P_SetErrBoxHook(old);
        if (!cwd.empty()) Plat_ChangeDir(cwd.c_str());
        PROGRESSBOX::s_DelayMs = 200;
        DBFRDR::s_PassBlockBytes = 1u << 20;
        dlgtest::DlgTest::TearDown();
    }
    DBFRDRDOC* Open(const std::string& table) {
        VIEWWIN* win = OpenTableWin(table.c_str(), 1);
        if (!win) return nullptr;
        desk->drawView();
        return &win->m_Doc;
    }
};

// Through the command: the dialog offers the table's name with .csv in the
// current folder; the file is the command line's CSV of the shown columns
// (here the last field does not fit) and live records.
TEST_F(SaveCsv, TheFileIsTheCommandLineExportOfWhatTheWindowShows) {
    tavo_test::TempDir tmp("tavo-savecsv");
    const std::string table = WriteQuotes(tmp, "quotes.dbf", true);
    DBFRDRDOC* doc = Open(table);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(Plat_ChangeDir(tmp.path().c_str()), 0);
    ASSERT_EQ(doc->mColumns().size(), 130u) << "F129 must not be laid out";
    std::string shown = "ID,TEXT";
    for (int f = 1; f <= 128; ++f) shown += ",F" + std::to_string(f);

    std::string nameLine;
    Script({Do([&] {
                const int y = RowOf("Save as CSV");
                nameLine = y < 0 ? "" : tavo_test::ScreenRow(y + 3);
            }),
            Key(kbEnter)});
    SaveCsv_Command();
    EXPECT_NE(nameLine.find("quotes.csv"), std::string::npos) << nameLine;
    EXPECT_TRUE(Reports().empty()) << Reports()[0].reason;
    const std::string saved = tavo_test::ReadFile(tmp.file("quotes.csv"));
    EXPECT_EQ(saved, CliOut({"--csv", "--fields", shown, table}));
    EXPECT_EQ(saved.rfind(shown + "\r\n1,plain,f1,", 0), 0u) << saved.substr(0, 200);
    EXPECT_NE(saved.find("\r\n2,\"a,b\",f1,"), std::string::npos);
    EXPECT_EQ(saved.find("f129"), std::string::npos);
    EXPECT_EQ(saved.find("gone"), std::string::npos);
    EXPECT_EQ(Names(tmp.path()), (std::vector<std::string>{"quotes.csv", "quotes.dbf"}));

    // Deleted records shown: they go out too, as --deleted writes them.
    doc->mSetShowDeleted(true);
    ASSERT_EQ(SaveCsv_To(doc, tmp.file("all.csv").c_str()), SAVECSV_SAVED);
    EXPECT_EQ(tavo_test::ReadFile(tmp.file("all.csv")),
              CliOut({"--csv", "--deleted", "--fields", shown, table}));
    EXPECT_NE(tavo_test::ReadFile(tmp.file("all.csv")).find("\r\ntrue,99,gone,"), std::string::npos);
    doc->mSetShowDeleted(false);
    std::remove(tmp.file("all.csv").c_str());

    // Hidden columns stay out, the frozen ones are in their place; with
    // none shown there is nothing to save.
    std::vector<unsigned char> hidden(131, 0);
    hidden[0] = hidden[2] = 1;  // ID and F1
    doc->mSetColumnChoice(hidden, 1);
    ASSERT_EQ(SaveCsv_To(doc, tmp.file("some.csv").c_str()), SAVECSV_SAVED);
    shown = "TEXT";
    for (int f = 2; f <= 129; ++f) shown += ",F" + std::to_string(f);
    EXPECT_EQ(tavo_test::ReadFile(tmp.file("some.csv")), CliOut({"--csv", "--fields", shown, table}));
    doc->mSetColumnChoice(std::vector<unsigned char>(131, 1), 0);
    ASSERT_TRUE(doc->mColumns().empty());
    std::string said;
    Script({Do([&] { said = tavo_test::ScreenRow(RowOf("no columns")); }), Key(kbEnter)});
    EXPECT_EQ(SaveCsv_To(doc, tmp.file("none.csv").c_str()), SAVECSV_REFUSED);
    EXPECT_NE(said.find("no columns"), std::string::npos);
    EXPECT_EQ(Names(tmp.path()), (std::vector<std::string>{"quotes.csv", "quotes.dbf", "some.csv"}));
}

// The CSV read back by Python's csv module, an independent reader: every
// value as the table holds it, whatever needed quotes.
TEST_F(SaveCsv, AnIndependentReaderGetsTheValuesBack) {
    if (std::system("python3 -c 'import csv' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed (tools/deps.sh installs it): no independent CSV reader";
    tavo_test::TempDir tmp("tavo-savecsv-py");
    const std::string table = WriteQuotes(tmp);
    DBFRDRDOC* doc = Open(table);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(SaveCsv_To(doc, tmp.file("out.csv").c_str()), SAVECSV_SAVED);
    ASSERT_TRUE(tavo_test::WriteFile(tmp.file("cli.csv"), CliOut({"--csv", table})));
    ASSERT_TRUE(
        tavo_test::WriteFile(tmp.file("read.py"),
                             "import csv, sys\n"
                             "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                             "    for row in csv.reader(f, strict=True):\n"
                             "        print(' '.join(v.encode('utf-8').hex() or '-' for v in row))\n"));
    auto hex = [](const std::string& s) {
        static const char digits[] = "0123456789abcdef";
        std::string h;
        for (unsigned char c : s) h += std::string{digits[c >> 4], digits[c & 15]};
        return h.empty() ? std::string("-") : h;
    };
    std::string want = hex("ID") + " " + hex("TEXT") + "\n";
    for (size_t i = 0; i < kTexts.size(); ++i)
        want += hex(std::to_string(i + 1)) + " " + hex(kTexts[i]) + "\n";
    for (const char* csv : {"out.csv", "cli.csv"}) {
        const std::string out = tmp.file(std::string(csv) + ".rows");
        const std::string cmd = "python3 " + tmp.file("read.py") + " " + tmp.file(csv) + " > " + out;
        ASSERT_EQ(std::system(cmd.c_str()), 0) << csv;
        EXPECT_EQ(tavo_test::ReadFile(out), want) << csv;
    }
}

// An existing file: No keeps it, Yes replaces it; Cancel during the export
// leaves whatever was there and no file beside it.
TEST_F(SaveCsv, ReplacingAsksFirstAndCancelLeavesTheFileAsItWas) {
    tavo_test::TempDir tmp("tavo-savecsv-replace");
    const std::string table = WriteQuotes(tmp);
    DBFRDRDOC* doc = Open(table);
    ASSERT_NE(doc, nullptr);
    const std::string target = tmp.file("out.csv");
    ASSERT_TRUE(tavo_test::WriteFile(target, "keep me"));

    std::string asked;
    Script({Do([&] { asked = tavo_test::ScreenRow(RowOf("exists")); }), Key(kbEsc)});
    EXPECT_EQ(SaveCsv_To(doc, target.c_str()), SAVECSV_KEPT);
    EXPECT_NE(asked.find("/out.csv exists."), std::string::npos) << asked;
    EXPECT_EQ(tavo_test::ReadFile(target), "keep me");

    // Cancel: Yes to the question, then Esc in the progress box, which
    // shows at once and polls after every record.
    PROGRESSBOX::s_DelayMs = 0;
    DBFRDR::s_PassBlockBytes = 1;
    UIINP::s_pfScriptIdle = nullptr;
    UIINP::sScriptKey(kbEnter);
    UIINP::sScriptKey(kbEsc);
    EXPECT_EQ(SaveCsv_To(doc, target.c_str()), SAVECSV_CANCELLED);
    EXPECT_EQ(tavo_test::ReadFile(target), "keep me");
    EXPECT_EQ(Names(tmp.path()), (std::vector<std::string>{"out.csv", "quotes.dbf"}));
    EXPECT_TRUE(Reports().empty());
    const std::string fresh = tmp.file("fresh.csv");
    UIINP::sScriptKey(kbEsc);
    EXPECT_EQ(SaveCsv_To(doc, fresh.c_str()), SAVECSV_CANCELLED);
    EXPECT_EQ(Names(tmp.path()), (std::vector<std::string>{"out.csv", "quotes.dbf"}));
    EXPECT_EQ(RowOf("Save as CSV"), -1) << "the box is gone";

    // Yes: the new text, with the old file's permissions.
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    UIINP::sScriptKey(kbEnter);
    EXPECT_EQ(SaveCsv_To(doc, target.c_str()), SAVECSV_SAVED);
    EXPECT_EQ(tavo_test::ReadFile(target), CliOut({"--csv", table}));
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Names(tmp.path()), (std::vector<std::string>{"out.csv", "quotes.dbf"}));
}

// The table, its memo file (under any spelling, or through a link) and a
// folder are refused in words, and nothing is written.
TEST_F(SaveCsv, TheTableItsMemoAndAFolderAreRefused) {
    tavo_test::TempDir tmp("tavo-savecsv-refuse");
    tavo_test::DbtWriter memo;
    const int32_t block = memo.plain("a memo");
    tavo_test::DbfWriter w;
    w.version(0x83).field("NAME", 'C', 8).field("NOTES", 'M', 10).record({"one", std::to_string(block)});
    const std::string table = tmp.file("notes.dbf");
    ASSERT_TRUE(w.write(table));
    ASSERT_TRUE(memo.write(tmp.file("notes.dbt")));
    ASSERT_EQ(symlink(table.c_str(), tmp.file("link.csv").c_str()), 0);
    const std::string before = tavo_test::ReadFile(table),
                      memoBefore = tavo_test::ReadFile(tmp.file("notes.dbt"));
    DBFRDRDOC* doc = Open(table);
    ASSERT_NE(doc, nullptr);
    const struct {
        std::string target;
        const char* says;
    } cases[] = {
        {table, "the table itself"},
        {tmp.file("NOTES.DBF"), "the table itself"},
        {tmp.file("link.csv"), "the table itself"},
        {tmp.file("notes.dbt"), "memo file"},
        {tmp.path(), "a folder, not a file"},
    };
    for (const auto& c : cases) {
        Reports().clear();
        EXPECT_EQ(SaveCsv_To(doc, c.target.c_str()), SAVECSV_REFUSED) << c.target;
        ASSERT_EQ(Reports().size(), 1u) << c.target;
        EXPECT_EQ(Reports()[0].code, P_ERR_TARGET);
        EXPECT_NE(Reports()[0].reason.find(c.says), std::string::npos)
            << c.target << ": " << Reports()[0].reason;
        EXPECT_EQ(Reports()[0].detail, "Nothing was saved.");
    }
    EXPECT_EQ(tavo_test::ReadFile(table), before);
    EXPECT_EQ(tavo_test::ReadFile(tmp.file("notes.dbt")), memoBefore);
    EXPECT_EQ(Names(tmp.path()), (std::vector<std::string>{"link.csv", "notes.dbf", "notes.dbt"}));
}

// A folder that takes no new file and a disk that fills up: the report
// says why, the file there stays as it was and nothing is left beside it.
TEST_F(SaveCsv, FailuresSayWhyAndLeaveTheFileThereAsItWas) {
    tavo_test::TempDir tmp("tavo-savecsv-fail");
    const std::string table = WriteQuotes(tmp);
    DBFRDRDOC* doc = Open(table);
    ASSERT_NE(doc, nullptr);
    const std::string target = tmp.file("out.csv");
    ASSERT_TRUE(tavo_test::WriteFile(target, "keep me"));
    const struct {
        int op, err;
        int code;
        const char* says;
    } cases[] = {
        {P_FOP_OPEN, EACCES, P_ERR_CREATE, "no permission to write in the folder"},
        {P_FOP_OPEN, EROFS, P_ERR_CREATE, "is on a read-only disk"},
        {P_FOP_WRITE, ENOSPC, P_ERR_WRITE, "the disk is full (No space left on device)"},
    };
    for (const auto& c : cases) {
        Reports().clear();
        P_TestFailFileOp(c.op, 1, c.err);
        Script({Key(kbEnter)});  // Yes: replace it
        EXPECT_EQ(SaveCsv_To(doc, target.c_str()), SAVECSV_FAILED) << c.says;
        P_TestFileReset();
        ASSERT_EQ(Reports().size(), 1u) << c.says;
        EXPECT_EQ(Reports()[0].code, c.code) << c.says;
        EXPECT_EQ(Reports()[0].message, target);
        EXPECT_NE(Reports()[0].reason.find(c.says), std::string::npos) << Reports()[0].reason;
        EXPECT_EQ(Reports()[0].detail, "Nothing was saved; the file there is as it was.");
        EXPECT_EQ(tavo_test::ReadFile(target), "keep me") << c.says;
        EXPECT_EQ(Names(tmp.path()), (std::vector<std::string>{"out.csv", "quotes.dbf"})) << c.says;
    }
    // A new file in a folder that is not there.
    Reports().clear();
    EXPECT_EQ(SaveCsv_To(doc, tmp.file("none/out.csv").c_str()), SAVECSV_FAILED);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_NE(Reports()[0].reason.find("does not exist"), std::string::npos) << Reports()[0].reason;
    EXPECT_EQ(Reports()[0].detail, "Nothing was saved.");

    // A folder without write permission, where the host enforces it (not
    // for root).
    const std::string locked = tmp.file("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
    if (access(locked.c_str(), W_OK) != 0) {
        Reports().clear();
        EXPECT_EQ(SaveCsv_To(doc, (locked + "/out.csv").c_str()), SAVECSV_FAILED);
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_NE(Reports()[0].reason.find("no permission"), std::string::npos) << Reports()[0].reason;
        EXPECT_TRUE(Names(locked).empty());
    }
    chmod(locked.c_str(), 0755);
}

}  // namespace
