// Tests of typed field access: types and decimals, logicals, numbers, dates,
// copies, replacing values in the record buffer, lookup by name and number.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "data/conv.h"
#include "data/dbfrdr.h"
#include "data_test_util.h"
#include "support/dbf_writer.h"

using namespace tavo_test;

namespace {

// Reads, replaces and looks up the fields of a small table written afresh for each test. SetUp
// leaves the reader on the first record, and the accessors then work on that record's buffer until
// another mRecLoad. Field indices run from 0 to 8 in the order the fields are declared.
class Fields : public ::testing::Test {
protected:
    TempDir dir{"fields"};
    ErrRecorder err;
    DBFRDR r;

    void SetUp() override {
        DbfWriter w;
        // NAME and NAMES differ by one letter to test exact lookup, SHORTD is a date too narrow to
        // hold one, and ABCDEFGHIJ fills all ten characters of a name.
        w.field("NAME", 'C', 10)
            .field("NAMES", 'C', 4)
            .field("BORN", 'D', 8)
            .field("QTY", 'N', 6)
            .field("PRICE", 'N', 8, 2)
            .field("OK", 'L', 1)
            .field("NOTES", 'M', 10)
            .field("SHORTD", 'D', 3)
            .field("ABCDEFGHIJ", 'F', 10, 3);
        // The three records hold ordinary values, blanks, and values that are out of range or
        // impossible, such as 31 February.
        w.record({"Ada", "x", "19930415", "42", "-12.50", "t", "7", "199", "1.5e3"});
        w.record({"", "", "        ", "", "", "?", "", "", ""});
        w.record({"", "", "19930231", "99999", "", "N", "", "", ""});
        ASSERT_TRUE(w.write(dir.file("typed.dbf")));
        ASSERT_EQ(r.mOpen(dir.file("typed.dbf").c_str(), P_FIL_RDONLY), 1);
        ASSERT_EQ(r.mRecLoad(0), 0);
    }
};

TEST_F(Fields, TypedValuesOfTheCurrentRecord) {
    EXPECT_EQ(r.mFieldtype(0), 'C');
    EXPECT_EQ(r.mFieldtype(6), 'M');
    EXPECT_EQ(r.mFielddecimals(4), 2);
    EXPECT_EQ(r.mFieldchar(0), 'A');
    EXPECT_EQ(r.mFieldtrue(5), 1);  // 't'
    EXPECT_EQ(r.mFieldint(3), 42);
    EXPECT_EQ(r.mFieldlong(6), 7);
    EXPECT_DOUBLE_EQ(r.mFielddouble(4), -12.5);
    EXPECT_DOUBLE_EQ(r.mFieldvalue(8), 1500.0);
    EXPECT_EQ(r.mFielddouble(2), 2449093.0);  // 15 April 1993
    // A date field narrower than 8 characters reads nothing beyond itself.
    EXPECT_EQ(r.mFielddouble(7), 0.0);

    // A blank date gives CONV_BLANKDATE while an impossible one gives 0.0, so callers can tell
    // them apart; a blank number is simply 0.
    ASSERT_EQ(r.mRecLoad(1), 0);
    EXPECT_EQ(r.mFieldtrue(5), 0);  // '?'
    EXPECT_EQ(r.mFielddouble(2), CONV_BLANKDATE);
    EXPECT_EQ(r.mFieldint(3), 0);
    ASSERT_EQ(r.mRecLoad(2), 0);
    EXPECT_EQ(r.mFielddouble(2), 0.0);  // not a valid date
    // The stored 99999 is clamped to the largest 16-bit value instead of wrapping.
    EXPECT_EQ(r.mFieldint(3), 32767);
    EXPECT_EQ(r.mFieldtrue(5), 0);

    char buf[12];
    std::memset(buf, '#', sizeof buf);
    ASSERT_EQ(r.mRecLoad(0), 0);
    // The copy keeps the padding and returns the field's width, 10; the terminator fits because
    // the buffer has room for 12.
    EXPECT_EQ(r.mFieldncpy(0, buf, 12), 10);
    EXPECT_STREQ(buf, "Ada       ");
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(r.mFieldncpy(0, buf, 3), 3);  // exactly n: not terminated
    EXPECT_EQ(std::string(buf, 4), "Ada#");
}

TEST_F(Fields, OutOfRangeOrClosedReadsNothing) {
    // Index 9 is the first past the last field. Decimals answer -1 here, since 0 is a valid count.
    for (int bad : {-1, 9, 400}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(r.mFieldtype(bad), 0);
        EXPECT_EQ(r.mFielddecimals(bad), -1);
        EXPECT_EQ(r.mFieldchar(bad), 0);
        EXPECT_EQ(r.mFieldtrue(bad), 0);
        EXPECT_EQ(r.mFieldint(bad), 0);
        EXPECT_EQ(r.mFieldlong(bad), 0);
        EXPECT_EQ(r.mFielddouble(bad), 0.0);
        char buf[4] = "abc";
        EXPECT_EQ(r.mFieldncpy(bad, buf, 4), -1);
        // A failed copy still leaves an empty string, not the old contents.
        EXPECT_EQ(buf[0], 0);
        const double one = 1;
        EXPECT_EQ(r.mFieldreplace(bad, &one), -1);
    }
    // The field descriptions outlive the close, so the type is still known, but values read as 0
    // and replacing fails.
    r.vClose();  // no record buffer any more
    EXPECT_EQ(r.mFieldtype(0), 'C');
    EXPECT_EQ(r.mFieldchar(0), 0);
    EXPECT_EQ(r.mFieldint(3), 0);
    EXPECT_EQ(r.mFieldreplace(0, "x"), -1);
}

TEST_F(Fields, ReplaceWritesTheRecordBufferOnly) {
    const std::string before = ReadFile(dir.file("typed.dbf"));
    struct Case {
        const char* what;
        int index;
        const void* value;
        int result;
        const char* field;  // the field's bytes afterwards
    };
    // The value's type follows the field: a double for N and F, an int16_t for L, and a string for
    // text and dates.
    const double pi = 3.14159, big = 123456789.0, neg = -7.0;
    const int16_t yes = 5, no = 0;
    // The cases run in order on one buffer without reloading, so each starts from what the last
    // one left. A refused date blanks the field, here wiping the 20000229 just stored, and a
    // number too wide fills it with asterisks; a null value or a memo field changes nothing.
    const Case cases[] = {
        {"no value", 0, nullptr, -4, "Ada       "},
        {"text", 0, "Bob", 0, "Bob       "},
        {"text cut to the width", 1, "toolong", 0, "tool"},
        {"date", 2, "20000229", 0, "20000229"},
        {"impossible date", 2, "19930231", -2, "        "},
        {"date of the wrong length", 2, "2000022", -2, "        "},
        {"blank date", 2, "        ", -2, "        "},
        {"number", 4, &pi, 0, "    3.14"},
        {"negative integer", 3, &neg, 0, "    -7"},
        {"number too wide", 3, &big, -3, "******"},
        {"logical yes", 5, &yes, 0, "Y"},
        {"logical no", 5, &no, 0, "N"},
        {"memo", 6, "1", -5, "         7"},
        {"float", 8, &pi, 0, "     3.142"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.mFieldreplace(c.index, c.value), c.result);
        // Fields lie in the record without terminators, so the expected text, as long as the
        // field, sets how much to compare.
        EXPECT_EQ(std::string(r.mFieldptr(c.index), std::strlen(c.field)), c.field);
    }
    EXPECT_EQ(r.m_pRec[r.m_RecLen], 0);  // the buffer's terminator stays
    EXPECT_EQ(ReadFile(dir.file("typed.dbf")), before);
}

TEST_F(Fields, LookupByNameAndNumber) {
    EXPECT_EQ(r.mFieldRef("name"), 0);
    EXPECT_EQ(r.mFieldRef("NAMES"), 1);
    EXPECT_EQ(r.mFieldRef("born  and more"), 2);  // the name ends at a blank
    EXPECT_EQ(r.mFieldRef("ABCDEFGHIJKLM"), 8);   // only 10 characters count
    EXPECT_TRUE(err.reports().empty());

    EXPECT_EQ(r.mFieldRef("NAM"), -1);  // the stored name goes on
    EXPECT_EQ(r.mFieldRef(""), -1);
    // A name ends at its first blank, so a leading one leaves nothing to look up.
    EXPECT_EQ(r.mFieldRef(" NAME"), -1);
    EXPECT_EQ(r.mFieldRef(nullptr), -1);
    // Each failed lookup makes one report, the null name included.
    ASSERT_EQ(err.codes(),
              (std::vector<int>{P_ERR_FIELD_NAME, P_ERR_FIELD_NAME, P_ERR_FIELD_NAME, P_ERR_FIELD_NAME}));
    EXPECT_EQ(err.reports()[0].message, "NAM");
    EXPECT_EQ(err.reports()[1].message, "");

    // Field numbers count from 1 and become indices from 0, so 9 gives 8, and both 0 and 10 are
    // out of range.
    EXPECT_EQ(r.mFieldJref(0), -1);
    EXPECT_EQ(r.mFieldJref(1), 0);
    EXPECT_EQ(r.mFieldJref(9), 8);
    EXPECT_EQ(r.mFieldJref(10), -1);
}

}  // namespace
