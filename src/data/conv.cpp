// Value conversions: decimal text and numbers, fixed-width number formatting,
// stored dates through display pictures, day numbers and the calendar.
#include "data/conv.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/bytes.h"
#include "base/errbox.h"

const char* const Conv_MonthNames[13] = {
    "         ", "January  ", "Febuary  ", "March    ", "April    ", "May      ", "June     ",
    "July     ", "August   ", "September", "October  ", "November ", "December ",
};

namespace {

// The shared result of Conv_dtoa, Conv_dt_format and Conv_dt_unformat.
char s_Result[CONV_RESULTLEN];

// Days before each month of a common year, months 1 to 13.
const int kDaysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

bool isLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

long textToLong(const char* text, int len) {
    // Field texts are not terminated, so the length decides.
    char buf[128];
    P_CopyText(buf, sizeof buf, text, len > 0 ? size_t(len) : 0);
    return std::strtol(buf, nullptr, 10);
}

// A stored date read into exactly 8 characters; a shorter text leaves
// zeros, so nothing beyond its terminator is read.
void date8(char out[9], const char* date) {
    std::memset(out, 0, 9);
    P_CopyText(out, 9, date, 8);
}

int64_t daysBefore64(int64_t y) {
    const int64_t p = y - 1;
    return p * 365 + p / 4 - p / 100 + p / 400;
}

}  // namespace

int16_t Conv_atoi(const char* text, int len) {
    const long v = textToLong(text, len);
    return int16_t(v < SHRT_MIN ? SHRT_MIN : v > SHRT_MAX ? SHRT_MAX : v);
}

int32_t Conv_atol(const char* text, int len) {
    const long v = textToLong(text, len);
    return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

double Conv_atod(const char* text, int len) {
    char buf[50];
    P_CopyText(buf, sizeof buf, text, len > 0 ? size_t(len) : 0);
    return std::strtod(buf, nullptr);
}

char* Conv_ltoa(int32_t value, char* buffer, int width) {
    const int w = width < 0 ? -width : width;
    if (w == 0) return buffer;
    const bool neg = value < 0;
    uint64_t mag = neg ? uint64_t(-int64_t(value)) : uint64_t(value);
    int digits = 1;
    for (uint64_t m = mag; m >= 10; m /= 10) ++digits;
    if (digits > w || (neg && (width < 0 || digits == w))) {
        std::memset(buffer, '*', size_t(w));
        return buffer;
    }
    for (int i = w - 1; i >= 0; --i) {
        buffer[i] = char('0' + mag % 10);
        mag /= 10;
    }
    if (width > 0) {
        for (int i = 0; i < w - digits; ++i) buffer[i] = ' ';
        if (neg) buffer[w - digits - 1] = '-';
    }
    return buffer;
}

char* Conv_dtoa(double x, int width, int decimals) {
    int w = width < 0 ? -width : width;
    if (w > CONV_RESULTLEN - 2) w = CONV_RESULTLEN - 2;
    std::memset(s_Result, '0', size_t(w));
    s_Result[w] = 0;
    if (w == 0) return s_Result;

    int i;
    if (decimals >= 1) {
        if (decimals > 15) decimals = 15;
        if (decimals > w - 1) decimals = w - 1;
        i = w - decimals - 1;
        s_Result[i] = '.';
    } else {
        decimals = 0;
        i = w;
    }

    // The digits of |x| rounded to `decimals` places: integer part without
    // leading zeros (its length is the point position; 0 or less when the
    // integer part is 0), then the fraction.
    // The sign bit, not x < 0: negative zero keeps its '-' as the C
    // library's formatting gives it.
    const bool neg = std::signbit(x);
    char digits[400];
    if (!std::isfinite(x) ||
        std::snprintf(digits, sizeof digits, "%.*f", decimals, std::fabs(x)) >= int(sizeof digits)) {
        std::memset(s_Result, '*', size_t(w));
        return s_Result;
    }
    const char* dot = std::strchr(digits, '.');
    const char* intEnd = dot ? dot : digits + std::strlen(digits);
    const char* intStart = digits;
    while (intStart < intEnd && *intStart == '0') ++intStart;
    const int point = int(intEnd - intStart);
    const char* frac = dot ? dot + 1 : "";

    const int signAt = point > 0 ? i - point - 1 : (i == 1 ? 0 : i - 2);
    if (point > i || i < 0 || (neg && signAt < 0)) {
        std::memset(s_Result, '*', size_t(w));
        return s_Result;
    }
    if (point > 0) {
        for (int k = 0; k < i - point; ++k) s_Result[k] = ' ';
        std::memcpy(s_Result + i - point, intStart, size_t(point));
    } else {
        for (int k = 0; k < i - 1; ++k) s_Result[k] = ' ';
    }
    if (neg) s_Result[signAt] = '-';
    for (int k = 0; k < decimals && frac[k]; ++k) s_Result[i + 1 + k] = frac[k];
    return s_Result;
}

namespace {

// Conv_encode into a destination of cap bytes (picture cut to fit).
void encodeN(char* dest, size_t cap, const char* src, const char* picture, const char* templ) {
    if (!cap) return;
    if (!picture) picture = "";
    size_t plen = std::strlen(picture);
    if (plen > cap - 1) plen = cap - 1;
    std::memcpy(dest, picture, plen);
    dest[plen] = 0;
    if (!src || !templ) return;
    const char* s = src;
    for (const char* t = templ; *t;) {
        const char letter = *t;
        size_t run = 0;
        while (t[run] == letter) ++run;
        t += run;
        // Places are looked up in the picture: characters already laid in
        // may be letters themselves.
        const char* first = std::strchr(picture, letter);
        size_t pos = first ? size_t(first - picture) : plen;
        for (size_t k = 0; k < run && *s; ++k, ++s) {
            if (pos < plen && picture[pos] == letter)
                dest[pos++] = *s;
            else
                pos = plen;  // no more room for this letter: skip the rest
        }
    }
}

}  // namespace

void Conv_encode(char* dest, const char* src, const char* picture, const char* templ) {
    encodeN(dest, (picture ? std::strlen(picture) : 0) + 1, src, picture, templ);
}

char* Conv_dt_format(const char* date, const char* picture) {
    char d[9];
    date8(d, date);
    std::memset(s_Result, ' ', sizeof s_Result);
    // Letters already replaced by digits are no longer letters, so the
    // month's 'M' run is found in the picture, not in the result.
    encodeN(s_Result, sizeof s_Result, d, picture, "CCYYMMDD");
    if (!picture) return s_Result;
    const char* m = std::strchr(picture, 'M');
    if (!m) return s_Result;
    size_t k = 0;
    while (m[k] == 'M') ++k;
    if (k <= 2) return s_Result;
    int month = Conv_atoi(d + 4, 2);
    if (month < 0) month = 1;
    if (month > 12) month = 12;
    const size_t at = size_t(m - picture);
    const size_t len = std::strlen(s_Result);
    for (size_t j = 0; j < k && at + j < len; ++j) s_Result[at + j] = j < 9 ? Conv_MonthNames[month][j] : ' ';
    return s_Result;
}

char* Conv_dt_unformat(const char* text, const char* picture) {
    std::memset(s_Result, ' ', 8);
    s_Result[8] = 0;
    if (!picture) picture = "";
    if (!text) text = "";
    int seen[4] = {0, 0, 0, 0};  // C Y M D
    const char* letters = "CYMD";
    const size_t tlen = std::strlen(text);
    for (size_t j = 0; picture[j]; ++j) {
        const char* l = std::strchr(letters, picture[j]);
        if (!l || !*l) continue;
        const int which = int(l - letters);
        if (seen[which] < 2 && j < tlen) s_Result[which * 2 + seen[which]] = text[j];
        ++seen[which];
    }
    if (std::memcmp(s_Result, "        ", 8) == 0) return s_Result;
    if (!seen[0]) std::memcpy(s_Result, "19", 2);
    if (!seen[1]) std::memcpy(s_Result + 2, "01", 2);
    if (!seen[2]) std::memcpy(s_Result + 4, "01", 2);
    if (!seen[3]) std::memcpy(s_Result + 6, "01", 2);
    if (seen[2] >= 3) {
        s_Result[4] = s_Result[5] = ' ';
        const size_t at = size_t(std::strchr(picture, 'M') - picture);
        char name[4] = {0, 0, 0, 0};
        size_t n = 0;
        for (; n < 3 && at + n < tlen; ++n) name[n] = text[at + n];
        while (n > 0 && name[n - 1] == ' ') name[--n] = 0;
        for (size_t j = 0; j < n; ++j) name[j] = j == 0 ? P_UpperAscii(name[j]) : P_LowerAscii(name[j]);
        // An empty name names no month.
        for (int mo = 1; n > 0 && mo <= 12; ++mo) {
            if (std::strncmp(Conv_MonthNames[mo], name, n) == 0) {
                s_Result[4] = char('0' + mo / 10);
                s_Result[5] = char('0' + mo % 10);
                break;
            }
        }
    }
    for (int j = 0; j < 8; ++j)
        if (s_Result[j] == ' ') s_Result[j] = '0';
    return s_Result;
}

int Conv_julian(int year, int month, int day) {
    if (year < 0 || month < 1 || month > 12) return -1;
    const bool leap = isLeap(year);
    int len = kDaysBefore[month] - kDaysBefore[month - 1];
    if (month == 2 && leap) ++len;
    if (day < 1 || day > len) return -1;
    return kDaysBefore[month - 1] + day + (leap && month > 2 ? 1 : 0);
}

int32_t Conv_days_before(int32_t year) { return int32_t(uint32_t(daysBefore64(year))); }

int Conv_yday_to_md(int year, int n, int* month, int* day) {
    const int a = isLeap(year) && n >= 60 ? 1 : 0;
    for (int m = 1; m <= 12; ++m) {
        if (kDaysBefore[m] + a >= n) {
            if (month) *month = m;
            if (day) *day = n - kDaysBefore[m - 1] - (m > 2 ? a : 0);
            return 0;
        }
    }
    if (month) *month = 0;
    if (day) *day = 0;
    return -1;
}

int Conv_dt_julian(const char* date, double* out) {
    char d[9];
    date8(d, date);
    const int year = Conv_atoi(d, 4);
    if (year == 0 && std::memcmp(d, "        ", 8) == 0) {
        if (out) *out = CONV_BLANKDATE;
        return -2;
    }
    const int month = Conv_atoi(d + 4, 2);
    const int day = Conv_atoi(d + 6, 2);
    const int n = Conv_julian(year, month, day);
    if (n < 1) return -1;
    if (out) *out = double(Conv_days_before(year) + n + CONV_JULIAN_BASE);
    return 0;
}

void Conv_dt_str(char* dest, double daynum) {
    if (daynum == CONV_BLANKDATE) {
        std::memset(dest, ' ', 8);
        dest[8] = 0;
        return;
    }
    // A day number outside 32 bits (or no number at all) lies in no month.
    const bool placeable = daynum >= double(INT32_MIN) && daynum <= double(INT32_MAX);
    const int64_t d = placeable ? int64_t(int32_t(daynum)) - CONV_JULIAN_BASE : 0;
    int64_t y = int64_t(double(d) / 365.2425) + 1;
    int64_t r = d - daysBefore64(y);
    if (r <= 0) {
        --y;
        r = d - daysBefore64(y);
    }
    const int64_t ylen = isLeap(y) ? 366 : 365;
    if (r > ylen) {
        ++y;
        r -= ylen;
    }
    int month = 0, day = 0;
    if (!placeable || Conv_yday_to_md(int(y), int(r), &month, &day) != 0)
        Util_ErrBox(P_ERR_FATAL, nullptr, nullptr, nullptr);
    Conv_ltoa(int32_t(y), dest, -4);
    Conv_ltoa(month, dest + 4, -2);
    Conv_ltoa(day, dest + 6, -2);
}

void Conv_trim_n(char* buffer, int size) {
    if (!buffer || size <= 0) return;
    int end = 0;
    while (end < size && buffer[end]) ++end;
    if (end == size) {
        end = size - 1;
        buffer[end] = 0;
    }
    for (int j = end; j >= 0; --j) {
        if (buffer[j] != ' ' && buffer[j] != 0) break;
        buffer[j] = 0;
    }
}

int Conv_jd_to_ymd(int64_t jd, int* year, int* month, int* day) {
    *year = *month = *day = 0;
    // 0001-01-01 and 9999-12-31.
    if (jd < 1721426 || jd > 5373484) return -1;
    // The civil calendar from a day count (days since 0000-03-01, in eras of
    // 400 years), exact for every day in range.
    const int64_t z = jd - 1721120;
    const int64_t era = z / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    *year = int(y);
    *month = int(m);
    *day = int(d);
    return 0;
}
