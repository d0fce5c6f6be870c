// Code pages of table text: the known code pages and their names, the
// language driver tables, .cpg files, the UTF-8 test and decoding (see
// codepage.h for why decoding goes the way it does).
#include "data/codepage.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <mutex>

#include "base/bytes.h"
#include "base/files.h"
#include "base/utf8.h"
#include "platform/host_conv.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// CPK_DOUBLE: a character is one byte or a lead byte and a trail byte;
// CPK_MULTI: longer sequences too (decoded by iconv as it goes).
enum CPKIND : unsigned char { CPK_SINGLE, CPK_DOUBLE, CPK_MULTI, CPK_UTF8 };

// Marks in the byte tables of double-byte pages (never code points).
constexpr char32_t kLeadByte = 0xFFFFFFFE;  // starts a two-byte character
constexpr char32_t kBadPair = 0xFFFFFFFF;   // this lead and trail are none

// A known code page. The aliases are given as names compare (upper case,
// without blanks, '-', '_' and '.'), separated by '|'; numbers are the
// Windows code page numbers that name it (0: none).
struct CPINFO {
    const char* name;
    const char* label;
    const char* iconvNames;  // '|'-separated: the first this host opens is used
    CPKIND kind;
    unsigned number, number2;
    const char* aliases;
};

// Order: the chooser's. CP437 first: index 0 is the default.
// GB2312 is decoded as GBK: tables marked GB2312 are written by Windows
// programs, whose "GB2312" is GBK (a superset that decodes the same bytes of
// GB2312 the same way).
const CPINFO kPages[] = {
    {"CP437", "CP437 (DOS US)", "CP437|IBM437", CPK_SINGLE, 437, 0, ""},
    {"CP850", "CP850 (DOS Latin 1)", "CP850|IBM850", CPK_SINGLE, 850, 0, ""},
    {"CP852", "CP852 (DOS Latin 2)", "CP852|IBM852", CPK_SINGLE, 852, 0, ""},
    {"CP857", "CP857 (DOS Turkish)", "CP857|IBM857", CPK_SINGLE, 857, 0, ""},
    {"CP860", "CP860 (DOS Portuguese)", "CP860|IBM860", CPK_SINGLE, 860, 0, ""},
    {"CP861", "CP861 (DOS Icelandic)", "CP861|IBM861", CPK_SINGLE, 861, 0, ""},
    {"CP862", "CP862 (DOS Hebrew)", "CP862|IBM862", CPK_SINGLE, 862, 0, ""},
    {"CP863", "CP863 (DOS French Canadian)", "CP863|IBM863", CPK_SINGLE, 863, 0, ""},
    {"CP864", "CP864 (DOS Arabic)", "CP864|IBM864", CPK_SINGLE, 864, 0, ""},
    {"CP865", "CP865 (DOS Nordic)", "CP865|IBM865", CPK_SINGLE, 865, 0, ""},
    {"CP866", "CP866 (DOS Cyrillic)", "CP866|IBM866", CPK_SINGLE, 866, 0, ""},
    {"CP737", "CP737 (DOS Greek)", "CP737", CPK_SINGLE, 737, 0, ""},
    {"CP869", "CP869 (DOS Greek 2)", "CP869|IBM869", CPK_SINGLE, 869, 0, ""},
    {"CP775", "CP775 (DOS Baltic)", "CP775|IBM775", CPK_SINGLE, 775, 0, ""},
    {"CP855", "CP855 (DOS Cyrillic 2)", "CP855|IBM855", CPK_SINGLE, 855, 0, ""},
    {"CP1250", "CP1250 (Windows Central European)", "CP1250|WINDOWS-1250", CPK_SINGLE, 1250, 0, ""},
    {"CP1251", "CP1251 (Windows Cyrillic)", "CP1251|WINDOWS-1251", CPK_SINGLE, 1251, 0, ""},
    {"CP1252", "CP1252 (Windows Western)", "CP1252|WINDOWS-1252", CPK_SINGLE, 1252, 0, ""},
    {"CP1253", "CP1253 (Windows Greek)", "CP1253|WINDOWS-1253", CPK_SINGLE, 1253, 0, ""},
    {"CP1254", "CP1254 (Windows Turkish)", "CP1254|WINDOWS-1254", CPK_SINGLE, 1254, 0, ""},
    {"CP1255", "CP1255 (Windows Hebrew)", "CP1255|WINDOWS-1255", CPK_SINGLE, 1255, 0, ""},
    {"CP1256", "CP1256 (Windows Arabic)", "CP1256|WINDOWS-1256", CPK_SINGLE, 1256, 0, ""},
    {"CP1257", "CP1257 (Windows Baltic)", "CP1257|WINDOWS-1257", CPK_SINGLE, 1257, 0, ""},
    {"CP1258", "CP1258 (Windows Vietnamese)", "CP1258|WINDOWS-1258", CPK_SINGLE, 1258, 0, ""},
    {"CP874", "CP874 (Thai)", "CP874|WINDOWS-874", CPK_SINGLE, 874, 0, "TIS620"},
    {"ISO-8859-1", "ISO-8859-1 (Latin 1)", "ISO-8859-1", CPK_SINGLE, 28591, 0, "LATIN1|L1"},
    {"ISO-8859-2", "ISO-8859-2 (Latin 2)", "ISO-8859-2", CPK_SINGLE, 28592, 0, "LATIN2|L2"},
    {"ISO-8859-4", "ISO-8859-4 (Baltic)", "ISO-8859-4", CPK_SINGLE, 28594, 0, "LATIN4|L4"},
    {"ISO-8859-5", "ISO-8859-5 (Cyrillic)", "ISO-8859-5", CPK_SINGLE, 28595, 0, "CYRILLIC"},
    {"ISO-8859-6", "ISO-8859-6 (Arabic)", "ISO-8859-6", CPK_SINGLE, 28596, 0, "ARABIC"},
    {"ISO-8859-7", "ISO-8859-7 (Greek)", "ISO-8859-7", CPK_SINGLE, 28597, 0, "GREEK"},
    {"ISO-8859-8", "ISO-8859-8 (Hebrew)", "ISO-8859-8", CPK_SINGLE, 28598, 0, "HEBREW"},
    {"ISO-8859-9", "ISO-8859-9 (Turkish)", "ISO-8859-9", CPK_SINGLE, 28599, 0, "LATIN5|L5"},
    {"ISO-8859-13", "ISO-8859-13 (Baltic Rim)", "ISO-8859-13", CPK_SINGLE, 28603, 0, "LATIN7|L7"},
    {"ISO-8859-15", "ISO-8859-15 (Latin 9)", "ISO-8859-15", CPK_SINGLE, 28605, 0, "LATIN9|L9"},
    {"KOI8-R", "KOI8-R (Russian)", "KOI8-R", CPK_SINGLE, 20866, 0, "KOI8R"},
    {"KOI8-U", "KOI8-U (Ukrainian)", "KOI8-U", CPK_SINGLE, 21866, 0, "KOI8U"},
    {"MACINTOSH", "MACINTOSH (Mac Roman)", "MACINTOSH|MAC", CPK_SINGLE, 10000, 0, "MAC|MACROMAN"},
    {"MAC-CYRILLIC", "MAC-CYRILLIC (Mac Russian)", "MAC-CYRILLIC|CP10007", CPK_SINGLE, 10007, 0,
     "MACCYRILLIC"},
    {"MAC-CENTRALEUROPE", "MAC-CENTRALEUROPE (Mac Eastern European)", "MAC-CENTRALEUROPE", CPK_SINGLE, 10029,
     0, "MACCENTRALEUROPE|MACCE"},
    {"MAC-GREEK", "MAC-GREEK (Mac Greek)", "MACGREEK|MAC-GREEK|CP10006", CPK_SINGLE, 10006, 0, "MACGREEK"},
    {"CP932", "CP932 (Japanese Shift-JIS)", "CP932|WINDOWS-31J|SHIFT_JIS", CPK_DOUBLE, 932, 0,
     "SHIFTJIS|SJIS|MSKANJI|WINDOWS31J|XSJIS"},
    {"EUC-JP", "EUC-JP (Japanese EUC)", "EUC-JP", CPK_MULTI, 20932, 51932, "EUCJP"},
    {"CP936", "CP936 (Simplified Chinese GBK)", "CP936|GBK", CPK_DOUBLE, 936, 0, "GBK"},
    {"GB2312", "GB2312 (Simplified Chinese)", "GBK|CP936|GB2312", CPK_DOUBLE, 20936, 0, "EUCCN|CSGB2312"},
    {"GB18030", "GB18030 (Chinese)", "GB18030", CPK_MULTI, 54936, 0, ""},
    {"CP950", "CP950 (Traditional Chinese Big5)", "CP950|BIG5", CPK_DOUBLE, 950, 0, "BIG5|BIGFIVE"},
    {"CP949", "CP949 (Korean)", "CP949|UHC", CPK_DOUBLE, 949, 0, "UHC|EUCKR|KSC5601|KSC56011987"},
    {"UTF-8", "UTF-8", "UTF-8", CPK_UTF8, 65001, 0, "UTF8"},
};
constexpr size_t kNumPages = sizeof kPages / sizeof kPages[0];
static_assert(kNumPages < 256, "CODEPAGE keeps its index in one byte");

// What this process has learnt about each code page: whether the host can
// decode it, its byte table (single- and double-byte pages), the trail
// tables of the lead bytes met so far (double-byte pages) and its open
// descriptor (double-byte pages, to fill trail tables; multi-byte pages, to
// decode). Filled on first use and kept until the end.
//
// Decoding runs on several threads at once (the block reader's workers
// format exports and printouts): what is filled on first use is filled
// under the registry's lock and published with release stores, so that a
// reader that sees it filled sees it whole; a descriptor is used by one
// thread at a time, under the lock.
struct CPSTATE {
    std::atomic<bool> probed{false};
    bool usable = false;
    PLAT_CONV* conv = nullptr;
    char32_t* table = nullptr;                // 256 entries
    std::atomic<char32_t*> trails[256] = {};  // per lead byte: 256 entries, made when first needed
};

class REGISTRY {
public:
    ~REGISTRY() {
        for (auto& s : m_States) {
            Plat_ConvClose(s.conv);
            delete[] s.table;
            for (auto& t : s.trails) delete[] t.load();
        }
    }
    CPSTATE& mProbe(size_t i);
    // Held while a descriptor converts and while state is filled.
    std::mutex& mLock() { return m_Mx; }

private:
    void mProbeLocked(CPSTATE& s, size_t i);
    CPSTATE m_States[kNumPages];
    std::mutex m_Mx;
};

REGISTRY& registry() {
    static REGISTRY r;
    return r;
}

const char* utf32Name() { return std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE"; }

// The next '|'-separated item of list from *pos into buf; false at the end.
bool nextItem(const char* list, size_t& pos, char* buf, size_t cap) {
    if (!list[pos]) return false;
    size_t n = 0;
    while (list[pos] && list[pos] != '|') {
        if (n + 1 < cap) buf[n++] = list[pos];
        ++pos;
    }
    if (list[pos] == '|') ++pos;
    buf[n] = 0;
    return true;
}

// bytes[0..n) through conv as one character: PLAT_CONV_DONE with it in *c
// when they are exactly one; PLAT_CONV_INCOMPLETE when they begin one;
// PLAT_CONV_INVALID otherwise (none, or more than one).
int decodeOne(PLAT_CONV* conv, const char* bytes, size_t n, char32_t* c) {
    char32_t got[4] = {};
    char* out = reinterpret_cast<char*>(got);
    size_t outLeft = sizeof got;
    const char* in = bytes;
    size_t inLeft = n;
    Plat_ConvReset(conv);
    int r = Plat_Conv(conv, &in, &inLeft, &out, &outLeft);
    if (r == PLAT_CONV_DONE) Plat_Conv(conv, nullptr, nullptr, &out, &outLeft);
    Plat_ConvReset(conv);
    const size_t chars = (sizeof got - outLeft) / sizeof(char32_t);
    if (r == PLAT_CONV_DONE && chars == 1) {
        *c = got[0];
        return PLAT_CONV_DONE;
    }
    return r == PLAT_CONV_INCOMPLETE && chars == 0 ? PLAT_CONV_INCOMPLETE : PLAT_CONV_INVALID;
}

// The characters of the lead byte lead and each trail byte after it.
char32_t* makeTrails(PLAT_CONV* conv, unsigned char lead) {
    char32_t* t = new char32_t[256];
    for (unsigned b = 0; b < 256; ++b) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(b)};
        char32_t c = 0;
        t[b] = decodeOne(conv, pair, 2, &c) == PLAT_CONV_DONE ? c : kBadPair;
    }
    return t;
}

CPSTATE& REGISTRY::mProbe(size_t i) {
    CPSTATE& s = m_States[i];
    if (s.probed.load(std::memory_order_acquire)) return s;
    std::lock_guard<std::mutex> lock(m_Mx);
    if (!s.probed.load(std::memory_order_relaxed)) {
        mProbeLocked(s, i);
        s.probed.store(true, std::memory_order_release);
    }
    return s;
}

void REGISTRY::mProbeLocked(CPSTATE& s, size_t i) {
    const CPINFO& info = kPages[i];
    if (info.kind == CPK_UTF8) {
        s.usable = true;
        return;
    }
    char name[40];
    size_t pos = 0;
    PLAT_CONV* conv = nullptr;
    while (!conv && nextItem(info.iconvNames, pos, name, sizeof name))
        conv = Plat_ConvOpen(utf32Name(), name);
    if (!conv) return;
    s.usable = true;
    if (info.kind == CPK_MULTI) {
        s.conv = conv;
        return;
    }
    s.table = new char32_t[256];
    for (unsigned b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        char32_t c = 0;
        const int r = decodeOne(conv, &byte, 1, &c);
        s.table[b] = r == PLAT_CONV_DONE                                    ? c
                     : r == PLAT_CONV_INCOMPLETE && info.kind == CPK_DOUBLE ? kLeadByte
                                                                            : kReplacement;
    }
    if (info.kind == CPK_DOUBLE)
        s.conv = conv;
    else
        Plat_ConvClose(conv);
}

// ---- names ----

// name as names compare: upper case, without blanks, '-', '_' and '.'.
// False when it is empty or too long to be a code page's name.
bool foldName(const char* name, char* out, size_t cap) {
    size_t n = 0;
    for (const char* p = name; *p; ++p) {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '-' || c == '_' || c == '.') continue;
        if (n + 1 >= cap) return false;
        out[n++] = P_UpperAscii(c);
    }
    out[n] = 0;
    return n > 0;
}

bool allDigits(const char* s) {
    if (!*s) return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

unsigned toNumber(const char* s) {
    unsigned v = 0;
    for (; *s && v < 1000000; ++s) v = v * 10 + unsigned(*s - '0');
    return v;
}

bool startsWith(const char* s, const char* prefix, const char** rest) {
    const size_t n = std::strlen(prefix);
    if (std::strncmp(s, prefix, n) != 0) return false;
    *rest = s + n;
    return true;
}

bool inList(const char* list, const char* folded) {
    char item[40];
    size_t pos = 0;
    while (nextItem(list, pos, item, sizeof item))
        if (std::strcmp(item, folded) == 0) return true;
    return false;
}

int byNumber(unsigned number) {
    if (number == 0) return -1;
    for (size_t i = 0; i < kNumPages; ++i)
        if (kPages[i].number == number || kPages[i].number2 == number) return int(i);
    return -1;
}

// The index of the code page a name means, or -1.
int lookUp(const char* name) {
    if (!name) return -1;
    char f[48];
    if (!foldName(name, f, sizeof f)) return -1;
    for (size_t i = 0; i < kNumPages; ++i) {
        char canon[48];
        foldName(kPages[i].name, canon, sizeof canon);
        if (std::strcmp(canon, f) == 0 || inList(kPages[i].aliases, f)) return int(i);
    }
    // A number, alone or after the words that precede one: "1252",
    // "CP1252", "ANSI 1252", "WINDOWS-1252", "OEM 866", "IBM437", "MS932".
    static const char* const kPrefixes[] = {"WINDOWS", "MSDOS", "ANSI", "OEM", "IBM",
                                            "WIN",     "DOS",   "CP",   "MS"};
    const char* digits = f;
    for (const char* p : kPrefixes) {
        const char* rest;
        if (startsWith(f, p, &rest) && allDigits(rest)) {
            digits = rest;
            break;
        }
    }
    if (allDigits(digits)) {
        // The shapefile habit of "88591" for ISO-8859-1 (and "8859-1").
        const char* part;
        if (startsWith(digits, "8859", &part) && *part && std::strlen(digits) <= 6) {
            return byNumber(28590 + toNumber(part));
        }
        return std::strlen(digits) <= 6 ? byNumber(toNumber(digits)) : -1;
    }
    const char* part;
    if (startsWith(f, "ISO8859", &part) && allDigits(part) && std::strlen(part) <= 2)
        return byNumber(28590 + toNumber(part));
    return -1;
}

// ---- UTF-8 ----

// One U+FFFD for each invalid or cut sequence (its longest valid start).
void decodeUtf8(const unsigned char* b, size_t n, char32_t* d, size_t& written) {
    size_t i = 0, w = 0;
    while (i < n) {
        if (b[i] < 0x80) {
            d[w++] = b[i++];
            continue;
        }
        char32_t cp = 0;
        size_t len = 0;
        d[w++] = P_Utf8Next(b + i, n - i, &cp, &len) == P_UTF8_OK ? cp : kReplacement;
        i += len;
    }
    written = w;
}

// Multi-byte code pages through their descriptor; one U+FFFD for each byte
// iconv refuses and for a sequence cut short at the end.
void decodeIconv(PLAT_CONV* conv, const char* bytes, size_t n, std::u32string& out) {
    const size_t old = out.size();
    out.resize(old + n);
    size_t done = 0;  // characters written after old
    const char* in = bytes;
    size_t inLeft = n;
    Plat_ConvReset(conv);
    while (inLeft > 0) {
        if (out.size() - old - done < 1) out.resize(out.size() + inLeft + 1);
        char* o = reinterpret_cast<char*>(out.data() + old + done);
        size_t oLeft = (out.size() - old - done) * sizeof(char32_t);
        const size_t room = oLeft;
        const int r = Plat_Conv(conv, &in, &inLeft, &o, &oLeft);
        done += (room - oLeft) / sizeof(char32_t);
        if (r == PLAT_CONV_DONE) break;
        if (r == PLAT_CONV_FULL) {
            out.resize(out.size() + inLeft + 1);
            continue;
        }
        if (out.size() - old - done < 1) out.resize(out.size() + inLeft + 1);
        out[old + done++] = kReplacement;
        Plat_ConvReset(conv);
        if (r == PLAT_CONV_INCOMPLETE) break;
        ++in;
        --inLeft;
    }
    Plat_ConvReset(conv);
    out.resize(old + done);
}

// Double-byte code pages through their byte table and the trail tables: the
// same characters as iconv gives for the whole text, one U+FFFD for a lead
// byte whose trail does not pair with it (the trail is then read on its
// own, as iconv goes on after the byte it refuses) and for a lead byte cut
// off by the end.
void decodeDouble(CPSTATE& s, const unsigned char* b, size_t n, std::u32string& out) {
    const size_t old = out.size();
    out.resize(old + n);
    char32_t* d = out.data() + old;
    const char32_t* single = s.table;
    size_t i = 0, w = 0;
    while (i < n) {
        const char32_t c = single[b[i]];
        if (c != kLeadByte) {
            d[w++] = c;
            ++i;
            continue;
        }
        if (i + 1 >= n) {
            d[w++] = kReplacement;
            break;
        }
        const char32_t* trails = s.trails[b[i]].load(std::memory_order_acquire);
        if (!trails) {
            std::lock_guard<std::mutex> lock(registry().mLock());
            trails = s.trails[b[i]].load(std::memory_order_relaxed);
            if (!trails) {
                char32_t* made = makeTrails(s.conv, b[i]);
                s.trails[b[i]].store(made, std::memory_order_release);
                trails = made;
            }
        }
        const char32_t pair = trails[b[i + 1]];
        if (pair == kBadPair) {
            d[w++] = kReplacement;
            ++i;
        } else {
            d[w++] = pair;
            i += 2;
        }
    }
    out.resize(old + w);
}

}  // namespace

// ---- CODEPAGE ----

bool CODEPAGE::mSet(const char* name) {
    const int i = lookUp(name);
    if (i < 0 || !registry().mProbe(size_t(i)).usable) return false;
    m_Index = static_cast<unsigned char>(i);
    return true;
}

const char* CODEPAGE::mName() const { return kPages[m_Index].name; }
void CODEPAGE::mPrepare() const { registry().mProbe(m_Index); }
bool CODEPAGE::mIsMultiByte() const { return kPages[m_Index].kind != CPK_SINGLE; }
bool CODEPAGE::mIsUtf8() const { return kPages[m_Index].kind == CPK_UTF8; }

void CODEPAGE::mDecode(const char* bytes, size_t n, std::u32string& out) const {
    if (!bytes || n == 0) return;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    const CPSTATE& s = registry().mProbe(m_Index);
    if (kPages[m_Index].kind == CPK_UTF8) {
        const size_t old = out.size();
        out.resize(old + n);
        size_t w = 0;
        decodeUtf8(b, n, out.data() + old, w);
        out.resize(old + w);
        return;
    }
    if (kPages[m_Index].kind == CPK_DOUBLE && s.table) {
        decodeDouble(registry().mProbe(m_Index), b, n, out);
        return;
    }
    if (s.conv) {
        std::lock_guard<std::mutex> lock(registry().mLock());
        decodeIconv(s.conv, bytes, n, out);
        return;
    }
    const size_t old = out.size();
    out.resize(old + n);
    char32_t* d = out.data() + old;
    if (s.table) {
        const char32_t* t = s.table;
        for (size_t i = 0; i < n; ++i) d[i] = t[b[i]];
    } else {
        // Only the default can be unusable (a host without it): ASCII then
        // shows, and nothing else pretends to.
        for (size_t i = 0; i < n; ++i) d[i] = b[i] < 0x80 ? char32_t(b[i]) : kReplacement;
    }
}

// ---- sources ----

const char* CodePage_SourceName(CPSOURCE src) {
    switch (src) {
        case CPSRC_CHOSEN:
            return "chosen";
        case CPSRC_CPG:
            return ".cpg file";
        case CPSRC_DRIVER:
            return "language driver";
        case CPSRC_GUESSED:
            return "guessed";
        case CPSRC_DEFAULT:
            break;
    }
    return "default";
}

const char* CodePage_FromDriver(unsigned char id) {
    switch (id) {
        case 0x01:
        case 0x09:
        case 0x0B:
        case 0x0D:
        case 0x0F:
        case 0x11:
        case 0x15:
        case 0x18:
        case 0x19:
        case 0x1B:
            return "CP437";
        case 0x02:
        case 0x0A:
        case 0x0E:
        case 0x10:
        case 0x12:
        case 0x14:
        case 0x16:
        case 0x1A:
        case 0x1D:
        case 0x25:
        case 0x37:
            return "CP850";
        case 0x03:
        case 0x57:
        case 0x58:
        case 0x59:
            return "CP1252";
        case 0x08:
        case 0x17:
        case 0x66:
            return "CP865";
        case 0x1C:
            return "CP863";
        case 0x1F:
        case 0x22:
        case 0x23:
        case 0x40:
        case 0x64:
        case 0x87:
            return "CP852";
        case 0x24:
            return "CP860";
        case 0x26:
        case 0x65:
            return "CP866";
        case 0x67:
            return "CP861";
        case 0x6A:
        case 0x86:
            return "CP737";
        case 0x6B:
        case 0x88:
            return "CP857";
        case 0x13:
        case 0x7B:
            return "CP932";
        case 0x4D:
        case 0x7A:
            return "CP936";
        case 0x4E:
        case 0x79:
            return "CP949";
        case 0x4F:
        case 0x78:
            return "CP950";
        case 0x50:
        case 0x7C:
            return "CP874";
        case 0x7D:
            return "CP1255";
        case 0x7E:
            return "CP1256";
        case 0x96:
            return "MAC-CYRILLIC";
        case 0x97:
            return "MAC-CENTRALEUROPE";
        case 0x98:
            return "MAC-GREEK";
        case 0xC8:
            return "CP1250";
        case 0xC9:
            return "CP1251";
        case 0xCA:
            return "CP1254";
        case 0xCB:
            return "CP1253";
        case 0xCC:
            return "CP1257";
        default:
            return nullptr;
    }
}

const char* CodePage_FromDriverName(const char* name) {
    if (!name) return nullptr;
    char n[33];
    size_t len = 0;
    while (len < 32 && name[len]) {
        n[len] = P_UpperAscii(name[len]);
        ++len;
    }
    while (len > 0 && (n[len - 1] == ' ' || n[len - 1] == '\t')) --len;
    n[len] = 0;
    // "DB" + a DOS or Asian code page number + a country: DB437US0,
    // DB850DE0, DB866RU0, DB852PO0, DB932JP0, ...
    if (len >= 5 && n[0] == 'D' && n[1] == 'B' && n[2] >= '0' && n[2] <= '9' && n[3] >= '0' && n[3] <= '9' &&
        n[4] >= '0' && n[4] <= '9') {
        static const char* const kDos[] = {"437", "850", "852", "857", "860", "861", "863", "865", "866",
                                           "737", "869", "775", "874", "932", "936", "949", "950"};
        for (const char* num : kDos)
            if (std::strncmp(n + 2, num, 3) == 0) {
                char cp[8] = "CP";
                std::memcpy(cp + 2, num, 4);
                const int i = lookUp(cp);
                return i < 0 ? nullptr : kPages[i].name;
            }
        return nullptr;
    }
    // The Windows (ANSI) drivers of the western languages.
    static const char* const kWin[] = {"DBWINUS0", "DBWINWE0", "DBWINES0", "DBWINDE0", "DBWINFR0",
                                       "DBWINNL0", "DBWINIT0", "DBWINSV0", "DBWINFI0", "DBWINUK0",
                                       "DBWINDA0", "DBWINNO0", "DBWINPT0", "DBWINCF0"};
    for (const char* w : kWin)
        if (std::strcmp(n, w) == 0) return "CP1252";
    return nullptr;
}

bool CodePage_ParseCpg(const char* text, size_t n, CODEPAGE& out) {
    if (!text) return false;
    size_t i = 0;
    if (n >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        i = 3;
    // The first line that holds anything.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < n && blank(text[i])) ++i;
    size_t end = i;
    while (end < n && text[end] != '\r' && text[end] != '\n') {
        if (text[end] == 0) return false;  // not a text
        ++end;
    }
    while (end > i && blank(text[end - 1])) --end;
    char name[64];
    if (end == i || end - i >= sizeof name) return false;
    std::memcpy(name, text + i, end - i);
    name[end - i] = 0;
    return out.mSet(name);
}

bool CodePage_LooksUtf8(const char* bytes, size_t n) {
    if (!bytes) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    bool multi = false;
    for (size_t i = 0; i < n;) {
        if (b[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        size_t len = 0;
        const int r = P_Utf8Next(b + i, n - i, &cp, &len);
        if (r == P_UTF8_INVALID) return false;
        if (r == P_UTF8_CUT) break;  // the sample stops inside a character
        multi = true;
        i += len;
    }
    return multi;
}

namespace {
// The first line of a .cpg file's text as a report shows it: without a byte
// order mark and surrounding blanks, at most 40 characters, every byte that
// is not printable ASCII as '?', so that no byte of the file reaches the
// terminal as a control character; "(nothing)" for an empty line.
std::string cpgLineForReport(const char* text, size_t n) {
    enum { MAXSHOWN = 40 };
    size_t i = 0;
    if (n >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) i = 3;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < n && blank(text[i])) ++i;
    size_t end = i;
    while (end < n && text[end] != '\r' && text[end] != '\n') ++end;
    while (end > i && blank(text[end - 1])) --end;
    std::string line;
    for (size_t k = i; k < end && line.size() < MAXSHOWN; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        line += c >= 0x20 && c < 0x7F ? char(c) : '?';
    }
    if (end - i > MAXSHOWN) line += "...";
    return line.empty() ? std::string("(nothing)") : line;
}

// The code page of the .cpg file beside tablePath. The base layer's name
// resolution matches names without regard to case, so "T.cpg" also finds
// T.CPG. Only a regular file opens, never one that would block. When the
// file is read but names no code page this host decodes, *unknown gets its
// first line, cleaned for a report (see cpgLineForReport).
bool fromCpgFile(const char* tablePath, CODEPAGE& out, std::string* unknown) {
    if (!tablePath || !*tablePath) return false;
    enum { CPG_MAXBYTES = 512 };
    char path[P_FIL_MAXPATH];
    if (std::strlen(tablePath) >= sizeof path) return false;
    const size_t len = P_CopyText(path, sizeof path, tablePath);
    size_t base = len;
    for (size_t i = len; i > 0; --i) {
        const char c = path[i - 1];
        if (c == '/' || c == '\\' || c == ':') break;
        if (c == '.') {
            base = i - 1;
            break;
        }
    }
    if (base + 5 > sizeof path) return false;
    std::memcpy(path + base, ".cpg", 5);
    const int h = P_filOpen(path, P_FIL_RDONLY | P_FIL_QUIET);
    if (h < 0) return false;
    bool ok = false;
    const long size = P_FilLength(h);
    if (size >= 0 && size <= CPG_MAXBYTES) {
        char text[CPG_MAXBYTES];
        size_t got = 0;
        while (got < size_t(size)) {
            const int r = P_FilRead(h, text + got, unsigned(size_t(size) - got));
            if (r <= 0) break;
            got += size_t(r);
        }
        ok = CodePage_ParseCpg(text, got, out);
        if (!ok && unknown) *unknown = cpgLineForReport(text, got);
    }
    P_FilClose(h);
    return ok;
}
}  // namespace

CPSOURCE CodePage_ForTable(const char* tablePath, unsigned char driverId, const char* driverName,
                           const char* sample, size_t sampleLen, const char* chosen, CODEPAGE& out,
                           std::string* cpgUnknown) {
    if (cpgUnknown) cpgUnknown->clear();
    CODEPAGE cp;
    if (chosen && cp.mSet(chosen)) {
        out = cp;
        return CPSRC_CHOSEN;
    }
    if (fromCpgFile(tablePath, cp, cpgUnknown)) {
        out = cp;
        return CPSRC_CPG;
    }
    if (cp.mSet(CodePage_FromDriver(driverId)) || cp.mSet(CodePage_FromDriverName(driverName))) {
        out = cp;
        return CPSRC_DRIVER;
    }
    if (sample && sampleLen > 0) {
        out = CODEPAGE();
        if (CodePage_LooksUtf8(sample, sampleLen)) out.mSet("UTF-8");
        return CPSRC_GUESSED;
    }
    out = CODEPAGE();
    return CPSRC_DEFAULT;
}

// ---- the chooser's list ----

namespace {
struct USABLE {
    unsigned char index[kNumPages];
    size_t count = 0;
};
const USABLE& usable() {
    static const USABLE u = [] {
        USABLE r;
        for (size_t i = 0; i < kNumPages; ++i)
            if (registry().mProbe(i).usable) r.index[r.count++] = static_cast<unsigned char>(i);
        return r;
    }();
    return u;
}
}  // namespace

size_t CodePage_Count() { return usable().count; }
const char* CodePage_NameAt(size_t i) {
    return i < usable().count ? kPages[usable().index[i]].name : nullptr;
}
const char* CodePage_LabelAt(size_t i) {
    return i < usable().count ? kPages[usable().index[i]].label : nullptr;
}
