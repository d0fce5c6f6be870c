// The command line: --help, --version, unknown options, the tables named
// to open, and --print (printout on standard output, reports on standard
// error, exit status).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/cmdline.h"
#include "data/codepage.h"
#include "base/files.h"
#include "support/corpus.h"
#include "support/dbf_writer.h"

namespace {

struct RUN {
    int status;
    std::string out, err;
};

// Runs CmdLine_Preflight with standard output and error caught in files.
RUN Preflight(std::vector<std::string> args) {
    args.insert(args.begin(), "tavo");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Per process: the tests of this file may run side by side.
    const std::string base = std::string(TAVO_TEST_TMP) + "/cmdline-" + std::to_string(getpid());
    const std::string outPath = base + ".out";
    const std::string errPath = base + ".err";
    std::fflush(stdout);
    std::fflush(stderr);
    const int saveOut = dup(1), saveErr = dup(2);
    const int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    dup2(e, 2);
    close(o);
    close(e);
    RUN r;
    r.status = CmdLine_Preflight(static_cast<int>(args.size()), argv.data());
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saveOut, 1);
    dup2(saveErr, 2);
    close(saveOut);
    close(saveErr);
    r.out = tavo_test::ReadFile(outPath);
    r.err = tavo_test::ReadFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return r;
}

const std::string kTitle = "TAVO - Database Viewer v1.0b (BETA 1)";
const std::string kReal = tavo_test::CorpusPath("real/");
const std::string kPeople = tavo_test::SamplePath("people.dbf");
const std::string kDeleted = tavo_test::SamplePath("deleted.dbf");

TEST(CmdLine, HelpAndVersion) {
    RUN v = Preflight({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, kTitle + "\n");
    for (const char* opt : {"--help", "-h"}) {
        RUN h = Preflight({opt, "ignored.dbf"});
        EXPECT_EQ(h.status, 0) << opt;
        EXPECT_EQ(h.out.rfind(kTitle, 0), 0u) << opt;
        EXPECT_NE(h.out.find("Usage: tavo [FILE...]"), std::string::npos) << opt;
        EXPECT_EQ(h.err, "");
    }
}

TEST(CmdLine, UnknownOptionIsAUsageError) {
    RUN r = Preflight({"--frobnicate"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("tavo: unknown option: --frobnicate\n", 0), 0u);
    RUN p = Preflight({"--print"});
    EXPECT_EQ(p.status, 2);
    EXPECT_NE(p.err.find("--print needs"), std::string::npos);
}

TEST(CmdLine, TablesToOpenInOrder) {
    RUN r = Preflight({"a.dbf", "--", "-b.dbf", "c"});
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(CmdLine_Count(), 3);
    EXPECT_STREQ(CmdLine_File(0), "a.dbf");
    EXPECT_STREQ(CmdLine_File(1), "-b.dbf");
    EXPECT_STREQ(CmdLine_File(2), "c");
    EXPECT_EQ(CmdLine_File(3), nullptr);
    EXPECT_EQ(CmdLine_File(-1), nullptr);
    EXPECT_EQ(Preflight({}).status, -1);
    EXPECT_EQ(CmdLine_Count(), 0);
}

TEST(CmdLine, PrintWritesThePrintoutsInOrder) {
    const RUN people = Preflight({"--print", kPeople});
    const RUN deleted = Preflight({"-p", kDeleted});
    ASSERT_EQ(people.status, 0);
    ASSERT_EQ(deleted.status, 0);
    EXPECT_EQ(people.out.rfind("NAME                 BORN     CITY", 0), 0u) << people.out;
    EXPECT_NE(people.out.find("\nAda Lovelace         18151210 London"), std::string::npos) << people.out;
    // Deleted records are not printed.
    EXPECT_EQ(deleted.out.find("A003"), std::string::npos) << deleted.out;

    RUN r = Preflight({"--print", kDeleted, kPeople});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out == deleted.out + people.out);
}

// The printout is UTF-8 text aligned by display width: a wide character
// takes two columns, so the next column starts where the screen has it.
// A code page named on the command line decodes the tables after it; an
// unknown name is a usage error that says how to see the names.
TEST(CmdLine, PrintIsUtf8AndCodePagesAreChosenByName) {
    tavo_test::TempDir tmp("tavo-cmdline-cp");
    const std::string wide = tmp.file("wide.dbf");
    ASSERT_TRUE(
        tavo_test::DbfWriter().field("N", 'C', 6).field("X", 'C', 1).record({"東京", "x"}).write(wide));
    ASSERT_TRUE(tavo_test::WriteFile(tmp.file("wide.cpg"), "UTF-8"));
    RUN u = Preflight({"--print", wide});
    EXPECT_EQ(u.status, 0);
    EXPECT_NE(u.out.find("\n東京   x"), std::string::npos) << u.out;
    RUN raw = Preflight({"--print", "--raw", wide});
    EXPECT_NE(raw.out.find("\n東京 x"), std::string::npos) << raw.out;

    const std::string cyr = std::string(TAVO_SOURCE_DIR) + "/tests/data/codepage/cyr_cp1251.dbf";
    RUN asCpg = Preflight({"-p", cyr});
    EXPECT_NE(asCpg.out.find("\nМосква"), std::string::npos) << asCpg.out;
    // -C applies to the tables after it only.
    RUN chosen = Preflight({"-p", cyr, "-C", "cp866", cyr});
    EXPECT_EQ(chosen.status, 0);
    EXPECT_EQ(chosen.out.rfind(asCpg.out, 0), 0u);
    EXPECT_NE(chosen.out.find("\n╠юёътр", asCpg.out.size()), std::string::npos) << chosen.out;
    EXPECT_TRUE(Preflight({"-p", "--codepage=CP866", cyr}).out == chosen.out.substr(asCpg.out.size()));

    RUN opened = Preflight({"a.dbf", "--codepage", "1251", "b.dbf"});
    EXPECT_EQ(opened.status, -1);
    EXPECT_STREQ(CmdLine_CodePage(0), "");
    EXPECT_STREQ(CmdLine_CodePage(1), "CP1251");
    EXPECT_EQ(CmdLine_CodePage(2), nullptr);

    RUN bad = Preflight({"-C", "klingon", "a.dbf"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err.rfind("tavo: unknown code page: klingon\n", 0), 0u) << bad.err;
    EXPECT_NE(bad.err.find("tavo --codepage list"), std::string::npos) << bad.err;
    EXPECT_EQ(Preflight({"--codepage"}).status, 2);
    EXPECT_EQ(Preflight({"--raw", "a.dbf"}).status, 2);

    RUN list = Preflight({"--codepage", "list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(static_cast<size_t>(std::count(list.out.begin(), list.out.end(), '\n')), CodePage_Count());
    for (const char* name : {"CP437", "CP866", "CP1251", "UTF-8", "CP932"})
        EXPECT_NE(list.out.find(name), std::string::npos) << name;
}

// A format the reader refuses is named on standard error in words.
TEST(CmdLine, PrintOfARefusedFormatSaysWhy) {
    const std::string dir = std::string(TAVO_TEST_TMP) + "/cmdline-refused-" + std::to_string(getpid());
    const std::string dbase2 = dir + "-old.dbf", unknown = dir + "-odd.dbf";
    std::string bytes(521, '\0');
    bytes[0] = 0x02;
    ASSERT_TRUE(tavo_test::WriteFile(dbase2, bytes));
    bytes[0] = char(0x9A);
    ASSERT_TRUE(tavo_test::WriteFile(unknown, bytes));
    const RUN r = Preflight({"--print", dbase2, unknown});
    std::remove(dbase2.c_str());
    std::remove(unknown.c_str());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tavo: " + dbase2 + ": is a dBASE II table, which TAVO cannot read (error 200)\n" +
                         "tavo: " + unknown +
                         ": is an unknown table format (version byte 0x9A) (error 200)\n");
}

// Each report is "tavo: NAME: REASON (error N)": the name as the host has
// it (its own case, relative as given) and the reason in the host's words
// or the reader's. Permission is denied by the host for real when the tests
// do not run as root (root reads any file); as root the test seam makes the
// open fail with EACCES as the host would.
TEST(CmdLine, PrintReportsNameTheFileAndTheReasonInWords) {
    tavo_test::TempDir tmp("tavo-reasons");
    ASSERT_EQ(::mkdir(tmp.file("Dir.dbf").c_str(), 0755), 0);
    ASSERT_TRUE(tavo_test::WriteFile(tmp.file("Short.DBF"), std::string("\x03\x7e\x0c\x01", 4)));
    ASSERT_TRUE(tavo_test::DbfWriter().field("A", 'C', 1).write(tmp.file("Locked.dbf")));
    ASSERT_EQ(::chmod(tmp.file("Locked.dbf").c_str(), 0), 0);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(tmp.path().c_str()), 0);
    struct Case {
        std::string given, line;
        bool denied = false;
    } cases[] = {
        {"Missing.dbf", "tavo: Missing.dbf: No such file or directory (error 101)\n"},
        {"sub/Missing", "tavo: sub/Missing.DBF: No such file or directory (error 101)\n"},
        {"missing", "tavo: missing.dbf: No such file or directory (error 101)\n"},
        {"Dir.dbf", "tavo: Dir.dbf: Is a directory (error 101)\n"},
        {"short.dbf", "tavo: Short.DBF: not a table: the header is shorter than 32 bytes (error 200)\n"},
        {"Locked.dbf", "tavo: Locked.dbf: Permission denied (error 101)\n", true},
        {tmp.file("Dir.dbf"), "tavo: " + tmp.file("Dir.dbf") + ": Is a directory (error 101)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        if (c.denied && geteuid() == 0) P_TestFailFileOp(P_FOP_OPEN, 1, EACCES);
        const RUN r = Preflight({"--print", c.given});
        P_TestFileReset();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.line);
    }
    ASSERT_EQ(chdir(cwd), 0);
}

TEST(CmdLine, PrintOfEveryCorpusTable) {
    TAVO_NEED_CORPUS("real");
    for (const char* name : {"auckland", "baltim", "columbus", "eire", "nc", "olinda1", "sids",
                             "storms_xyz_feature", "wheat", "world"}) {
        RUN r = Preflight({"-p", "--raw", kReal + name + ".dbf"});
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_TRUE(r.out == tavo_test::ReadFile(kReal + name + ".print.txt")) << name;
    }
}

TEST(CmdLine, PrintReportsOnStandardErrorAndFails) {
    // No fields: the open fails without a report of its own.
    tavo_test::TempDir tmp("tavo-cmdline");
    const std::string noFields = tmp.file("nofields.dbf");
    ASSERT_TRUE(tavo_test::DbfWriter().rawRecord("").rawRecord("").write(noFields));
    RUN none = Preflight({"--print", noFields});
    EXPECT_NE(none.status, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "tavo: " + noFields + ": not a table: the header describes no fields\n");

    // A missing file: the reader's report, one line, and the other table
    // still prints.
    RUN missing = Preflight({"--print", "/nonexistent/none.dbf", kDeleted});
    EXPECT_NE(missing.status, 0);
    EXPECT_TRUE(missing.out == Preflight({"--print", kDeleted}).out);
    EXPECT_EQ(missing.err, "tavo: /nonexistent/none.dbf: No such file or directory (error 101)\n");
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1);
}

TEST(CmdLine, ReportsShowNoControlCharacters) {
    const std::string dir = std::string(TAVO_TEST_TMP);
    RUN r = Preflight({"--print", dir + "/no\x1b[2Jsuch.dbf"});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
}

// A table name that leads to a device ends with the open failure instead
// of reading the device: a terminal (here a pseudo-terminal nobody types
// on) would hold the print in its first read for ever, so each run has an
// alarm that ends a blocked child as a failure.
TEST(CmdLineDeathTest, PrintOfALinkToADeviceFailsInsteadOfBlocking) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string base = std::string(TAVO_TEST_TMP) + "/cmdline-dev-" + std::to_string(getpid());
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    for (const char* target : {"/dev/null", "/dev/zero", static_cast<const char*>(ptsname(master))}) {
        SCOPED_TRACE(target);
        const std::string link = base + ".dbf";
        std::remove(link.c_str());
        ASSERT_EQ(symlink(target, link.c_str()), 0);
        EXPECT_EXIT(
            {
                alarm(10);
                RUN r = Preflight({"--print", link});
                const bool refused =
                    r.status != 0 && r.out.empty() &&
                    r.err == "tavo: " + link + ": a device, not a regular file (error 101)\n";
                std::fprintf(stderr, "%s", r.err.c_str());
                std::_Exit(refused ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "error 101");
        std::remove(link.c_str());
    }
    close(master);
}

// A table of control bytes printed onto a terminal arrives without them;
// into a file (above) the printout is exact.
TEST(CmdLine, PrintOntoATerminalShowsNoControlBytes) {
    const std::string path =
        std::string(TAVO_TEST_TMP) + "/cmdline-ctrl-" + std::to_string(getpid()) + ".dbf";
    // One C field of 8: ESC [ 2 J, BEL, DEL, 0x9B (CSI), 'x'.
    ASSERT_TRUE(tavo_test::DbfWriter().field("T", 'C', 8).rawRecord("\x1b[2J\x07\x7f\x9bx").write(path));
    // The raw printout filters byte by byte; the UTF-8 one shows the
    // controls as their glyphs (the table is CP437 by the guess) and passes
    // the continuation bytes of its characters, which lie in the C1 range.
    struct CASE {
        const char* option;
        std::string expect;
    };
    for (const CASE& c : {CASE{"--raw", "?[2J???x"}, CASE{"--print", "\u2190[2J\u2022\u2302\u00a2x"}}) {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        std::fflush(stdout);
        const int saveOut = dup(1);
        dup2(slave, 1);
        std::string arg0 = "tavo", arg1 = "--print", arg2 = c.option, arg3 = path;
        char* argv[] = {arg0.data(), arg1.data(), arg2.data(), arg3.data(), nullptr};
        const int status = CmdLine_Preflight(4, argv);
        std::fflush(stdout);
        dup2(saveOut, 1);
        close(saveOut);
        close(slave);
        std::string got;
        char buf[4096];
        fcntl(master, F_SETFL, O_NONBLOCK);
        for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
        close(master);
        EXPECT_EQ(status, 0);
        EXPECT_NE(got.find(c.expect), std::string::npos) << c.option << ": " << got;
        // No C0 but line ends, no DEL, no C1 (a byte when raw, the two-byte
        // sequence in UTF-8).
        const bool raw = c.option == std::string("--raw");
        for (size_t i = 0; i < got.size(); ++i) {
            const unsigned char b = static_cast<unsigned char>(got[i]);
            const bool c0 = b < 0x20 && b != '\n' && b != '\r' && b != '\f';
            const bool c1 =
                raw ? (b >= 0x80 && b < 0xA0)
                    : (b == 0xC2 && i + 1 < got.size() && static_cast<unsigned char>(got[i + 1]) < 0xA0);
            EXPECT_FALSE(c0 || b == 0x7F || c1) << c.option << " at " << i << ": " << int(b);
        }
    }
}

}  // namespace

// --- --csv and --json --------------------------------------------------------

TEST(CmdLine, ExportsWriteEachTableAndGoOnPastOneThatFails) {
    RUN csv = Preflight({"--csv", kPeople, "/nonexistent/none.dbf", kDeleted});
    EXPECT_EQ(csv.status, 1);
    EXPECT_EQ(csv.err, "tavo: /nonexistent/none.dbf: No such file or directory (error 101)\n");
    const std::string people = Preflight({"--csv", kPeople}).out,
                      deleted = Preflight({"--csv", kDeleted}).out;
    ASSERT_NE(people.find("\r\n"), std::string::npos);
    EXPECT_TRUE(csv.out == people + "\r\n" + deleted);

    // JSON: each object names its table; --deleted adds the deleted records.
    RUN json = Preflight({"--json", "--deleted", "--fields", "code", kDeleted, kDeleted});
    EXPECT_EQ(json.status, 0) << json.err;
    const std::string first = json.out.substr(0, json.out.find('\n') + 1);
    EXPECT_EQ(first.rfind("{\"_table\":\"" + kDeleted + "\",\"_deleted\":", 0), 0u) << first;
    EXPECT_NE(json.out.find("\"_deleted\":true"), std::string::npos);
    const std::string live = Preflight({"--json", kDeleted}).out;
    EXPECT_GT(std::count(json.out.begin(), json.out.end(), '\n'),
              2 * std::count(live.begin(), live.end(), '\n'));
}

// A record that cannot be read (a bad sector under it) in the middle of a
// table: the export writes the records before it, reports that record
// and ends with status 1; the printout prints the records before it in
// every strip, reports it, and ends as a printout did whose open met it.
TEST(CmdLine, ARecordThatCannotBeReadEndsTheOutputAfterTheOnesBefore) {
    tavo_test::TempDir tmp("tavo-cmdline-bad");
    auto table = [](int32_t records) {
        tavo_test::DbfWriter w;
        w.field("NAME", 'C', 60).field("N", 'N', 30);
        for (int32_t r = 0; r < records; ++r) w.record({"name " + std::to_string(r), std::to_string(r)});
        return w;
    };
    const tavo_test::DbfWriter whole = table(3000);
    const std::string path = tmp.file("t.dbf"), cut = tmp.file("cut.dbf");
    ASSERT_TRUE(whole.write(path));
    ASSERT_TRUE(table(1500).write(cut));
    for (const char* option : {"--csv", "--json", "--print"}) {
        SCOPED_TRACE(option);
        const RUN want = Preflight({option, cut});
        P_TestFailFileOffset(long(whole.headerLen()) + long(whole.recordLength()) * 1500 + 7, EIO);
        const RUN got = Preflight({option, path});
        P_TestFileReset();
        EXPECT_EQ(got.status, std::string(option) == "--print" ? 0 : 1);
        EXPECT_TRUE(got.out == want.out);
        EXPECT_EQ(std::count(got.err.begin(), got.err.end(), '\n'), 1) << got.err;
        EXPECT_EQ(got.err, "tavo: " + path + ": Input/output error, Record: 1500 (error 102)\n");
    }
}

TEST(CmdLine, ExportUsageErrors) {
    RUN unknown = Preflight({"--json", "--fields", "CODE,NOSUCH", kDeleted});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err.rfind("tavo: " + kDeleted + ": no field named NOSUCH\n", 0), 0u) << unknown.err;
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--csv"},
                                               {"--deleted", kDeleted},
                                               {"--fields", "CODE", kDeleted},
                                               {"--csv", "--print", kDeleted},
                                               {"--csv", "--fields"}}) {
        RUN r = Preflight(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Usage:"), std::string::npos);
    }
}

// A reader that closes the pipe early (`tavo --json big.dbf | head -1`)
// ends an export quietly and successfully, and a printout quietly (as
// before its lines were made on several threads: by the broken pipe).
TEST(CmdLine, ExportIntoAClosedPipeEndsQuietly) {
    tavo_test::TempDir tmp("tavo-cmdline");
    const std::string big = tmp.file("big.dbf"), errPath = tmp.file("err.txt");
    tavo_test::DbfWriter w;
    w.field("ID", 'N', 8).field("NAME", 'C', 50).field("MORE", 'C', 50);
    for (int i = 0; i < 40000; ++i) w.record({std::to_string(i), "name " + std::to_string(i), "more"});
    ASSERT_TRUE(w.write(big));
    for (const char* option : {"--json", "--csv", "--print"}) {
        SCOPED_TRACE(option);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            dup2(fds[1], 1);
            close(fds[1]);
            const int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(e, 2);
            std::string a0 = "tavo", a1 = option, a2 = big;
            char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
            std::_Exit(CmdLine_Preflight(3, argv));
        }
        close(fds[1]);
        char buf[100];
        EXPECT_GT(read(fds[0], buf, sizeof buf), 0);
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (std::string(option) == "--print" && WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), SIGPIPE);
        } else {
            ASSERT_TRUE(WIFEXITED(status))
                << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
        EXPECT_EQ(tavo_test::ReadFile(errPath), "");
    }
}
