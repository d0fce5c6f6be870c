// Value conversions of the table data: decimal text to numbers and back,
// stored dates ("CCYYMMDD") to display pictures and day numbers, trimming.
// Conv_dtoa, Conv_dt_format and Conv_dt_unformat answer one shared result
// buffer that the next call overwrites.
#pragma once

#include <cstdint>

// The day number that stands for a blank date.
constexpr double CONV_BLANKDATE = 1e100;
// The day number of 1 January of year 1, less one.
constexpr int32_t CONV_JULIAN_BASE = 1721425;
// Size of the shared result buffer.
enum { CONV_RESULTLEN = 130 };

// Decimal text of at most len (<= 127) characters to a number, as the
// standard conversion does; values beyond the type are clamped.
int16_t Conv_atoi(const char* text, int len);
int32_t Conv_atol(const char* text, int len);
// Floating-point text of at most len (<= 49) characters.
double Conv_atod(const char* text, int len);

// Writes exactly |width| characters: blank-padded (width > 0) or zero-padded
// (width < 0); all '*' when the value does not fit. No terminator.
char* Conv_ltoa(int32_t value, char* buffer, int width);
// x right-aligned in |width| (<= 128) characters with `decimals` places,
// terminated; all '*' when it does not fit.
char* Conv_dtoa(double x, int width, int decimals);

// Lays src, described letter by letter by templ, into a copy of picture.
void Conv_encode(char* dest, const char* src, const char* picture, const char* templ);
// The stored date shown through a picture (C Y M D; 3 or more M: the name).
char* Conv_dt_format(const char* date, const char* picture);
// The stored form of a date shown in text through a picture.
char* Conv_dt_unformat(const char* text, const char* picture);

// Day of the year (1..366), or -1 for an impossible date.
int Conv_julian(int year, int month, int day);
// Days before year y in the proleptic Gregorian calendar.
int32_t Conv_days_before(int32_t year);
// Month and day of day n of a year: 0, or -1 with both 0.
int Conv_yday_to_md(int year, int n, int* month, int* day);
// Year, month and day of a Julian day number (2440588 is 1970-01-01) in
// the proleptic Gregorian calendar: 0, or -1 (all three 0) outside the
// years 1 to 9999.
int Conv_jd_to_ymd(int64_t jd, int* year, int* month, int* day);
// Day number of a stored date: 0; -2 for a blank date (*out = 1e100); -1 for
// an impossible date (*out untouched).
int Conv_dt_julian(const char* date, double* out);
// Stored form of a day number into 8 characters of dest (no terminator), or 8
// blanks and a terminator for the blank date.
void Conv_dt_str(char* dest, double daynum);
// Ends the string in buffer (size bytes) and removes trailing blanks/zeros.
void Conv_trim_n(char* buffer, int size);

// The month names, exactly as the table tools store them (index 0 blank).
extern const char* const Conv_MonthNames[13];
