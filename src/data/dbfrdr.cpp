// The table reader: opening a table, the field descriptors, fetching records
// and handing out field texts, and the building of the selection of live
// records.
#include "data/dbfrdr.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "base/assert.h"
#include "base/bytes.h"
#include "platform/debug_log.h"
#include "platform/host_wake.h"
#include "base/errbox.h"
#include "data/memo.h"
#include "data/selbuild.h"

namespace {

// The one buffer that mFieldstr hands out, shared by every reader.
char s_FieldStr[DBF_MAXFIELDSTR + 1];

constexpr int DBF_SLOT = 32;  // header and descriptor slot size
constexpr unsigned char DBF_TERM = 0x0D;
constexpr unsigned DBF7_HDRLEN = 68;    // dBASE 7: header before the descriptors
constexpr unsigned DBF7_DESCLEN = 48;   // dBASE 7: bytes per descriptor
constexpr unsigned VFP_BACKLINK = 263;  // Visual FoxPro: database backlink

}  // namespace

// The count's blocks are smaller than the scanner's: its workers' buffers
// are then memory that stays in each processor's cache, and little that is
// new to a process that has just started.
uint32_t DBFRDR::s_BuildBlockBytes = DBFRDR_BUILD_BLOCK_BYTES;
uint32_t DBFRDR::s_PassBlockBytes = BSCAN_BLOCK_BYTES;
void (*DBFRDR::s_pfBuildWake)() = Plat_WakeSignal;

DBFRDR::DBFRDR()
    : m_NumFields(0),
      m_pFields(nullptr),
      m_hMemo(-1),
      m_MemoBlockLen(0),
      m_pMemoFile(nullptr),
      m_hFile(-1),
      m_RecNum(0),
      m_Hdr{},
      m_RecLen(0),
      m_pRec(nullptr),
      m_Dialect(DBF_DIALECT_DBASE),
      m_HdrCount(0),
      m_NullFlags(-1),
      m_fRefused(false),
      m_LangId(0),
      m_CodePageSource(CPSRC_DEFAULT),
      m_NumShown(0),
      m_pShown(nullptr) {
    m_szFspec[0] = 0;
    m_szHost[0] = 0;
    m_szName[0] = 0;
    m_szLangName[0] = 0;
    m_Hdr.recCount = -1;
}

DBFRDR::~DBFRDR() {
    vClose();
    mReleaseFields();
}

void DBFRDR::mReleaseFields() {
    delete[] m_pFields;
    m_pFields = nullptr;
    m_NumFields = 0;
    delete[] m_pShown;
    m_pShown = nullptr;
    m_NumShown = 0;
    m_NullFlags = -1;
}

namespace {

// Owns the table file while it is being opened: every failure path of the
// open is a plain return, and the reader takes the handle at the end.
class TABLEFILE {
public:
    explicit TABLEFILE(int h) : m_h(h) {}
    ~TABLEFILE() {
        if (m_h >= 0) P_FilClose(m_h);
    }
    TABLEFILE(const TABLEFILE&) = delete;
    TABLEFILE& operator=(const TABLEFILE&) = delete;
    int get() const { return m_h; }
    int release() {
        const int h = m_h;
        m_h = -1;
        return h;
    }

private:
    int m_h;
};

// Opens the table file of `name` (completed in full, upper case, in fspec;
// the name that opened it, in host, which the memo file's name follows; the
// name as the host has it, in shown) and answers the handle, or -1 after
// the open failure is reported under the shown name.
int openTableFile(const char* name, int mode, char* fspec, size_t fspecSize, char* opened, char* shown,
                  size_t shownSize) {
    char full[P_FIL_MAXPATH];
    P_filNameFull(full, name ? name : "", ".DBF");

    // The file is opened under the name as given, in its own case: on a host
    // whose names differ by case, t.dbf and T.DBF are two tables, and the
    // upper-case form alone would open whichever matches it exactly (the
    // host's resolution tries the exact name first, then any case). Only
    // the letters the completion upper-cased go back to the given case; an
    // extension added to a name in lower case is in lower case too.
    char host[P_FIL_MAXPATH];
    std::strcpy(host, full);
    size_t i = 0;
    bool lower = false, upper = false;
    for (; name && host[i] && name[i]; ++i) {
        const char c = name[i];
        if (P_UpperAscii(c) != c && host[i] == P_UpperAscii(c)) host[i] = c;
        lower = lower || (c >= 'a' && c <= 'z');
        upper = upper || (c >= 'A' && c <= 'Z');
        if (c == '/' || c == '\\') lower = upper = false;
    }
    if (lower && !upper)
        for (; host[i]; ++i) host[i] = P_LowerAscii(host[i]);

    // Every later read of the table's files (its memo file, read when first
    // needed, its .cpg file, the table read again in another code page) goes
    // by the name it was opened by, so a relative one is made whole now:
    // the file dialog moves the working directory. The user still reads it
    // as given.
    // The open itself reports a failure under the name as given.
    P_filAbsolute(host, opened, P_FIL_MAXPATH);
    std::snprintf(fspec, fspecSize, "%s", opened);
    P_UpperAsciiStr(fspec);
    const int h = P_filOpen(host, mode);
    P_filShownName(host, shown, unsigned(shownSize));
    return h;
}

// The first 32 bytes (zeros where the file is shorter): version, date,
// record count, header length; the header's record length, table flags and
// language driver id are taken from the same bytes. False when the file is
// too short to hold the first ten: it is not a table.
bool readPrefix(int h, DBFHDR& hdr, unsigned char (&first)[DBF_SLOT], int& got) {
    std::memset(first, 0, sizeof first);
    got = P_FilRead(h, first, sizeof first);
    hdr.version = first[0];
    std::memcpy(hdr.date, first + 1, 3);
    hdr.recCount = int32_t(P_Le32(first + 4));
    hdr.hdrLen = P_Le16(first + 8);
    return got >= 10;
}

// The dialect of a version byte; false for dBASE II and for bytes of no
// dialect the reader knows.
bool dialectOf(unsigned char version, DBFDIALECT& d) {
    switch (version) {
        // dBASE III/IV/5 and their memo forms, Clipper and Visual Objects
        // (0x07, 0x87), dBASE IV SQL tables (0x43, 0x63, 0x8E, 0xCB), the
        // SIX driver of Clipper and Harbour (0xE5, 0xE6), FlagShip (0xB3).
        case 0x03:
        case 0x07:
        case 0x43:
        case 0x63:
        case 0x7B:
        case 0x83:
        case 0x87:
        case 0x8B:
        case 0x8E:
        case 0xB3:
        case 0xCB:
        case 0xE5:
        case 0xE6:
            d = DBF_DIALECT_DBASE;
            return true;
        case 0xF5:
        case 0xFB:
            d = DBF_DIALECT_FOXPRO;
            return true;
        case 0x30:
        case 0x31:
        case 0x32:
            d = DBF_DIALECT_VFP;
            return true;
        case 0x04:
        case 0x8C:
            d = DBF_DIALECT_DBASE7;
            return true;
        default:
            return false;
    }
}

// Where the descriptors lie in the header of a dialect.
struct LAYOUT {
    unsigned first;  // offset of the first descriptor
    unsigned size;   // bytes per descriptor
    unsigned tail;   // bytes at the end of the header that are no descriptors
};

LAYOUT layoutOf(DBFDIALECT d) {
    switch (d) {
        case DBF_DIALECT_DBASE7:
            return {DBF7_HDRLEN, DBF7_DESCLEN, 0};
        case DBF_DIALECT_VFP:
            return {DBF_SLOT, DBF_SLOT, VFP_BACKLINK};
        default:
            return {DBF_SLOT, DBF_SLOT, 0};
    }
}

// Descriptors fill the slots from the first one up to the slot that begins
// with the terminator. Only whole slots within the loaded header count: a
// header without a terminator has as many fields as whole slots, and a last
// slot cut short by the header length is no descriptor (unless it begins
// with the terminator, which ends the scan anyway). Visual FoxPro's backlink
// at the end of the header is no descriptor either.
int countDescriptors(const unsigned char* hdr, unsigned hdrLen, const LAYOUT& lay) {
    const unsigned end = hdrLen >= lay.first + lay.tail ? hdrLen - lay.tail : hdrLen;
    unsigned slot = lay.first;
    int n = 0;
    while (slot < end && hdr[slot] != DBF_TERM && slot + lay.size <= end) {
        slot += lay.size;
        ++n;
    }
    return n;
}

// Fills fields from the descriptors; answers the length of a record by the
// widths (1 + their sum).
int64_t takeDescriptors(const unsigned char* hdr, FIELD* fields, int numFields, const LAYOUT& lay,
                        DBFDIALECT dialect, unsigned hdrRecLen) {
    // A character field is wider than 255 (bytes 16 and 17 together) only
    // when that reading makes the fields fill the header's record length;
    // otherwise byte 17 is a decimal count and byte 16 alone the width.
    bool twoByte = false;
    if (dialect != DBF_DIALECT_DBASE7) {
        int64_t sum2 = 1;
        bool differs = false;
        for (int i = 0; i < numFields; ++i) {
            const unsigned char* d = hdr + lay.first + lay.size * unsigned(i);
            sum2 += d[11] == 'C' ? P_Le16(d + 16) : d[16];
            differs = differs || (d[11] == 'C' && d[17] != 0);
        }
        twoByte = differs && sum2 == int64_t(hdrRecLen);
    }
    int64_t running = 1;  // byte 0 of every record is the deletion flag
    for (int i = 0; i < numFields; ++i) {
        const unsigned char* d = hdr + lay.first + lay.size * unsigned(i);
        FIELD& f = fields[i];
        std::memset(f.name, 0, sizeof f.name);
        f.flags = 0;
        f.nullBit = f.varBit = -1;
        f.cells = f.valueCells = 0;
        if (dialect == DBF_DIALECT_DBASE7) {
            std::memcpy(f.name, d, DBF_NAMELEN);
            f.type = char(d[32]);
            f.width = d[33];
            f.decimals = d[34];
        } else {
            std::memcpy(f.name, d, 10);
            f.type = char(d[11]);
            if (f.type == 'C') {
                f.width = twoByte ? P_Le16(d + 16) : d[16];
                f.decimals = 0;
            } else {
                f.width = d[16];
                f.decimals = d[17];
            }
            if (dialect == DBF_DIALECT_VFP) f.flags = d[18];
        }
        f.offset = int32_t(std::min<int64_t>(running, INT32_MAX));
        running += f.width;
    }
    return running;
}

// Why a file whose first bytes (got of them) or whose header (of stated
// bytes, 0 before it is known) is cut short is not a table.
const char* shortHeader(int got, unsigned stated) {
    static char why[80];
    if (got <= 0) return "not a table: the file is empty";
    if (got < DBF_SLOT || stated == 0) return "not a table: the header is shorter than 32 bytes";
    std::snprintf(why, sizeof why, "not a table: the header is shorter than the %u bytes it states", stated);
    return why;
}

// The text after the file name in a refusal.
void refuse(const char* fspec, unsigned char version) {
    if (version == 0x02) {
        Util_ErrBox(P_ERR_NOT_TABLE, fspec, "is a dBASE II table,", "which TAVO cannot read");
        return;
    }
    char byte[32];
    std::snprintf(byte, sizeof byte, "(version byte 0x%02X)", version);
    Util_ErrBox(P_ERR_NOT_TABLE, fspec, "is an unknown table format", byte);
}

}  // namespace

int DBFRDR::mOpen(const char* name, int mode) {
    // A reader opened again lets go of the previous table first.
    vClose();
    mReleaseFields();
    mClear();
    m_Build = BUILD_NONE;
    m_fRefused = false;
    m_LangId = 0;
    m_szLangName[0] = 0;
    m_NullFlags = -1;
    m_HdrCount = 0;

    TABLEFILE file(
        openTableFile(name, mode, m_szFspec, sizeof m_szFspec, m_szHost, m_szName, sizeof m_szName));
    if (file.get() < 0) return 0;

    unsigned char first[DBF_SLOT];
    int firstGot = 0;
    const bool prefix = readPrefix(file.get(), m_Hdr, first, firstGot);
    DBFDIALECT dialect = DBF_DIALECT_DBASE;
    if (firstGot >= 1 && !dialectOf(m_Hdr.version, dialect)) {
        m_fRefused = true;
        refuse(m_szName, m_Hdr.version);
        return 0;
    }
    if (!prefix) {
        // A read the host refused has its words.
        Util_ErrBoxWhy(P_ERR_NOT_TABLE, firstGot < 0 ? P_ErrText(errno) : shortHeader(firstGot, 0), m_szName,
                       nullptr, nullptr);
        return 0;
    }
    const unsigned hdrRecLen = P_Le16(first + 10);
    m_HdrCount = m_Hdr.recCount;

    const unsigned hdrLen = m_Hdr.hdrLen;
    std::unique_ptr<unsigned char[]> hdr(new (std::nothrow) unsigned char[hdrLen ? hdrLen : 1]);
    if (!hdr) return 0;
    const long at = P_FilLseek(file.get(), 0, 0);
    const int hgot = at == 0 ? P_FilRead(file.get(), hdr.get(), hdrLen) : -1;
    if (hgot < 0 || unsigned(hgot) < hdrLen) {
        Util_ErrBoxWhy(P_ERR_NOT_TABLE, hgot < 0 ? P_ErrText(errno) : shortHeader(firstGot, hdrLen), m_szName,
                       nullptr, nullptr);
        return 0;
    }

    const LAYOUT lay = layoutOf(dialect);
    const int numFields = countDescriptors(hdr.get(), hdrLen, lay);
    if (numFields <= 0 || numFields > DBF_MAXFIELDS) return 0;

    std::unique_ptr<FIELD[]> fields(new (std::nothrow) FIELD[numFields]);
    std::unique_ptr<int16_t[]> shown(new (std::nothrow) int16_t[numFields]);
    if (!fields || !shown) return 0;
    const int64_t byWidths = takeDescriptors(hdr.get(), fields.get(), numFields, lay, dialect, hdrRecLen);
    // Records lie the header's record length apart, also when the fields
    // fill less of it (padding); a header that gives them less room than
    // they need is not believed.
    const int64_t recLen = std::max<int64_t>(byWidths, hdrRecLen);
    if (recLen > DBF_MAXRECLEN) {
        char why[96];
        std::snprintf(why, sizeof why, "a record of %lld bytes is wider than the %d bytes TAVO reads",
                      static_cast<long long>(recLen), int(DBF_MAXRECLEN));
        Util_ErrBoxWhy(P_ERR_RECORD_WIDE, why, m_szName, nullptr, nullptr);
        return 0;
    }
    m_LangId = first[29];
    if (dialect == DBF_DIALECT_DBASE7 && hdrLen >= 64)
        P_CopyText(m_szLangName, sizeof m_szLangName, reinterpret_cast<const char*>(hdr.get() + 32), 32);
    hdr.reset();

    char* rec = new (std::nothrow) char[size_t(recLen) + 1];
    if (!rec) return 0;
    std::memset(rec, ' ', size_t(recLen));
    rec[recLen] = 0;

    m_Dialect = dialect;
    m_pFields = fields.release();
    m_NumFields = int16_t(numFields);
    m_pShown = shown.release();
    mTakeFieldRoles();
    m_hMemo = -1;
    m_RecNum = 1;
    m_RecLen = int32_t(recLen);
    m_pRec = rec;
    m_hFile = file.release();
    m_Hdr.recCount = -1;
    mTakeCodePage();
    mTakeFieldCells();
    mReportOddities();
    Plat_Log("table %s: version 0x%02X, %d fields, record length %d", m_szName, m_Hdr.version, numFields,
             int(recLen));
    if (m_fSelectOnOpen) {
        mBuildStart();
        if (!m_fBuildBehind) mBuildWait();
    }
    return 1;
}

void DBFRDR::mTakeFieldRoles() {
    // Visual FoxPro: the system fields are not shown; the bits of
    // _NullFlags go, in field order, to each V and Q field (its length
    // bit) and to each field that may be null (its null bit).
    m_NumShown = 0;
    m_NullFlags = -1;
    const bool vfp = m_Dialect == DBF_DIALECT_VFP;
    for (int i = 0; i < m_NumFields; ++i) {
        const FIELD& f = m_pFields[i];
        if (vfp && f.type == '0' && (f.flags & DBF_FF_SYSTEM) && m_NullFlags < 0) m_NullFlags = int16_t(i);
        if (vfp && ((f.flags & DBF_FF_SYSTEM) || f.type == '0')) continue;
        m_pShown[m_NumShown++] = int16_t(i);
    }
    if (m_NullFlags < 0) return;
    const int bits = m_pFields[m_NullFlags].width * 8;
    int next = 0;
    for (int i = 0; i < m_NumFields; ++i) {
        FIELD& f = m_pFields[i];
        if (f.flags & DBF_FF_SYSTEM) continue;
        if ((f.type == 'V' || f.type == 'Q') && next < bits) f.varBit = int16_t(next++);
        if ((f.flags & DBF_FF_NULLABLE) && next < bits) f.nullBit = int16_t(next++);
    }
}

void DBFRDR::mTakeCodePage() {
    // The sample: the bytes of the text fields of the first records (at
    // most a few KB of the file), so that binary fields do not spoil the
    // test for UTF-8.
    constexpr size_t kSampleBytes = 8192;
    std::string sample;
    const size_t recLen = size_t(m_RecLen);
    const size_t records = std::max<size_t>(1, kSampleBytes / recLen);
    std::unique_ptr<char[]> block(new (std::nothrow) char[records * recLen]);
    if (block && P_FilLseek(m_hFile, long(m_Hdr.hdrLen), 0) == long(m_Hdr.hdrLen)) {
        const int got = P_FilRead(m_hFile, block.get(), unsigned(records * recLen));
        const size_t whole = got > 0 ? size_t(got) / recLen : 0;
        for (size_t r = 0; r < whole; ++r) {
            const char* rec = block.get() + r * recLen;
            for (int i = 0; i < m_NumFields; ++i) {
                const FIELD& f = m_pFields[i];
                if ((f.type != 'C' && f.type != 'V') || (f.flags & DBF_FF_BINARY)) continue;
                sample.append(rec + f.offset, size_t(f.width));
                sample += ' ';
            }
            if (sample.size() >= kSampleBytes) break;
        }
    }
    m_CodePageSource = CodePage_ForTable(
        m_szHost, m_LangId, m_szLangName[0] ? m_szLangName : nullptr, sample.data(), sample.size(),
        m_ChosenCodePage.empty() ? nullptr : m_ChosenCodePage.c_str(), m_CodePage, &m_CpgUnknown);
}

void DBFRDR::mReportOddities() const {
    // A .cpg file that names no code page this host knows is passed over
    // for the next source; the user is told which name and what is used.
    if (!m_CpgUnknown.empty()) {
        const std::string what = "its .cpg file names an unknown code page: " + m_CpgUnknown;
        const std::string used = std::string("so the table is read as ") + m_CodePage.mName() + " (" +
                                 CodePage_SourceName(m_CodePageSource) + ")";
        Util_ErrBox(P_ERR_HEADER_ODD, m_szName, what.c_str(), used.c_str());
    }
    // A field without a name shows as a column without a heading; the
    // table is read all the same, and the user is told once.
    int first = -1, more = 0;
    for (int k = 0; k < m_NumShown; ++k) {
        const FIELD& f = m_pFields[m_pShown[k]];
        size_t n = std::strlen(f.name);
        while (n && f.name[n - 1] == ' ') --n;
        if (n) continue;
        if (first < 0)
            first = m_pShown[k];
        else
            ++more;
    }
    if (first < 0) return;
    char what[48], also[48];
    std::snprintf(what, sizeof what, "field %d has no name", first + 1);
    if (more) std::snprintf(also, sizeof also, "(and %d more field%s)", more, more == 1 ? "" : "s");
    Util_ErrBox(P_ERR_HEADER_ODD, m_szName, what, more ? also : nullptr);
}

void DBFRDR::vClose() {
    // The workers read the descriptor: they stop before it closes.
    mBuildStop();
    if (m_hFile != -1) P_FilClose(m_hFile);
    m_hFile = -1;
    if (m_hMemo != -1) P_FilClose(m_hMemo);
    m_hMemo = -1;
    Memo_release(this);
    delete[] m_pRec;
    m_pRec = nullptr;
}

int32_t DBFRDR::mRecCount() {
    if (m_Hdr.recCount >= 0) return m_Hdr.recCount;
    // A closed reader has no file to measure.
    if (m_hFile == -1 || m_RecLen <= 0) return 0;
    const long len = P_FilLength(m_hFile);
    if (len < 0) {
        Util_ErrBoxWhy(P_ERR_FATAL, P_ErrText(errno), m_szName, nullptr, nullptr);
        return -1;
    }
    // Whole records only; a file cut shorter than its header has none, and
    // a host file too large for 32-bit record numbers shows the first 2^31-1.
    int64_t n = (int64_t(len) - int64_t(m_Hdr.hdrLen)) / m_RecLen;
    if (n < 0) return 0;
    if (n > INT32_MAX) n = INT32_MAX;
    // The header's count, where it is one the file can hold: what follows
    // those records (after the end-of-file mark) is no record. A count never
    // written (0), or one larger than the file, gives way to the file.
    if (m_HdrCount > 0 && m_HdrCount <= n) return m_HdrCount;
    return int32_t(n);
}

int32_t DBFRDR::mRecNum() const { return m_RecNum > 0 ? m_RecNum : 0; }

int DBFRDR::mRecQryDeleted() const { return m_pRec && m_pRec[0] == '*' ? 1 : 0; }

int DBFRDR::mRecSeek(int32_t recno) {
    // 64-bit position: record numbers times record lengths pass 2 GB.
    const long pos = long(m_Hdr.hdrLen) + long(m_RecLen) * long(recno);
    errno = 0;
    if (pos < 0 || P_FilLseek(m_hFile, pos, 0) != pos) {
        const int err = pos < 0 ? EINVAL : errno;
        Util_ErrBoxWhy(P_ERR_SEEK, err ? P_ErrText(err) : "the record lies outside the file", m_szName,
                       nullptr, nullptr);
        return -1;
    }
    return 0;
}

int DBFRDR::mReportError(int32_t recno) {
    char num[11];
    Conv_ltoa(recno, num, 10);
    num[10] = 0;
    // A read the host refused has its words; a short one met the file's end.
    const int err = errno;
    Util_ErrBoxWhy(P_ERR_READ, err ? P_ErrText(err) : "the file ends inside the record", m_szName,
                   "Record: ", num);
    return -1;
}

int DBFRDR::vRecFetch(int32_t recno) {
    m_RecNum = recno;
    if (mRecSeek(recno) != 0) return -1;
    errno = 0;
    if (!m_pRec) return mReportError(recno);
    const int got = P_FilRead(m_hFile, m_pRec, unsigned(m_RecLen));
    if (got != m_RecLen) {
        // A short read that met the end of the file has no host error.
        errno = got < 0 ? errno : 0;
        return mReportError(recno);
    }
    return 0;
}

int DBFRDR::mRecLoad(int32_t recno) { return vRecFetch(recno); }

void DBFRDR::mRecTake(int32_t recno, const char* bytes) {
    P_ASSERT(m_pRec != nullptr);
    std::memcpy(m_pRec, bytes, size_t(m_RecLen));
    m_RecNum = recno;
}

size_t DBFRDR::mReadBlock(char* block, int32_t first, size_t want) {
    const long pos = long(m_Hdr.hdrLen) + long(m_RecLen) * long(first);
    if (P_FilLseek(m_hFile, pos, 0) != pos) return 0;
    const size_t recLen = size_t(m_RecLen);
    const int got = P_FilRead(m_hFile, block, unsigned(want * recLen));
    return got > 0 ? size_t(got) / recLen : 0;
}

BSCANFILE DBFRDR::mScanFile() const {
    BSCANFILE f;
    f.fd = m_hFile;
    f.hdrLen = long(m_Hdr.hdrLen);
    f.recLen = uint32_t(std::max<int32_t>(1, m_RecLen));
    return f;
}

void DBFRDR::mBuildStart() {
    if (m_Build != BUILD_NONE) return;
    mClear();
    m_Build = BUILD_DONE;  // until there is something to read
    if (m_hFile == -1) return;
    const int32_t count = mRecCount();
    if (count <= 0) return;
    // Room for every record, should the selection turn into a table; what
    // deleted records leave spare goes back at the end.
    mExpect(uint32_t(count));
    if (!m_pBuild) m_pBuild.reset(new (std::nothrow) SELBUILD);
    if (!m_pBuild) {
        Util_ErrBox(P_ERR_SELSET_MEMORY, "Not enough memory for sel set.", nullptr, nullptr);
        return;
    }
    m_Build = BUILD_RUNNING;
    // The first screen decodes the table's text while the workers read:
    // the code page's converter is loaded before they start, not behind
    // them.
    m_CodePage.mPrepare();
    m_pBuild->mStart(mScanFile(), count, s_BuildBlockBytes, s_pfBuildWake);
}

bool DBFRDR::mBuildTakeIn(uint32_t maxRecords) {
    if (m_Build != BUILD_RUNNING) return false;
    SELBUILD::END end;
    const bool grew = m_pBuild->mTakeIn(*this, end, maxRecords);
    if (!end.ended) {
        // A bound left blocks behind whose workers' wake-ups may all have
        // come: the main loop is woken again for them.
        if (maxRecords != UINT32_MAX && m_pBuild->mMoreReady() && s_pfBuildWake) s_pfBuildWake();
        return grew;
    }
    if (end.failed >= 0) {
        // Reported here, on the main thread, as a record fetch would: the
        // workers report nothing.
        errno = end.err;
        mReportError(end.failed);
    }
    mBuildEnded();
    return true;
}

void DBFRDR::mBuildEnded() {
    m_Build = BUILD_DONE;
    // Spare room goes back: what a block grew by, or what the records that
    // turned out deleted left of the room given for the whole table.
    mTrim();
    Plat_Log("table %s: %u live records", m_szName, mCnt());
}

int DBFRDR::mBuildPercent() const {
    if (m_Build == BUILD_DONE) return 100;
    if (m_Build != BUILD_RUNNING || !m_pBuild) return 0;
    return std::min(99, m_pBuild->mPercent());
}

void DBFRDR::mBuildStop() {
    if (m_pBuild) m_pBuild->mStop();
    mPrefaultStop();
    if (m_Build == BUILD_RUNNING) m_Build = BUILD_NONE;
}

bool DBFRDR::mBuildWait(int ms) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(std::max(0, ms));
    while (m_Build == BUILD_RUNNING) {
        if (mBuildTakeIn() && m_Build != BUILD_RUNNING) break;
        int left = -1;
        if (ms >= 0) {
            const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (rest.count() <= 0) break;
            left = int(rest.count());
        }
        m_pBuild->mWait(left);
    }
    return mBuildDone();
}

void DBFRDR::mBuildWait() { mBuildWait(-1); }

void DBFRDR::mBuildWaitReady(int ms) {
    if (m_Build == BUILD_RUNNING && !m_pBuild->mMoreReady()) m_pBuild->mWait(ms);
}

bool DBFRDR::mBuildWait(const std::function<bool(int percent)>& poll, int sliceMs) {
    while (!mBuildWait(std::max(1, sliceMs))) {
        if (m_Build != BUILD_RUNNING || !poll(mBuildPercent())) break;
    }
    return mBuildDone();
}

void DBFRDR::vBuild() {
    mBuildStop();
    m_Build = BUILD_NONE;
    mBuildStart();
    mBuildWait();
}

int DBFRDR::mFldenumGoto(FLDENUM* e, int index) {
    P_ASSERT(e);
    if (index < 0 || index >= m_NumShown || index >= DBF_MAXENUM || !m_pShown) return 0;
    const int field = m_pShown[index];
    e->m_Index = int16_t(field);
    e->m_pField = &m_pFields[field];
    e->m_Cells = unsigned(mFieldCells(field));
    return 1;
}

bool DBFRDR::mFieldOk(int index) const { return index >= 0 && index < m_NumFields && m_pFields; }

int DBFRDR::mFieldwidth(int index) const { return mFieldOk(index) ? m_pFields[index].width : -1; }

char* DBFRDR::mFieldptr(int index) const {
    if (!mFieldOk(index) || !m_pRec) return nullptr;
    return m_pRec + m_pFields[index].offset;
}

const char* DBFRDR::mFieldstr(int index) const {
    const int w = mFieldwidth(index);
    if (w < 0) return nullptr;
    const char* p = mFieldptr(index);
    // Without a record buffer the field has no text: an empty string.
    const int n = p ? (w < DBF_MAXFIELDSTR ? w : DBF_MAXFIELDSTR) : 0;
    if (n) std::memcpy(s_FieldStr, p, size_t(n));
    s_FieldStr[n] = 0;
    return s_FieldStr;
}

const char* DBFRDR::mFieldname(int index) const { return mFieldOk(index) ? m_pFields[index].name : nullptr; }

int DBFRDR::mFieldBytes(int index, std::string& out) const {
    out.clear();
    const char* p = mFieldptr(index);
    if (!p) return -1;
    out.assign(p, size_t(m_pFields[index].width));
    return m_pFields[index].width;
}
