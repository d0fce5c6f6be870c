// Tests of the field types shown as values: the fixtures of every dialect
// (tests/data/fixtures, written by python3-dbf and by hand) read through
// mFieldShown, mFieldCells and the typed accessors; code pages from the
// header and the user's choice; nulls and the hidden _NullFlags.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/dbfrdr.h"
#include "data_test_util.h"
#include "support/dbf_writer.h"

using namespace tavo_test;

namespace {

std::string Fixture(const char* name) {
    return std::string(TAVO_SOURCE_DIR) + "/tests/data/fixtures/" + name;
}

std::string Utf8(const std::u32string& s) { return Utf8Of(s); }

std::string Shown(const DBFRDR& r, int field) {
    std::u32string s;
    r.mFieldShown(field, s);
    return Utf8(s);
}

struct Opened {
    ErrRecorder err;
    DBFRDR r;
    explicit Opened(const char* fixture, const char* chosen = nullptr) {
        r.mSetChosenCodePage(chosen);
        EXPECT_EQ(r.mOpen(Fixture(fixture).c_str(), P_FIL_RDONLY), 1) << fixture;
    }
};

// Every field of every record of each fixture, as shown: the exact text,
// padding included, so that numbers are seen right-aligned in the width of
// their largest value.
TEST(FieldTypes, EachFixtureShowsWhatItsWriterStored) {
    struct Case {
        const char* fixture;
        int32_t record;
        const char* field;
        const char* shown;
    } cases[] = {
        {"vfp_types.dbf", 0, "NAME", "São Paulo "},
        {"vfp_types.dbf", 0, "QTY", "         42"},
        {"vfp_types.dbf", 0, "STAMP", "2024-02-29 13:45:30"},
        {"vfp_types.dbf", 0, "PRICE", "                     3.5"},
        {"vfp_types.dbf", 0, "CASH", "              12.3456"},
        {"vfp_types.dbf", 0, "BORN", "19991231"},
        {"vfp_types.dbf", 0, "OK", "T"},
        {"vfp_types.dbf", 0, "NOTES", "         4"},
        {"vfp_types.dbf", 0, "PIC", "(binary, 9 bytes)"},
        {"vfp_types.dbf", 1, "NAME", ".NULL."},
        {"vfp_types.dbf", 1, "QTY", ".NULL."},
        {"vfp_types.dbf", 1, "STAMP", ".NULL."},
        {"vfp_types.dbf", 1, "PRICE", "                  1e+300"},
        {"vfp_types.dbf", 1, "CASH", "           -1234.5678"},
        {"vfp_types.dbf", 1, "BORN", "        "},
        {"vfp_types.dbf", 1, "OK", "F"},
        {"vfp_types.dbf", 1, "PIC", ""},  // an empty memo
        {"vfp_types.dbf", 2, "NAME", "Zed       "},
        {"vfp_types.dbf", 2, "QTY", "-2147483647"},
        {"vfp_types.dbf", 2, "STAMP", "1970-01-01 00:00:00"},
        {"vfp_types.dbf", 2, "PRICE", "                    -0.1"},
        {"vfp_types.dbf", 2, "CASH", "               0.0000"},
        {"vfp_types.dbf", 2, "OK", "?"},
        {"vfp_varchar.dbf", 0, "ID", "          1"},
        {"vfp_varchar.dbf", 0, "NICK", "Al"},
        {"vfp_varchar.dbf", 0, "RAW", "0102"},
        {"vfp_varchar.dbf", 1, "ID", "          2"},
        {"vfp_varchar.dbf", 1, "NICK", "Geraldin"},
        {"vfp_varchar.dbf", 1, "RAW", "DEADBEEF"},
        {"vfp_varchar.dbf", 2, "NICK", ".NULL."},
        {"vfp_varchar.dbf", 2, "RAW", "FF"},
        {"dbase7_types.dbf", 0, "ID", "          1"},
        {"dbase7_types.dbf", 0, "COUNT", "         42"},
        {"dbase7_types.dbf", 0, "RATE", "                     3.5"},
        {"dbase7_types.dbf", 0, "SEEN", "2024-02-29 13:45:30"},
        {"dbase7_types.dbf", 0, "CUSTOMER_ACCOUNT_NUMBER_OF_32_CH", "Café    "},
        {"dbase7_types.dbf", 0, "AMOUNT", "  123.45"},
        {"dbase7_types.dbf", 1, "COUNT", "         -7"},
        {"dbase7_types.dbf", 1, "RATE", "                   -0.25"},
        {"dbase7_types.dbf", 1, "SEEN", "1970-01-01 00:00:01"},
        {"dbase7_types.dbf", 2, "ID", "          3"},
        {"dbase7_types.dbf", 2, "COUNT", "-2147483648"},
        {"dbase7_types.dbf", 2, "RATE", "                       0"},
        {"dbase7_types.dbf", 2, "SEEN", ""},
        {"db3_cp1252.dbf", 0, "CITY", "São Paulo   "},
        {"db3_cp437.dbf", 0, "CITY", "Zürich ½    "},
        {"fox_cp866.dbf", 0, "CITY", "Москва      "},
        {"fox_cp866.dbf", 0, "N", "  1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + std::to_string(c.record) + " " + c.field);
        Opened o(c.fixture);
        const int f = o.r.mFieldRef(c.field);
        ASSERT_GE(f, 0);
        ASSERT_EQ(o.r.mRecLoad(c.record), 0);
        EXPECT_EQ(Shown(o.r, f), c.shown);
        EXPECT_TRUE(o.err.reports().empty()) << o.err.reports()[0].code << " " << o.err.reports()[0].detail1;
    }
}

// The typed accessors answer the binary types, so that no layer above
// decodes bytes itself.
TEST(FieldTypes, TypedAccessorsAnswerTheBinaryTypes) {
    Opened v("vfp_types.dbf");
    DBFRDR& r = v.r;
    const int qty = r.mFieldRef("QTY"), price = r.mFieldRef("PRICE"), cash = r.mFieldRef("CASH"),
              stamp = r.mFieldRef("STAMP"), born = r.mFieldRef("BORN"), name = r.mFieldRef("NAME");
    ASSERT_EQ(r.mRecLoad(0), 0);
    EXPECT_EQ(r.mFieldlong(qty), 42);
    EXPECT_EQ(r.mFieldint(qty), 42);
    EXPECT_EQ(r.mFielddouble(qty), 42.0);
    EXPECT_EQ(r.mFielddouble(price), 3.5);
    EXPECT_EQ(r.mFieldlong(price), 3);
    EXPECT_EQ(r.mFieldCurrency(cash), 123456);
    EXPECT_DOUBLE_EQ(r.mFielddouble(cash), 12.3456);
    int32_t day = 0, ms = 0;
    EXPECT_EQ(r.mFieldDateTime(stamp, &day, &ms), 0);
    EXPECT_EQ(day, 2460370);
    EXPECT_EQ(ms, (13 * 3600 + 45 * 60 + 30) * 1000);
    EXPECT_DOUBLE_EQ(r.mFielddouble(stamp), 2460370 + ms / 86400000.0);
    EXPECT_EQ(r.mFieldDateTime(born, &day, &ms), 0);
    EXPECT_EQ(day, 2451544);  // 1999-12-31
    EXPECT_EQ(ms, 0);
    EXPECT_EQ(r.mFieldIsNull(name), 0);

    ASSERT_EQ(r.mRecLoad(1), 0);
    for (int f : {name, qty, stamp}) EXPECT_EQ(r.mFieldIsNull(f), 1) << f;
    EXPECT_EQ(r.mFieldIsNull(price), 0);
    EXPECT_EQ(r.mFieldlong(qty), 0);
    EXPECT_EQ(r.mFieldDateTime(born, &day, &ms), -2);
    ASSERT_EQ(r.mRecLoad(2), 0);
    EXPECT_EQ(r.mFieldlong(qty), -2147483647);
    EXPECT_EQ(r.mFieldint(qty), INT16_MIN);  // clamped
    EXPECT_EQ(r.mFieldDateTime(stamp, &day, &ms), 0);
    EXPECT_EQ(day, 2440588);

    Opened s("dbase7_types.dbf");
    const int count = s.r.mFieldRef("COUNT"), rate = s.r.mFieldRef("RATE"), seen = s.r.mFieldRef("SEEN");
    ASSERT_EQ(s.r.mRecLoad(1), 0);
    EXPECT_EQ(s.r.mFieldlong(count), -7);
    EXPECT_EQ(s.r.mFielddouble(rate), -0.25);
    EXPECT_EQ(s.r.mFieldDateTime(seen, &day, &ms), 0);
    EXPECT_EQ(day, 2440588);
    EXPECT_EQ(ms, 1000);
    ASSERT_EQ(s.r.mRecLoad(2), 0);
    EXPECT_EQ(s.r.mFieldDateTime(seen, &day, &ms), -2);
    EXPECT_EQ(s.r.mFielddouble(seen), CONV_BLANKDATE);
}

// The columns each field needs: its name or its widest value; the hidden
// _NullFlags needs none and is never enumerated.
TEST(FieldTypes, ColumnsFitTheLargestValueAndNullFlagsIsHidden) {
    Opened v("vfp_types.dbf");
    struct Case {
        const char* field;
        int cells;
    } cases[] = {{"NAME", 10}, {"QTY", 11}, {"STAMP", 19}, {"PRICE", 24}, {"CASH", 21},
                 {"BORN", 8},  {"OK", 2},   {"NOTES", 10}, {"PIC", 26}};
    for (const Case& c : cases) EXPECT_EQ(v.r.mFieldCells(v.r.mFieldRef(c.field)), c.cells) << c.field;
    ASSERT_EQ(v.r.m_NumFields, 10);
    EXPECT_EQ(v.r.mShownFields(), 9);
    EXPECT_EQ(v.r.mFieldtype(9), '0');
    EXPECT_EQ(v.r.mFieldCells(9), 0);
    FLDENUM e;
    for (int i = 0; v.r.mFldenumGoto(&e, i); ++i) {
        EXPECT_NE(e.m_pField->type, '0');
        EXPECT_EQ(e.mRenderWid(), unsigned(v.r.mFieldCells(e.m_Index)));
    }
    // A shown value never needs more columns than the field is given.
    for (int32_t rec = 0; rec < 3; ++rec) {
        ASSERT_EQ(v.r.mRecLoad(rec), 0);
        for (int i = 0; v.r.mFldenumGoto(&e, i); ++i) {
            std::u32string s;
            v.r.mFieldShown(e.m_Index, s);
            EXPECT_LE(s.size(), e.mRenderWid()) << e.m_pField->name << " in " << rec;
        }
    }
    Opened s("dbase7_types.dbf");
    std::u32string name;
    EXPECT_EQ(s.r.mFieldNameShown(4, name), 32);
    EXPECT_EQ(s.r.mFieldCells(4), 32);
}

// The code page: the language driver byte or name, or the user's choice,
// which comes first; field names are decoded with it too.
TEST(FieldTypes, CodePageFromTheDriverOrTheUsersChoice) {
    struct Case {
        const char* fixture;
        const char* chosen;
        const char* page;
        CPSOURCE source;
        const char* city;
    } cases[] = {
        {"db3_cp1252.dbf", nullptr, "CP1252", CPSRC_DRIVER, "São Paulo   "},
        {"db3_cp437.dbf", nullptr, "CP437", CPSRC_DRIVER, "Zürich ½    "},
        {"fox_cp866.dbf", nullptr, "CP866", CPSRC_DRIVER, "Москва      "},
        {"dbase7_types.dbf", nullptr, "CP1252", CPSRC_DRIVER, nullptr},
        // Chosen: the same bytes as CP437 glyphs.
        {"db3_cp1252.dbf", "CP437", "CP437", CPSRC_CHOSEN, "Sπo Paulo   "},
        {"db3_cp1252.dbf", "", "CP1252", CPSRC_DRIVER, "São Paulo   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + (c.chosen ? c.chosen : "-"));
        Opened o(c.fixture, c.chosen);
        EXPECT_STREQ(o.r.m_CodePage.mName(), c.page);
        EXPECT_EQ(o.r.m_CodePageSource, c.source);
        if (!c.city) continue;
        ASSERT_EQ(o.r.mRecLoad(0), 0);
        EXPECT_EQ(Shown(o.r, 0), c.city);
    }

    // A table that declares nothing: its UTF-8 text is found by the test,
    // names decoded too; other text stays CP437, as before.
    TempDir dir("fieldtypes");
    DbfWriter u;
    u.field(
         "GR\xC3\x96\xC3\x9F"
         "E",
         'C', 12)
        .record({"\xE6\x9D\xB1\xE4\xBA\xAC"});
    ASSERT_TRUE(u.write(dir.file("utf8.dbf")));
    DbfWriter d;
    d.field("CITY", 'C', 8).record({"Z\x81rich"});
    ASSERT_TRUE(d.write(dir.file("dos.dbf")));
    ErrRecorder err;
    DBFRDR a, b;
    ASSERT_EQ(a.mOpen(dir.file("utf8.dbf").c_str(), P_FIL_RDONLY), 1);
    EXPECT_EQ(a.m_CodePageSource, CPSRC_GUESSED);
    std::u32string name;
    a.mFieldNameShown(0, name);
    EXPECT_EQ(Utf8(name), "GRÖßE");
    ASSERT_EQ(a.mRecLoad(0), 0);
    EXPECT_EQ(Shown(a, 0), "東京      ");
    ASSERT_EQ(b.mOpen(dir.file("dos.dbf").c_str(), P_FIL_RDONLY), 1);
    EXPECT_STREQ(b.m_CodePage.mName(), "CP437");
    ASSERT_EQ(b.mRecLoad(0), 0);
    EXPECT_EQ(Shown(b, 0), "Zürich  ");
}

// A double with a decimal count shows that many places while its fixed form
// stays short, its shortest exact form beyond; currency keeps four places.
TEST(FieldTypes, DoublesWithDecimalsAndCurrencyEdges) {
    TempDir dir("doubles");
    DbfWriter w;
    w.version(0x30).backlink().field("B", 'B', 8, 2).field("Y", 'Y', 8);
    auto rec = [&](double b, int64_t y) {
        std::string bytes(16, '\0');
        std::memcpy(bytes.data(), &b, 8);
        std::memcpy(bytes.data() + 8, &y, 8);
        w.rawRecord(bytes);
    };
    rec(3.14159, INT64_MIN);
    rec(-2.5, INT64_MAX);
    rec(1e20, -1);
    rec(0.005, 5);
    ASSERT_TRUE(w.write(dir.file("d.dbf")));
    ErrRecorder err;
    DBFRDR r;
    ASSERT_EQ(r.mOpen(dir.file("d.dbf").c_str(), P_FIL_RDONLY), 1);
    struct Case {
        const char* b;
        const char* y;
    } cases[] = {{"3.14", "-922337203685477.5808"},
                 {"-2.50", "922337203685477.5807"},
                 {"1e+20", "-0.0001"},
                 {"0.01", "0.0005"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(r.mRecLoad(i), 0);
        const std::string b = Shown(r, 0), y = Shown(r, 1);
        EXPECT_EQ(b.substr(b.find_first_not_of(' ')), cases[i].b);
        EXPECT_EQ(y.substr(y.find_first_not_of(' ')), cases[i].y);
        EXPECT_EQ(b.size(), 24u);
        EXPECT_EQ(y.size(), 21u);
    }
}

// Bytes that make no value: out-of-range dates in hex, a varlength byte
// larger than its field, a _NullFlags too short for its bits; nothing read
// beyond a field.
TEST(FieldTypes, MalformedBinaryValuesShowAsTheirBytes) {
    TempDir dir("badtypes");
    DbfWriter w;
    w.version(0x32).backlink();
    w.field("T", 'T', 8).field("V", 'V', 3, 0, DBF_FF_NULLABLE).field("Q", 'Q', 2);
    w.field("_NullFlags", '0', 1, 0, DBF_FF_SYSTEM);
    // T: day 0x7FFFFFFF; V: length byte 200, length bit set; Q: length bit set.
    w.rawRecord(
        std::string("\xFF\xFF\xFF\x7F\x01\0\0\0"
                    "ab\xC8"
                    "\x01\x09"
                    "\x05",
                    14));
    ASSERT_TRUE(w.write(dir.file("bad.dbf")));
    ErrRecorder err;
    DBFRDR r;
    ASSERT_EQ(r.mOpen(dir.file("bad.dbf").c_str(), P_FIL_RDONLY), 1);
    ASSERT_EQ(r.mRecLoad(0), 0);
    EXPECT_EQ(Shown(r, 0), "FFFFFF7F01000000");
    int32_t day = 1, ms = 1;
    EXPECT_EQ(r.mFieldDateTime(0, &day, &ms), -1);
    EXPECT_EQ(day, 0);
    EXPECT_EQ(r.mFielddouble(0), 0.0);
    EXPECT_EQ(Shown(r, 1), "ab");  // at most the field less its length byte
    EXPECT_EQ(Shown(r, 2), "01");
    EXPECT_EQ(r.mFieldVarLength(2), 1);
    std::u32string none = U"x";
    EXPECT_EQ(r.mFieldShown(7, none), -1);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(err.reports().empty());
}

}  // namespace
