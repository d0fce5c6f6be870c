// The values of the binary field types (Visual FoxPro's I, +, B, Y, T, V, Q
// and _NullFlags nulls; dBASE 7's I, +, O and @), the typed accessors that
// answer them, and the one text every layer above shows, searches and
// exports for a field: mFieldShown, with the columns it needs, mFieldCells.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/assert.h"
#include "base/bytes.h"
#include "data/conv.h"
#include "data/dbfrdr.h"
#include "data/memo.h"

namespace {

constexpr int32_t kMsPerDay = 86400000;
// Julian day numbers of 0001-01-01 and 9999-12-31: the dates shown.
constexpr int64_t kFirstDay = 1721426, kLastDay = 5373484;
// dBASE 7 timestamps stored as a double count milliseconds from the day
// before the day before 0001-01-01 (Julian day 1721424).
constexpr int64_t kDbase7Epoch = 1721424;

const char* const kNull = ".NULL.";
const char kHex[] = "0123456789ABCDEF";

double bitsToDouble(uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

void appendAscii(std::u32string& out, const char* s) {
    for (; *s; ++s) out += char32_t(static_cast<unsigned char>(*s));
}

// Left-pads out (which holds only the value) to n characters.
void padLeft(std::u32string& out, size_t n) {
    if (out.size() < n) out.insert(0, n - out.size(), U' ');
}

// The shortest text that reads back as exactly x ("3.5", "1e+300").
void shortest(double x, char* buf, size_t cap) {
    const auto r = std::to_chars(buf, buf + cap - 1, x);
    *r.ptr = 0;
}

// A double with `decimals` places when that form stays short, else in its
// shortest exact form.
void formatDouble(double x, int decimals, char* buf, size_t cap) {
    if (decimals > 0 && std::isfinite(x) && std::fabs(x) < 1e15) {
        *std::to_chars(buf, buf + cap - 1, x, std::chars_format::fixed, decimals > 15 ? 15 : decimals).ptr =
            0;
        return;
    }
    shortest(x, buf, cap);
}

// Units of 1/10,000 with four places, exactly.
void formatCurrency(int64_t units, char* buf, size_t cap) {
    const bool neg = units < 0;
    // The magnitude as unsigned: INT64_MIN has no positive counterpart.
    const uint64_t mag = neg ? uint64_t(0) - uint64_t(units) : uint64_t(units);
    char* p = buf;
    if (neg) *p++ = '-';
    p = std::to_chars(p, buf + cap - 6, mag / 10000).ptr;
    const unsigned frac = unsigned(mag % 10000);
    *p++ = '.';
    for (unsigned div = 1000; div; div /= 10) *p++ = char('0' + frac / div % 10);
    *p = 0;
}

// "YYYY-MM-DD HH:MM:SS" of a Julian day and milliseconds; false when the
// day lies outside the years 1 to 9999 or the time outside the day.
bool formatTimestamp(int64_t day, int64_t ms, char* buf, size_t cap) {
    int y = 0, m = 0, d = 0;
    if (ms < 0 || ms >= kMsPerDay || Conv_jd_to_ymd(day, &y, &m, &d) != 0) return false;
    const int64_t s = ms / 1000;
    // Written digit by digit: a redraw formats one per visible row.
    auto two = [](char* at, int v) {
        at[0] = char('0' + v / 10 % 10);
        at[1] = char('0' + v % 10);
    };
    if (cap < 20) return false;
    two(buf, y / 100);
    two(buf + 2, y % 100);
    buf[4] = '-';
    two(buf + 5, m);
    buf[7] = '-';
    two(buf + 8, d);
    buf[10] = ' ';
    two(buf + 11, int(s / 3600));
    buf[13] = ':';
    two(buf + 14, int(s / 60 % 60));
    buf[16] = ':';
    two(buf + 17, int(s % 60));
    buf[19] = 0;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- decoding

bool DBFRDR::mFieldBinary(int index) const {
    if (!mFieldOk(index)) return false;
    const FIELD& f = m_pFields[index];
    switch (f.type) {
        case 'I':
        case '+':
            return f.width >= 4;
        case 'B':
            return m_Dialect == DBF_DIALECT_VFP && f.width >= 8;
        case 'O':
        case '@':
            return m_Dialect == DBF_DIALECT_DBASE7 && f.width >= 8;
        case 'Y':
        case 'T':
            return m_Dialect == DBF_DIALECT_VFP && f.width >= 8;
        default:
            return false;
    }
}

const unsigned char* DBFRDR::mFieldBytesIn(const char* rec, int index) const {
    if (!rec || !mFieldOk(index)) return nullptr;
    return reinterpret_cast<const unsigned char*>(rec + m_pFields[index].offset);
}

int DBFRDR::mFieldIsNull(int index) const { return mFieldIsNullIn(m_pRec, index); }

int DBFRDR::mFieldIsNullIn(const char* rec, int index) const {
    if (!mFieldOk(index) || m_NullFlags < 0 || !rec) return 0;
    const int bit = m_pFields[index].nullBit;
    if (bit < 0) return 0;
    const unsigned char* flags = mFieldBytesIn(rec, m_NullFlags);
    return flags && (flags[bit / 8] >> (bit % 8) & 1) ? 1 : 0;
}

int DBFRDR::mFieldVarLength(int index) const { return mFieldVarLengthIn(m_pRec, index); }

int DBFRDR::mFieldVarLengthIn(const char* rec, int index) const {
    if (!mFieldOk(index) || !rec) return -1;
    const FIELD& f = m_pFields[index];
    if (f.varBit < 0 || m_NullFlags < 0 || f.width <= 0) return f.width;
    const unsigned char* flags = mFieldBytesIn(rec, m_NullFlags);
    if (!(flags[f.varBit / 8] >> (f.varBit % 8) & 1)) return f.width;
    // The length is in the last byte, which is then no part of the value.
    const int n = mFieldBytesIn(rec, index)[f.width - 1];
    return n < f.width ? n : f.width - 1;
}

int64_t DBFRDR::mFieldInteger(const char* rec, int index, bool* ok) const {
    *ok = false;
    const unsigned char* p = mFieldBytesIn(rec, index);
    if (!p || !mFieldBinary(index)) return 0;
    const char t = m_pFields[index].type;
    if (t != 'I' && t != '+') return 0;
    *ok = true;
    // dBASE 7 stores integers big-endian with the sign bit flipped, so that
    // the bytes sort as the numbers do.
    if (m_Dialect == DBF_DIALECT_DBASE7) return int32_t(P_Be32(p) ^ 0x80000000u);
    return int32_t(P_Le32(p));
}

double DBFRDR::mFieldReal(const char* rec, int index, bool* ok) const {
    *ok = false;
    const unsigned char* p = mFieldBytesIn(rec, index);
    if (!p || !mFieldBinary(index)) return 0.0;
    switch (m_pFields[index].type) {
        case 'B':
            *ok = true;
            return bitsToDouble(P_Le64(p));
        case 'O': {
            // Positive values have the sign bit set; negative ones have
            // every bit inverted.
            uint64_t u = P_Be64(p);
            u = (u & 0x8000000000000000ull) ? u ^ 0x8000000000000000ull : ~u;
            *ok = true;
            return bitsToDouble(u);
        }
        default:
            return 0.0;
    }
}

int64_t DBFRDR::mFieldCurrency(int index) const { return mFieldCurrencyIn(m_pRec, index); }

int64_t DBFRDR::mFieldCurrencyIn(const char* rec, int index) const {
    const unsigned char* p = mFieldBytesIn(rec, index);
    if (!p || !mFieldBinary(index) || m_pFields[index].type != 'Y') return 0;
    return int64_t(P_Le64(p));
}

int DBFRDR::mFieldDateTime(int index, int32_t* day, int32_t* ms) const {
    return mFieldDateTimeIn(m_pRec, index, day, ms);
}

int DBFRDR::mFieldDateTimeIn(const char* rec, int index, int32_t* day, int32_t* ms) const {
    int32_t dd = 0, mm = 0;
    const int r = mFieldDateTimeOf(rec, index, &dd, &mm);
    if (day) *day = dd;
    if (ms) *ms = mm;
    return r;
}

int DBFRDR::mFieldDateTimeOf(const char* rec, int index, int32_t* day, int32_t* ms) const {
    const unsigned char* p = mFieldBytesIn(rec, index);
    if (!p) return -1;
    const FIELD& f = m_pFields[index];
    if (f.type == 'D') {
        char d[9] = {};
        std::memcpy(d, p, size_t(f.width < 8 ? f.width : 8));
        double value = 0.0;
        const int r = Conv_dt_julian(d, &value);
        if (r != 0) return r;
        *day = int32_t(value);
        return 0;
    }
    if (!mFieldBinary(index) || (f.type != 'T' && f.type != '@')) return -1;
    static const unsigned char zero[8] = {};
    if (std::memcmp(p, zero, 8) == 0) return -2;
    if (f.type == 'T') {
        const int64_t jd = int32_t(P_Le32(p)), t = int32_t(P_Le32(p + 4));
        if (jd < kFirstDay || jd > kLastDay || t < 0 || t >= kMsPerDay) return -1;
        *day = int32_t(jd);
        *ms = int32_t(t);
        return 0;
    }
    // dBASE 7: two big-endian integers (Julian day, milliseconds), as its
    // description says; or, as some writers store it, a sign-transformed
    // big-endian double of milliseconds. The form that makes a date wins.
    const int64_t jd = int32_t(P_Be32(p)), t = int32_t(P_Be32(p + 4));
    if (jd >= kFirstDay && jd <= kLastDay && t >= 0 && t < kMsPerDay) {
        *day = int32_t(jd);
        *ms = int32_t(t);
        return 0;
    }
    uint64_t u = P_Be64(p);
    u = (u & 0x8000000000000000ull) ? u ^ 0x8000000000000000ull : ~u;
    const double total = bitsToDouble(u);
    if (!std::isfinite(total) || total < 0 || total > double(kLastDay - kDbase7Epoch + 1) * kMsPerDay)
        return -1;
    const int64_t whole = int64_t(total);
    const int64_t d = whole / kMsPerDay + kDbase7Epoch;
    if (d < kFirstDay || d > kLastDay) return -1;
    *day = int32_t(d);
    *ms = int32_t(whole % kMsPerDay);
    return 0;
}

// ---------------------------------------------------------------- shown text

int DBFRDR::mValueCells(int index) const {
    const FIELD& f = m_pFields[index];
    int cells = f.width;
    if (mFieldBinary(index)) {
        switch (f.type) {
            case 'I':
            case '+':
                cells = 11;  // -2147483648
                break;
            case 'B':
            case 'O':
                // The shortest exact form of any double takes at most 24
                // characters; a fixed form below 1e15 sign, 15 digits, the
                // point and the places.
                cells = f.decimals > 0 ? std::max(24, 17 + std::min<int>(f.decimals, 15)) : 24;
                break;
            case 'Y':
                cells = 21;  // -922337203685477.5808
                break;
            default:         // T, @
                cells = 19;  // YYYY-MM-DD HH:MM:SS
                break;
        }
    } else if (f.type == 'Q' || f.type == '0') {
        cells = 2 * f.width;
    } else if (f.type == 'M' && m_Dialect == DBF_DIALECT_VFP && f.width == 4) {
        cells = 10;
    } else if (f.type != 'M' && Memo_isMemoField(this, index)) {
        cells = 26;  // (binary, 4294967295 bytes)
    }
    if (f.nullBit >= 0 && cells < 6) cells = 6;
    return cells;
}

int DBFRDR::mFieldCells(int index) const { return mFieldOk(index) ? m_pFields[index].cells : 0; }

void DBFRDR::mTakeFieldCells() {
    for (int i = 0; i < m_NumFields; ++i) {
        m_pFields[i].valueCells = mValueCells(i);
        m_pFields[i].cells = mCellsOf(i);
    }
}

int DBFRDR::mCellsOf(int index) const {
    const FIELD& f = m_pFields[index];
    if (m_Dialect == DBF_DIALECT_VFP && ((f.flags & DBF_FF_SYSTEM) || f.type == '0')) return 0;
    // The name's bytes: a decoded name never needs more cells than those,
    // also where a character takes two.
    const int nameLen = int(std::strlen(f.name));
    const int value = mValueCells(index);
    return nameLen > value ? nameLen : value;
}

int DBFRDR::mFieldNameShown(int index, std::u32string& out) const {
    out.clear();
    if (!mFieldOk(index)) return -1;
    const char* name = m_pFields[index].name;
    m_CodePage.mDecode(name, std::strlen(name), out);
    return int(out.size());
}

int DBFRDR::mFieldShown(int index, std::u32string& out) const { return mFieldShownIn(m_pRec, index, out); }

int DBFRDR::mFieldShownIn(const char* rec, int index, std::u32string& out) const {
    out.clear();
    const unsigned char* p = mFieldBytesIn(rec, index);
    if (!p) return -1;
    const FIELD& f = m_pFields[index];
    if (mFieldIsNullIn(rec, index)) {
        appendAscii(out, kNull);
        return int(out.size());
    }
    char buf[64];
    if (mFieldBinary(index)) {
        bool ok = false;
        switch (f.type) {
            case 'I':
            case '+':
                *std::to_chars(buf, buf + sizeof buf - 1, mFieldInteger(rec, index, &ok)).ptr = 0;
                break;
            case 'B':
            case 'O':
                formatDouble(mFieldReal(rec, index, &ok), f.decimals, buf, sizeof buf);
                break;
            case 'Y':
                formatCurrency(mFieldCurrencyIn(rec, index), buf, sizeof buf);
                break;
            default: {  // T, @
                int32_t day = 0, ms = 0;
                const int r = mFieldDateTimeOf(rec, index, &day, &ms);
                if (r == -2) return 0;  // no date: blank
                if (r != 0 || !formatTimestamp(day, ms, buf, sizeof buf)) {
                    // Bytes that make no date are shown as they are.
                    for (int i = 0; i < 8; ++i) {
                        out += char32_t(kHex[p[i] >> 4]);
                        out += char32_t(kHex[p[i] & 15]);
                    }
                    return int(out.size());
                }
                appendAscii(out, buf);
                return int(out.size());
            }
        }
        appendAscii(out, buf);
        padLeft(out, size_t(f.valueCells));
        return int(out.size());
    }
    switch (f.type) {
        case 'Q':
        case '0': {
            const int n = mFieldVarLengthIn(rec, index);
            for (int i = 0; i < n; ++i) {
                out += char32_t(kHex[p[i] >> 4]);
                out += char32_t(kHex[p[i] & 15]);
            }
            return int(out.size());
        }
        case 'V': {
            const int n = mFieldVarLengthIn(rec, index);
            if (f.flags & DBF_FF_BINARY)
                CODEPAGE().mDecode(reinterpret_cast<const char*>(p), size_t(n), out);
            else
                m_CodePage.mDecode(reinterpret_cast<const char*>(p), size_t(n), out);
            return int(out.size());
        }
        case 'M':
            // The memo's own text is the memo functions' (mMemoText); the
            // field shows its block number as stored, Visual FoxPro's
            // binary pointer in digits.
            if (m_Dialect == DBF_DIALECT_VFP && f.width == 4) {
                const uint32_t block = P_Le32(p);
                if (block && block != 0x20202020u) {
                    std::snprintf(buf, sizeof buf, "%10u", block);
                    appendAscii(out, buf);
                }
                return int(out.size());
            }
            break;
        default:
            if (Memo_isMemoField(this, index)) {
                // G, P, W, and B outside Visual FoxPro: bytes, not text,
                // told by the memo file: of the current record alone.
                P_ASSERT(rec == m_pRec);
                std::string bytes;
                MEMOINFO info;
                const int r = const_cast<DBFRDR*>(this)->mMemoText(index, m_RecNum, bytes, 0, &info);
                if (r < 0 && Memo_marker(r)) {
                    appendAscii(out, Memo_marker(r));
                } else if (r > 0 || info.length > 0) {
                    std::snprintf(buf, sizeof buf, "(binary, %lld bytes)",
                                  static_cast<long long>(info.length));
                    appendAscii(out, buf);
                }
                return int(out.size());
            }
            break;
    }
    // The stored text, through the table's code page; a binary character
    // field of Visual FoxPro is not translated.
    if (f.flags & DBF_FF_BINARY)
        CODEPAGE().mDecode(reinterpret_cast<const char*>(p), size_t(f.width), out);
    else
        m_CodePage.mDecode(reinterpret_cast<const char*>(p), size_t(f.width), out);
    return int(out.size());
}
