// Printing: strips of 79 columns, header and body lines, form feeds, and
// the printer device on the host (TAVO_PRN file or command, lp, none).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "docs/dbfrdrdoc.h"
#include "docs/helpdoc.h"
#include "docs/helpwin.h"
#include "docs/prndev.h"
#include "base/memory.h"
#include "docs/ramdoc.h"
#include "platform/host_files.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "screen/keys.h"
#include "support/dbf_writer.h"
#include "support/fifo_reader.h"

namespace {

// A document of `width` columns and `lines` lines whose header holds "H"
// followed by the column number every 10 columns, and whose body line i
// holds "L<i>" at column 0 and at every 50th column.
class GRIDDOC : public RAMDOC {
public:
    GRIDDOC(int32_t w, int32_t l) {
        m_Width = w;
        m_Lines = l;
    }
    int renders = 0;
    void vHdrRender(TEXTPORT* p) override {
        for (int32_t x = 0; x < m_Width; x += 10)
            p->vWriteStr(x, 0, std::string("H").append(std::to_string(x)).c_str(), UICLR_TABLE_HEADER);
    }
    void vRender(TEXTPORT* p) override {
        ++renders;
        for (int32_t y = p->m_Extent.a.y; y <= p->m_Extent.b.y && y < m_Lines; ++y)
            for (int32_t x = 0; x < m_Width; x += 50)
                p->vWriteStr(x, y, std::string("L").append(std::to_string(y)).c_str(), UICLR_TABLE_ROWS);
    }
};

class STRINGOUT : public PRINTOUT {
public:
    std::string text;
    void write(const char* s, size_t n) override { text.append(s, n); }
};

// Cuts a printout into its lines, each form feed being a line of its own.
std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == '\n') {
            out.push_back(cur);
            cur.clear();
        } else if (c == '\f') {
            if (!cur.empty()) out.push_back(cur);
            out.push_back("\f");
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

std::string Pad(std::string s) {
    s.resize(79, ' ');
    return s;
}

TEST(Print, OneStripOfANarrowDocument) {
    GRIDDOC doc(34, 3);
    STRINGOUT out;
    EXPECT_EQ(doc.mPrintTo(out, 0), 1);
    const std::string expect = Pad("H0        H10       H20       H30") + "\n\n" + Pad("L0") + "\n" +
                               Pad("L1") + "\n" + Pad("L2") + "\n" + "\f";
    EXPECT_EQ(out.text, expect);
}

TEST(Print, StripsOf79Columns) {
    struct {
        int32_t width;
        int strips;
    } cases[] = {{1, 1}, {79, 1}, {80, 2}, {100, 2}, {158, 2}, {159, 3}, {200, 3}};
    for (const auto& c : cases) {
        GRIDDOC doc(c.width, 2);
        STRINGOUT out;
        doc.mPrintTo(out, 0);
        const auto lines = Lines(out.text);
        ASSERT_EQ(lines.size(), static_cast<size_t>(c.strips) * 5) << c.width;
        for (int s = 0; s < c.strips; ++s) {
            EXPECT_EQ(lines[s * 5 + 1], "") << "blank line after the header";
            EXPECT_EQ(lines[s * 5 + 4], "\f");
            for (int k : {0, 2, 3}) EXPECT_EQ(lines[s * 5 + k].size(), 79u) << c.width << " strip " << s;
        }
    }
}

TEST(Print, SecondStripCarriesTheColumnsThatStartOrContinueInIt) {
    GRIDDOC doc(100, 1);
    STRINGOUT out;
    doc.mPrintTo(out, 0);
    const auto lines = Lines(out.text);
    ASSERT_EQ(lines.size(), 8u);
    // H70 stays in the first strip; H80 and H90 start at 1 and 11 of the
    // second.
    EXPECT_EQ(lines[4], Pad(" H80       H90"));
    EXPECT_EQ(lines[0].substr(70, 3), "H70");
    // Body: "L0" at columns 0 and 50 only, so the second strip's line is blank.
    EXPECT_EQ(lines[6], std::string(79, ' '));
}

// A document of Unicode text: the printout is UTF-8, lined up by columns
// across strips (a wide character cut by a strip's edge is a blank there).
TEST(Print, UnicodeTextPrintsAsUtf8ByColumns) {
    class UDOC : public RAMDOC {
    public:
        UDOC() {
            m_Width = 90;
            m_Lines = 1;
        }
        void vRender(TEXTPORT* p) override {
            const std::u32string a = U"Straße", b = U"東京";
            p->vWriteUStr(0, 0, a.data(), a.size(), UICLR_TABLE_ROWS, 10);
            p->vWriteUStr(10, 0, b.data(), b.size(), UICLR_TABLE_ROWS, 10);
            p->vWriteUStr(78, 0, b.data(), b.size(), UICLR_TABLE_ROWS, 10);
        }
    } doc;
    STRINGOUT out;
    ASSERT_EQ(doc.mPrintTo(out, 0), 1);
    const auto lines = Lines(out.text);
    ASSERT_EQ(lines.size(), 8u);
    // 東 at columns 78 and 79 is cut by the edge of the first strip.
    EXPECT_EQ(lines[2], "Straße    東京" + std::string(65, ' '));
    EXPECT_EQ(lines[6], " 京" + std::string(76, ' '));
    // The header, written as bytes, is printed as it is.
    EXPECT_EQ(lines[0], std::string(79, ' '));
}

// The printout of a table that shows its deleted records marks them as the
// window does; shown or hidden once, the plain printout is the one it was.
TEST(Print, DeletedRecordsPrintWithTheirMark) {
    const std::string path = std::string(TAVO_TEST_TMP) + "/print-deleted.dbf";
    tavo_test::DbfWriter w;
    w.field("NAME", 'C', 8).record({"Ada"}, true).record({"Grace"});
    ASSERT_TRUE(w.write(path));
    DBFRDRDOC doc;
    doc.mOpen(path.c_str());
    STRINGOUT plain;
    ASSERT_EQ(doc.mPrintTo(plain, 0), 1);
    EXPECT_EQ(Lines(plain.text), (std::vector<std::string>{Pad("NAME"), "", Pad("Grace"), "\f"}));
    doc.mSetShowDeleted(true);
    STRINGOUT marked;
    ASSERT_EQ(doc.mPrintTo(marked, 0), 1);
    EXPECT_EQ(Lines(marked.text),
              (std::vector<std::string>{Pad(" NAME"), "", Pad("*Ada"), Pad(" Grace"), "\f"}));
    doc.mSetShowDeleted(false);
    STRINGOUT again;
    ASSERT_EQ(doc.mPrintTo(again, 0), 1);
    EXPECT_EQ(again.text, plain.text);
    std::remove(path.c_str());
}

TEST(Print, EmptyDocumentPrintsNothing) {
    GRIDDOC doc(0, 5);
    STRINGOUT out;
    EXPECT_EQ(doc.mPrintTo(out, 0), 1);
    EXPECT_EQ(out.text, "");
    EXPECT_EQ(doc.renders, 0);
}

TEST(Print, HelpDocumentIsOneStripOf60Lines) {
    HELPDOC doc;
    doc.m_pszTitle = "THE BASICS";
    doc.m_pszText = P_HlpBasicsText;
    STRINGOUT out;
    doc.mPrintTo(out, 0);
    const auto lines = Lines(out.text);
    ASSERT_EQ(lines.size(), 1u + 1u + 60u + 1u);
    EXPECT_EQ(lines[0], Pad("THE BASICS"));
    EXPECT_EQ(lines[2], Pad("HELP ON THE BASICS"));
    // The text's last line, then blank lines to the 60th.
    int n = 0;
    for (const char* p = P_HlpBasicsText; *p; ++p) n += *p == '\n';
    ASSERT_LE(n, 60);
    EXPECT_EQ(lines[static_cast<size_t>(1 + n)], Pad("   Save settings - saves the selected colors, etc."));
    for (int i = 2 + n; i < 62; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)], std::string(79, ' ')) << i;
    EXPECT_EQ(lines.back(), "\f");
}

// --- the printer device ----------------------------------------------------

class PrnEnv : public ::testing::Test {
protected:
    std::string oldPath, oldPrn;
    bool hadPath = false, hadPrn = false;
    void SetUp() override {
        if (const char* p = std::getenv("PATH")) {
            hadPath = true;
            oldPath = p;
        }
        if (const char* p = std::getenv("TAVO_PRN")) {
            hadPrn = true;
            oldPrn = p;
        }
    }
    void TearDown() override {
        if (hadPath) setenv("PATH", oldPath.c_str(), 1);
        if (hadPrn)
            setenv("TAVO_PRN", oldPrn.c_str(), 1);
        else
            unsetenv("TAVO_PRN");
    }
    // The bytes a new pipe holds before its writer has to wait.
    static int PipeCapacity() {
        int fds[2];
        if (pipe(fds) != 0) return -1;
        const int capacity = fcntl(fds[1], F_GETPIPE_SZ);
        close(fds[0]);
        close(fds[1]);
        return capacity;
    }
    // Whether the process whose id the file at pidFile holds has ended or
    // ends within `ms` milliseconds (a signal takes a moment to land).
    static ::testing::AssertionResult EndsWithin(const std::string& pidFile, int ms) {
        const int pid = std::atoi(tavo_test::ReadFile(pidFile).c_str());
        if (pid <= 0) return ::testing::AssertionFailure() << "no process id in " << pidFile;
        for (int waited = 0; kill(pid, 0) == 0; waited += 10) {
            if (waited >= ms) return ::testing::AssertionFailure() << "process " << pid << " still runs";
            usleep(10000);
        }
        return ::testing::AssertionSuccess();
    }
    static std::string Tmp(const char* name) {
        std::string p = std::string(TAVO_TEST_TMP) + "/" + name;
        std::remove(p.c_str());
        return p;
    }
};

std::string Crlf(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST_F(PrnEnv, FileDeviceIsAppendedToInTextMode) {
    const std::string path = Tmp("prn-file.txt");
    {
        std::ofstream f(path, std::ios::binary);
        f << "before\n";
    }
    setenv("TAVO_PRN", path.c_str(), 1);
    GRIDDOC doc(100, 3);
    doc.mPrint();
    STRINGOUT plain;
    doc.mPrintTo(plain, 0);
    EXPECT_EQ(tavo_test::ReadFile(path), "before\n" + Crlf(plain.text));
}

// A relative TAVO_PRN names a file beside where the program started, even
// after the working directory has moved (as the file dialog moves it).
TEST_F(PrnEnv, RelativeFileDeviceStaysInTheStartingFolder) {
    char start[4096], was[4096];
    ASSERT_EQ(Plat_StartDir(start, sizeof start), 0);
    ASSERT_EQ(Plat_GetCwd(was, sizeof was), 0);
    const std::string path = Tmp("prn-relative.txt");
    const std::string relative = std::filesystem::relative(path, start).string();
    ASSERT_FALSE(relative.empty());
    ASSERT_NE(relative[0], '/');
    const std::string elsewhere = Tmp("prn-elsewhere");
    std::filesystem::create_directories(elsewhere + "/" +
                                        std::filesystem::path(relative).parent_path().string());
    setenv("TAVO_PRN", relative.c_str(), 1);
    ASSERT_EQ(Plat_ChangeDir(elsewhere.c_str()), 0);
    GRIDDOC doc(10, 2);
    doc.mPrint();
    EXPECT_EQ(Plat_ChangeDir(was), 0);
    EXPECT_FALSE(tavo_test::ReadFile(path).empty());
    EXPECT_TRUE(tavo_test::ReadFile(elsewhere + "/" + relative).empty());
    std::filesystem::remove_all(elsewhere);
}

// Alt-P of a table prints its text decoded, as UTF-8, like the screen.
TEST_F(PrnEnv, TablePrintoutIsUtf8Text) {
    const std::string path = Tmp("prn-table.txt");
    setenv("TAVO_PRN", path.c_str(), 1);
    DBFRDRDOC doc;
    doc.mOpen((std::string(TAVO_SOURCE_DIR) + "/tests/data/codepage/cyr_cp866.dbf").c_str());
    ASSERT_TRUE(doc.mIsOpen());
    doc.mPrint();
    const std::string got = tavo_test::ReadFile(path);
    EXPECT_NE(got.find("\r\nМосква "), std::string::npos) << got;
    EXPECT_NE(got.find("\r\nКиїв "), std::string::npos) << got;
}

TEST_F(PrnEnv, CommandDeviceReceivesThePrintout) {
    const std::string path = Tmp("prn-cmd.txt");
    setenv("TAVO_PRN", ("|cat > '" + path + "'").c_str(), 1);
    GRIDDOC doc(34, 2);
    doc.mPrint();
    STRINGOUT plain;
    doc.mPrintTo(plain, 0);
    EXPECT_EQ(tavo_test::ReadFile(path), Crlf(plain.text));
}

TEST_F(PrnEnv, CommandGetsNoOtherDescriptorOfTheProgram) {
    // An inheritable descriptor, as an open table or the terminal would be.
    ASSERT_EQ(dup2(2, 57), 57);
    const std::string path = Tmp("prn-fds.txt");
    setenv("TAVO_PRN",
           ("|cat > /dev/null; if [ -e /proc/self/fd/57 ]; then echo leaked; else echo closed; fi > '" +
            path + "'")
               .c_str(),
           1);
    GRIDDOC doc(34, 1);
    doc.mPrint();
    close(57);
    EXPECT_EQ(tavo_test::ReadFile(path), "closed\n");
}

TEST_F(PrnEnv, CommandThatReadsNothingDoesNotEndTheProgram) {
    setenv("TAVO_PRN", "|true", 1);
    GRIDDOC doc(300, 2000);
    doc.mPrint();  // the pipe breaks early; SIGPIPE must not end the test
    SUCCEED();
}

TEST_F(PrnEnv, SpoolerFromThePathOrNoDevice) {
    unsetenv("TAVO_PRN");
    // A fake spooler named lp first on the PATH receives the printout.
    const std::string dir = std::string(TAVO_TEST_TMP) + "/fake-lp";
    const std::string out = dir + "/got.txt";
    std::system(("mkdir -p '" + dir + "'").c_str());
    std::remove(out.c_str());
    {
        std::ofstream f(dir + "/lp");
        f << "#!/bin/sh\ncat > '" << out << "'\necho request id is 1\n";
    }
    ASSERT_EQ(chmod((dir + "/lp").c_str(), 0755), 0);
    setenv("PATH", (dir + ":/usr/bin:/bin").c_str(), 1);
    GRIDDOC doc(34, 1);
    doc.mPrint();
    STRINGOUT plain;
    doc.mPrintTo(plain, 0);
    EXPECT_EQ(tavo_test::ReadFile(out), Crlf(plain.text));

    // Without TAVO_PRN and without lp there is no device.
    setenv("PATH", dir.c_str(), 1);
    std::remove((dir + "/lp").c_str());
    PRNDEV dev;
    EXPECT_EQ(dev.mOpen(), 0);
}

TEST_F(PrnEnv, NoMemoryForTheLineBufferOpensNoDevice) {
    const std::string path = Tmp("prn-nomem.txt");
    setenv("TAVO_PRN", path.c_str(), 1);
    GRIDDOC doc(34, 2);
    P_TestFailAllocAfter(0, 1);
    doc.mPrint();
    P_TestAllocReset();
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "the device was opened";
    STRINGOUT out;
    P_TestFailAllocAfter(0, 1);
    EXPECT_EQ(doc.mPrintTo(out, 0), -1);
    P_TestAllocReset();
    EXPECT_EQ(out.text, "");
}

TEST_F(PrnEnv, UnopenableFileDeviceOpensNothing) {
    setenv("TAVO_PRN", "/nonexistent-dir/x/prn.txt", 1);
    PRNDEV dev;
    EXPECT_EQ(dev.mOpen(), 0);
}

// --- the print box ------------------------------------------------------------

// A document that, while line `at` renders, does `act` (scripts input) and
// notes what the screen shows.
class ACTINGDOC : public RAMDOC {
public:
    int32_t at;
    void (*act)();
    std::string seen;
    ACTINGDOC(int32_t lines, int32_t atLine, void (*fn)()) : at(atLine), act(fn) {
        m_Width = 34;
        m_Lines = lines;
    }
    void vRender(TEXTPORT* p) override {
        const int32_t y = p->m_Extent.a.y;
        p->vWriteStr(0, y, std::string("L").append(std::to_string(y)).c_str(), UICLR_TABLE_ROWS);
        if (y == at) {
            char row[81];
            UISCRN::sRowText(0, 7, 80, row);
            seen = row;
            act();
        }
    }
};

// The box is centred on 80 x 25: 39 x 10 at (20, 7); Cancel over
// (34, 13)-(45, 15).
void PressEsc() { UIINP::sScriptKey(kbEsc); }
void ClickCancel() { UIINP::sScriptMouse(UIMB_LEFT, 38, 13); }
void PressOtherKeys() {
    UIINP::sScriptKey(kbF1);
    UIINP::sScriptKey(kbEnter);
}

TEST_F(PrnEnv, BoxCancelsByEscOrClickAndLosesOtherInput) {
    struct {
        const char* what;
        void (*act)();
        int lastLine;  // the last body line printed
    } cases[] = {
        {"Esc stops after the current line", PressEsc, 5},
        // The press is seen before line 6; the button posts Esc, which the
        // query before line 7 takes.
        {"a click on Cancel stops after one more line", ClickCancel, 6},
        {"other keys are used up and lost", PressOtherKeys, 49},
    };
    for (const auto& c : cases) {
        UISCRN::sHeadless(80, 25);
        UIINP::sTestReset();
        const std::string path = Tmp("prn-cancel.txt");
        setenv("TAVO_PRN", path.c_str(), 1);
        ACTINGDOC doc(50, 5, c.act);
        doc.mPrint();
        const std::string out = tavo_test::ReadFile(path);
        std::string expect = Pad("") + "\r\n\r\n";
        for (int i = 0; i <= c.lastLine; ++i)
            expect += Pad(std::string("L").append(std::to_string(i))) + "\r\n";
        expect += "\f";
        EXPECT_EQ(out, expect) << c.what;
        EXPECT_NE(doc.seen.find("Printing"), std::string::npos) << c.what << ": " << doc.seen;
        // The box is gone and the screen under it is back.
        char row[81];
        UISCRN::sRowText(0, 7, 80, row);
        EXPECT_EQ(std::string(row).find("Printing"), std::string::npos) << c.what;
        UIEVENT ev;
        UIINP::sPeekEvent(ev);
        EXPECT_EQ(ev.m_What, UIEV_NOTHING) << c.what;
    }
}

// A device that takes nothing more must not hold the program: a FIFO
// without a reader is no device, and Esc in the box abandons a command that
// stopped reading (and ends it). The alarm turns a hang into a failure.
TEST_F(PrnEnv, StuckDeviceNeverFreezesTheProgram) {
    alarm(60);
    const std::string fifo = Tmp("prn-fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    setenv("TAVO_PRN", fifo.c_str(), 1);
    PRNDEV dev;
    EXPECT_EQ(dev.mOpen(), 0);
    std::remove(fifo.c_str());

    UISCRN::sHeadless(80, 25);
    UIINP::sTestReset();
    // Not exec'd: the shell's child must end with it.
    const std::string pidFile = Tmp("prn-stuck.pid");
    setenv("TAVO_PRN", ("|sleep 1000 & echo $! > '" + pidFile + "'; wait").c_str(), 1);
    // The command reads nothing, so the pipe fills after about capacity / 81
    // printed lines. Some lines before that, keys arrive: the queries before
    // each line use up the others, so the first Esc comes while the device is
    // full (or, if the pipe is larger, cancels as usual), and the second one
    // ends the wait for the command.
    const int capacity = PipeCapacity();
    ASSERT_GT(capacity, 0);
    const int32_t fullAt = capacity / 81;
    ACTINGDOC doc(fullAt + 200, fullAt > 20 ? fullAt - 20 : 0, [] {
        for (int i = 0; i < 40; ++i) UIINP::sScriptKey(Key_Char('x'));
        UIINP::sScriptKey(kbEsc);
        UIINP::sScriptKey(kbEsc);
    });
    doc.mPrint();
    char row[81];
    UISCRN::sRowText(0, 7, 80, row);
    EXPECT_EQ(std::string(row).find("Printing"), std::string::npos);
    // Ended with its shell.
    EXPECT_TRUE(EndsWithin(pidFile, 2000)) << "the command the shell started";
    alarm(0);
}

// A FIFO whose reader goes away in the middle of a print breaks the pipe:
// the print goes on without the device instead of SIGPIPE ending the
// program (and every window with it).
TEST_F(PrnEnv, FifoWhoseReaderGoesAwayDoesNotEndTheProgram) {
    alarm(60);
    UISCRN::sHeadless(80, 25);
    UIINP::sTestReset();
    const std::string fifo = Tmp("prn-gone.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Reads a few lines of the printout, then goes away.
    const pid_t reader = tavo_test::StartFifoReader(fifo, 500);
    ASSERT_GE(reader, 0);
    setenv("TAVO_PRN", fifo.c_str(), 1);
    const auto before = signal(SIGPIPE, SIG_DFL);
    signal(SIGPIPE, before);
    GRIDDOC doc(300, 3000);
    doc.mPrint();
    int status = 0;
    waitpid(reader, &status, 0);
    std::remove(fifo.c_str());
    const auto after = signal(SIGPIPE, before);
    EXPECT_EQ(after, before) << "the handling of broken pipes is not put back after the print";
    alarm(0);
}

// A command that ignores SIGTERM is ended by SIGKILL shortly after: the first
// Esc closes the print box, whether the device was full or the command had
// read everything and does not end. The shell that leads the command may end
// at SIGTERM while what it started ignores it (a shell within the shell): the
// rest of its process group is ended too.
TEST_F(PrnEnv, CommandThatIgnoresTermIsKilledAfterEsc) {
    alarm(60);
    struct Case {
        const char* reads;
        bool nested;
    };
    for (const Case& c : {Case{"", false}, Case{"cat > /dev/null; ", false}, Case{"", true},
                          Case{"cat > /dev/null; ", true}}) {
        const char* reads = c.reads;
        SCOPED_TRACE(std::string(reads) + (c.nested ? "nested" : ""));
        UISCRN::sHeadless(80, 25);
        UIINP::sTestReset();
        const std::string pidFile = Tmp("prn-noterm.pid");
        const std::string inner = std::string("trap '' TERM; ") + reads + "sleep 1000 & echo " +
                                  (c.nested ? "\\$!" : "$!") + " > '" + pidFile + "'; wait";
        setenv("TAVO_PRN", (c.nested ? "|sh -c \"" + inner + "\"; true" : "|" + inner).c_str(), 1);
        // One Esc only. For the command that reads nothing it comes once the
        // pipe is full (the queries before each line use up the other keys
        // first); for the one that reads everything, after the last line.
        const int32_t fullAt = PipeCapacity() / 81;
        ASSERT_GT(fullAt, 20);
        ACTINGDOC doc(*reads ? 10 : fullAt + 200, *reads ? 9 : fullAt - 20, [] {
            for (int i = 0; i < 40; ++i) UIINP::sScriptKey(Key_Char('x'));
            UIINP::sScriptKey(kbEsc);
        });
        doc.mPrint();
        char row[81];
        UISCRN::sRowText(0, 7, 80, row);
        EXPECT_EQ(std::string(row).find("Printing"), std::string::npos);
        EXPECT_TRUE(EndsWithin(pidFile, 3000)) << "the command's sleep";
    }
    alarm(0);
}

TEST_F(PrnEnv, NoDeviceShowsNoBox) {
    UISCRN::sHeadless(80, 25);
    UIINP::sTestReset();
    setenv("TAVO_PRN", "/nonexistent-dir/prn", 1);
    ACTINGDOC doc(3, 0, PressEsc);
    doc.mPrint();
    EXPECT_EQ(doc.seen, "");  // nothing rendered at all
    char row[81];
    UISCRN::sRowText(0, 7, 80, row);
    EXPECT_EQ(std::string(row).find("Printing"), std::string::npos);
}

}  // namespace
