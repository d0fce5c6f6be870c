// The CSV and JSON Lines exports of a table (see export.h).
#include "data/export.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "base/utf8.h"
#include "data/conv.h"
#include "data/dbfrdr.h"

namespace {

const char kHex[] = "0123456789ABCDEF";
// The text is handed to the sink once this much has gathered.
const size_t kFlushBytes = size_t(1) << 20;

// What a value is once decoded, which decides how JSON writes it.
enum VALUEKIND { VALUE_NULL, VALUE_TEXT, VALUE_NUMBER, VALUE_TRUE, VALUE_FALSE };

void AppendUtf8(std::string& out, const std::u32string& s, size_t from, size_t to) {
    char buf[4];
    for (size_t i = from; i < to; ++i) {
        const char32_t c = s[i];
        if (c < 0x80) {
            out += char(c);
        } else {
            out.append(buf, size_t(P_Utf8Encode(c, buf)));
        }
    }
}

bool IsBlank(char32_t c) { return c == U' '; }

// The shown text of the field, without the blanks at its end (and at its
// start when trimStart), as UTF-8.
void ShownText(const DBFRDR& r, int index, std::u32string& shown, std::string& out, bool trimStart) {
    r.mFieldShown(index, shown);
    size_t from = 0, to = shown.size();
    while (to > 0 && IsBlank(shown[to - 1])) --to;
    while (trimStart && from < to && IsBlank(shown[from])) ++from;
    AppendUtf8(out, shown, from, to);
}

void AppendHex(std::string& out, const unsigned char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        out += kHex[p[i] >> 4];
        out += kHex[p[i] & 15];
    }
}

// The stored bytes of a text field when they are all ASCII, which every
// code page reads as itself: then they need no decoding. False otherwise.
// True when no byte of p[0..n) has its top bit set; eight at a time.
bool IsAscii(const char* p, size_t n) {
    uint64_t any = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        any |= w;
    }
    for (; i < n; ++i) any |= static_cast<unsigned char>(p[i]);
    return (any & 0x8080808080808080ull) == 0;
}

bool AsciiBytes(const DBFRDR& r, int index, const char*& p, size_t& n) {
    p = r.mFieldptr(index);
    if (!p) return false;
    n = size_t(r.m_pFields[index].width);
    return IsAscii(p, n);
}

void AppendTrimmed(std::string& out, const char* p, size_t n, bool trimStart) {
    while (n > 0 && p[n - 1] == ' ') --n;
    size_t from = 0;
    while (trimStart && from < n && p[from] == ' ') ++from;
    out.append(p + from, n - from);
}

// A stored date of eight digits that is a day of the calendar, written as
// YYYY-MM-DD; false for anything else (left to the reader's own reading).
bool PlainDate(const char* p, std::string& out) {
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        v[i] = p[i] - '0';
    }
    const int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], m = v[4] * 10 + v[5], d = v[6] * 10 + v[7];
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[m - 1] + (m == 2 && leap)) return false;
    const char date[10] = {p[0], p[1], p[2], p[3], '-', p[4], p[5], '-', p[6], p[7]};
    out.append(date, 10);
    return true;
}

// Decodes field index of the current record into out (UTF-8): its kind.
VALUEKIND Value(DBFRDR& r, int index, std::u32string& shown, std::string& bytes, std::string& out) {
    if (r.mFieldIsNull(index)) return VALUE_NULL;
    const char type = r.mFieldtype(index);
    const char* p = nullptr;
    size_t n = 0;
    switch (type) {
        case 'C':
            if (AsciiBytes(r, index, p, n)) {
                AppendTrimmed(out, p, n, false);
                return VALUE_TEXT;
            }
            ShownText(r, index, shown, out, false);
            return VALUE_TEXT;
        case 'V':
            r.mFieldShown(index, shown);
            AppendUtf8(out, shown, 0, shown.size());
            return VALUE_TEXT;
        case 'N':
        case 'F':
            if (AsciiBytes(r, index, p, n)) {
                AppendTrimmed(out, p, n, true);
                return out.empty() ? VALUE_NULL : VALUE_NUMBER;
            }
            ShownText(r, index, shown, out, true);
            return out.empty() ? VALUE_NULL : VALUE_NUMBER;
        case 'B':
            if (r.m_Dialect != DBF_DIALECT_VFP) break;  // dBASE: a binary memo
            [[fallthrough]];
        case 'I':
        case '+':
        case 'O':
        case 'Y':
            ShownText(r, index, shown, out, true);
            return out.empty() ? VALUE_NULL : VALUE_NUMBER;
        case 'L': {
            if (AsciiBytes(r, index, p, n))
                AppendTrimmed(out, p, n, true);
            else
                ShownText(r, index, shown, out, true);
            if (out.size() != 1) return out.empty() ? VALUE_NULL : VALUE_TEXT;
            const char c = out[0];
            out.clear();
            if (std::strchr("TtYy", c)) return VALUE_TRUE;
            if (std::strchr("FfNn", c)) return VALUE_FALSE;
            if (c == '?') return VALUE_NULL;
            out += c;
            return VALUE_TEXT;
        }
        case 'D':
        case 'T':
        case '@': {
            if (type == 'D' && r.m_pFields[index].width == 8 && (p = r.mFieldptr(index)) && PlainDate(p, out))
                return VALUE_TEXT;
            int32_t day = 0, ms = 0;
            const int got = r.mFieldDateTime(index, &day, &ms);
            if (got == -2) return VALUE_NULL;
            int y = 0, m = 0, d = 0;
            if (got == 0 && Conv_jd_to_ymd(day, &y, &m, &d) == 0) {
                char buf[32];
                const int s = ms / 1000;
                const int len = type == 'D' ? std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d)
                                            : std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d",
                                                            y, m, d, s / 3600, s / 60 % 60, s % 60);
                out.append(buf, size_t(len));
                return VALUE_TEXT;
            }
            // Not a date: the text as stored (T and @ show their bytes in hex).
            ShownText(r, index, shown, out, true);
            return VALUE_TEXT;
        }
        case 'Q': {
            const int len = r.mFieldVarLength(index);
            p = r.mFieldptr(index);
            if (len > 0 && p) AppendHex(out, reinterpret_cast<const unsigned char*>(p), size_t(len));
            return VALUE_TEXT;
        }
        default:
            break;
    }
    if (type == 'M' || type == 'G' || type == 'P' || type == 'W' || type == 'B') {
        // The memo whole; a memo that cannot be read was reported once for
        // the table and leaves the value empty.
        if (r.mMemoText(index, r.mRecNum(), bytes) <= 0) return VALUE_TEXT;
        if (type == 'M' && !(r.m_pFields[index].flags & DBF_FF_BINARY)) {
            shown.clear();
            r.m_CodePage.mDecode(bytes.data(), bytes.size(), shown);
            AppendUtf8(out, shown, 0, shown.size());
        } else if (type == 'M') {
            // A binary memo of Visual FoxPro keeps its bytes: only text
            // that is UTF-8 already would pass, so hex as the other blobs.
            AppendHex(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        } else {
            AppendHex(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        }
        return VALUE_TEXT;
    }
    ShownText(r, index, shown, out, true);
    return VALUE_TEXT;
}

bool SameName(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
        if (x != y || !x) return false;
    }
    return a[n] == '\0';
}

// Writes the table's records, the live ones (or all of them) in order.
class EXPORTER {
public:
    EXPORTER(DBFRDR& r, const EXPORTOPTIONS& o, EXPORTSINK& sink) : m_r(r), m_o(o), m_sink(sink) {}

    int mRun() {
        if (m_o.fields.empty()) {
            FLDENUM e;
            for (int i = 0; m_r.mFldenumGoto(&e, i); ++i) m_fields.push_back(e.m_Index);
        } else {
            m_fields = m_o.fields;
        }
        // Each object's keys, quoted once: "NAME":
        for (int index : m_fields) {
            m_value.clear();
            m_r.mFieldNameShown(index, m_shown);
            AppendUtf8(m_value, m_shown, 0, m_shown.size());
            std::string key;
            Export_JsonString(key, m_value.data(), m_value.size());
            m_keys.push_back(key + ':');
        }
        for (int index : m_fields) {
            const FIELD& fd = m_r.m_pFields[index];
            const bool canBeNull = fd.nullBit >= 0;
            char kind = 0;
            if (fd.type == 'C') kind = 'C';
            if (fd.type == 'N' || fd.type == 'F') kind = 'N';
            if (fd.type == 'D' && fd.width == 8) kind = 'D';
            if (fd.type == 'L' && fd.width == 1) kind = 'L';
            m_plain.push_back(canBeNull ? 0 : kind);
        }
        m_out.reserve(kFlushBytes + 4096);
        if (m_o.format == EXPORT_CSV) mCsvHeader();
        if (!m_o.table.empty()) {
            m_tableKey = "{\"_table\":";
            Export_JsonString(m_tableKey, m_o.table.data(), m_o.table.size());
        }
        const int32_t count = m_r.mRecCount();
        const size_t recLen = size_t(m_r.m_RecLen);
        const size_t perBlock = std::max<size_t>(1, DBFRDR::s_BuildBlockBytes / recLen);
        std::unique_ptr<char[]> block(count > 0 ? new (std::nothrow) char[perBlock * recLen] : nullptr);
        if (count > 0 && !block) return EXPORT_NOMEM;
        long filePos = -1;
        for (int32_t i = 0; i < count;) {
            const size_t want = std::min<size_t>(perBlock, size_t(count - i));
            const size_t got = m_r.mReadBlock(block.get(), i, want, filePos);
            for (size_t k = 0; k < got; ++k) {
                const char* rec = block.get() + k * recLen;
                if (*rec == '*' && !m_o.deleted) continue;
                m_r.mRecTake(i + int32_t(k), rec);
                mRecord();
                if (m_out.size() >= kFlushBytes && !mFlush()) return EXPORT_STOPPED;
            }
            // What a block read did not deliver whole is fetched on its own,
            // so that the report is that of the record that failed.
            for (size_t k = got; k < want; ++k) {
                if (m_r.mRecLoad(i + int32_t(k)) != 0) {
                    mFlush();
                    return EXPORT_READ;
                }
                if (m_r.mRecQryDeleted() && !m_o.deleted) continue;
                mRecord();
                filePos = -1;
            }
            i += int32_t(want);
        }
        return mFlush() ? EXPORT_OK : EXPORT_STOPPED;
    }

private:
    bool mFlush() {
        if (m_out.empty()) return true;
        const bool ok = m_sink.write(m_out.data(), m_out.size());
        m_out.clear();
        return ok;
    }

    void mCsvHeader() {
        bool first = true;
        if (m_o.deleted) {
            m_out += "_deleted";
            first = false;
        }
        for (int index : m_fields) {
            if (!first) m_out += ',';
            first = false;
            m_value.clear();
            m_r.mFieldNameShown(index, m_shown);
            AppendUtf8(m_value, m_shown, 0, m_shown.size());
            Export_CsvField(m_out, m_value.data(), m_value.size());
        }
        m_out += "\r\n";
    }

    // The common case without a detour: a C, N or F field that cannot be
    // null, of ASCII bytes, written straight from the record. False (and
    // nothing written) for anything else.
    bool mPlain(size_t f, bool json) {
        const char kind = m_plain[f];
        if (!kind) return false;
        const FIELD& fd = m_r.m_pFields[m_fields[f]];
        const char* p = m_r.m_pRec + fd.offset;
        if (kind == 'D') {
            // Eight digits of a calendar day; the rest goes the long way.
            m_value.clear();
            if (!PlainDate(p, m_value)) return false;
            if (json) m_out += '"';
            m_out += m_value;
            if (json) m_out += '"';
            return true;
        }
        if (kind == 'L') {
            const char c = *p;
            const bool yes = c == 'T' || c == 't' || c == 'Y' || c == 'y';
            if (!yes && c != 'F' && c != 'f' && c != 'N' && c != 'n') return false;
            m_out += yes ? "true" : "false";
            return true;
        }
        size_t n = size_t(fd.width);
        if (!IsAscii(p, n)) return false;
        while (n > 0 && p[n - 1] == ' ') --n;
        if (kind == 'N') {
            while (n > 0 && *p == ' ') ++p, --n;
            if (json) {
                if (!n)
                    m_out += "null";
                else if (!Export_JsonNumber(m_out, p, n))
                    Export_JsonString(m_out, p, n);
                return true;
            }
        }
        if (json)
            Export_JsonString(m_out, p, n);
        else
            Export_CsvField(m_out, p, n);
        return true;
    }

    void mRecord() {
        const bool deleted = m_r.mRecQryDeleted() != 0;
        if (m_o.format == EXPORT_CSV) {
            bool first = true;
            if (m_o.deleted) {
                m_out += deleted ? "true" : "false";
                first = false;
            }
            for (size_t f = 0; f < m_fields.size(); ++f) {
                const int index = m_fields[f];
                if (!first) m_out += ',';
                first = false;
                if (mPlain(f, false)) continue;
                m_value.clear();
                switch (Value(m_r, index, m_shown, m_bytes, m_value)) {
                    case VALUE_NULL:
                        break;
                    case VALUE_TRUE:
                        m_out += "true";
                        break;
                    case VALUE_FALSE:
                        m_out += "false";
                        break;
                    default:
                        Export_CsvField(m_out, m_value.data(), m_value.size());
                }
            }
            m_out += "\r\n";
            return;
        }
        char sep = '{';
        if (!m_tableKey.empty()) {
            m_out += m_tableKey;
            sep = ',';
        }
        if (m_o.deleted) {
            m_out += sep;
            m_out += deleted ? "\"_deleted\":true" : "\"_deleted\":false";
            sep = ',';
        }
        for (size_t f = 0; f < m_fields.size(); ++f) {
            const int index = m_fields[f];
            m_out += sep;
            sep = ',';
            m_out += m_keys[f];
            if (mPlain(f, true)) continue;
            m_value.clear();
            switch (Value(m_r, index, m_shown, m_bytes, m_value)) {
                case VALUE_NULL:
                    m_out += "null";
                    break;
                case VALUE_TRUE:
                    m_out += "true";
                    break;
                case VALUE_FALSE:
                    m_out += "false";
                    break;
                case VALUE_NUMBER:
                    if (Export_JsonNumber(m_out, m_value.data(), m_value.size())) break;
                    [[fallthrough]];
                case VALUE_TEXT:
                    Export_JsonString(m_out, m_value.data(), m_value.size());
            }
        }
        if (sep == '{') m_out += '{';
        m_out += "}\n";
    }

    DBFRDR& m_r;
    const EXPORTOPTIONS& m_o;
    EXPORTSINK& m_sink;
    std::vector<int> m_fields;
    std::vector<std::string> m_keys;
    std::vector<char> m_plain;  // per field: 'C', 'N', 'D', 'L' (mPlain takes it) or 0
    std::string m_out;
    std::string m_tableKey;
    std::string m_value;
    std::string m_bytes;
    std::u32string m_shown;
};

}  // namespace

namespace {

// A byte of w that is zero shows as its top bit.
inline uint64_t ZeroBytes(uint64_t w) { return (w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull; }

// True when s holds a comma, a quote, a carriage return or a line feed;
// eight bytes at a time.
bool NeedsQuotes(const char* s, size_t n) {
    const uint64_t ones = 0x0101010101010101ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, s + i, 8);
        if (ZeroBytes(w ^ (ones * ',')) | ZeroBytes(w ^ (ones * '"')) | ZeroBytes(w ^ (ones * '\r')) |
            ZeroBytes(w ^ (ones * '\n')))
            return true;
    }
    for (; i < n; ++i)
        if (s[i] == ',' || s[i] == '"' || s[i] == '\r' || s[i] == '\n') return true;
    return false;
}

}  // namespace

void Export_CsvField(std::string& out, const char* s, size_t n) {
    if (!NeedsQuotes(s, n)) {
        out.append(s, n);
        return;
    }
    // Quoted: the runs between quotes go in whole, each quote doubled.
    out += '"';
    for (size_t i = 0; i < n;) {
        const void* q = std::memchr(s + i, '"', n - i);
        const size_t end = q ? size_t(static_cast<const char*>(q) - s) + 1 : n;
        out.append(s + i, end - i);
        if (q) out += '"';
        i = end;
    }
    out += '"';
}

void Export_JsonString(std::string& out, const char* s, size_t n) {
    out += '"';
    for (size_t i = 0; i < n; ++i) {
        // Runs that need no escape go in whole.
        size_t run = i;
        // Eight bytes at a time while none is a control, a quote or a backslash.
        const uint64_t ones = 0x0101010101010101ull;
        for (; run + 8 <= n; run += 8) {
            uint64_t w;
            std::memcpy(&w, s + run, 8);
            const uint64_t below = (w - ones * 0x20) & ~w & (ones * 0x80);
            if (below | ZeroBytes(w ^ (ones * '"')) | ZeroBytes(w ^ (ones * '\\'))) break;
        }
        while (run < n && static_cast<unsigned char>(s[run]) >= 0x20 && s[run] != '"' && s[run] != '\\')
            ++run;
        if (run > i) {
            out.append(s + i, run - i);
            i = run;
            if (i == n) break;
        }
        const unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
}

bool Export_JsonNumber(std::string& out, const char* s, size_t n) {
    size_t i = 0;
    const bool negative = i < n && s[i] == '-';
    if (i < n && (s[i] == '-' || s[i] == '+')) ++i;
    const size_t intFrom = i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
    const size_t intTo = i;
    size_t fracFrom = i, fracTo = i;
    if (i < n && s[i] == '.') {
        fracFrom = ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
        fracTo = i;
    }
    if (intFrom == intTo && fracFrom == fracTo) return false;
    size_t expFrom = i;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '-' || s[i] == '+')) ++i;
        const size_t digits = i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == digits) return false;
    }
    if (i != n) return false;
    // JSON wants no '+', no leading zeros and digits on both sides of '.'.
    if (negative) out += '-';
    size_t z = intFrom;
    while (z + 1 < intTo && s[z] == '0') ++z;
    if (z == intTo)
        out += '0';
    else
        out.append(s + z, intTo - z);
    if (fracTo > fracFrom) {
        out += '.';
        out.append(s + fracFrom, fracTo - fracFrom);
    }
    out.append(s + expFrom, n - expFrom);
    return true;
}

bool Export_Fields(DBFRDR& r, const std::string& names, std::vector<int>& out, std::string& unknown) {
    out.clear();
    size_t from = 0;
    while (from <= names.size()) {
        size_t to = names.find(',', from);
        if (to == std::string::npos) to = names.size();
        const std::string name = names.substr(from, to - from);
        int found = -1;
        FLDENUM e;
        for (int i = 0; found < 0 && r.mFldenumGoto(&e, i); ++i)
            if (SameName(r.mFieldname(e.m_Index), name.c_str(), name.size())) found = e.m_Index;
        if (found < 0) {
            unknown = name;
            return false;
        }
        out.push_back(found);
        from = to + 1;
    }
    return true;
}

int Export_Table(DBFRDR& r, const EXPORTOPTIONS& options, EXPORTSINK& sink) {
    EXPORTER exporter(r, options, sink);
    return exporter.mRun();
}
