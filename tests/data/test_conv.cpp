// Tests of the value conversions: fixed-width numbers, decimal text, the
// calendar and day numbers, date pictures and trimming.
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "data/conv.h"
#include "data_test_util.h"

using namespace tavo_test;

namespace {

// Checks the Conv_ functions against literal results and, for dates, against each other. Tests
// with many inputs loop over a local array of cases and print the case when a check fails. Integer
// output is written into a buffer filled with '#', so a missing or extra character shows up. Dates
// also make round trips: a day number becomes text, or a year, month and day, and Conv_dt_julian
// must lead back to the same number. Each test sets up its own cases and buffers.
std::string Ltoa(int32_t v, int width) {
    char buf[40];
    std::memset(buf, '#', sizeof buf);
    Conv_ltoa(v, buf, width);
    const int w = width < 0 ? -width : width;
    // Conv_ltoa adds no terminator, so the character just after the field must still be the
    // filler. The index has to stay inside buf, which limits the widths used here to 39 either
    // way.
    EXPECT_EQ(buf[w], '#') << "wrote past " << w << " characters";
    return std::string(buf, size_t(w));
}

// The sign of the width chooses the padding: 42 in 10 is right-aligned with blanks, 5 in -2
// becomes "05". A number that does not fit turns the whole field into asterisks, and width 0
// writes nothing.
TEST(Conv, LtoaWritesExactlyTheWidth) {
    struct {
        int32_t v;
        int width;
        const char* want;
    } cases[] = {
        {1993, -4, "1993"},
        {5, -2, "05"},
        {42, 10, "        42"},
        {-42, 4, " -42"},
        {12345, 3, "***"},
        {0, 3, "  0"},
        {0, -3, "000"},
        {-42, 3, "-42"},
        {-420, 3, "***"},  // no blank left for the sign
        {-5, -2, "**"},    // zero-padded negatives never fit
        {INT32_MIN, 11, "-2147483648"},
        {INT32_MAX, -10, "2147483647"},
        {7, 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Ltoa(c.v, c.width), c.want) << c.v << " in " << c.width;
}

// Whether a number fits is decided after rounding: 99.996 with two decimals becomes "100.00" and
// fills all six places. The minus sign needs a place too, so 12345 fits in 5 but -12345 gives
// asterisks.
TEST(Conv, DtoaRoundsAndAligns) {
    struct {
        double x;
        int width, decimals;
        const char* want;
    } cases[] = {
        {3.14159, 8, 2, "    3.14"},
        {-0.5, 6, 2, " -0.50"},
        {0.05, 6, 3, " 0.050"},
        {-12.5, 6, 1, " -12.5"},
        {12345, 4, 0, "****"},
        {12345, 5, 0, "12345"},
        {-12345, 5, 0, "*****"},
        {0, 5, 0, "    0"},
        {2.5, -6, 1, "   2.5"},      // the width's sign does not matter
        {1.0 / 3, 6, 20, ".33333"},  // decimals capped: no room for the 0
        {99.996, 6, 2, "100.00"},
        {1e300, 10, 2, "**********"},
        {5, 0, 2, ""},
        {5, 1, 2, "*"},  // no room for a digit after the point
    };
    for (const auto& c : cases) {
        const char* r = Conv_dtoa(c.x, c.width, c.decimals);
        EXPECT_STREQ(r, c.want) << c.x << " " << c.width << " " << c.decimals;
    }
    // A width of 500 is cut to 128 characters, so callers cannot count on the width they asked for
    // above that.
    EXPECT_EQ(std::strlen(Conv_dtoa(1.5, 500, 1)), 128u);
}

// A negative value that rounds to zero, negative zero among them, keeps its
// sign as the C library's fixed-point formatting does.
TEST(Conv, DtoaKeepsTheSignOfANegativeZero) {
    struct {
        double x;
        int width, decimals;
        const char* want;
    } cases[] = {
        {-0.0, 5, 2, "-0.00"},    {-0.0, 3, 0, " -0"},         {-0.0, 6, 1, "  -0.0"},
        {-0.001, 6, 2, " -0.00"}, {-0.004, 5, 2, "-0.00"},     {-0.04, 5, 1, " -0.0"},
        {-0.4, 3, 0, " -0"},      {-1e-300, 8, 3, "  -0.000"}, {0.0, 5, 2, " 0.00"},
    };
    for (const auto& c : cases) {
        char printed[32];
        std::snprintf(printed, sizeof printed, "%*.*f", c.width, c.decimals, c.x);
        // The expected text is first held against the C library's own output. A wrong table entry
        // therefore stops the test here and is not blamed on Conv_dtoa.
        ASSERT_STREQ(printed, c.want);
        EXPECT_STREQ(Conv_dtoa(c.x, c.width, c.decimals), c.want)
            << c.x << " " << c.width << " " << c.decimals;
    }
}

TEST(Conv, DecimalTextStopsAtItsLength) {
    EXPECT_EQ(Conv_atoi("  123xyz", 8), 123);
    EXPECT_EQ(Conv_atoi("12345", 3), 123);
    EXPECT_EQ(Conv_atoi("   ", 3), 0);
    EXPECT_EQ(Conv_atoi("-7", 2), -7);
    EXPECT_EQ(Conv_atoi("99999", 5), 32767);  // clamped to 16 bits
    EXPECT_EQ(Conv_atol("  -2147483648", 13), INT32_MIN);
    EXPECT_EQ(Conv_atol("99999999999", 11), INT32_MAX);
    EXPECT_DOUBLE_EQ(Conv_atod("  -12.50 ", 9), -12.5);
    EXPECT_DOUBLE_EQ(Conv_atod("1.25e2", 4), 1.25);  // only 4 characters
    // Long texts are cut: only the first 127 (atol) and 49 (atod) count.
    const std::string longNum = std::string(126, ' ') + "12";
    // The text is 128 characters long: the '1' is character 127 and still counts, the '2' is
    // character 128 and is dropped, which leaves 1.
    EXPECT_EQ(Conv_atol(longNum.c_str(), int(longNum.size())), 1);
    const std::string longD = std::string(48, ' ') + "34";
    // The '3' is character 49, the last one read, and the '4' after it is ignored.
    EXPECT_DOUBLE_EQ(Conv_atod(longD.c_str(), int(longD.size())), 3.0);
}

TEST(Conv, CalendarAndDayNumbers) {
    struct {
        int y, m, d, yday;
    } julian[] = {
        {1900, 2, 29, -1}, {2000, 2, 29, 60}, {1993, 12, 31, 365}, {1996, 12, 31, 366}, {1993, 2, 31, -1},
        {1993, 13, 1, -1}, {1993, 0, 1, -1},  {-1, 1, 1, -1},      {1993, 1, 0, -1},    {2000, 3, 1, 61},
    };
    // The day of the year counts from 1, and a date that does not exist gives -1. For 2000-03-01
    // it is 31 + 29 + 1 = 61, while 1900-02-29 is refused because 1900 is no leap year.
    for (const auto& c : julian)
        EXPECT_EQ(Conv_julian(c.y, c.m, c.d), c.yday) << c.y << "-" << c.m << "-" << c.d;

    double d = 0;
    EXPECT_EQ(Conv_dt_julian("20000101", &d), 0);
    EXPECT_EQ(d, 2451545.0);
    d = 7;
    EXPECT_EQ(Conv_dt_julian("19930231", &d), -1);
    EXPECT_EQ(d, 7.0);  // untouched
    // An all-blank date is a case of its own: it returns -2 and stores CONV_BLANKDATE, whereas an
    // invalid date returns -1 and leaves the output alone. A date that is only partly blank counts
    // as invalid.
    EXPECT_EQ(Conv_dt_julian("        ", &d), -2);
    EXPECT_EQ(d, CONV_BLANKDATE);
    EXPECT_EQ(Conv_dt_julian("0000    ", &d), -1);
    EXPECT_EQ(Conv_dt_julian("1993", &d), -1);  // short text: no month
    EXPECT_EQ(Conv_days_before(1), 0);
    // Days in the years 1 to 1999: 1999 * 365 + 499 - 19 + 4 = 730119, the last three terms being
    // the leap-year rule for 4, 100 and 400.
    EXPECT_EQ(Conv_days_before(2000), 730119);

    int m = -1, day = -1;
    // Day 60 falls on either side of the leap day: 29 February in 2000, 1 March in 1999. Month and
    // day are packed into one number for the comparison, so 229 means 02-29.
    EXPECT_EQ(Conv_yday_to_md(2000, 60, &m, &day), 0);
    EXPECT_EQ(m * 100 + day, 229);
    EXPECT_EQ(Conv_yday_to_md(1999, 60, &m, &day), 0);
    EXPECT_EQ(m * 100 + day, 301);
    EXPECT_EQ(Conv_yday_to_md(1996, 366, &m, &day), 0);
    EXPECT_EQ(m * 100 + day, 1231);
    EXPECT_EQ(Conv_yday_to_md(1999, 366, &m, &day), -1);
    // The call before left 12 and 31 here, so a sum of 0 shows that a refused day number clears
    // the outputs.
    EXPECT_EQ(m + day, 0);

    struct {
        double n;
        const char* want;
    } str[] = {
        {2451545, "20000101"}, {2451604, "20000229"}, {2451605, "20000301"},
        {2450449, "19961231"}, {2449093, "19930415"}, {1721426, "00010101"},
    };
    for (const auto& c : str) {
        char buf[9] = "########";
        Conv_dt_str(buf, c.n);
        EXPECT_EQ(std::string(buf, 8), c.want) << c.n;
        double back = 0;
        ASSERT_EQ(Conv_dt_julian(buf, &back), 0);
        EXPECT_EQ(back, c.n);
    }
    char blank[10];
    std::memset(blank, '#', sizeof blank);
    Conv_dt_str(blank, CONV_BLANKDATE);
    // The buffer held only '#', so this comparison also proves that Conv_dt_str ends the eight
    // blanks with a terminator. Its buffer needs nine bytes.
    EXPECT_STREQ(blank, "        ");

    // Every day of 1600-2400 goes there and back.
    for (double n = 2305448; n < 2597641; n += 1) {
        char buf[9] = {};
        Conv_dt_str(buf, n);
        double back = 0;
        ASSERT_EQ(Conv_dt_julian(buf, &back), 0) << buf;
        ASSERT_EQ(back, n) << buf;
    }
}

TEST(Conv, DayNumberOutsideTheCalendarIsFatalError142) {
    ErrRecorder err;
    char buf[9] = {};
    Conv_dt_str(buf, 1e15);
    // The list must match exactly, so a second report from the same call would fail the test as
    // well.
    EXPECT_EQ(err.codes(), std::vector<int>{P_ERR_FATAL});
}

TEST(Conv, DatesThroughPictures) {
    char buf[20];
    // The arguments are the result, the source text, the picture wanted and last the picture the
    // source is written in.
    Conv_encode(buf, "19930415", "MM/DD/YY", "CCYYMMDD");
    EXPECT_STREQ(buf, "04/15/93");
    Conv_encode(buf, "19930415", "DD.MM.CCYY", "CCYYMMDD");
    EXPECT_STREQ(buf, "15.04.1993");

    struct {
        const char* date;
        const char* picture;
        const char* want;
    } fmt[] = {
        {"19930415", "DD MMM CCYY", "15 Apr 1993"},
        {"19930205", "DD MMM CCYY", "05 Feb 1993"},
        {"19930205", "MMMMMMMMM", "Febuary  "},
        {"19930415", "MMMMMMMMM DD, CCYY", "April     15, 1993"},
        {"19930915", "MMMMMMMMMMM", "September  "},
        {"19931315", "MMM", "Dec"},  // beyond 12 shows December
        {"1993  15", "MMM", "   "},  // month 0: the blank name
        {"19930415", "YY-MM", "93-04"},
        {"1993", "DD/MM/YY", "DD/MM/93"},  // a short date fills what it can
    };
    // MM gives the month's number, three or more Ms its name, padded with blanks to the length of
    // the run: eleven Ms turn month 09 into "September" and two blanks.
    for (const auto& c : fmt) EXPECT_STREQ(Conv_dt_format(c.date, c.picture), c.want) << c.picture;
    // A picture longer than the result buffer is cut, never overrun.
    const std::string longPic(300, 'D');
    EXPECT_EQ(std::strlen(Conv_dt_format("19930415", longPic.c_str())), size_t(CONV_RESULTLEN - 1));

    struct {
        const char* text;
        const char* picture;
        const char* want;
    } unfmt[] = {
        {"15 Apr 93", "DD MMM YY", "19930415"},     {"15 xyz 93", "DD MMM YY", "19930015"},
        {"04/15/93", "MM/DD/YY", "19930415"},       {"15.04.2001", "DD.MM.CCYY", "20010415"},
        {"  /  /  ", "MM/DD/YY", "        "},       {"07", "MM", "19010701"},
        {"15 aPR 1993", "DD MMM CCYY", "19930415"},
    };
    // Parts the picture lacks are filled in: "07" read as MM becomes 19010701. An unknown month
    // name is not refused but gives month 00, month names match in either case, and a blank date
    // comes back as eight blanks.
    for (const auto& c : unfmt) EXPECT_STREQ(Conv_dt_unformat(c.text, c.picture), c.want) << c.text;
}

TEST(Conv, TrimEndsTheStringAndDropsTrailingBlanks) {
    char a[10] = {'A', 'B', ' ', ' ', 0, 'x', 'x', 'x', 'x', 'x'};
    Conv_trim_n(a, 10);
    EXPECT_STREQ(a, "AB");
    EXPECT_EQ(a[2], 0);
    // Each trailing blank is overwritten with zero, not just the first one.
    EXPECT_EQ(a[3], 0);
    EXPECT_EQ(a[5], 'x');  // beyond the string: untouched

    char full[4] = {'a', 'b', 'c', 'd'};  // no terminator: the last byte becomes one
    Conv_trim_n(full, 4);
    // The 'd' is lost to the terminator, so the size passed must include room for one.
    EXPECT_STREQ(full, "abc");

    char blanks[3] = {' ', ' ', ' '};
    Conv_trim_n(blanks, 3);
    EXPECT_EQ(blanks[0], 0);
    Conv_trim_n(blanks, 0);  // nothing for size <= 0
}

// Julian day numbers to the calendar, checked both ways against the stored
// dates' day numbers, over every day of four centuries and at the edges.
TEST(Conv, JulianDayToCalendarDate) {
    struct Case {
        int64_t jd;
        int result, y, m, d;
    } cases[] = {
        {1721426, 0, 1, 1, 1},     {5373484, 0, 9999, 12, 31}, {2440588, 0, 1970, 1, 1},
        {2451604, 0, 2000, 2, 29}, {2460370, 0, 2024, 2, 29},  {1721425, -1, 0, 0, 0},
        {5373485, -1, 0, 0, 0},    {-1, -1, 0, 0, 0},          {INT64_MAX, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The outputs start at 7 so that the refused numbers prove they are set to 0. This differs
        // from Conv_dt_julian, which leaves its output untouched for an invalid date.
        int y = 7, m = 7, d = 7;
        EXPECT_EQ(Conv_jd_to_ymd(c.jd, &y, &m, &d), c.result) << c.jd;
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.jd;
    }
    // 400 * 365 + 97 leap days = 146097 days, one full cycle of the Gregorian calendar starting at
    // 1600-01-01. It takes in 1600, a leap year, and 1700, 1800 and 1900, which are not.
    for (int64_t jd = 2305448; jd < 2305448 + 146097; ++jd) {
        int y = 0, m = 0, d = 0;
        ASSERT_EQ(Conv_jd_to_ymd(jd, &y, &m, &d), 0);
        char text[9];
        std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, d);
        double back = 0;
        ASSERT_EQ(Conv_dt_julian(text, &back), 0) << text;
        ASSERT_EQ(int64_t(back), jd) << text;
    }
}

}  // namespace
