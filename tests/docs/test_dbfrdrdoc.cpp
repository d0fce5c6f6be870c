// The table document: column layout, header and body rendering, clipping
// to the extent, reads per render, and the empty and closed documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errbox.h"
#include "docs/dbfrdrdoc.h"
#include "screen/colour_roles.h"
#include "gridport.h"
#include "support/dbf_writer.h"
#include "support/picture.h"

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
    EXPECT_NE(std::string(doc.vDocQryName()).find("SHORT.DBF"), std::string::npos);
    GRIDPORT body(0, 0, 9, 1);
    doc.vRender(&body);
    EXPECT_EQ(body.row(0), std::string(10, ' '));
}

}  // namespace
