// The table reader: opening a table, the field descriptors, fetching records
// and handing out field texts, and the building of the selection of live
// records.
#include "data/dbfrdr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "base/assert.h"
#include "base/bytes.h"
#include "platform/debug_log.h"
#include "base/errbox.h"
#include "data/memo.h"

namespace {

// The one buffer that mFieldstr hands out, shared by every reader.
char s_FieldStr[DBF_MAXFIELDSTR + 1];

constexpr int DBF_SLOT = 32;  // header and descriptor slot size
constexpr unsigned char DBF_TERM = 0x0D;

}  // namespace

uint32_t DBFRDR::s_BuildBlockBytes = 1u << 20;

namespace {
// Records whose flags one pass of the selection build collects.
constexpr size_t kScanChunk = 4096;
}  // namespace

unsigned FLDENUM::mRenderWid() const {
    if (!m_pField) return 0;
    const unsigned nameLen = unsigned(std::strlen(m_pField->name));
    const unsigned width = uint16_t(m_pField->width);
    return nameLen > width ? nameLen : width;
}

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
      m_pRec(nullptr) {
    m_szFspec[0] = 0;
    m_szHost[0] = 0;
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
// the name that opened it, in host, which the memo file's name follows) and
// answers the handle, or -1 after the open failure is reported.
int openTableFile(const char* name, int mode, char* fspec, size_t fspecSize, char* opened) {
    char full[P_FIL_MAXPATH];
    P_filNameFull(full, name ? name : "", ".DBF");
    std::snprintf(fspec, fspecSize, "%s", full);
    P_UpperAsciiStr(fspec);

    // The file is opened under the name as given, in its own case: on a host
    // whose names differ by case, t.dbf and T.DBF are two tables, and the
    // upper-case form alone would open whichever matches it exactly. Only
    // the letters the completion upper-cased go back to the given case.
    char host[P_FIL_MAXPATH];
    std::strcpy(host, full);
    for (size_t i = 0; name && host[i] && name[i]; ++i) {
        const char c = name[i];
        if (P_UpperAscii(c) != c && host[i] == P_UpperAscii(c)) host[i] = c;
    }

    // The report of a failure names the table as completed (upper case):
    // the quiet attempt under the given case comes first, and only when it
    // fails does the reporting open run.
    int h = -1;
    if (std::strcmp(host, full) != 0) h = P_filOpen(host, mode | P_FIL_QUIET);
    std::strcpy(opened, host);
    if (h < 0) {
        h = P_filOpen(full, mode);
        std::strcpy(opened, full);
    }
    return h;
}

// The first ten bytes: version, date, record count, header length. False
// when the file is too short to hold them or the header is too long: it is
// not a table.
bool readPrefix(int h, DBFHDR& hdr) {
    unsigned char first[10] = {};
    const int got = P_FilRead(h, first, sizeof first);
    hdr.version = first[0];
    std::memcpy(hdr.date, first + 1, 3);
    hdr.recCount = int32_t(P_Le32(first + 4));
    hdr.hdrLen = P_Le16(first + 8);
    return got >= int(sizeof first) && hdr.hdrLen <= DBF_MAXHDRLEN;
}

// Descriptors fill the 32-byte slots after the first one, up to the slot
// that begins with the terminator. Only whole slots within the loaded
// header count: a header without a terminator has as many fields as whole
// slots, and a last slot cut short by the header length is no descriptor
// (unless it begins with the terminator, which ends the scan anyway).
int countDescriptors(const unsigned char* hdr, unsigned hdrLen) {
    unsigned slot = DBF_SLOT;
    while (slot < hdrLen && hdr[slot] != DBF_TERM && slot + DBF_SLOT <= hdrLen) slot += DBF_SLOT;
    return int(slot / DBF_SLOT) - 1;
}

// Fills fields from the descriptors; answers the record length, or -1 when
// the record would be longer than the reader takes.
int32_t takeDescriptors(const unsigned char* hdr, FIELD* fields, int numFields) {
    int32_t running = 1;  // byte 0 of every record is the deletion flag
    for (int i = 0; i < numFields; ++i) {
        const unsigned char* d = hdr + DBF_SLOT * (i + 1);
        FIELD& f = fields[i];
        std::memcpy(f.name, d, 11);
        f.name[10] = 0;
        f.type = char(d[11]);
        uint32_t width;
        if (f.type == 'C') {
            width = P_Le16(d + 16);  // character fields: a 16-bit width
            f.decimals = 0;
        } else {
            width = d[16];
            f.decimals = d[17];
        }
        f.offset = int16_t(running);
        running += int32_t(width);
        if (running > DBF_MAXRECLEN) return -1;
        f.width = int16_t(width);
    }
    return running;
}

}  // namespace

int DBFRDR::mOpen(const char* name, int mode) {
    // A reader opened again lets go of the previous table first.
    vClose();
    mReleaseFields();
    mClear();

    TABLEFILE file(openTableFile(name, mode, m_szFspec, sizeof m_szFspec, m_szHost));
    if (file.get() < 0) return 0;

    if (!readPrefix(file.get(), m_Hdr)) {
        Util_ErrBox(P_ERR_NOT_TABLE, m_szFspec, nullptr, nullptr);
        return 0;
    }

    const unsigned hdrLen = m_Hdr.hdrLen;
    std::unique_ptr<unsigned char[]> hdr(new (std::nothrow) unsigned char[hdrLen ? hdrLen : 1]);
    if (!hdr) return 0;
    const long at = P_FilLseek(file.get(), 0, 0);
    const int hgot = at == 0 ? P_FilRead(file.get(), hdr.get(), hdrLen) : -1;
    if (hgot < 0 || unsigned(hgot) < hdrLen) {
        Util_ErrBox(P_ERR_NOT_TABLE, m_szFspec, nullptr, nullptr);
        return 0;
    }

    const int numFields = countDescriptors(hdr.get(), hdrLen);
    // The header limit already keeps the count far below this bound.
    if (!P_CHECK(numFields < int(65536 / sizeof(FIELD))) || numFields <= 0) return 0;

    std::unique_ptr<FIELD[]> fields(new (std::nothrow) FIELD[numFields]);
    if (!fields) return 0;
    const int32_t recLen = takeDescriptors(hdr.get(), fields.get(), numFields);
    if (recLen < 0) {
        Util_ErrBox(P_ERR_RECORD_WIDE, nullptr, nullptr, nullptr);
        return 0;
    }
    hdr.reset();

    char* rec = new (std::nothrow) char[size_t(recLen) + 1];
    if (!rec) return 0;
    std::memset(rec, ' ', size_t(recLen));
    rec[recLen] = 0;

    m_pFields = fields.release();
    m_NumFields = int16_t(numFields);
    m_hMemo = -1;
    m_RecNum = 1;
    m_RecLen = int16_t(recLen);
    m_pRec = rec;
    m_hFile = file.release();
    m_Hdr.recCount = -1;
    vBuild();
    Plat_Log("table %s: %d fields, record length %d, %u live records", m_szFspec, numFields, recLen, mCnt());
    return 1;
}

void DBFRDR::vClose() {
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
        Util_ErrBox(P_ERR_FATAL, nullptr, nullptr, nullptr);
        return -1;
    }
    // Whole records only; a file cut shorter than its header has none, and
    // a host file too large for 32-bit record numbers shows the first 2^31-1.
    const int64_t n = (int64_t(len) - int64_t(m_Hdr.hdrLen)) / m_RecLen;
    if (n < 0) return 0;
    return n > INT32_MAX ? INT32_MAX : int32_t(n);
}

int32_t DBFRDR::mRecNum() const { return m_RecNum > 0 ? m_RecNum : 0; }

int DBFRDR::mRecQryDeleted() const { return m_pRec && m_pRec[0] == '*' ? 1 : 0; }

int DBFRDR::mRecSeek(int32_t recno) {
    // 64-bit position: record numbers times record lengths pass 2 GB.
    const long pos = long(m_Hdr.hdrLen) + long(m_RecLen) * long(recno);
    if (pos < 0 || P_FilLseek(m_hFile, pos, 0) != pos) {
        Util_ErrBox(P_ERR_SEEK, m_szFspec, nullptr, nullptr);
        return -1;
    }
    return 0;
}

int DBFRDR::mReportError(int32_t recno) {
    char num[11];
    Conv_ltoa(recno, num, 10);
    num[10] = 0;
    Util_ErrBox(P_ERR_READ, m_szFspec, "Record: ", num);
    return -1;
}

int DBFRDR::vRecFetch(int32_t recno) {
    m_RecNum = recno;
    if (mRecSeek(recno) != 0) return -1;
    if (!m_pRec) return mReportError(recno);
    const int got = P_FilRead(m_hFile, m_pRec, unsigned(m_RecLen));
    if (got != m_RecLen) return mReportError(recno);
    return 0;
}

int DBFRDR::mRecLoad(int32_t recno) { return vRecFetch(recno); }

size_t DBFRDR::mBuildReadBlock(char* block, int32_t first, size_t want, long& filePos) {
    // Blocks follow each other: the file is moved only where the last read
    // did not leave it.
    const long pos = long(m_Hdr.hdrLen) + long(m_RecLen) * long(first);
    if (filePos != pos && P_FilLseek(m_hFile, pos, 0) != pos) return 0;
    const size_t recLen = size_t(m_RecLen);
    const int got = P_FilRead(m_hFile, block, unsigned(want * recLen));
    filePos = got == int(want * recLen) ? pos + got : -1;
    return got > 0 ? size_t(got) / recLen : 0;
}

bool DBFRDR::mBuildTakeBlock(const char* flags, int32_t first, size_t delivered, size_t& examined) {
    const size_t recLen = size_t(m_RecLen);
    examined = delivered;
    if (!delivered) return true;
    // A selection that is a table (made with room for every record, as
    // expected; what deleted records leave spare goes back at the end) takes
    // every number, keeping each only when its record is live.
    if (int32_t* const room = mTableRoomFor(uint32_t(delivered), first + int32_t(delivered) - 1)) {
        int32_t* out = room;
        for (size_t k = 0; k < delivered; ++k) {
            *out = first + int32_t(k);
            out += flags[k * recLen] != '*';
        }
        mTableAppended(uint32_t(out - room));
        return true;
    }
    // Otherwise each stretch of live records goes in at once. The flags are
    // scanned in chunks without a branch per record (the positions of
    // deleted records are collected, the end of the chunk standing last),
    // since deleted records scattered at random would make a branch per
    // record mispredict at every one of them. A stretch that cannot be added
    // whole stops at the first record that did not go in, where a
    // record-by-record build would have stopped.
    for (size_t k = 0; k < delivered;) {
        const size_t chunkEnd = std::min(delivered, k + kScanChunk);
        uint32_t dels[kScanChunk + 1];
        size_t nd = 0;
        for (size_t j = k; j < chunkEnd; ++j) {
            dels[nd] = uint32_t(j);
            nd += flags[j * recLen] == '*';
        }
        dels[nd] = uint32_t(chunkEnd);
        size_t from = k;
        for (size_t d = 0; d <= nd; ++d) {
            const size_t to = dels[d];
            const uint32_t before = mCnt();
            if (to > from && mAddSpan(first + int32_t(from), uint32_t(to - from)) == SELSET_NONE) {
                examined = from + (mCnt() - before) + 1;
                return false;
            }
            from = to + 1;
        }
        k = chunkEnd;
    }
    return true;
}

bool DBFRDR::mBuildFetchEach(int32_t from, int32_t end) {
    for (int32_t i = from; i < end; ++i) {
        if (vRecFetch(i) != 0 || (!mRecQryDeleted() && mAddItem(i) == SELSET_NONE)) return false;
    }
    return true;
}

void DBFRDR::vBuild() {
    mClear();
    if (m_hFile == -1) return;
    const int32_t count = mRecCount();
    if (count <= 0) return;
    mExpect(uint32_t(count));

    const size_t recLen = size_t(m_RecLen);
    const size_t perBlock = std::max<size_t>(1, s_BuildBlockBytes / recLen);
    std::unique_ptr<char[]> block(new (std::nothrow) char[perBlock * recLen]);

    // Where the last record examined came from, so that the record buffer
    // ends as a record-by-record build would leave it.
    const char* last = nullptr;
    int32_t lastNum = -1;
    auto keepLast = [&]() {
        if (!last) return;
        std::memcpy(m_pRec, last, recLen);
        m_RecNum = lastNum;
        last = nullptr;
    };

    int32_t i = 0;
    long filePos = -1;  // where the last block read left the file; -1 unknown
    bool stop = false;
    while (!stop && i < count) {
        const size_t want = std::min(size_t(count - i), perBlock);
        const size_t delivered = block ? mBuildReadBlock(block.get(), i, want, filePos) : 0;
        size_t examined = 0;
        stop = !mBuildTakeBlock(block.get(), i, delivered, examined);
        if (examined) {
            last = block.get() + (examined - 1) * recLen;
            lastNum = i + int32_t(examined) - 1;
        }
        i += int32_t(delivered);
        if (stop || delivered == want) continue;
        // The block fell short: the records it did not deliver are fetched
        // one by one, which reports the first that cannot be read. The
        // buffer first takes the last record the block gave, as fetching it
        // would have left it.
        keepLast();
        filePos = -1;
        const int32_t end = i + int32_t(want - delivered);
        stop = !mBuildFetchEach(i, end);
        i = end;
    }
    keepLast();
    // Spare room goes back: what a block grew by, or what the records that
    // turned out deleted left of the room given for the whole table.
    mTrim();
}

int DBFRDR::mFldenumGoto(FLDENUM* e, int index) {
    P_ASSERT(e);
    if (index < 0 || index >= m_NumFields || index >= DBF_MAXENUM) return 0;
    e->m_Index = int16_t(index);
    e->m_pField = &m_pFields[index];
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
