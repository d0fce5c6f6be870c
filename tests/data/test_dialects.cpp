// Tests of the dialects the reader tells apart by the version byte and the
// header: classic dBASE and FoxPro tables, Visual FoxPro's field flags and
// backlink, dBASE 7's header and descriptors; the refusal of dBASE II and
// unknown formats; the record count, record length and character width
// rules of the header; and header oddities reported once at open.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/dbfrdr.h"
#include "data_test_util.h"
#include "support/dbf_writer.h"

using namespace tavo_test;

namespace {

class Dialects : public ::testing::Test {
protected:
    TempDir dir{"dialects"};
    ErrRecorder err;

    std::string Put(const std::string& name, const std::string& bytes) {
        const std::string p = dir.file(name);
        EXPECT_TRUE(WriteFile(p, bytes));
        return p;
    }
};

// Two fields and two records, the second deleted.
DbfWriter Two(unsigned char version) {
    DbfWriter w;
    w.version(version).field("CODE", 'C', 4).field("QTY", 'N', 3);
    w.record({"ab", "12"}).record({"cd", "34"}, true);
    return w;
}

TEST_F(Dialects, VersionBytesGiveTheirDialect) {
    struct Case {
        const char* what;
        DbfWriter w;
        DBFDIALECT dialect;
    } cases[] = {
        {"dBASE III", Two(0x03), DBF_DIALECT_DBASE},
        {"dBASE III with memo", Two(0x83), DBF_DIALECT_DBASE},
        {"dBASE IV with memo", Two(0x8B), DBF_DIALECT_DBASE},
        {"dBASE IV SQL table", Two(0x43), DBF_DIALECT_DBASE},
        {"dBASE IV system file", Two(0x63), DBF_DIALECT_DBASE},
        {"dBASE IV SQL table with memo", Two(0xCB), DBF_DIALECT_DBASE},
        {"Clipper SIX driver", Two(0xE5), DBF_DIALECT_DBASE},
        {"Visual Objects", Two(0x07), DBF_DIALECT_DBASE},
        {"FoxPro 2 with memo", Two(0xF5), DBF_DIALECT_FOXPRO},
        {"FoxBASE", Two(0xFB), DBF_DIALECT_FOXPRO},
        {"Visual FoxPro", Two(0x30).backlink(), DBF_DIALECT_VFP},
        {"Visual FoxPro, autoincrement", Two(0x31).backlink(), DBF_DIALECT_VFP},
        {"Visual FoxPro, varchar", Two(0x32).backlink(), DBF_DIALECT_VFP},
        {"dBASE 7", Two(0x04).dbase7(), DBF_DIALECT_DBASE7},
        {"dBASE 7 with memo", Two(0x8C).dbase7(), DBF_DIALECT_DBASE7},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        err.clear();
        DBFRDR r;
        ASSERT_EQ(r.mOpen(Put("v.dbf", c.w.bytes()).c_str(), P_FIL_RDONLY), 1);
        EXPECT_TRUE(err.reports().empty());
        EXPECT_EQ(r.m_Dialect, c.dialect);
        EXPECT_FALSE(r.m_fRefused);
        ASSERT_EQ(r.m_NumFields, 2);
        EXPECT_STREQ(r.mFieldname(0), "CODE");
        EXPECT_STREQ(r.mFieldname(1), "QTY");
        EXPECT_EQ(r.mFieldwidth(1), 3);
        EXPECT_EQ(r.m_RecLen, 8);
        EXPECT_EQ(r.mCnt(), 1u);
        ASSERT_EQ(r.mRecLoad(1), 0);
        EXPECT_STREQ(r.mFieldstr(0), "cd  ");
        EXPECT_STREQ(r.mFieldstr(1), " 34");
    }
}

// dBASE II and bytes of no known dialect are not guessed at: the file name
// and the reason in words, the reader closed, the refusal marked.
TEST_F(Dialects, DbaseTwoAndUnknownFormatsAreRefusedInWords) {
    std::string dbase2(521, '\0');  // a dBASE II header: 0x02, count, date, length
    dbase2[0] = 0x02;
    dbase2[1] = 3;
    struct Case {
        const char* what;
        std::string bytes;
        const char* detail1;
        const char* detail2;
    } cases[] = {
        {"dBASE II", dbase2, "is a dBASE II table,", "which TAVO cannot read"},
        {"zero byte", Two(0x00).bytes(), "is an unknown table format", "(version byte 0x00)"},
        {"text file", "Hello, world.\n", "is an unknown table format", "(version byte 0x48)"},
        {"0xFF", Two(0xFF).bytes(), "is an unknown table format", "(version byte 0xFF)"},
        {"one byte", "\x8D", "is an unknown table format", "(version byte 0x8D)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        err.clear();
        DBFRDR r;
        EXPECT_EQ(r.mOpen(Put("old.dbf", c.bytes).c_str(), P_FIL_RDONLY), 0);
        EXPECT_TRUE(r.m_fRefused);
        EXPECT_EQ(r.m_hFile, -1);
        EXPECT_EQ(r.m_NumFields, 0);
        ASSERT_EQ(err.codes(), std::vector<int>{P_ERR_NOT_TABLE});
        EXPECT_EQ(err.reports()[0].message, std::string(r.m_szName));
        EXPECT_EQ(err.reports()[0].detail1, c.detail1);
        EXPECT_EQ(err.reports()[0].detail2, c.detail2);
        // Each detail fits a line of the error box (45 columns).
        EXPECT_LE(err.reports()[0].detail1.size(), 45u);
        EXPECT_LE(err.reports()[0].detail2.size(), 45u);
    }
    // A table opened after a refusal is no longer marked.
    DBFRDR r;
    EXPECT_EQ(r.mOpen(Put("old.dbf", dbase2).c_str(), P_FIL_RDONLY), 0);
    ASSERT_EQ(r.mOpen(Put("new.dbf", Two(0x03).bytes()).c_str(), P_FIL_RDONLY), 1);
    EXPECT_FALSE(r.m_fRefused);
}

// Visual FoxPro: the 263-byte backlink after the terminator is part of the
// header and no field, also when it holds a database path and when the
// terminator is missing; the flags of byte 18 are kept, and _NullFlags, a
// system field, is not among the shown fields.
TEST_F(Dialects, VisualFoxProBacklinkFlagsAndSystemFields) {
    const std::string path = std::string("..\\DATA\\SALES.DBC").append(246, '\0');
    ASSERT_EQ(path.size(), 263u);
    auto vfp = [] {
        DbfWriter w;
        w.version(0x30)
            .field("NAME", 'C', 6, 0, DBF_FF_NULLABLE)
            .field("N", 'I', 4, 0, DBF_FF_BINARY)
            .field("_NullFlags", '0', 1, 0, DBF_FF_SYSTEM | DBF_FF_BINARY);
        w.rawRecord(std::string("Ada   \x2A\0\0\0\0", 11)).rawRecord(std::string("      \x01\0\0\0\x01", 11));
        return w;
    };
    struct Case {
        const char* what;
        DbfWriter w;
    } cases[] = {
        {"free table", vfp().backlink()},
        {"database path", vfp().headerExtra(path)},
        {"no terminator", vfp().noTerminator().headerExtra(path)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        err.clear();
        DBFRDR r;
        ASSERT_EQ(r.mOpen(Put("vfp.dbf", c.w.bytes()).c_str(), P_FIL_RDONLY), 1);
        EXPECT_TRUE(err.reports().empty());
        ASSERT_EQ(r.m_NumFields, 3);
        EXPECT_EQ(r.m_pFields[0].flags, DBF_FF_NULLABLE);
        EXPECT_EQ(r.m_pFields[1].flags, DBF_FF_BINARY);
        EXPECT_EQ(r.m_NullFlags, 2);
        EXPECT_EQ(r.m_pFields[0].nullBit, 0);
        EXPECT_EQ(r.m_pFields[1].nullBit, -1);
        EXPECT_EQ(r.mShownFields(), 2);
        FLDENUM e;
        EXPECT_EQ(r.mFldenumGoto(&e, 2), 0);
        ASSERT_EQ(r.mFldenumGoto(&e, 1), 1);
        EXPECT_EQ(e.m_Index, 1);
        EXPECT_EQ(r.mCnt(), 2u);
    }
    // The flags byte means nothing in other dialects.
    DbfWriter w = vfp();
    w.version(0x03);
    DBFRDR r;
    ASSERT_EQ(r.mOpen(Put("db3.dbf", w.bytes()).c_str(), P_FIL_RDONLY), 1);
    EXPECT_EQ(r.m_pFields[0].flags, 0);
    EXPECT_EQ(r.m_NullFlags, -1);
    EXPECT_EQ(r.mShownFields(), 3);
}

// dBASE 7: names of up to 32 characters, the language driver name, field
// properties after the terminator that are no fields.
TEST_F(Dialects, DbaseSevenHeaderNamesAndDriver) {
    const std::string longName = "CUSTOMER_ACCOUNT_NUMBER_OF_32_CH";
    ASSERT_EQ(longName.size(), 32u);
    DbfWriter w;
    w.version(0x04).dbase7("DB866RU0").field(longName, 'C', 5).field("N", 'N', 4, 1).field("SHORT", 'L', 1);
    // Field properties: counts and offsets, then property records.
    w.headerExtra(std::string("\x01\0\0\0\0\0\x10\0\0\0\0\0\0\0\0\0", 16) + "C\x0D\x0D\x0D");
    w.record({"12345", "12.5", "T"});
    DBFRDR r;
    ASSERT_EQ(r.mOpen(Put("seven.dbf", w.bytes()).c_str(), P_FIL_RDONLY), 1);
    EXPECT_TRUE(err.reports().empty());
    EXPECT_EQ(r.m_Dialect, DBF_DIALECT_DBASE7);
    EXPECT_EQ(r.m_Hdr.hdrLen, 68 + 3 * 48 + 1 + 20);
    ASSERT_EQ(r.m_NumFields, 3);
    EXPECT_EQ(r.mFieldname(0), longName);
    EXPECT_EQ(r.mFielddecimals(1), 1);
    EXPECT_STREQ(r.m_szLangName, "DB866RU0");
    EXPECT_EQ(r.mFieldRef(longName.c_str()), 0);
    EXPECT_EQ(r.mFieldRef("short"), 2);
    ASSERT_EQ(r.mRecLoad(0), 0);
    EXPECT_STREQ(r.mFieldstr(0), "12345");
    EXPECT_STREQ(r.mFieldstr(1), "12.5");
    FLDENUM e;
    ASSERT_EQ(r.mFldenumGoto(&e, 0), 1);
    EXPECT_EQ(e.mRenderWid(), 32u);
}

// The header rules: the record count, the record length and the width of
// character fields, each as a table of files and what they must show.
TEST_F(Dialects, RecordCountRecordLengthAndCharacterWidthsFollowTheHeader) {
    auto three = [] {
        DbfWriter w;
        w.field("A", 'C', 3).field("B", 'N', 2);
        w.record({"one", "1"}).record({"two", "2"}).record({"thr", "3"});
        return w;
    };
    // Junk after the end-of-file mark, the length of one whole record.
    std::string junk = three().headerCount(2).bytes();
    junk += "zzzzzz";
    // A last record cut short.
    std::string cut = three().eofMarker(false).bytes();
    cut.resize(cut.size() - 2);
    // Record length 9 for fields of 5: four padding bytes after each record.
    std::string padded;
    {
        DbfWriter w;
        w.field("A", 'C', 3).field("B", 'N', 2);
        w.rawRecord("one 1....").rawRecord("two 2....").rawRecord("thr 3....");
        padded = w.bytes();
        padded[10] = 10;
        padded[11] = 0;
    }
    // A character field of 10 whose decimals byte is 2: read as 522 wide,
    // no record would fit in the file.
    std::string decimals;
    {
        DbfWriter w;
        w.field("A", 'C', 3).field("B", 'N', 2);
        w.record({"one", "1"}).record({"two", "2"}).record({"thr", "3"});
        decimals = w.bytes();
        decimals[32 + 17] = 2;
    }
    // A header record length smaller than the fields need: the fields win.
    std::string shortRec = three().bytes();
    shortRec[10] = 2;
    struct Case {
        const char* what;
        std::string bytes;
        int32_t count;
        int32_t recLen;
        int widthA;
        const char* lastA;  // field A of the last record
    } cases[] = {
        {"count as stored", three().bytes(), 3, 6, 3, "thr"},
        {"count never written", three().headerCount(0).bytes(), 3, 6, 3, "thr"},
        {"count larger than the file", three().headerCount(1000).bytes(), 3, 6, 3, "thr"},
        {"negative count", three().headerCount(-5).bytes(), 3, 6, 3, "thr"},
        {"junk after the end mark", junk, 2, 6, 3, "two"},
        {"last record cut short", cut, 2, 6, 3, "two"},
        {"padding after each record", padded, 3, 10, 3, "thr"},
        {"decimals byte on a character field", decimals, 3, 6, 3, "thr"},
        {"record length smaller than the fields", shortRec, 3, 6, 3, "thr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        err.clear();
        DBFRDR r;
        ASSERT_EQ(r.mOpen(Put("h.dbf", c.bytes).c_str(), P_FIL_RDONLY), 1);
        EXPECT_TRUE(err.reports().empty());
        EXPECT_EQ(r.mRecCount(), c.count);
        EXPECT_EQ(r.m_RecLen, c.recLen);
        EXPECT_EQ(r.mFieldwidth(0), c.widthA);
        ASSERT_EQ(int32_t(r.mCnt()), c.count);
        ASSERT_EQ(r.mRecLoad(r.mItem(r.mCnt() - 1)), 0);
        EXPECT_STREQ(r.mFieldstr(0), c.lastA);
    }
}

// A character field wider than 255 takes bytes 16 and 17 together when the
// fields then fill the record length; a stray byte 17 elsewhere does not.
TEST_F(Dialects, WideCharacterFieldsAndWholeFieldBytes) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += char('a' + i % 26);
    DbfWriter w;
    w.field("MEMOIR", 'C', 300).field("N", 'N', 3);
    w.record({text, "7"});
    DBFRDR r;
    ASSERT_EQ(r.mOpen(Put("wide.dbf", w.bytes()).c_str(), P_FIL_RDONLY), 1);
    EXPECT_EQ(r.mFieldwidth(0), 300);
    EXPECT_EQ(r.m_RecLen, 304);
    ASSERT_EQ(r.mRecLoad(0), 0);
    std::string whole;
    EXPECT_EQ(r.mFieldBytes(0, whole), 300);
    EXPECT_EQ(whole, text);
    EXPECT_EQ(std::strlen(r.mFieldstr(0)), 256u);  // the old accessor keeps its cut
    EXPECT_EQ(r.mFieldBytes(5, whole), -1);
    EXPECT_EQ(whole, "");
    r.vClose();
    EXPECT_EQ(r.mFieldBytes(0, whole), -1);
}

// A field without a name is reported once, at open; the table opens.
TEST_F(Dialects, FieldWithoutANameIsReportedOnceAtOpen) {
    struct Case {
        const char* what;
        DbfWriter w;
        const char* detail1;
        const char* detail2;
    } cases[] = {
        {"one", DbfWriter().field("A", 'C', 1).field("", 'C', 2).field("C", 'C', 1), "field 2 has no name",
         ""},
        {"blank", DbfWriter().field("  ", 'C', 1).field("B", 'C', 2), "field 1 has no name", ""},
        {"three", DbfWriter().field("", 'C', 1).field("", 'C', 2).field("", 'N', 1), "field 1 has no name",
         "(and 2 more fields)"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        err.clear();
        c.w.record({});
        DBFRDR r;
        ASSERT_EQ(r.mOpen(Put("noname.dbf", c.w.bytes()).c_str(), P_FIL_RDONLY), 1);
        ASSERT_EQ(err.codes(), std::vector<int>{P_ERR_HEADER_ODD});
        EXPECT_EQ(err.reports()[0].message, std::string(r.m_szName));
        EXPECT_EQ(err.reports()[0].detail1, c.detail1);
        EXPECT_EQ(err.reports()[0].detail2, c.detail2);
        // Reading fields and records reports nothing more.
        err.clear();
        FLDENUM e;
        for (int i = 0; r.mFldenumGoto(&e, i); ++i) EXPECT_NE(r.mFieldstr(e.m_Index), nullptr);
        EXPECT_EQ(r.mRecLoad(0), 0);
        EXPECT_TRUE(err.reports().empty());
    }
}

}  // namespace

// A .cpg file beside the table that names no code page TAVO knows is
// reported once at open, with the name it holds (cleaned of control
// characters); the table is read in the code page the next source gives.
TEST_F(Dialects, CpgFileNamingNoKnownCodePageIsReportedAtOpen) {
    struct Case {
        const char* what;
        std::string cpg;
        const char* detail1;  // empty: nothing reported
    } cases[] = {
        {"unknown name", "NONSENSE-42\r\n", "its .cpg file names an unknown code page: NONSENSE-42"},
        {"control bytes", std::string("X\x1b[2J\x07Y", 7),
         "its .cpg file names an unknown code page: X?[2J?Y"},
        {"empty", "", "its .cpg file names an unknown code page: (nothing)"},
        {"known name", "ANSI 1252\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        err.clear();
        const std::string table = Put("named.dbf", Two(0x03).bytes());
        Put("named.cpg", c.cpg);
        DBFRDR r;
        ASSERT_EQ(r.mOpen(table.c_str(), P_FIL_RDONLY), 1);
        if (!*c.detail1) {
            EXPECT_TRUE(err.reports().empty());
            EXPECT_EQ(r.m_CodePageSource, CPSRC_CPG);
            continue;
        }
        ASSERT_EQ(err.codes(), std::vector<int>{P_ERR_HEADER_ODD});
        EXPECT_EQ(err.reports()[0].message, std::string(r.m_szName));
        EXPECT_EQ(err.reports()[0].detail1, c.detail1);
        EXPECT_EQ(err.reports()[0].detail2, "so the table is read as CP437 (guessed)");
        EXPECT_NE(r.m_CodePageSource, CPSRC_CPG);
        err.clear();
        EXPECT_EQ(r.mRecLoad(0), 0);
        EXPECT_TRUE(err.reports().empty());
    }
}
