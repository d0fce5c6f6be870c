// The printout of a whole table in blocks (mPrintTable) against the line by
// line printout (mPrintTo), byte for byte, in both forms: the corpus, the
// dialect fixtures, the samples and generated tables of every kind of
// column, code page and deletion, over small blocks too; and a record that
// cannot be read.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "data/data_test_util.h"
#include "docs/dbfrdrdoc.h"
#include "support/allocated.h"
#include "support/corpus.h"
#include "support/dbf_writer.h"

using namespace tavo_test;

namespace {

class STRINGOUT : public PRINTOUT {
public:
    std::string text;
    void write(const char* s, size_t n) override { text.append(s, n); }
};

// The printout line by line, of a document opened as the viewer opens it.
std::string LineByLine(const std::string& path, bool raw) {
    DBFRDRDOC doc;
    doc.mSetRaw(raw);
    doc.mOpen(path.c_str());
    STRINGOUT out;
    if (doc.mIsOpen()) {
        EXPECT_EQ(doc.mPrintTo(out, 0), 1) << path;
    }
    return out.text;
}

// The printout in blocks, of a document opened without a selection.
std::string InBlocks(const std::string& path, bool raw) {
    DBFRDRDOC doc;
    doc.mSetRaw(raw);
    doc.mSetSelectOnOpen(false);
    doc.mOpen(path.c_str());
    STRINGOUT out;
    if (doc.mIsOpen()) {
        EXPECT_EQ(doc.mPrintTable(out), 1) << path;
    }
    return out.text;
}

// The first line where two printouts part, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const size_t from = a.rfind('\n', i) == std::string::npos ? 0 : a.rfind('\n', i) + 1;
    return "at byte " + std::to_string(i) + ":\n  line by line: " + a.substr(from, a.find('\n', i) - from) +
           "\n  in blocks:    " + b.substr(from, b.find('\n', i) - from);
}

void SamePrintouts(const std::string& path) {
    ErrRecorder quiet;
    for (bool raw : {false, true}) {
        const std::string want = LineByLine(path, raw), got = InBlocks(path, raw);
        EXPECT_TRUE(want == got) << path << (raw ? " (raw)" : "") << " " << FirstDifference(want, got);
    }
}

std::vector<std::string> TablesIn(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            std::string lower = n;
            std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
            if (lower.size() > 4 && lower.substr(lower.size() - 4) == ".dbf") out.push_back(dir + "/" + n);
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(TablePrint, CorpusTablesPrintAsLineByLine) {
    TAVO_NEED_CORPUS("real");
    TAVO_NEED_CORPUS("memo");
    for (const char* sub : {"real", "memo"})
        for (const std::string& t : TablesIn(CorpusPath(sub))) SamePrintouts(t);
}

TEST(TablePrint, FixturesAndSamplesPrintAsLineByLine) {
    const std::vector<std::string> fixtures = TablesIn(std::string(TAVO_SOURCE_DIR) + "/tests/data/fixtures");
    const std::vector<std::string> samples = TablesIn(std::string(TAVO_SOURCE_DIR) + "/samples");
    ASSERT_FALSE(fixtures.empty());
    ASSERT_FALSE(samples.empty());
    for (const auto* list : {&fixtures, &samples})
        for (const std::string& t : *list) SamePrintouts(t);
    // Blocks of a few records, and of one, change nothing.
    const uint32_t saved = DBFRDR::s_PassBlockBytes;
    for (uint32_t bytes : {1u, 200u}) {
        DBFRDR::s_PassBlockBytes = bytes;
        for (const std::string& t : samples) SamePrintouts(t);
    }
    DBFRDR::s_PassBlockBytes = saved;
}

// Generated tables: text that is and is not plain ASCII in every place a
// line can hold it, over several strips.
TEST(TablePrint, GeneratedTablesPrintAsLineByLine) {
    TempDir dir("tblprint");
    const std::string cjk = "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\x8B\xE3\x81\xAA";  // four wide characters
    struct CASE {
        const char* name;
        DbfWriter table;
        std::string cpg;  // a .cpg file beside it ("" for none)
    };
    std::vector<CASE> cases;
    {
        // dBASE III in CP437: ASCII, accents, controls, a zero byte,
        // deleted records, blank values.
        DbfWriter w;
        w.field("NAME", 'C', 12).field("AMOUNT", 'N', 9, 2).field("BORN", 'D', 8).field("OK", 'L', 1);
        w.record({"Plain", "12.50", "19991231", "T"});
        w.record({"Deleted", "1", "20000101", "F"}, true);
        w.record({"Z\x81rich \xAB", "-3.25", "20240229", "?"});
        w.record({"ctl\x01\x1B[2J", "", "", ""});
        w.rawRecord(std::string("nul\0after   ", 12) + "     1.00" + "20010101" + "Y");
        w.record({"", "", "", ""});
        // Past the last whole eight bytes of the field too.
        w.record({"abcdefghi\x7F", "", "", ""});
        w.record({"abcdefghij\x1F", "", "", ""});
        w.record({"Last", "99999.99", "18000101", "N"}, true);
        cases.push_back({"cp437", w, ""});
    }
    {
        // UTF-8 text (by a .cpg), wide characters across the strip
        // boundary at column 79 and cut by their column's end.
        DbfWriter w;
        w.field("A", 'C', 70).field("WIDE", 'C', 30).field("TAIL", 'C', 40).field("N", 'N', 5);
        for (int shift = 0; shift < 6; ++shift) {
            const std::string pad(size_t(shift), 'x');
            w.record({"left", pad + cjk + cjk, pad + "caf\xC3\xA9 " + cjk, std::to_string(shift)});
            w.record({"ascii only " + pad, "plain " + pad, "plain", "7"});
        }
        w.record({"deleted " + cjk, cjk, cjk, "1"}, true);
        cases.push_back({"utf8", w, "UTF-8"});
    }
    {
        // CP1252 and CP866 by language driver: the same bytes, other letters.
        for (unsigned char id : {0x03, 0x65}) {
            DbfWriter w;
            w.languageId(id).field("CITY", 'C', 20).field("NOTE", 'C', 90);
            w.record({"S\xE3o Paulo", std::string(85, 'n') + "\xE9nd"});
            w.record({"plain", "plain"});
            cases.push_back({id == 0x03 ? "cp1252" : "cp866", w, ""});
        }
    }
    {
        // Many narrow fields: many strips, names wider than their fields.
        DbfWriter w;
        for (int i = 0; i < 40; ++i)
            w.field("FIELDNAME" + std::to_string(i % 10), i % 3 ? 'C' : 'N', 1 + i % 7);
        for (int r = 0; r < 5; ++r) {
            std::vector<std::string> v;
            for (int i = 0; i < 40; ++i) v.push_back(r == 3 && i == 17 ? "\xC4" : std::to_string(r * 40 + i));
            w.record(v, r == 2);
        }
        cases.push_back({"strips", w, ""});
    }
    {
        // More lines in a block than are laid out ahead at a time, with a
        // drawn line (an accent) and a deleted record now and then among
        // the straight ones, and a run of drawn lines.
        DbfWriter w;
        w.field("NAME", 'C', 16).field("N", 'N', 6);
        for (int r = 0; r < 1500; ++r) {
            const bool drawn = r % 97 == 5 || (r >= 600 && r < 640);
            std::string name = drawn ? "Z\x81rich " : "plain ";
            name += std::to_string(r);
            w.record({name, std::to_string(r)}, r % 13 == 4);
        }
        cases.push_back({"long", w, ""});
    }
    {
        // No records, and every record deleted.
        DbfWriter none;
        none.field("NAME", 'C', 10);
        cases.push_back({"empty", none, ""});
        DbfWriter all;
        all.field("NAME", 'C', 10);
        for (int r = 0; r < 4; ++r) all.record({"gone"}, true);
        cases.push_back({"alldeleted", all, ""});
    }
    {
        // A memo column (dBASE III .DBT) beside plain ones.
        DbtWriter memo;
        const int32_t first = memo.plain("first line\r\nsecond line");
        const int32_t second = memo.plain("caf\x82 au lait");
        DbfWriter w;
        w.field("NAME", 'C', 10).field("NOTES", 'M', 10).field("N", 'N', 4);
        w.record({"one", std::to_string(first), "1"});
        w.record({"two", std::to_string(second), "2"});
        w.record({"none", "", "3"});
        w.record({"gone", std::to_string(first), "4"}, true);
        ASSERT_TRUE(memo.write(dir.file("memo.dbt")));
        cases.push_back({"memo", w, ""});
    }
    for (const CASE& c : cases) {
        const std::string path = dir.file(std::string(c.name) + ".dbf");
        ASSERT_TRUE(c.table.write(path)) << c.name;
        if (!c.cpg.empty()) {
            ASSERT_TRUE(WriteFile(dir.file(std::string(c.name) + ".cpg"), c.cpg));
        }
        SCOPED_TRACE(c.name);
        SamePrintouts(path);
        DBFRDR::s_PassBlockBytes = 150;
        SamePrintouts(path);
        DBFRDR::s_PassBlockBytes = 1u << 20;
    }
}

// A record that cannot be read (a bad sector under it: the file seam)
// ends the printout's every strip before it: each strip holds what the
// table cut before that record prints, and the record is reported once.
TEST(TablePrint, ARecordThatCannotBeReadEndsEveryStrip) {
    TempDir dir("tblprint-fail");
    auto table = [](int32_t records) {
        DbfWriter w;
        w.field("A", 'C', 60).field("B", 'C', 60);
        for (int r = 0; r < records; ++r)
            w.record({"record " + std::to_string(r), "b" + std::to_string(r)}, r % 5 == 1);
        return w;
    };
    const DbfWriter whole = table(40);
    const std::string path = dir.file("t.dbf");
    ASSERT_TRUE(whole.write(path));
    const uint32_t saved = DBFRDR::s_PassBlockBytes;
    DBFRDR::s_PassBlockBytes = 121 * 8;  // blocks of 8 records
    for (int32_t failAt : {0, 13, 16, 39}) {
        SCOPED_TRACE(failAt);
        ASSERT_TRUE(table(failAt).write(dir.file("cut.dbf")));
        const std::string want = LineByLine(dir.file("cut.dbf"), false);
        ErrRecorder err;
        P_TestFailFileOffset(long(whole.headerLen()) + 121L * failAt + 3, EIO);
        const std::string got = InBlocks(path, false);
        EXPECT_TRUE(want == got) << FirstDifference(want, got);
        ASSERT_EQ(err.codes(), std::vector<int>{P_ERR_READ});
        EXPECT_EQ(err.reports()[0].detail2,
                  std::string(10 - std::to_string(failAt).size(), ' ') + std::to_string(failAt));
        // Two strips, each with the records before the one that failed.
        EXPECT_EQ(std::count(got.begin(), got.end(), '\f'), 2);
    }
    DBFRDR::s_PassBlockBytes = saved;
}

// What a printout holds at once does not grow with the table: the most
// memory in use while a table of 20,000 records prints and while one of
// eight times as many does are about the same.
TEST(TablePrint, MemoryDoesNotGrowWithTheTable) {
    if (!kHaveAllocated)
        GTEST_SKIP() << "no allocator that counts the memory in use (a sanitizer build has one)";
    TempDir dir("tblprint-memory");
    struct PEAKOUT : PRINTOUT {
        size_t base = AllocatedBytes(), peak = 0, bytes = 0;
        void write(const char*, size_t n) override {
            bytes += n;
            peak = std::max(peak, AllocatedBytes() - base);
        }
    };
    const uint32_t saved = DBFRDR::s_PassBlockBytes;
    DBFRDR::s_PassBlockBytes = 1u << 16;
    size_t peak[2] = {}, bytes[2] = {};
    for (int k = 0; k < 2; ++k) {
        DbfWriter w;
        w.languageId(0x03).field("NAME", 'C', 40).field("CITY", 'C', 50).field("N", 'N', 9);
        for (int32_t r = 0; r < (k ? 160000 : 20000); ++r)
            w.record({r % 9 ? "plain " + std::to_string(r) : "S\xE3o " + std::to_string(r), "City",
                      std::to_string(r)});
        const std::string path = dir.file(std::to_string(k) + ".dbf");
        ASSERT_TRUE(w.write(path));
        for (bool raw : {false, true}) {
            DBFRDRDOC doc;
            doc.mSetRaw(raw);
            doc.mSetSelectOnOpen(false);
            doc.mOpen(path.c_str());
            PEAKOUT out;
            ASSERT_EQ(doc.mPrintTable(out), 1);
            peak[k] = std::max(peak[k], out.peak);
            bytes[k] = out.bytes;
        }
    }
    DBFRDR::s_PassBlockBytes = saved;
    EXPECT_GT(bytes[1], 7 * bytes[0]);
    EXPECT_LT(peak[1], peak[0] + (size_t(2) << 20)) << peak[0] << " then " << peak[1];
}

}  // namespace
