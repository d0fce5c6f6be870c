// Finding a text in a table: case, the wrap past the end, nothing found, one
// field or all, deleted records, text across field boundaries, block
// boundaries, tables in code pages beyond ASCII (whose byte matching must
// give the answers decoding gives), memos, and a record that cannot be read.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "data/dbfrdr.h"
#include "data/search.h"
#include "data_test_util.h"
#include "platform/host_chars.h"
#include "support/dbf_writer.h"

namespace {

using tavo_test::DbfWriter;
using tavo_test::ErrRecorder;
using tavo_test::TempDir;

std::string CodePageFixture(const char* name) {
    return std::string(TAVO_SOURCE_DIR) + "/tests/data/codepage/" + name;
}

// The search run to its end.
SEARCHHIT Find(DBFRDR& t, const char* text, int field, int32_t after, SEARCHSTATE* state = nullptr,
               bool withDeleted = false) {
    TBLSEARCH s(t, text, field, after, -1, withDeleted);
    const SEARCHSTATE st = s.mRun();
    if (state) *state = st;
    return st == SEARCH_FOUND ? s.mHit() : SEARCHHIT{};
}

// Keeps the block size and the way of running a test set.
class Search : public ::testing::Test {
protected:
    uint32_t saved = TBLSEARCH::s_BlockBytes;
    void TearDown() override {
        TBLSEARCH::s_BlockBytes = saved;
        TBLSEARCH::s_Parallel = true;
    }
};

// NAME C 5, CITY C 10, N N 3: five records, record 1 deleted.
std::string People(TempDir& tmp) {
    DbfWriter w;
    w.field("NAME", 'C', 5).field("CITY", 'C', 10).field("N", 'N', 3);
    w.record({"Adams", "Boston", "10"});
    w.record({"SMITH", "Leeds", "20"}, true);
    w.record({"Baker", "smithfield", "30"});
    w.record({"Clark", "York", "40"});
    w.record({"smith", "Bath", "50"});
    const std::string path = tmp.file("people.dbf");
    EXPECT_TRUE(w.write(path));
    return path;
}

TEST_F(Search, FindsTheFirstRecordAfterTheCurrentOne) {
    ErrRecorder err;
    TempDir tmp("tavo-search");
    const std::string path = People(tmp);
    enum { ALL = -1, NAME = 0, CITY = 1, N = 2, NONE = -1 };
    const struct {
        const char* text;
        int field;
        int32_t after;
        int32_t recno;  // -1: not found
        int foundIn;
        bool wrapped;
        bool withDeleted;
    } cases[] = {
        {"smith", ALL, -1, 2, CITY, false, false},   // case ignored; the deleted SMITH passed over
        {"SMITH", ALL, 2, 4, NAME, false, false},    // after the current one
        {"smith", ALL, 4, 2, CITY, true, false},     // on from the first record
        {"smith", NAME, -1, 4, NAME, false, false},  // one field: CITY's smithfield is not looked at
        {"smith", NAME, 4, 4, NAME, true, false},    // the only one is the current: found again, wrapped
        {"SMITH", ALL, -1, 1, NAME, false, true},    // deleted records when they are shown
        {"40", N, 0, 3, N, false, false},
        {"rk", ALL, -1, 3, NAME, false, false},  // Clark (record 3) before York
        {"k", CITY, 2, 3, CITY, false, false},
        {"zzz", ALL, -1, -1, NONE, false, false},
        {"sbos", ALL, -1, -1, NONE, false, false},  // "Adams" + "Boston": not across fields
        {"adamsboston", ALL, -1, -1, NONE, false, false},
        {"bath      ", ALL, -1, 4, CITY, false, false},    // the stored blanks are text
        {"bath       ", ALL, -1, -1, NONE, false, false},  // but not past the field
        {"smith", ALL, 99, 2, CITY, false, false},         // past the end: from the first, not a wrap
    };
    // On the workers and a block at a time; blocks of one record, of two,
    // and of the whole table.
    for (const bool parallel : {true, false})
        for (uint32_t block : {1u, 2u * 19, 1u << 20}) {
            TBLSEARCH::s_Parallel = parallel;
            TBLSEARCH::s_BlockBytes = block;
            DBFRDR t;
            ASSERT_EQ(t.mOpen(path.c_str(), P_FIL_RDONLY), 1);
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.text) + " after " + std::to_string(c.after) + ", blocks of " +
                             std::to_string(block) + (parallel ? ", on the workers" : ""));
                SEARCHSTATE st;
                const SEARCHHIT h = Find(t, c.text, c.field, c.after, &st, c.withDeleted);
                EXPECT_EQ(st, c.recno < 0 ? SEARCH_NOTFOUND : SEARCH_FOUND);
                EXPECT_EQ(h.recno, c.recno);
                EXPECT_EQ(h.field, c.foundIn);
                EXPECT_EQ(h.wrapped, c.wrapped);
            }
        }
    EXPECT_TRUE(err.reports().empty());
}

// Tables of each code page: the text typed in UTF-8 is found in the
// table's characters, any case.
TEST_F(Search, FindsTextBeyondAsciiInEveryCodePage) {
    ErrRecorder err;
    const struct {
        const char* table;
        const char* text;
        int32_t recno;
        int field;
    } cases[] = {
        {"cyr_cp1251.dbf", "москва", 0, 0},   {"cyr_cp1251.dbf", "КИЇВ", 1, 0},
        {"cyr_cp1251.dbf", "україна", 1, 1},  {"cyr_cp866.dbf", "МОСКВА", 0, 0},
        {"cyr_cp866.dbf", "їв", 1, 0},        {"cyr_ldid101.dbf", "россия", 0, 1},
        {"west_cp1252.dbf", "MÜNCHEN", 1, 0}, {"west_cp1252.dbf", "são", 0, 0},
        {"west_cp1252.dbf", "paulo", 0, 0},   {"west_iso88591.dbf", "münchen", 1, 0},
        {"cjk_utf8.dbf", "東京", 0, 0},       {"cjk_utf8.dbf", "中国", 1, 1},
        {"cjk_utf8.dbf", "京日", -1, -1},     {"cjk_cp932.dbf", "北京", 1, 0},
        {"cjk_cp932.dbf", "日本", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + ": " + c.text);
        DBFRDR t;
        ASSERT_EQ(t.mOpen(CodePageFixture(c.table).c_str(), P_FIL_RDONLY), 1);
        const SEARCHHIT h = Find(t, c.text, -1, -1);
        EXPECT_EQ(h.recno, c.recno);
        EXPECT_EQ(h.field, c.field);
    }
    EXPECT_TRUE(err.reports().empty());
}

// The byte matching against the decoded text, folded, record by record:
// every byte of code pages of each kind in every position, and texts that
// hit letters whose cases differ, control bytes, bytes no character has,
// and characters that fold to ASCII elsewhere (the dotted capital I, the
// Kelvin sign).
TEST_F(Search, ByteMatchingGivesTheAnswersOfDecoding) {
    ErrRecorder err;
    TempDir tmp("tavo-search-cp");
    const struct {
        const char* codePage;
        std::vector<std::string> texts;
    } pages[] = {
        {"CP1251", {"м", "Ж", "ґ", "a", "Z", "яя", "\xC2\xA0", "é"}},
        {"CP866", {"ё", "Ё", "п", "ÿ", "1a", "\xE2\x96\x91"}},
        {"CP857", {"i", "I", "ı", "İ", "ş"}},
        {"CP437",
         {"ü", "Ü", "É", "k", "\xE2\x95\x94",
          "\xC3\xA0"
          "b"}},
        {"UTF-8", {"k", "K", "i", "Ab", "z9"}},
    };
    for (const auto& page : pages) {
        // Each record holds three bytes of a running pattern, in two
        // fields, so that every byte value stands in every place.
        DbfWriter w;
        w.field("A", 'C', 2).field("B", 'C', 3);
        std::vector<std::string> raws;
        for (int r = 0; r < 256 * 2; ++r) {
            std::string raw;
            for (int k = 0; k < 5; ++k) raw += char((r * 7 + k * 31 + (r >> 3)) & 0xFF);
            if (std::string(page.codePage) == "UTF-8" && r % 5 == 0) raw = "\xC4\xB0\xE2\x84\xAA";  // İ, K
            w.rawRecord(raw, r % 13 == 0);
        }
        const std::string path = tmp.file(std::string(page.codePage) + ".dbf");
        ASSERT_TRUE(w.write(path));
        DBFRDR t;
        t.mSetChosenCodePage(page.codePage);
        ASSERT_EQ(t.mOpen(path.c_str(), P_FIL_RDONLY), 1);
        ASSERT_STREQ(t.m_CodePage.mName(), page.codePage);
        for (const std::string& text : page.texts) {
            SCOPED_TRACE(std::string(page.codePage) + ": " + text);
            std::u32string needle;
            {
                std::u32string u;
                const auto* p = reinterpret_cast<const unsigned char*>(text.data());
                for (size_t at = 0; at < text.size();) {
                    char32_t c;
                    size_t n;
                    P_Utf8Next(p + at, text.size() - at, &c, &n);
                    needle += Plat_CharFold(c);
                    at += n;
                }
            }
            // Every match in the table, decoded, in record order.
            std::vector<std::pair<int32_t, int>> want;
            for (int32_t r = 0; r < t.mRecCount(); ++r) {
                ASSERT_EQ(t.mRecLoad(r), 0);
                if (t.mRecQryDeleted()) continue;
                for (int f = 0; f < 2; ++f) {
                    std::u32string s;
                    t.mFieldShown(f, s);
                    for (char32_t& c : s) c = Plat_CharFold(c);
                    if (s.find(needle) != std::u32string::npos) {
                        want.push_back({r, f});
                        break;
                    }
                }
            }
            // The searches from the start, each after the last one found,
            // on the workers (blocks of 7 records) and a block at a time.
            for (const bool parallel : {true, false}) {
                TBLSEARCH::s_Parallel = parallel;
                TBLSEARCH::s_BlockBytes = parallel ? 6 * 7 : 1u << 20;
                std::vector<std::pair<int32_t, int>> got;
                int32_t after = -1;
                for (;;) {
                    const SEARCHHIT h = Find(t, text.c_str(), -1, after);
                    if (h.recno < 0 || h.wrapped) break;
                    got.push_back({h.recno, h.field});
                    after = h.recno;
                }
                EXPECT_EQ(got, want) << (parallel ? "on the workers" : "a block at a time");
            }
        }
    }
    EXPECT_TRUE(err.reports().empty());
}

// Fields that are not stored as text: found by the text a view shows;
// text memos by their whole text; binary memos not at all.
TEST_F(Search, TypedValuesAndMemosAreFoundByTheirShownText) {
    ErrRecorder err;
    DBFRDR t;
    ASSERT_EQ(
        t.mOpen((std::string(TAVO_SOURCE_DIR) + "/tests/data/fixtures/vfp_types.dbf").c_str(), P_FIL_RDONLY),
        1);
    const int QTY = t.mFieldRef("QTY"), STAMP = t.mFieldRef("STAMP"), NAME = t.mFieldRef("NAME");
    const struct {
        const char* text;
        int32_t recno;
        int field;
    } cases[] = {
        {"-2147483647", 2, QTY}, {"2024-02-29 13:45", 0, STAMP},
        {".null.", 1, NAME},     {"são paulo", 0, NAME},
        {"binary", -1, -1},      {"PNG", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SEARCHHIT h = Find(t, c.text, -1, -1);
        EXPECT_EQ(h.recno, c.recno);
        EXPECT_EQ(h.field, c.field);
    }

    // A dBASE III memo: its text is searched whole, not the block number.
    TempDir tmp("tavo-search-memo");
    tavo_test::DbtWriter dbt;
    const int first = dbt.plain("first line\r\nthe second line has the needle");
    const int other = dbt.plain("nothing here");
    DbfWriter w;
    w.version(0x83).field("ID", 'C', 3).field("NOTES", 'M', 10);
    w.record({"a", std::to_string(other)}).record({"b", std::to_string(first)});
    ASSERT_TRUE(w.write(tmp.file("memo.dbf")));
    ASSERT_TRUE(dbt.write(tmp.file("memo.dbt")));
    DBFRDR m;
    ASSERT_EQ(m.mOpen(tmp.file("memo.dbf").c_str(), P_FIL_RDONLY), 1);
    EXPECT_EQ(Find(m, "NEEDLE", -1, -1).recno, 1);
    EXPECT_EQ(Find(m, "NEEDLE", -1, -1).field, 1);
    EXPECT_EQ(Find(m, std::to_string(first).c_str(), 1, -1).recno, -1);
    EXPECT_TRUE(err.reports().empty());
}

// A record that cannot be read ends the search there (reported once); a
// block read that fails once costs nothing but the records read one by
// one.
TEST_F(Search, AReadFailureEndsTheSearch) {
    ErrRecorder err;
    TempDir tmp("tavo-search-fail");
    DbfWriter w;
    w.field("T", 'C', 4);
    for (int i = 0; i < 100; ++i) w.record({i == 70 ? "gold" : "lead"});
    const std::string path = tmp.file("t.dbf");
    ASSERT_TRUE(w.write(path));
    TBLSEARCH::s_BlockBytes = 5 * 10;  // blocks of ten records
    for (const bool parallel : {true, false}) {
        SCOPED_TRACE(parallel ? "on the workers" : "a block at a time");
        TBLSEARCH::s_Parallel = parallel;
        err.clear();
        {
            DBFRDR t;
            ASSERT_EQ(t.mOpen(path.c_str(), P_FIL_RDONLY), 1);
            P_TestFailFileOp(P_FOP_READ, 3, EBADF);
            EXPECT_EQ(Find(t, "GOLD", -1, -1).recno, 70);
            EXPECT_TRUE(err.reports().empty());
            P_TestFailFileOp(P_FOP_ANY, 0, 0);
        }
        // A bad byte in record 25.
        DBFRDR t;
        ASSERT_EQ(t.mOpen(path.c_str(), P_FIL_RDONLY), 1);
        P_TestFailFileOffset(long(t.m_Hdr.hdrLen) + 25 * 5 + 2, EIO);
        TBLSEARCH s(t, "gold", -1, -1);
        EXPECT_EQ(s.mRun(), SEARCH_FAILED);
        EXPECT_EQ(s.mHit().recno, -1);
        EXPECT_EQ(s.mExamined(), 25);
        EXPECT_EQ(err.codes(), std::vector<int>{P_ERR_READ});
        P_TestFailFileOffset(-1, 0);
    }
}

// The progress callback stops the search.
TEST_F(Search, ProgressCanStopTheSearch) {
    ErrRecorder err;
    TempDir tmp("tavo-search-stop");
    const std::string path = People(tmp);
    TBLSEARCH::s_Parallel = false;
    TBLSEARCH::s_BlockBytes = 19;
    DBFRDR t;
    ASSERT_EQ(t.mOpen(path.c_str(), P_FIL_RDONLY), 1);
    TBLSEARCH s(t, "york", -1, -1);
    std::vector<int64_t> told;
    EXPECT_EQ(s.mRun([&](int64_t done, int64_t all) {
        told.push_back(done);
        EXPECT_EQ(all, 5);
        return done < 2;
    }),
              SEARCH_CANCELLED);
    EXPECT_EQ(told, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(s.mHit().recno, -1);
}

// Between the blocks of a search stepped on the calling thread, the window
// redraws (a resize under the progress box): it loads other records and
// so moves the file. The next block is read from where it lies all the
// same, not from wherever the redraw left the file.
TEST_F(Search, ARedrawBetweenBlocksDoesNotMoveTheSearch) {
    ErrRecorder err;
    TempDir tmp("tavo-search-redraw");
    const std::string path = People(tmp);
    TBLSEARCH::s_Parallel = false;
    TBLSEARCH::s_BlockBytes = 19;  // a record a block
    DBFRDR t;
    ASSERT_EQ(t.mOpen(path.c_str(), P_FIL_RDONLY), 1);
    TBLSEARCH s(t, "york", -1, -1);
    while (s.mStep() == SEARCH_MORE) ASSERT_EQ(t.mRecLoad(0), 0);  // as a redraw of the top line
    EXPECT_EQ(s.mState(), SEARCH_FOUND);
    EXPECT_EQ(s.mHit().recno, 3);
    EXPECT_TRUE(err.reports().empty());
}

// Progress goes by blocks; an empty text finds nothing and reads nothing.
TEST_F(Search, StepsGoByBlocks) {
    ErrRecorder err;
    TempDir tmp("tavo-search-steps");
    const std::string path = People(tmp);
    TBLSEARCH::s_BlockBytes = 2 * 19;
    DBFRDR t;
    ASSERT_EQ(t.mOpen(path.c_str(), P_FIL_RDONLY), 1);
    TBLSEARCH s(t, "nowhere", -1, 1);
    EXPECT_EQ(s.mTotal(), 5);
    std::vector<int64_t> seen;
    while (s.mStep() == SEARCH_MORE) seen.push_back(s.mExamined());
    EXPECT_EQ(seen, (std::vector<int64_t>{2, 3, 5}));  // records 2-3, 4; then 0-1
    EXPECT_EQ(s.mState(), SEARCH_NOTFOUND);
    TBLSEARCH none(t, "", -1, -1);
    EXPECT_TRUE(none.mEmpty());
    EXPECT_EQ(none.mStep(), SEARCH_NOTFOUND);
    EXPECT_EQ(none.mExamined(), 0);
}

}  // namespace
