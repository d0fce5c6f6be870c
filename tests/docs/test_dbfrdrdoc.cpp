// The table document: column layout, header and body rendering, clipping
// to the extent, reads per render, and the empty and closed documents.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/errbox.h"
#include "docs/dbfrdrdoc.h"
#include "data/codepage.h"
#include "screen/colour_roles.h"
#include "gridport.h"
#include "support/dbf_writer.h"
#include "support/picture.h"
#include "platform/host_files.h"

namespace {

// Counts the records read for rendering.
class COUNTINGDOC : public DBFRDRDOC {
public:
    int fetches = 0;
    int vRecFetch(int32_t recno) override {
        ++fetches;
        return DBFRDRDOC::vRecFetch(recno);
    }
};

int g_reports = 0;
int g_lastCode = 0;
int CountReports(int code, const char*, const char*, const char*) {
    ++g_reports;
    g_lastCode = code;
    return 0;
}

using tavo_test::DbfWriter;

// The people table: NAME (C 20), AGE (N 3), BORN (D 8); `deleted` marks
// records by their index.
DbfWriter People(std::vector<bool> deleted = {}) {
    deleted.resize(3, false);
    DbfWriter w;
    w.field("NAME", 'C', 20).field("AGE", 'N', 3).field("BORN", 'D', 8);
    w.record({"Ada Lovelace", "36", "18151210"}, deleted[0]);
    w.record({"Charles Babbage", "79", "17911226"}, deleted[1]);
    w.record({"Grace Hopper", "85", "19061209"}, deleted[2]);
    return w;
}

class TableDoc : public ::testing::Test {
protected:
    tavo_test::TempDir tmp{"tavo-tabledoc"};
    // Writes the table into the test's folder and answers its path.
    std::string Put(const DbfWriter& w, const std::string& name) {
        const std::string path = tmp.file(name);
        EXPECT_TRUE(w.write(path)) << path;
        return path;
    }
    P_ERRBOXFN old = nullptr;
    void SetUp() override {
        old = P_SetErrBoxHook(CountReports);
        g_reports = 0;
        g_lastCode = 0;
    }
    void TearDown() override { P_SetErrBoxHook(old); }
};

TEST_F(TableDoc, PeopleColumnsAt0_21_25) {
    const std::string path = Put(People(), "people.dbf");
    DBFRDRDOC doc;
    EXPECT_EQ(doc.mOpen(path.c_str()), 3);
    EXPECT_EQ(doc.m_Width, 34);
    EXPECT_EQ(doc.m_Lines, 3);

    GRIDPORT hdr(0, 0, 39, 0);
    doc.vHdrRender(&hdr);
    EXPECT_EQ(hdr.row(0), std::string("NAME").append(17, ' ').append("AGE BORN").append(11, ' '));
    EXPECT_EQ(hdr.attrAt(0, 0), UICLR_TABLE_HEADER);
    EXPECT_EQ(hdr.attrAt(39, 0), UICLR_TABLE_HEADER);

    GRIDPORT body(0, 0, 39, 4);
    doc.vRender(&body);
    // Rows past the last record are blank in the row colour.
    EXPECT_TRUE(tavo_test::SamePicture(
        {
            "Ada Lovelace          36 18151210       ",
            "Charles Babbage       79 17911226       ",
            "Grace Hopper          85 19061209       ",
            "                                        ",
            "                                        ",
        },
        body.text, 0, 0));
    EXPECT_EQ(body.attrAt(5, 4), UICLR_TABLE_ROWS);
    EXPECT_EQ(g_reports, 0);
}

TEST_F(TableDoc, NameWiderThanItsField) {
    DbfWriter t;
    t.field("MARRIEDYES", 'L', 1).field("N", 'C', 2).record({"T", "ab"});
    DBFRDRDOC doc;
    doc.mOpen(Put(t, "wide-name.dbf").c_str());
    EXPECT_EQ(doc.m_Width, 11 + 3);
    GRIDPORT body(0, 0, 13, 0);
    doc.vRender(&body);
    EXPECT_EQ(body.row(0), std::string("T").append(10, ' ').append("ab "));
}

TEST_F(TableDoc, EveryFieldIsAColumn) {
    DbfWriter t;
    for (int i = 0; i < 45; ++i) t.field(std::string("F").append(std::to_string(i)), 'C', 4);
    t.record(std::vector<std::string>(45, "abcd"));
    DBFRDRDOC doc;
    doc.mOpen(Put(t, "fields45.dbf").c_str());
    EXPECT_EQ(doc.m_Width, 45 * 5);
    GRIDPORT hdr(190, 0, 229, 0);
    doc.vHdrRender(&hdr);
    EXPECT_EQ(hdr.row(0), "F38  F39  F40  F41  F42  F43  F44       ");
}

// A field without a name is reported by the open alone, not by each
// drawing of the header; a system field of Visual FoxPro is no column.
TEST_F(TableDoc, HeaderOdditiesAreReportedOnceAndSystemFieldsAreNoColumns) {
    DbfWriter t;
    t.version(0x30).backlink();
    t.field("A", 'C', 3).field("", 'C', 2).field("_NullFlags", '0', 1, 0, DBF_FF_SYSTEM);
    t.rawRecord(std::string("abcde\0", 6));
    DBFRDRDOC doc;
    doc.mOpen(Put(t, "noname.dbf").c_str());
    ASSERT_TRUE(doc.mIsOpen());
    EXPECT_EQ(g_reports, 1);
    EXPECT_EQ(g_lastCode, P_ERR_HEADER_ODD);
    EXPECT_EQ(doc.m_Width, 4 + 3);
    GRIDPORT hdr(0, 0, 9, 0), body(0, 0, 9, 0);
    for (int i = 0; i < 3; ++i) doc.vHdrRender(&hdr);
    doc.vRender(&body);
    EXPECT_EQ(g_reports, 1);
    EXPECT_EQ(hdr.row(0), "A         ");
    EXPECT_EQ(body.row(0), "abc de    ");
}

TEST_F(TableDoc, ColumnsBeyondTheWidthLimitAreLeftOut) {
    // Two character fields of 16,383 make the longest record there is, but
    // their columns (16,384 each) add up to 32,768: only the first fits.
    DbfWriter t;
    t.field("A", 'C', 16383).field("B", 'C', 16383);
    t.record({std::string(16383, 'a'), std::string(16383, 'b')});
    DBFRDRDOC doc;
    doc.mOpen(Put(t, "toowide.dbf").c_str());
    ASSERT_TRUE(doc.mIsOpen());
    EXPECT_EQ(doc.m_Width, 16384);
    GRIDPORT body(0, 0, 3, 0);
    doc.vRender(&body);
    EXPECT_EQ(body.row(0), "aaaa");
    // Nothing of B, neither its name nor its text, lands anywhere.
    TP_LINBUF lb(79);
    lb.m_XOrigin = 16384;
    lb.m_Extent.a = {16384, 0};
    lb.m_Extent.b = {16384 + 78, 0};
    doc.vHdrRender(&lb);
    EXPECT_EQ(std::string(lb.m_pszBuf), std::string(79, ' '));
    doc.vRender(&lb);
    EXPECT_EQ(std::string(lb.m_pszBuf), std::string(79, ' '));
    EXPECT_EQ(g_reports, 0);
}

TEST_F(TableDoc, ScrolledHeaderShowsTheTailOfACutName) {
    DbfWriter t;
    t.field("LONGNAME", 'C', 8).field("X", 'C', 3).record({"12345678", "xyz"});
    DBFRDRDOC doc;
    doc.mOpen(Put(t, "tail.dbf").c_str());
    // The port starts at column 4, as a view scrolled four columns right.
    TP_LINBUF lb(10);
    lb.m_XOrigin = 4;
    lb.m_Extent.a = {4, 0};
    lb.m_Extent.b = {13, 0};
    doc.vHdrRender(&lb);
    EXPECT_EQ(std::string(lb.m_pszBuf), "NAME X    ");
}

TEST_F(TableDoc, DeletedRecordsAndAnEmptySelection) {
    DBFRDRDOC doc;
    EXPECT_EQ(doc.mOpen(Put(People({true, false, true}), "deleted.dbf").c_str()), 1);
    GRIDPORT body(0, 0, 33, 1);
    doc.vRender(&body);
    EXPECT_EQ(body.row(0).substr(0, 15), "Charles Babbage");
    EXPECT_EQ(body.row(1), std::string(34, ' '));

    DBFRDRDOC none;
    EXPECT_EQ(none.mOpen(Put(People({true, true, true}), "alldeleted.dbf").c_str()), 0);
    EXPECT_TRUE(none.mIsOpen());
    EXPECT_EQ(none.m_Width, 34);
    GRIDPORT hdr(0, 0, 33, 0);
    none.vHdrRender(&hdr);
    EXPECT_EQ(hdr.row(0).substr(0, 4), "NAME");
}

// With deleted records shown every record has its line, line n showing
// record n, a deleted one behind a "*" in its own colour in a leading
// column; hidden again, the lines are the live records and the columns
// where they were. Nothing is read to switch.
TEST_F(TableDoc, ShowingDeletedRecordsMapsEveryRecordToItsLine) {
    COUNTINGDOC doc;
    ASSERT_EQ(doc.mOpen(Put(People({true, false, true}), "deleted.dbf").c_str()), 1);
    EXPECT_EQ(doc.mDeletedCount(), 2);
    doc.fetches = 0;
    doc.mSetShowDeleted(true);
    EXPECT_EQ(doc.fetches, 0);
    EXPECT_TRUE(doc.mShowsDeleted());
    EXPECT_EQ(doc.m_Lines, 3);
    EXPECT_EQ(doc.m_Width, 34 + DBFDOC_MARKCELLS);
    EXPECT_EQ(doc.mColumns()[0].x, DBFDOC_MARKCELLS);

    GRIDPORT hdr(0, 0, 34, 0);
    doc.vHdrRender(&hdr);
    EXPECT_EQ(hdr.row(0).substr(0, 6), " NAME ");
    GRIDPORT body(0, 0, 34, 3);
    doc.vRender(&body);
    EXPECT_TRUE(tavo_test::SamePicture(
        {
            "*Ada Lovelace          36 18151210 ",
            " Charles Babbage       79 17911226 ",
            "*Grace Hopper          85 19061209 ",
            "                                   ",
        },
        body.text, 0, 0));
    EXPECT_EQ(body.attrAt(0, 0), UICLR_TABLE_DELETED);
    EXPECT_EQ(body.attrAt(1, 0), UICLR_TABLE_ROWS);
    EXPECT_EQ(body.attrAt(0, 1), UICLR_TABLE_ROWS);
    // Scrolled one column sideways, the mark is out of sight.
    GRIDPORT right(1, 0, 34, 0);
    doc.vRender(&right);
    EXPECT_EQ(right.row(0).substr(0, 12), "Ada Lovelace");

    // Lines and records, both ways; the nearest shown record of one that
    // is not shown.
    const struct {
        bool shown;
        int32_t line, record;    // mLineRecord(line) == record
        int32_t recno, atAfter;  // mLineAtOrAfter(recno) == atAfter
        int32_t nearest;         // mLineNearest(recno)
    } cases[] = {
        {true, 0, 0, 0, 0, 0},  {true, 2, 2, 2, 2, 2},   {true, 3, -1, 3, 3, 2},   {true, -1, -1, -5, 0, 0},
        {false, 0, 1, 0, 0, 0}, {false, 1, -1, 1, 0, 0}, {false, -1, -1, 2, 1, 0}, {false, 0, 1, 7, 1, 0},
    };
    for (const auto& c : cases) {
        doc.mSetShowDeleted(c.shown);
        EXPECT_EQ(doc.mLineRecord(c.line), c.record) << c.shown << " line " << c.line;
        EXPECT_EQ(doc.mLineAtOrAfter(c.recno), c.atAfter) << c.shown << " record " << c.recno;
        EXPECT_EQ(doc.mLineNearest(c.recno), c.nearest) << c.shown << " record " << c.recno;
    }
    doc.mSetShowDeleted(false);
    EXPECT_EQ(doc.m_Lines, 1);
    EXPECT_EQ(doc.m_Width, 34);
    EXPECT_EQ(doc.mColumns()[0].x, 0);
    GRIDPORT live(0, 0, 33, 0);
    doc.vRender(&live);
    EXPECT_EQ(live.row(0).substr(0, 16), "Charles Babbage ");

    // The choice lasts when the table is read again in another code page.
    doc.mSetShowDeleted(true);
    EXPECT_EQ(doc.mReopen("CP850"), 3);
    EXPECT_EQ(doc.mColumns()[0].x, DBFDOC_MARKCELLS);
    EXPECT_EQ(g_reports, 0);
}

// A table opened by a relative name is still read from where it was
// opened after the working directory changes (as the file dialog changes
// it): its memo file, read lazily, and its .cpg file and the table itself
// when read again in another code page. Its shown name stays as given.
TEST_F(TableDoc, RelativeNameSurvivesAChangeOfDirectory) {
    // Back to the folder the test began in, however it ends.
    struct BACK {
        char was[4096] = {};
        BACK() { EXPECT_EQ(Plat_GetCwd(was, sizeof was), 0); }
        ~BACK() { EXPECT_EQ(Plat_ChangeDir(was), 0); }
    } back;
    const std::string sub = tmp.file("sub"), other = tmp.file("other");
    std::filesystem::create_directories(sub);
    std::filesystem::create_directories(other);
    tavo_test::DbtWriter dbt;
    dbt.tableName("NOTES");
    const int32_t block = dbt.plain("remembered");
    DbfWriter w;
    w.version(0x83).field("ID", 'N', 3).field("NOTES", 'M', 10).record({"1", std::to_string(block)});
    ASSERT_TRUE(w.write(sub + "/notes.dbf"));
    ASSERT_TRUE(dbt.write(sub + "/notes.dbt"));
    ASSERT_TRUE(tavo_test::WriteFile(sub + "/notes.cpg", "CP866\n"));

    ASSERT_EQ(Plat_ChangeDir(tmp.path().c_str()), 0);
    DBFRDRDOC doc;
    EXPECT_EQ(doc.mOpen("sub/notes.dbf"), 1);
    EXPECT_EQ(doc.m_CodePageSource, CPSRC_CPG);
    ASSERT_EQ(Plat_ChangeDir(other.c_str()), 0);

    std::string text;
    EXPECT_EQ(doc.mMemoText(1, 0, text), 10);
    EXPECT_EQ(text, "remembered");
    EXPECT_EQ(doc.mReopen(nullptr), 1);
    EXPECT_EQ(doc.m_CodePageSource, CPSRC_CPG);
    EXPECT_STREQ(doc.vDocQryName(), "sub/notes.dbf");
    text.clear();
    EXPECT_EQ(doc.mMemoText(1, 0, text), 10);
    EXPECT_EQ(text, "remembered");
    EXPECT_EQ(doc.mReopen("CP850"), 1);
    EXPECT_STREQ(doc.vDocQryName(), "sub/notes.dbf");
    EXPECT_EQ(g_reports, 0);
    doc.vDocClose();
}

// The nearest shown record of a hidden one: the closer neighbour, the
// later on a tie, the last when none follows.
TEST_F(TableDoc, NearestShownRecord) {
    DbfWriter t;
    t.field("N", 'C', 2);
    // Records 0..9; live: 0, 4, 5, 9.
    for (int i = 0; i < 10; ++i) t.record({std::to_string(i)}, !(i == 0 || i == 4 || i == 5 || i == 9));
    DBFRDRDOC doc;
    ASSERT_EQ(doc.mOpen(Put(t, "gaps.dbf").c_str()), 4);
    const int32_t nearest[10] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 3};
    for (int32_t r = 0; r < 10; ++r) EXPECT_EQ(doc.mLineNearest(r), nearest[r]) << r;
    EXPECT_EQ(doc.mLineNearest(50), 3);
    DBFRDRDOC none;
    ASSERT_EQ(none.mOpen(Put(People({true, true, true}), "alldeleted.dbf").c_str()), 0);
    EXPECT_EQ(none.mLineNearest(1), 0);
}

TEST_F(TableDoc, EachRenderReadsExactlyTheVisibleRecords) {
    DbfWriter t = People();
    for (int i = 0; i < 97; ++i)
        t.record({std::string("Row ").append(std::to_string(i)), std::to_string(i % 1000), "20000101"});
    COUNTINGDOC doc;
    doc.mOpen(Put(t, "hundred.dbf").c_str());
    ASSERT_EQ(doc.m_Lines, 100);
    for (int pass = 0; pass < 2; ++pass) {
        doc.fetches = 0;
        GRIDPORT body(0, 40, 33, 59);
        doc.vRender(&body);
        EXPECT_EQ(doc.fetches, 20) << "no cache between renders";
        EXPECT_EQ(body.row(40).substr(0, 6), "Row 37");
    }
    // Rows past the end cost nothing.
    doc.fetches = 0;
    GRIDPORT tail(0, 95, 33, 120);
    doc.vRender(&tail);
    EXPECT_EQ(doc.fetches, 5);
    // The header reads no record.
    doc.fetches = 0;
    GRIDPORT hdr(0, 0, 33, 0);
    doc.vHdrRender(&hdr);
    EXPECT_EQ(doc.fetches, 0);
}

// Another program cuts the table short under an open document: the lines
// of the records gone say they cannot be read, on screen and in the
// printout, each read reported, and show none of the bytes the reader read
// last (another record's).
TEST_F(TableDoc, ALineWhoseRecordCannotBeReadSaysSo) {
    const DbfWriter w = People();
    const std::string path = Put(w, "cut.dbf");
    DBFRDRDOC doc;
    ASSERT_EQ(doc.mOpen(path.c_str()), 3);
    std::string bytes = tavo_test::ReadFile(path);
    bytes.resize(w.headerLen() + size_t(w.recordLength()) + 5);  // record 2 cut inside
    ASSERT_TRUE(tavo_test::WriteFile(path, bytes));

    GRIDPORT body(0, 0, 33, 2);
    doc.vRender(&body);
    EXPECT_TRUE(tavo_test::SamePicture(
        {
            "Ada Lovelace          36 18151210 ",
            "Record 2 cannot be read           ",
            "Record 3 cannot be read           ",
        },
        body.text, 0, 0));
    EXPECT_EQ(body.attrAt(0, 1), UICLR_TABLE_ROWS);
    EXPECT_EQ(body.attrAt(30, 2), UICLR_TABLE_ROWS);
    EXPECT_EQ(g_reports, 2);
    EXPECT_EQ(g_lastCode, P_ERR_READ);

    class : public PRINTOUT {
    public:
        std::string text;
        void write(const char* s, size_t n) override { text.append(s, n); }
    } out;
    g_reports = 0;
    ASSERT_EQ(doc.mPrintTo(out, 0), 1);
    EXPECT_NE(out.text.find("\nAda Lovelace"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("\nRecord 2 cannot be read"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("\nRecord 3 cannot be read"), std::string::npos) << out.text;
    EXPECT_EQ(out.text.find("Babbage"), std::string::npos) << out.text;
    EXPECT_EQ(out.text.find("Hopper"), std::string::npos) << out.text;
    EXPECT_EQ(out.text.find("Lovelace", out.text.find("Lovelace") + 1), std::string::npos) << out.text;
    EXPECT_EQ(g_reports, 2);
}

TEST_F(TableDoc, ClosedDocumentRendersBlankRows) {
    DBFRDRDOC doc;
    doc.mOpen(Put(People(), "closing.dbf").c_str());
    doc.vDocClose();
    EXPECT_FALSE(doc.mIsOpen());
    GRIDPORT hdr(0, 0, 33, 0), body(0, 0, 33, 2);
    doc.vHdrRender(&hdr);
    doc.vRender(&body);
    EXPECT_EQ(hdr.row(0), std::string(34, ' '));
    for (int y = 0; y < 3; ++y) EXPECT_EQ(body.row(y), std::string(34, ' '));
}

TEST_F(TableDoc, UnopenableTableIsAnEmptyDocumentWithItsName) {
    const std::string path = tmp.file("short.dbf");
    ASSERT_TRUE(tavo_test::WriteFile(path, "\x03\x7e\x0c"));  // shorter than a header
    DBFRDRDOC doc;
    EXPECT_EQ(doc.mOpen(path.c_str()), 0);
    EXPECT_EQ(g_lastCode, P_ERR_NOT_TABLE);
    EXPECT_EQ(doc.m_Width, 0);
    EXPECT_EQ(doc.m_Lines, 0);
    EXPECT_EQ(std::string(doc.vDocQryName()), path);  // the host's name, as the file has it
    GRIDPORT body(0, 0, 9, 1);
    doc.vRender(&body);
    EXPECT_EQ(body.row(0), std::string(10, ' '));
}

}  // namespace

// ---- shown text: types, code pages, memos ----

std::string Fixture(const std::string& rel) { return std::string(TAVO_SOURCE_DIR) + "/tests/data/" + rel; }

// The cells [x, x + n) of document row y as UTF-8, trailing blanks cut (a
// wide character once for its two cells).
std::string CellsAt(const GRIDPORT& g, int32_t x, int32_t y, int32_t n) {
    const size_t r = static_cast<size_t>(y - g.m_Extent.a.y);
    std::string out;
    char buf[4];
    for (int32_t k = x; k < x + n && k <= g.m_Extent.b.x; ++k) {
        const char32_t c = g.cells[r][static_cast<size_t>(k - g.m_Extent.a.x)];
        if (c == UISCRN_WIDE_TAIL) continue;
        out.append(buf, static_cast<size_t>(Scr_Utf8Encode(c, buf)));
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Each table rendered whole: header and body.
struct Rendered {
    DBFRDRDOC doc;
    GRIDPORT hdr{0, 0, 0, 0};
    GRIDPORT body{0, 0, 0, 0};
    explicit Rendered(const std::string& path, const char* chosen = nullptr) {
        doc.mSetChosenCodePage(chosen);
        doc.mOpen(path.c_str());
        hdr = GRIDPORT(0, 0, doc.m_Width + 4, 0);
        body = GRIDPORT(0, 0, doc.m_Width + 4, doc.m_Lines > 0 ? doc.m_Lines - 1 : 0);
        doc.vHdrRender(&hdr);
        doc.vRender(&body);
    }
};

// Every type and code page as its writer stored it, at the column the
// layout gives: text decoded through the table's code page (from a .cpg
// file, the driver byte or name, or the guess), binary numbers
// right-aligned, datetimes, nulls, varchar and varbinary, memo starts and
// binary memos. Row -1 is the header. Wide and multi-byte text keeps every
// later column where it is in every row.
TEST_F(TableDoc, EveryTypeAndCodePageShowsAsWritten) {
    struct Case {
        const char* table;
        int32_t row, x, cells;
        const char* text;
    };
    const Case cases[] = {
        {"codepage/cjk_utf8.dbf", 0, 0, 81, "東京"},
        {"codepage/cjk_utf8.dbf", 0, 81, 81, "日本"},
        {"codepage/cjk_utf8.dbf", 1, 81, 81, "中国"},
        {"codepage/cjk_utf8_nocpg.dbf", 1, 0, 81, "北京"},
        {"codepage/cjk_utf8_nocpg.dbf", 1, 81, 81, "中国"},
        {"codepage/cjk_cp932.dbf", 0, 0, 81, "東京"},
        {"codepage/cjk_cp932.dbf", 1, 81, 81, "中国"},
        {"codepage/west_cp1252.dbf", 0, 0, 81, "São Paulo"},
        {"codepage/west_iso88591.dbf", 1, 0, 81, "München"},
        {"codepage/west_iso88591.dbf", 1, 81, 81, "Deutschland"},
        {"codepage/west_default.dbf", 0, 0, 81, "São Paulo"},
        {"codepage/cyr_cp1251.dbf", 0, 0, 81, "Москва"},
        {"codepage/cyr_cp1251.dbf", 1, 81, 81, "Україна"},
        {"codepage/cyr_cp866.dbf", 1, 0, 81, "Київ"},
        {"codepage/cyr_ldid201.dbf", 0, 81, 81, "Россия"},
        {"codepage/cyr_ldid101.dbf", 1, 0, 81, "Київ"},
        {"codepage/cyr_ldid101.dbf", -1, 81, 81, "CITY"},
        // Visual FoxPro: NAME C10, QTY I, STAMP T, PRICE B, CASH Y, BORN D,
        // OK L, NOTES M (at least 24 cells), PIC G.
        {"fixtures/vfp_types.dbf", -1, 0, 200,
         "NAME       QTY         STAMP               PRICE                    CASH                  BORN     "
         "OK NOTES "
         "                   PIC"},
        {"fixtures/vfp_types.dbf", 0, 0, 200,
         "São Paulo           42 2024-02-29 13:45:30                      3.5               12.3456 19991231 "
         "T  memo "
         "text                (binary, 9 bytes)"},
        {"fixtures/vfp_types.dbf", 1, 0, 200,
         ".NULL.          .NULL. .NULL.                                1e+300            -1234.5678          "
         "F"},
        {"fixtures/vfp_types.dbf", 2, 11, 11, "-2147483647"},
        {"fixtures/vfp_types.dbf", 2, 90, 9, "20000101"},
        {"fixtures/vfp_varchar.dbf", 0, 0, 40, "          1 Al       0102"},
        {"fixtures/vfp_varchar.dbf", 2, 0, 40, "          3 .NULL.   FF"},
        // dBASE 7: ID +, COUNT I, RATE O, SEEN @, a 32-character name in
        // CP1252 from the driver name, AMOUNT N(8,2).
        {"fixtures/dbase7_types.dbf", -1, 69, 40, "CUSTOMER_ACCOUNT_NUMBER_OF_32_CH AMOUNT"},
        {"fixtures/dbase7_types.dbf", 0, 0, 200,
         "          1          42                      3.5 2024-02-29 13:45:30 Café                          "
         "     "
         "123.45"},
        {"fixtures/dbase7_types.dbf", 1, 0, 69,
         "          2          -7                    -0.25 1970-01-01 00:00:01"},
        {"fixtures/fox_cp866.dbf", 0, 0, 100, "Москва         1.5 Привет"},
        // Memos: the first line of each, none for an empty one, a general
        // field's bytes as their size.
        {"memo/db3.dbf", 0, 3, 100, "Hello, dBASE III."},
        {"memo/db3.dbf", 1, 3, 100, ""},
        {"memo/db3.dbf", 2, 3, 100, "000 line of a memo over"},
        {"memo/vfp64.dbf", 0, 3, 100, "Hello, Visual FoxPro.    (binary, 40 bytes)"},
        {"memo/vfp64.dbf", 2, 3, 100, "000 line of a memo over"},
    };
    for (const Case& c : cases) {
        Rendered t(Fixture(c.table));
        ASSERT_TRUE(t.doc.mIsOpen()) << c.table;
        const GRIDPORT& g = c.row < 0 ? t.hdr : t.body;
        EXPECT_EQ(CellsAt(g, c.x, c.row < 0 ? 0 : c.row, c.cells), c.text) << c.table << " row " << c.row;
    }
    EXPECT_EQ(g_reports, 0);
}

// A memo column is at least 24 cells wide and shows its memo's first line
// with control characters as glyphs; a missing memo file shows its marker
// (reported once); the raw form shows the block numbers in the field's
// own width.
TEST_F(TableDoc, MemoColumnShowsTheFirstLine) {
    tavo_test::DbtWriter memo;
    const int32_t a = memo.plain("Tab\there\x01 and more\r\nsecond line");
    const int32_t b = memo.plain("Dear Sir\x8D\nsoft return");
    DbfWriter t;
    t.field("ID", 'C', 2).field("NOTES", 'M', 10).field("X", 'C', 1);
    t.record({"1", std::to_string(a), "x"}).record({"2", std::to_string(b), "y"}).record({"3", "", "z"});
    t.version(0x83);
    const std::string path = Put(t, "memos.dbf");
    ASSERT_TRUE(memo.write(tmp.file("memos.dbt")));
    {
        Rendered r(path);
        EXPECT_EQ(r.doc.m_Width, 3 + 25 + 2);
        EXPECT_EQ(CellsAt(r.body, 3, 0, 24), "Tab\u25CBhere\u263A and more");
        EXPECT_EQ(CellsAt(r.body, 3, 1, 24), "Dear Sir");
        EXPECT_EQ(CellsAt(r.body, 3, 2, 24), "");
        EXPECT_EQ(CellsAt(r.body, 28, 1, 1), "y");
    }
    {
        DBFRDRDOC raw;
        raw.mSetRaw(true);
        raw.mOpen(path.c_str());
        EXPECT_EQ(raw.m_Width, 3 + 11 + 2);
        GRIDPORT g(0, 0, 15, 0);
        raw.vRender(&g);
        EXPECT_EQ(g.row(0), "1  " + std::string(9, ' ') + std::to_string(a) + " x ");
    }
    EXPECT_EQ(g_reports, 0);
    std::remove(tmp.file("memos.dbt").c_str());
    Rendered missing(path);
    EXPECT_EQ(CellsAt(missing.body, 3, 0, 24), "(memo file missing)");
    EXPECT_EQ(g_reports, 1);
}

// Counts memo reads as well as record reads.
class MEMOCOUNTINGDOC : public COUNTINGDOC {
public:
    int memos = 0;

protected:
    int vMemoFetch(int index, int32_t recno, std::string& out, size_t limit, MEMOINFO* info) override {
        ++memos;
        return COUNTINGDOC::vMemoFetch(index, recno, out, limit, info);
    }
};

// Memos are read lazily: one read per visible row's memo at every render,
// none for a memo column out of sight, none for rows past the end.
TEST_F(TableDoc, MemosAreReadForTheVisibleRowsAtEachRender) {
    MEMOCOUNTINGDOC doc;
    doc.mOpen(Fixture("memo/db3.dbf").c_str());
    ASSERT_EQ(doc.m_Lines, 3);
    const int32_t notes = doc.mColumns()[1].x;
    for (int pass = 0; pass < 2; ++pass) {
        doc.fetches = doc.memos = 0;
        GRIDPORT body(0, 0, notes + 30, 9);
        doc.vRender(&body);
        EXPECT_EQ(doc.fetches, 3);
        EXPECT_EQ(doc.memos, 3) << "no cache between renders";
    }
    doc.fetches = doc.memos = 0;
    GRIDPORT left(0, 0, notes - 2, 2);
    doc.vRender(&left);
    EXPECT_EQ(doc.fetches, 3);
    EXPECT_EQ(doc.memos, 0);
}

// The chooser's reopen: the same window's table read in another code page,
// and back to the one its .cpg file names.
TEST_F(TableDoc, ReopenWithAnotherCodePage) {
    DBFRDRDOC doc;
    doc.mOpen(Fixture("codepage/cyr_cp1251.dbf").c_str());
    EXPECT_EQ(doc.m_CodePageSource, CPSRC_CPG);
    EXPECT_EQ(doc.mReopen("CP866"), 2);
    EXPECT_STREQ(doc.m_CodePage.mName(), "CP866");
    EXPECT_EQ(doc.m_CodePageSource, CPSRC_CHOSEN);
    GRIDPORT g(0, 0, 10, 0);
    doc.vRender(&g);
    // Москва in CP1251 read as CP866: the letters of the other half.
    EXPECT_EQ(CellsAt(g, 0, 0, 6), "╠юёътр");
    EXPECT_EQ(doc.mReopen(nullptr), 2);
    EXPECT_EQ(doc.m_CodePageSource, CPSRC_CPG);
    doc.vRender(&g);
    EXPECT_EQ(CellsAt(g, 0, 0, 6), "Москва");
}
