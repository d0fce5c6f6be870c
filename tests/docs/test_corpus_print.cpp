// The raw printout (the stored bytes) of every table in the shared corpus
// equals the file beside it in NAME.print.txt, byte for byte; the UTF-8
// printout of a table whose printout is all ASCII is the same.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/errbox.h"
#include "docs/dbfrdrdoc.h"
#include "support/corpus.h"
#include "support/dbf_writer.h"

namespace {

class STRINGOUT : public PRINTOUT {
public:
    std::string text;
    void write(const char* s, size_t n) override { text.append(s, n); }
};

std::vector<std::string> Tables(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n.size() > 4 && n.substr(n.size() - 4) == ".dbf") out.push_back(n.substr(0, n.size() - 4));
        }
        closedir(d);
    }
    return out;
}

int Quiet(int, const char*, const char*, const char*) { return 0; }

// Every table of one corpus folder prints as the file beside it says.
void PrintsAsExpected(const std::string& sub) {
    P_ERRBOXFN old = P_SetErrBoxHook(Quiet);
    const std::string dir = tavo_test::CorpusPath(sub);
    int checked = 0;
    for (const std::string& name : Tables(dir)) {
        DBFRDRDOC doc, text;
        doc.mSetRaw(true);
        doc.mOpen((dir + "/" + name + ".dbf").c_str());
        text.mOpen((dir + "/" + name + ".dbf").c_str());
        STRINGOUT out, utf8;
        if (doc.mIsOpen()) {
            EXPECT_EQ(doc.mPrintTo(out, 0), 1) << name;
            EXPECT_EQ(text.mPrintTo(utf8, 0), 1) << name;
        }
        const std::string expect = tavo_test::ReadFile(dir + "/" + name + ".print.txt");
        EXPECT_EQ(out.text.size(), expect.size()) << name;
        EXPECT_TRUE(out.text == expect) << name << ": the printout differs";
        const bool ascii = std::all_of(expect.begin(), expect.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        const bool memos =
            std::any_of(doc.mColumns().begin(), doc.mColumns().end(),
                        [&](const DBFDOC_COLUMN& c) { return doc.mFieldtype(c.field) == 'M'; });
        if (ascii && !memos) {
            EXPECT_TRUE(utf8.text == expect) << name << ": the UTF-8 printout differs";
        }
        ++checked;
    }
    P_SetErrBoxHook(old);
    EXPECT_GT(checked, 0) << "no tables in " << dir;
}

TEST(CorpusPrint, EveryRealTablePrintsAsExpected) {
    TAVO_NEED_CORPUS("real");
    PrintsAsExpected("real");
}

TEST(CorpusPrint, EveryMemoTablePrintsAsExpected) {
    TAVO_NEED_CORPUS("memo");
    PrintsAsExpected("memo");
}

}  // namespace
