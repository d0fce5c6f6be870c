// End-to-end tests of code pages on a real terminal: tables in CP1251,
// CP866 and UTF-8 show their letters in a UTF-8 terminal, -C reads a table
// in the code page named, and Table > Code page... reads the current
// window's table again in the one chosen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/e2e_fixture.h"

namespace {

using tavo_test::Cells;

std::string WorkDir() { return tavo_test::E2EDir("codepage_e2e"); }

// The GDAL-written fixtures with their .cpg files, copied once.
void CopyTables() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::string from = std::string(TAVO_SOURCE_DIR) + "/tests/data/codepage/";
    for (const char* name : {"cyr_cp1251", "cyr_cp866", "cjk_utf8", "cyr_ldid101"}) {
        for (const char* ext : {".dbf", ".cpg"}) {
            const std::string f = std::string(name) + ext;
            if (std::string(ext) == ".cpg" && std::string(name) == "cyr_ldid101") continue;
            ASSERT_TRUE(tavo_test::CopyFile(from + f, WorkDir() + "/" + f)) << f;
        }
    }
}

// The labels `tavo --codepage list` gives, in the chooser's order.
std::vector<std::string> CodePageLabels() {
    std::vector<std::string> out;
    FILE* p = popen((std::string(TAVO_BINARY) + " --codepage list").c_str(), "r");
    if (!p) return out;
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
        std::string s = line;
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        out.push_back(s);
    }
    pclose(p);
    return out;
}

int IndexOf(const std::vector<std::string>& labels, const std::string& name) {
    for (size_t i = 0; i < labels.size(); ++i)
        if (labels[i] == name || labels[i].rfind(name + " ", 0) == 0) return static_cast<int>(i);
    return -1;
}

class CodePageE2E : public tavo_test::TavoE2E {
protected:
    void Start(std::vector<std::string> args) {
        CopyTables();
        if (HasFatalFailure()) return;
        Launch(
            tavo_test::TavoOptions(WorkDir(), std::move(args), {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}}));
        if (HasFatalFailure()) return;
        term->sendBytes(TmuxTerm::kEnter);
        ASSERT_TRUE(Gone("About")) << term->text();
        ASSERT_TRUE(term->waitStable());
    }
};

// Two tiled windows: the older over rows 1-11 (records from row 3), the
// newer over rows 12-23 (header row 13, records from row 14). Columns of
// 80 bytes: CITY starts at cell 82 of the screen row, out of sight.
TEST_F(CodePageE2E, Cp1251AndUtf8TablesShowTheirLetters) {
    Start({"cyr_cp1251.dbf", "cjk_utf8.dbf"});
    EXPECT_TRUE(Shows(3, 1, "Москва "));
    EXPECT_TRUE(Shows(4, 1, "Київ "));
    EXPECT_TRUE(Shows(13, 1, "NAME "));
    // Wide characters in two cells each: the blank after them in cell 5.
    EXPECT_TRUE(Shows(14, 1, "東京 "));
    EXPECT_TRUE(Shows(15, 1, "北京 "));
    ExitCleanly();
}

// -C: the CP866 table of language driver 0x65 read as CP1251 shows other
// letters; without it, its own.
TEST_F(CodePageE2E, CodePageOnTheCommandLine) {
    Start({"cyr_ldid101.dbf", "-C", "CP1251", "cyr_ldid101.dbf"});
    EXPECT_TRUE(Shows(3, 1, "Москва "));
    EXPECT_TRUE(Shows(14, 1, "Њ®бЄў")) << term->text();
    ExitCleanly();
}

// Table > Code page...: the chooser says what is in force and where from;
// choosing CP1251 for the CP866 table redraws it in those letters, and
// choosing CP866 again brings its own back.
TEST_F(CodePageE2E, CodePageEntryChangesTheWindow) {
    const std::vector<std::string> labels = CodePageLabels();
    const int cp866 = IndexOf(labels, "CP866"), cp1251 = IndexOf(labels, "CP1251");
    ASSERT_GE(cp866, 0);
    ASSERT_GE(cp1251, 0);
    Start({"cyr_cp866.dbf"});
    ASSERT_TRUE(Shows(3, 1, "Москва "));
    term->sendBytes(TmuxTerm::alt('t'));
    ASSERT_TRUE(term->waitForText("Code page...")) << term->text();
    term->sendBytes("p");
    ASSERT_TRUE(term->waitForText("In force: CP866 (.cpg file)")) << term->text();
    std::string moves;
    for (int i = cp866; i < cp1251; ++i) moves += TmuxTerm::kDown;
    for (int i = cp1251; i < cp866; ++i) moves += TmuxTerm::kUp;
    term->sendBytes(moves);
    ASSERT_TRUE(term->waitStable());
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(Gone("In force")) << term->text();
    // Москва in CP866 read as CP1251.
    EXPECT_TRUE(Shows(3, 1, "Њ®бЄў")) << term->text();

    term->sendBytes(TmuxTerm::alt('t'));
    ASSERT_TRUE(term->waitForText("Code page...")) << term->text();
    term->sendBytes("p");
    ASSERT_TRUE(term->waitForText("In force: CP1251 (chosen)")) << term->text();
    moves.clear();
    for (int i = cp1251; i < cp866; ++i) moves += TmuxTerm::kDown;
    for (int i = cp866; i < cp1251; ++i) moves += TmuxTerm::kUp;
    term->sendBytes(moves);
    ASSERT_TRUE(term->waitStable());
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(Gone("In force")) << term->text();
    EXPECT_TRUE(Shows(3, 1, "Москва "));
    ExitCleanly();
}

}  // namespace
