// The CSV and JSON Lines exports of a table (see export.h).
#include "data/export.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "base/assert.h"
#include "base/bytes.h"
#include "base/utf8.h"
#include "data/blockscan.h"
#include "data/conv.h"
#include "data/dbfrdr.h"
#include "data/memo.h"
#include "data/passtext.h"

namespace {

const char kHex[] = "0123456789ABCDEF";
// The text is handed to the sink once this much has gathered.
const size_t kFlushBytes = size_t(1) << 20;

// What a value is once decoded, which decides how JSON writes it.
// VALUE_PLAIN: written as the stored bytes stand, no decoding needed.
enum VALUEKIND { VALUE_NULL, VALUE_TEXT, VALUE_NUMBER, VALUE_TRUE, VALUE_FALSE, VALUE_PLAIN };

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

// The shown text of the field in record rec, without the blanks at its end
// (and at its start when trimStart), as UTF-8.
void ShownText(const DBFRDR& r, const char* rec, int index, std::u32string& shown, std::string& out,
               bool trimStart) {
    r.mFieldShownIn(rec, index, shown);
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
bool AsciiBytes(const DBFRDR& r, const char* rec, int index, const char*& p, size_t& n) {
    p = rec + r.m_pFields[index].offset;
    n = size_t(r.m_pFields[index].width);
    return P_AllAscii(p, n);
}

void AppendTrimmed(std::string& out, const char* p, size_t n, bool trimStart) {
    n = P_TrimEndBlanks(p, n);
    const size_t from = trimStart ? P_LeadingBlanks(p, n) : 0;
    out.append(p + from, n - from);
}

// A stored date of eight digits that is a day of the calendar, written as
// YYYY-MM-DD; false for anything else (left to the reader's own reading).
template <class OUT>
bool PlainDate(const char* p, OUT& out) {
    // Eight digits, tested at once: a byte below '0' borrows into its top
    // bit, one above '9' carries into it, and one of 0x80 or more has it.
    uint64_t w;
    std::memcpy(&w, p, 8);
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    if (((w - kOnes * '0') | (w + kOnes * (0x80 - 0x3A)) | w) & (kOnes * 0x80)) return false;
    const auto digit = [p](int i) { return p[i] - '0'; };
    const int y = digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3);
    const int m = digit(4) * 10 + digit(5), d = digit(6) * 10 + digit(7);
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    // The leap year is worked out for the one day that needs it.
    if (d > kDays[m - 1] && !(m == 2 && d == 29 && y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)))
        return false;
    out.append(p, 4);
    out += '-';
    out.append(p + 4, 2);
    out += '-';
    out.append(p + 6, 2);
    return true;
}

// Decodes field index of record rec into out (UTF-8): its kind. Safe on
// any thread but for the memo fields (Memo_isMemoField), whose memo it
// reads: those only of the record buffer, on the reader's thread.
VALUEKIND Value(DBFRDR& r, const char* rec, int index, std::u32string& shown, std::string& bytes,
                std::string& out) {
    if (r.mFieldIsNullIn(rec, index)) return VALUE_NULL;
    const char type = r.mFieldtype(index);
    const char* p = nullptr;
    size_t n = 0;
    switch (type) {
        case 'C':
            if (AsciiBytes(r, rec, index, p, n)) {
                AppendTrimmed(out, p, n, false);
                return VALUE_TEXT;
            }
            ShownText(r, rec, index, shown, out, false);
            return VALUE_TEXT;
        case 'V':
            r.mFieldShownIn(rec, index, shown);
            AppendUtf8(out, shown, 0, shown.size());
            return VALUE_TEXT;
        case 'N':
        case 'F':
            if (AsciiBytes(r, rec, index, p, n)) {
                AppendTrimmed(out, p, n, true);
                return out.empty() ? VALUE_NULL : VALUE_NUMBER;
            }
            ShownText(r, rec, index, shown, out, true);
            return out.empty() ? VALUE_NULL : VALUE_NUMBER;
        case 'B':
            if (r.m_Dialect != DBF_DIALECT_VFP) break;  // dBASE: a binary memo
            [[fallthrough]];
        case 'I':
        case '+':
        case 'O':
        case 'Y':
            ShownText(r, rec, index, shown, out, true);
            return out.empty() ? VALUE_NULL : VALUE_NUMBER;
        case 'L': {
            if (AsciiBytes(r, rec, index, p, n))
                AppendTrimmed(out, p, n, true);
            else
                ShownText(r, rec, index, shown, out, true);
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
            if (type == 'D' && r.m_pFields[index].width == 8 &&
                PlainDate(rec + r.m_pFields[index].offset, out))
                return VALUE_TEXT;
            int32_t day = 0, ms = 0;
            const int got = r.mFieldDateTimeIn(rec, index, &day, &ms);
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
            ShownText(r, rec, index, shown, out, true);
            return VALUE_TEXT;
        }
        case 'Q': {
            const int len = r.mFieldVarLengthIn(rec, index);
            p = rec + r.m_pFields[index].offset;
            if (len > 0) AppendHex(out, reinterpret_cast<const unsigned char*>(p), size_t(len));
            return VALUE_TEXT;
        }
        default:
            break;
    }
    if (type == 'M' || type == 'G' || type == 'P' || type == 'W' || type == 'B') {
        // The memo whole; a memo that cannot be read was reported once for
        // the table and leaves the value empty. The record is the buffer's.
        P_ASSERT(rec == r.m_pRec);
        if (r.mMemoText(index, MEMO_CURRENT_RECORD, bytes, SIZE_MAX, nullptr) <= 0) return VALUE_TEXT;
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
    ShownText(r, rec, index, shown, out, true);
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

// Text written into room its writer made sure of beforehand: what the
// workers write of plain records, without a test of room at every piece.
class CURSOR {
public:
    explicit CURSOR(char* at) : m_Base(at), m_P(at) {}
    void operator+=(char c) { *m_P++ = c; }
    void operator+=(const char* s) { append(s, std::strlen(s)); }
    void operator+=(const std::string& s) { append(s.data(), s.size()); }
    void append(const char* s, size_t n) {
        P_CopyShort(m_P, s, n);
        m_P += n;
    }
    size_t size() const { return size_t(m_P - m_Base); }
    void resize(size_t n) { m_P = m_Base + n; }

private:
    char* m_Base;
    char* m_P;
};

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

// What a run of text bytes needs to go into a line, tested a word at a
// time: nothing (TEXT_AS_IS), quotes or escapes of the format's own
// (TEXT_MARKED), or decoding (TEXT_WIDE: a byte of 0x80 or more, which only
// the code page can tell).
enum TEXTNEEDS { TEXT_AS_IS, TEXT_MARKED, TEXT_WIDE };

// The marks of one word: for JSON a control, a quote or a backslash, for
// CSV a comma, a quote, a carriage return or a line feed.
inline uint64_t Marks(uint64_t w, bool json) {
    const uint64_t ones = 0x0101010101010101ull;
    if (json)
        return ((w - ones * 0x20) & ~w & (ones * 0x80)) | ZeroBytes(w ^ (ones * '"')) |
               ZeroBytes(w ^ (ones * '\\'));
    return ZeroBytes(w ^ (ones * ',')) | ZeroBytes(w ^ (ones * '"')) | ZeroBytes(w ^ (ones * '\r')) |
           ZeroBytes(w ^ (ones * '\n'));
}

TEXTNEEDS TextNeeds(const char* s, size_t n, bool json) {
    const uint64_t tops = 0x8080808080808080ull;
    uint64_t wide = 0, marks = 0;
    auto word = [&](uint64_t w) {
        wide |= w;
        marks |= Marks(w, json);
    };
    if (n >= 8) {
        uint64_t w;
        for (size_t i = 0; i + 8 <= n; i += 8) {
            std::memcpy(&w, s + i, 8);
            word(w);
        }
        // The last eight bytes, which may go over some tested already.
        std::memcpy(&w, s + n - 8, 8);
        word(w);
    } else if (n >= 4) {
        // Two words of four bytes, the rest of each blanks (which need
        // nothing in either format).
        uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + n - 4, 4);
        const uint64_t blanks = 0x2020202000000000ull;
        word(a | blanks);
        word(b | blanks);
    } else {
        for (size_t i = 0; i < n; ++i) word(static_cast<unsigned char>(s[i]) | 0x2020202020202000ull);
    }
    if (wide & tops) return TEXT_WIDE;
    return marks & tops ? TEXT_MARKED : TEXT_AS_IS;
}

// Export_CsvField into out: a std::string or a CURSOR.
template <class OUT>
void CsvField(OUT& out, const char* s, size_t n) {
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

// Export_JsonString into out: a std::string or a CURSOR.
template <class OUT>
void JsonString(OUT& out, const char* s, size_t n) {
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

// Export_JsonNumber into out: a std::string or a CURSOR.
template <class OUT>
bool JsonNumber(OUT& out, const char* s, size_t n) {
    // The common form goes out as it is stored: digits without a sign or a
    // leading zero (but a zero before a point), with at most one point
    // between digits.
    if (n && s[0] >= '0' && s[0] <= '9' && s[n - 1] >= '0' && s[n - 1] <= '9' &&
        (s[0] != '0' || n == 1 || s[1] == '.')) {
        size_t points = 0, i = 1;
        for (; i < n; ++i) {
            const char c = s[i];
            if (c >= '0' && c <= '9') continue;
            if (c != '.') break;
            ++points;
        }
        if (i == n && points <= 1) {
            out.append(s, n);
            return true;
        }
    }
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

// Writes the table's records, the live ones (or all of them) in order, in
// one ordered pass of the block reader, on its workers: a record whose
// every value is plain (mPlain) straight from its bytes, any other through
// the reader's decoding of its bytes (Value). Where a memo field is among
// the fields, those others are left to this thread, which alone reads the
// memo file, and are written in their turn.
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
            m_plain.push_back({canBeNull ? char(0) : kind, fd.offset, fd.width});
            // The longest a plain value can write: every byte escaped as
            // \u00XX, two quotes, its key and a separator.
            m_MaxPlain += 6 * size_t(fd.width) + 4;
            if (Memo_isMemoField(&m_r, index)) m_fMemo = true;
        }
        m_out.reserve(kFlushBytes + 4096);
        if (m_o.format == EXPORT_CSV) mCsvHeader();
        if (!m_o.table.empty()) {
            m_tableKey = "{\"_table\":";
            Export_JsonString(m_tableKey, m_o.table.data(), m_o.table.size());
        }
        for (const std::string& key : m_keys) m_MaxPlain += key.size();
        m_MaxPlain += m_tableKey.size() + 32;
        const int32_t count = m_r.mRecCount();
        if (count <= 0) return mFlush() ? EXPORT_OK : EXPORT_STOPPED;
        const size_t recLen = size_t(m_r.m_RecLen);
        const BSCANFILE file{m_r.m_hFile, long(m_r.m_Hdr.hdrLen), uint32_t(m_r.m_RecLen)};
        auto format = [this, recLen](int32_t first, const char* recs, uint32_t n, unsigned worker,
                                     std::string& o) {
            PASSTEXT piece(o);
            SCRATCH& sc = m_Scratch[worker];
            // Plain lines are written straight into the block's text, into
            // room laid out ahead of them a stretch at a time (when the
            // longest plain line fits a stretch many times): [0, used) is
            // done, the rest is room.
            const bool ahead = m_MaxPlain <= kRoomBytes / 16;
            std::string* t = nullptr;
            size_t used = 0;
            auto close = [&] {
                if (t) t->resize(used);
                t = nullptr;
            };
            for (uint32_t k = 0; k < n; ++k) {
                const char* rec = recs + k * recLen;
                if (*rec == '*' && !m_o.deleted) continue;
                if (ahead) {
                    if (!t || t->size() - used < m_MaxPlain) {
                        if (!t) {
                            t = &piece.mText();
                            used = t->size();
                        }
                        t->resize(used + kRoomBytes);
                    }
                    CURSOR c(t->data() + used);
                    if (mLine(rec, c, nullptr)) {
                        used += c.size();
                        continue;
                    }
                    close();
                }
                std::string& s = piece.mText();
                const size_t at = s.size();
                if (!ahead && mLine(rec, s, nullptr)) continue;
                s.resize(at);
                // A memo is read on this thread alone.
                if (m_fMemo)
                    piece.mRecord(first + int32_t(k), rec, recLen);
                else
                    mLine(rec, s, &sc);
            }
            close();
        };
        auto run = [&](const char* s, size_t n) {
            // A short run joins the text; a long one goes out as it is,
            // after what came before it.
            if (n < 4096 && m_out.size() + n <= kFlushBytes) {
                m_out.append(s, n);
                return true;
            }
            return mFlush() && m_sink.write(s, n);
        };
        auto decoded = [&](int32_t recno, const char* rec) {
            m_r.mRecTake(recno, rec);
            mLine(m_r.m_pRec, m_out, &m_Own);
            return m_out.size() < kFlushBytes || mFlush();
        };
        // The caller hears of the progress after every block it took, and
        // while it waits for one that is slow to come (the workers' count
        // may run ahead of the blocks taken: the number told never goes
        // back).
        int32_t told = 0;
        auto progress = [&](int64_t done) {
            told = std::max(told, int32_t(std::min<int64_t>(done, count)));
            return m_o.progress(told, count);
        };
        BSCANPOLL poll;
        if (m_o.progress) poll.progress = [&](int64_t done, int64_t) { return progress(done); };
        const BSCANRESULT res = BScan_Ordered(
            file, 0, count, format,
            [&](int32_t first, uint32_t n, const std::string& t) {
                return PassText_Walk(t, run, decoded) && (!m_o.progress || progress(first + int64_t(n)));
            },
            // Formatting costs more than reading: as many workers as the
            // processors allow.
            poll, DBFRDR::s_PassBlockBytes, 0, BSCAN::sFormatWorkers());
        if (res.cancelled) return EXPORT_STOPPED;
        if (res.err || res.fileEnded) {
            // The record that could not be read, reported as a record by
            // record read reports it; what came before it goes out.
            errno = res.err;
            m_r.mReportError(res.end);
            mFlush();
            return EXPORT_READ;
        }
        return mFlush() ? EXPORT_OK : EXPORT_STOPPED;
    }

private:
    // A field as mPlain takes it: 'C', 'N', 'D', 'L', or 0 for the long way.
    struct PLAIN {
        char kind;
        int32_t offset;
        int32_t width;
    };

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

    // The common case without a detour: a C, N, F, D or L field that cannot
    // be null, of ASCII bytes, written into out straight from the record's
    // bytes. False (out then holds part of it) for anything else. Reads
    // nothing but rec and this exporter's layout: safe on any thread.
    template <class OUT>
    bool mPlain(const char* rec, size_t f, bool json, OUT& out) const {
        const PLAIN& pl = m_plain[f];
        if (!pl.kind) return false;
        const char* p = rec + pl.offset;
        if (pl.kind == 'D') {
            // Eight digits of a calendar day; the rest goes the long way.
            if (json) out += '"';
            if (!PlainDate(p, out)) return false;
            if (json) out += '"';
            return true;
        }
        if (pl.kind == 'L') {
            const char c = *p;
            const bool yes = c == 'T' || c == 't' || c == 'Y' || c == 'y';
            if (!yes && c != 'F' && c != 'f' && c != 'N' && c != 'n') return false;
            out += yes ? "true" : "false";
            return true;
        }
        // The blanks at the end are ASCII, which every code page reads as
        // itself: only the bytes before them are looked at.
        size_t n = P_TrimEndBlanks(p, size_t(pl.width));
        if (pl.kind == 'N') {
            const size_t lead = P_LeadingBlanks(p, n);
            p += lead;
            n -= lead;
        }
        const TEXTNEEDS needs = TextNeeds(p, n, json);
        if (needs == TEXT_WIDE) return false;
        if (json && pl.kind == 'N') {
            if (!n)
                out += "null";
            else if (!JsonNumber(out, p, n))
                JsonString(out, p, n);
            return true;
        }
        if (needs == TEXT_MARKED) {
            if (json)
                JsonString(out, p, n);
            else
                CsvField(out, p, n);
            return true;
        }
        if (json) out += '"';
        out.append(p, n);
        if (json) out += '"';
        return true;
    }

    // The buffers one thread decodes with.
    struct SCRATCH {
        std::u32string shown;
        std::string value, bytes;
    };
    // The room laid out ahead of plain lines at a time.
    static constexpr size_t kRoomBytes = size_t(1) << 16;

    // The line of record rec, each value plain or decoded, into out. Safe
    // on any thread when the fields hold no memo field (m_fMemo); else only
    // for the record buffer, on this thread. Without sc only plain values
    // are written: false (out then holds part of the line) at any other.
    // Field f of the record at rec: written to out as its bytes stand
    // (VALUE_PLAIN), or decoded into sc->value with the kind it has.
    // False when it needs the reader's own thread (no scratch: a memo).
    template <class OUT>
    bool mField(const char* rec, size_t f, bool json, OUT& out, SCRATCH* sc, VALUEKIND& kind) const {
        const size_t at = out.size();
        if (mPlain(rec, f, json, out)) {
            kind = VALUE_PLAIN;
            return true;
        }
        if (!sc) return false;
        out.resize(at);
        sc->value.clear();
        kind = Value(m_r, rec, m_fields[f], sc->shown, sc->bytes, sc->value);
        return true;
    }

    template <class OUT>
    bool mLine(const char* rec, OUT& out, SCRATCH* sc) const {
        const bool deleted = *rec == '*';
        if (m_o.format == EXPORT_CSV) {
            bool first = true;
            if (m_o.deleted) {
                out += deleted ? "true" : "false";
                first = false;
            }
            for (size_t f = 0; f < m_fields.size(); ++f) {
                if (!first) out += ',';
                first = false;
                VALUEKIND kind;
                if (!mField(rec, f, false, out, sc, kind)) return false;
                switch (kind) {
                    case VALUE_PLAIN:
                    case VALUE_NULL:
                        break;
                    case VALUE_TRUE:
                        out += "true";
                        break;
                    case VALUE_FALSE:
                        out += "false";
                        break;
                    default:
                        CsvField(out, sc->value.data(), sc->value.size());
                }
            }
            out += "\r\n";
            return true;
        }
        char sep = '{';
        if (!m_tableKey.empty()) {
            out += m_tableKey;
            sep = ',';
        }
        if (m_o.deleted) {
            out += sep;
            out += deleted ? "\"_deleted\":true" : "\"_deleted\":false";
            sep = ',';
        }
        for (size_t f = 0; f < m_fields.size(); ++f) {
            out += sep;
            sep = ',';
            out += m_keys[f];
            VALUEKIND kind;
            if (!mField(rec, f, true, out, sc, kind)) return false;
            switch (kind) {
                case VALUE_PLAIN:
                    break;
                case VALUE_NULL:
                    out += "null";
                    break;
                case VALUE_TRUE:
                    out += "true";
                    break;
                case VALUE_FALSE:
                    out += "false";
                    break;
                case VALUE_NUMBER:
                    if (JsonNumber(out, sc->value.data(), sc->value.size())) break;
                    [[fallthrough]];
                case VALUE_TEXT:
                    JsonString(out, sc->value.data(), sc->value.size());
            }
        }
        if (sep == '{') out += '{';
        out += "}\n";
        return true;
    }

    DBFRDR& m_r;
    const EXPORTOPTIONS& m_o;
    EXPORTSINK& m_sink;
    std::vector<int> m_fields;
    std::vector<std::string> m_keys;
    std::vector<PLAIN> m_plain;  // per field
    std::string m_out;
    std::string m_tableKey;
    std::string m_value;
    std::u32string m_shown;
    bool m_fMemo = false;                  // a field to write is a memo field
    size_t m_MaxPlain = 0;                 // the longest line of plain values
    SCRATCH m_Scratch[BSCAN_MAX_WORKERS];  // one for each worker
    SCRATCH m_Own;                         // this thread's
};

}  // namespace

void Export_CsvField(std::string& out, const char* s, size_t n) { CsvField(out, s, n); }

void Export_JsonString(std::string& out, const char* s, size_t n) { JsonString(out, s, n); }

bool Export_JsonNumber(std::string& out, const char* s, size_t n) { return JsonNumber(out, s, n); }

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
