// Typed access to the fields of the current record: type and decimals,
// characters, logicals, numbers and dates, lookup by name or number, and the
// writing of a value into the record buffer (never into the file).
#include <cstdint>
#include <cstring>

#include "base/bytes.h"
#include "base/errbox.h"
#include "data/conv.h"
#include "data/dbfrdr.h"

char DBFRDR::mFieldtype(int index) const { return mFieldOk(index) ? m_pFields[index].type : 0; }

int DBFRDR::mFielddecimals(int index) const { return mFieldOk(index) ? m_pFields[index].decimals : -1; }

// Every accessor below reads through mFieldptr, which is null when there is
// no such field or no record buffer; nothing is read or written then.

char DBFRDR::mFieldchar(int index) const {
    const char* p = mFieldptr(index);
    return p && m_pFields[index].width > 0 ? *p : 0;
}

int DBFRDR::mFieldtrue(int index) const {
    const char c = mFieldchar(index);
    return c == 'T' || c == 'Y' || c == 't' || c == 'y';
}

// The binary types answer their values, cut to the type asked for (values
// beyond it are clamped); a null value answers 0.
int16_t DBFRDR::mFieldint(int index) const {
    const char* p = mFieldptr(index);
    if (!p) return 0;
    if (!mFieldBinary(index)) return Conv_atoi(p, m_pFields[index].width);
    const int32_t v = mFieldlong(index);
    return int16_t(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

int32_t DBFRDR::mFieldlong(int index) const {
    const char* p = mFieldptr(index);
    if (!p) return 0;
    if (!mFieldBinary(index)) return Conv_atol(p, m_pFields[index].width);
    if (mFieldIsNull(index)) return 0;
    bool ok = false;
    const int64_t i = mFieldInteger(m_pRec, index, &ok);
    if (ok) return int32_t(i);
    const double d = mFielddouble(index);
    if (!(d == d) || d == CONV_BLANKDATE) return 0;
    return d <= double(INT32_MIN) ? INT32_MIN : d >= double(INT32_MAX) ? INT32_MAX : int32_t(d);
}

double DBFRDR::mFielddouble(int index) const {
    const char* p = mFieldptr(index);
    if (!p) return 0.0;
    const int w = m_pFields[index].width;
    if (mFieldBinary(index)) {
        if (mFieldIsNull(index)) return 0.0;
        bool ok = false;
        const int64_t i = mFieldInteger(m_pRec, index, &ok);
        if (ok) return double(i);
        const double x = mFieldReal(m_pRec, index, &ok);
        if (ok) return x;
        if (m_pFields[index].type == 'Y') return double(mFieldCurrency(index)) / 10000.0;
        // T and @: the day number and the fraction of the day.
        int32_t day = 0, ms = 0;
        const int r = mFieldDateTime(index, &day, &ms);
        if (r == -2) return CONV_BLANKDATE;
        return r == 0 ? double(day) + double(ms) / 86400000.0 : 0.0;
    }
    if (m_pFields[index].type != 'D') return Conv_atod(p, w);
    // The date is read from a terminated copy, so that a field narrower
    // than 8 characters reads nothing beyond itself.
    char d[9] = {};
    std::memcpy(d, p, size_t(w < 8 ? w : 8));
    double value = 0.0;  // a text that is no date has the value 0
    Conv_dt_julian(d, &value);
    return value;
}

int DBFRDR::mFieldncpy(int index, char* buffer, int n) const {
    const char* p = mFieldptr(index);
    if (!p || !buffer) {
        if (buffer && n > 0) buffer[0] = 0;
        return -1;
    }
    if (n <= 0) return 0;
    const int w = m_pFields[index].width;
    const int m = w < n ? w : n;
    std::memcpy(buffer, p, size_t(m));
    if (m < n) buffer[m] = 0;
    return m;
}

int DBFRDR::mFieldreplace(int index, const void* value) {
    if (!value) return -4;
    char* p = mFieldptr(index);
    if (!p) return -1;
    const FIELD& f = m_pFields[index];
    const int w = f.width;
    switch (f.type) {
        case 'C':
        case 'D': {
            const char* s = static_cast<const char*>(value);
            size_t len = std::strlen(s);
            if (len > size_t(w)) len = size_t(w);
            std::memset(p, ' ', size_t(w));
            if (f.type == 'C') {
                std::memcpy(p, s, len);
                return 0;
            }
            double day;
            if (len != 8 || Conv_dt_julian(s, &day) < 0) return -2;
            std::memcpy(p, s, 8);
            return 0;
        }
        case 'N':
        case 'F': {
            const char* t = Conv_dtoa(*static_cast<const double*>(value), w, f.decimals);
            // The formatted number is at most CONV_RESULTLEN - 2 characters; a
            // wider field gets it right-aligned after blanks.
            const size_t tl = std::strlen(t);
            const size_t pad = size_t(w) > tl ? size_t(w) - tl : 0;
            std::memset(p, ' ', pad);
            std::memcpy(p + pad, t, size_t(w) - pad);
            return t[0] == '*' ? -3 : 0;
        }
        case 'L':
            if (w > 0) *p = *static_cast<const int16_t*>(value) ? 'Y' : 'N';
            return 0;
        default:
            return -5;
    }
}

int DBFRDR::mFieldRef(const char* name) const {
    // Names are matched whole: up to 10 characters, 32 in dBASE 7.
    const int most = m_Dialect == DBF_DIALECT_DBASE7 ? DBF_NAMELEN : 10;
    char want[DBF_NAMELEN + 1] = {};
    int n = 0;
    if (name)
        while (n < most && name[n] && name[n] != ' ') {
            want[n] = P_UpperAscii(name[n]);
            ++n;
        }
    if (n == 0) {
        Util_ErrBox(P_ERR_FIELD_NAME, nullptr, nullptr, nullptr);
        return -1;
    }
    for (int i = 0; i < m_NumFields && m_pFields; ++i) {
        const char* stored = m_pFields[i].name;
        if (std::strncmp(stored, want, size_t(n)) == 0 && (n == most || stored[n] == ' ' || stored[n] == 0))
            return i;
    }
    Util_ErrBox(P_ERR_FIELD_NAME, name, nullptr, nullptr);
    return -1;
}

int DBFRDR::mFieldJref(int number) const { return number >= 1 && number <= m_NumFields ? number - 1 : -1; }
