// Memo files: naming and opening the .DBT beside a table (checked and plain
// variants), reading a memo text into a caller's buffer, the two header
// maintenance operations, and the reader of every dialect's memo file
// (.DBT of dBASE III, IV and 7, .FPT of FoxPro and Visual FoxPro) behind
// DBFRDR::mMemoText.
#include "data/memo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/bytes.h"
#include "base/errbox.h"
#include "base/files.h"
#include "data/conv.h"

namespace {

char s_MemoName[P_FIL_MAXPATH + 8];

// The base name of a path: without directory and extension, upper case, at
// most 8 characters.
void baseName(char out[9], const char* path) {
    char part[P_FIL_MAXPATH];
    P_filNamePart(part, path, 0, 0);
    P_CopyText(out, 9, part, 8);
    P_UpperAsciiStr(out);
}

// name without its extension, with ".DBT", upper case, into s_MemoName.
const char* memoNameOf(const char* name) {
    char part[P_FIL_MAXPATH];
    P_filNamePart(part, name ? name : "", 1, 0);
    std::snprintf(s_MemoName, sizeof s_MemoName, "%s.DBT", part);
    P_UpperAsciiStr(s_MemoName);
    return s_MemoName;
}

// The memo file is only read here, so it is opened read-only: a table on
// write-protected media keeps its memos readable. Range locks on a
// read-only handle are shared locks.
int openMemoFile(const char* name) { return P_filOpen(name, P_FIL_RDONLY); }

}  // namespace

const char* Memo_name(DBFRDR* reader) { return memoNameOf(reader->m_szFspec); }

int Memo_open(DBFRDR* reader) {
    if (reader->m_hMemo != -1) return reader->m_hMemo;
    const char* name = Memo_name(reader);
    const int h = openMemoFile(name);
    if (h < 0) return -1;
    unsigned char hdr[MEMO_HDRLEN];
    if (P_FilRead(h, hdr, sizeof hdr) < int(sizeof hdr)) {
        P_FilClose(h);
        Util_ErrBox(P_ERR_READ, "MEMO File: ", Memo_name(reader), nullptr);
        return -1;
    }
    char base[9];
    baseName(base, reader->m_szFspec);
    char stored[9];
    std::memcpy(stored, hdr + 8, 8);
    stored[8] = 0;
    if (std::strncmp(base, stored, 8) != 0) {
        P_FilClose(h);
        Util_ErrBox(P_ERR_MEMO_FOREIGN, "File Name: ", base, nullptr);
        return -1;
    }
    reader->m_hMemo = h;
    reader->m_MemoBlockLen = P_Le16(hdr + 20);
    return h;
}

int Memo__open(DBFRDR* reader) {
    const int h = openMemoFile(Memo_name(reader));
    if (h < 0) return -1;
    reader->m_hMemo = h;
    reader->m_MemoBlockLen = MEMO_PLAINBLOCK;
    return h;
}

int Memo__read(DBFRDR* reader, int index, int32_t recno, char* buffer, int len) {
    if (reader->m_hMemo == -1 && Memo__open(reader) < 0) return -1;
    return reader->mMemoRead(index, recno, buffer, len);
}

int Memo_exist(DBFRDR* reader, int index) { return reader->mFieldvalue(index) > 0 ? 1 : 0; }

int Memo__exist(DBFRDR* reader, int index) { return Memo_exist(reader, index); }

namespace {

// The read of one memo once its range is locked; answers the result.
int readLocked(DBFRDR* rd, long p, char* buffer, int len) {
    const int h = rd->m_hMemo;
    // The first 8 bytes read are the block header of a marked memo; with a
    // buffer shorter than that they are read into a block of their own.
    unsigned char head[8] = {};
    int r;
    if (P_FilLseek(h, p, 0) != p) {
        r = -1;
    } else if (len >= 8) {
        r = P_FilRead(h, buffer, unsigned(len));
        if (r > 0) std::memcpy(head, buffer, size_t(r < 8 ? r : 8));
    } else {
        r = P_FilRead(h, head, sizeof head);
        if (r > 0) std::memcpy(buffer, head, size_t(r < len ? r : len));
    }
    if (r < 0) {
        Util_ErrBox(P_ERR_READ, Memo_name(rd), nullptr, nullptr);
        return -1;
    }
    // Bytes of the block that stand in the caller's buffer.
    const int inBuf = r < len ? r : len;

    if (r >= 8 && head[0] == 0xFF && head[1] == 0xFF) {
        const int o = P_Le16(head + 2);
        const int32_t L = int32_t(P_Le32(head + 4));
        // A length that cannot even cover the block header is as corrupt
        // as one beyond the limit; so is a text that would start within
        // the 8-byte block header.
        if (L > MEMO_MAXLEN || L < o || o < 8) {
            Util_ErrBox(P_ERR_MEMO_TOO_LONG, Memo_name(rd), nullptr, nullptr);
            return -1;
        }
        const int t = L - o;
        int have = inBuf > o ? inBuf - o : 0;
        if (have) std::memmove(buffer, buffer + o, size_t(have));
        // The terminator, like the text, stays within the len bytes given.
        if (have >= t && t < len) {
            buffer[t] = 0;
            return t;
        }
        // The rest of the text follows in the file, as far as the buffer
        // has room (one byte stays for the terminator).
        const int room = len - have - 1;
        if (room > 0) {
            const long from = p + o + have;
            const int got = P_FilLseek(h, from, 0) == from ? P_FilRead(h, buffer + have, unsigned(room)) : -1;
            if (got < 0) {
                Util_ErrBox(P_ERR_READ, Memo_name(rd), nullptr, nullptr);
                return -1;
            }
            have += got;
        }
        if (have > t) have = t;
        if (have > len - 1) have = len - 1;
        buffer[have] = 0;
        return have;
    }

    // Plain form: the text ends at the first 0x1A, or where the read ended
    // (one byte kept for the terminator).
    int end = inBuf == len ? len - 1 : inBuf;
    for (int k = 0; k < end; ++k)
        if (static_cast<unsigned char>(buffer[k]) == 0x1A) {
            end = k;
            break;
        }
    buffer[end] = 0;
    return end;
}

}  // namespace

int DBFRDR::mMemoRead(int index, int32_t recno, char* buffer, int len) {
    // No room for even the terminator: nothing can be handed out.
    if (!buffer || len < 1) return -1;
    const int loaded = mRecLoad(recno);
    if (loaded != 0) return loaded;
    const char* f = mFieldptr(index);
    if (!f) return -1;
    const int32_t n = Conv_atol(f, m_pFields[index].width);
    if (n == 0) return 0;
    if (Memo_open(this) < 0) return -1;
    // 64-bit position: block numbers from the table are outside input.
    const long p = long(n) * long(m_MemoBlockLen);
    if (p < 0) {
        Util_ErrBox(P_ERR_READ, Memo_name(this), nullptr, nullptr);
        return -1;
    }
    const int locked = P_FilLock(m_hMemo, p, len, 1);
    if (locked != 0) return locked;
    const int result = readLocked(this, p, buffer, len);
    if (P_filUnlock(m_hMemo, p, len) != 0) return -1;
    return result;
}

int Memo_renamed(const char* name) {
    char path[P_FIL_MAXPATH + 8];
    std::snprintf(path, sizeof path, "%s.DBT", name ? name : "");
    const int h = P_filOpen(path, P_FIL_RW);
    if (h < 0) return -1;
    unsigned char hdr[MEMO_HDRLEN];
    if (P_FilRead(h, hdr, sizeof hdr) < int(sizeof hdr)) {
        P_FilClose(h);
        Util_ErrBox(P_ERR_READ, "Memo File: ", name, nullptr);
        return -1;
    }
    char base[9];
    baseName(base, name);
    // The name and its zero; the header bytes after them are left as they
    // were.
    std::memcpy(hdr + 8, base, std::strlen(base) + 1);
    if (P_FilLseek(h, 0, 0) != 0 || P_FilWrite(h, hdr, sizeof hdr) < int(sizeof hdr)) {
        P_FilClose(h);
        Util_ErrBox(P_ERR_WRITE, "Memo File: ", name, nullptr);
        return -1;
    }
    P_FilClose(h);
    return 0;
}

int Memo_convert(const char* name) {
    const char* memo = memoNameOf(name);
    char path[sizeof s_MemoName];
    std::strcpy(path, memo);
    const int h = P_filOpen(path, P_FIL_RW);
    if (h < 0) return -1;
    unsigned char hdr[MEMO_HDRLEN] = {};
    if (P_FilRead(h, hdr, 4) < 4) {
        P_FilClose(h);
        Util_ErrBox(P_ERR_READ, "Memo File: ", name, nullptr);
        return -1;
    }
    const long length = P_FilLength(h);
    if (length < 0) {
        P_FilClose(h);
        Util_ErrBox(P_ERR_FATAL, nullptr, nullptr, nullptr);
        return -1;
    }
    const uint32_t blocks = uint32_t((length + MEMO_PLAINBLOCK - 1) / MEMO_PLAINBLOCK);
    P_PutLe32(hdr, blocks);
    std::memset(hdr + 4, 0, 4);
    char base[9];
    baseName(base, name);
    std::memset(hdr + 8, 0, 9);
    std::memcpy(hdr + 8, base, std::strlen(base));
    P_PutLe16(hdr + 18, 0x0102);
    P_PutLe16(hdr + 20, MEMO_PLAINBLOCK);
    if (P_FilLseek(h, 0, 0) != 0 || P_FilWrite(h, hdr, sizeof hdr) < int(sizeof hdr)) {
        P_FilClose(h);
        Util_ErrBox(P_ERR_WRITE, path, nullptr, nullptr);
        return -1;
    }
    P_FilClose(h);
    return 0;
}

// ---- every dialect's memo file: DBFRDR::mMemoText ----

// The memo file mMemoText reads, opened at the first read and kept until
// the table is closed. Only the handle, the layout and the reports made are
// kept: every memo is read afresh, so another program's writes show.
struct MEMOFILE {
    int h = -1;
    int form = MEMO_FORM_NONE;
    int failed = 0;  // MEMO_ERR_MISSING or MEMO_ERR_FILE once the open failed
    bool tried = false;
    uint32_t blockLen = 0;
    unsigned reported = 0;  // REP_* bits of the reports made for this table
    char path[P_FIL_MAXPATH + 8] = {};
};

namespace {

// The reasons reported once per table.
enum : unsigned {
    REP_FILE = 1u << 0,     // missing, unopenable, or a header that does not read
    REP_POINTER = 1u << 1,  // a field that holds no block number
    REP_PAST = 1u << 2,     // a block beyond the file's end
    REP_LENGTH = 1u << 3,   // a length beyond the file's end (cut)
    REP_MARK = 1u << 4,     // a marked block whose offset or length is corrupt
    REP_NOEND = 1u << 5,    // a dBASE III memo without its end mark (cut)
    REP_READ = 1u << 6,     // a read that failed, or no memory for the memo
};

constexpr unsigned FPT_HDRLEN = 512;  // FoxPro memo blocks start after it
constexpr unsigned DBT_HDRLEN = 24;   // the part of a .DBT header read
constexpr unsigned BLOCK_HDRLEN = 8;  // FoxPro typed and dBASE IV marked blocks
constexpr unsigned char MEMO_END = 0x1A;
// Bytes read at a time while looking for a dBASE III memo's end mark.
constexpr size_t PLAIN_CHUNK = 4096;
// The bytes of text read together with a block's header.
constexpr size_t FIRST_TEXT = 1024;

bool isVisualFox(const DBFRDR* rd) { return rd->m_Dialect == DBF_DIALECT_VFP; }
bool isFoxPro(const DBFRDR* rd) { return isVisualFox(rd) || rd->m_Dialect == DBF_DIALECT_FOXPRO; }
// dBASE III memo files have no block size in their header (the bytes there
// are whatever the writer left): their blocks are always 512 bytes.
bool isDbase3(unsigned char version) { return version == 0x03 || version == 0x83; }

// Reports a reason once per table.
void reportOnce(MEMOFILE* m, unsigned what, int code, const char* reason, const char* detail) {
    if (m->reported & what) return;
    m->reported |= what;
    char shown[P_FIL_MAXPATH];
    P_filShownName(m->path, shown, sizeof shown);
    Util_ErrBox(code, shown, reason, detail);
}

void reportRecord(MEMOFILE* m, unsigned what, int code, const char* reason, int32_t recno) {
    if (m->reported & what) return;
    char num[24];
    std::snprintf(num, sizeof num, "Record: %ld", long(recno));
    reportOnce(m, what, code, reason, num);
}

// The memo file's name for a table opened as `table`: its base name in its
// own case and ext in the case of the table's extension.
void memoPathFor(char* out, size_t cap, const char* table, const char* ext) {
    const char* slash = std::strrchr(table, '/');
    const char* dot = std::strrchr(table, '.');
    if (dot && slash && dot < slash) dot = nullptr;
    const size_t baseLen = dot ? size_t(dot - table) : std::strlen(table);
    bool lower = false;
    if (dot)
        for (const char* c = dot + 1; *c; ++c)
            if (*c >= 'a' && *c <= 'z') lower = true;
    char e[5];
    P_CopyText(e, sizeof e, ext);
    if (lower)
        for (char* c = e; *c; ++c) *c = P_LowerAscii(*c);
    std::snprintf(out, cap, "%.*s%s", int(baseLen), table, e);
}

bool hasExtension(const char* table, const char* ext) {
    const char* dot = std::strrchr(table, '.');
    if (!dot || std::strchr(dot, '/')) return false;
    for (const char *a = dot, *b = ext;; ++a, ++b) {
        if (P_UpperAscii(*a) != *b) return false;
        if (!*a) return true;
    }
}

// Reads the header of the memo file just opened as m->h and sets its form
// and block length: false after a report.
bool takeHeader(MEMOFILE* m, bool fpt, unsigned char version) {
    unsigned char hdr[DBT_HDRLEN] = {};
    const unsigned need = fpt ? BLOCK_HDRLEN : DBT_HDRLEN;
    if (P_FilLseek(m->h, 0, 0) != 0 || P_FilRead(m->h, hdr, need) != int(need)) {
        reportOnce(m, REP_FILE, P_ERR_READ, "The memo file's header cannot be read; memo fields show",
                   Memo_marker(MEMO_ERR_FILE));
        return false;
    }
    if (fpt) {
        m->form = MEMO_FORM_FPT;
        m->blockLen = P_Be16(hdr + 6);
        if (m->blockLen == 0) {
            reportOnce(m, REP_FILE, P_ERR_MEMO_TOO_LONG, "The memo file's header gives a block size of 0",
                       Memo_marker(MEMO_ERR_FILE));
            return false;
        }
    } else if (isDbase3(version)) {
        m->form = MEMO_FORM_DBT3;
        m->blockLen = MEMO_PLAINBLOCK;
    } else {
        m->form = MEMO_FORM_DBT4;
        m->blockLen = P_Le16(hdr + 20);
        if (m->blockLen == 0) m->blockLen = MEMO_PLAINBLOCK;
    }
    return true;
}

// The memo file of the reader, opened at the first call: null when it is
// missing or unreadable (reported at the first call only) or memory ran out.
MEMOFILE* memoFile(DBFRDR* rd, int* failure) {
    if (!rd->m_pMemoFile) rd->m_pMemoFile = new (std::nothrow) MEMOFILE;
    MEMOFILE* m = rd->m_pMemoFile;
    *failure = MEMO_ERR_FILE;
    if (!m) return nullptr;
    if (m->tried) {
        *failure = m->failed;
        return m->failed ? nullptr : m;
    }
    m->tried = true;

    // The dialect's own memo file first, then the other kind: some writers
    // pair a dBASE version byte with a .FPT. A database container (.DBC)
    // keeps its memos in a .DCT.
    struct Candidate {
        const char* ext;
        bool fpt;
    };
    Candidate order[3];
    int n = 0;
    if (hasExtension(rd->m_szHost, ".DBC")) order[n++] = {".DCT", true};
    if (isFoxPro(rd)) {
        order[n++] = {".FPT", true};
        order[n++] = {".DBT", false};
    } else {
        order[n++] = {".DBT", false};
        order[n++] = {".FPT", true};
    }
    bool missing = true;
    char first[sizeof m->path] = {};
    for (int i = 0; i < n; ++i) {
        memoPathFor(m->path, sizeof m->path, rd->m_szHost, order[i].ext);
        if (i == 0) std::memcpy(first, m->path, sizeof first);
        errno = 0;
        m->h = P_filOpen(m->path, P_FIL_RDONLY | P_FIL_QUIET);
        if (m->h < 0) {
            missing = missing && errno == ENOENT;
            continue;
        }
        if (takeHeader(m, order[i].fpt, rd->m_Hdr.version)) return m;
        P_FilClose(m->h);
        m->h = -1;
        m->failed = *failure = MEMO_ERR_FILE;
        return nullptr;
    }
    std::memcpy(m->path, first, sizeof first);
    m->failed = *failure = missing ? MEMO_ERR_MISSING : MEMO_ERR_FILE;
    reportOnce(m, REP_FILE, P_ERR_OPEN,
               missing ? "The memo file is missing; memo fields show"
                       : "The memo file cannot be opened; memo fields show",
               Memo_marker(m->failed));
    return nullptr;
}

// The block number in a memo field: 1 and block set, 0 for no memo, -1 when
// the field holds something else. Visual FoxPro stores it as a 4-byte
// little-endian integer, the others as up to 10 digits (blanks: no memo).
int blockOf(const DBFRDR* rd, int index, uint64_t* block) {
    const FIELD& f = rd->m_pFields[index];
    const unsigned char* p = reinterpret_cast<const unsigned char*>(rd->mFieldptr(index));
    const int w = f.width;
    if (isVisualFox(rd) && w == 4) {
        *block = P_Le32(p);
        // A record appended but never filled holds blanks.
        if (*block == 0x20202020u) *block = 0;
        return *block ? 1 : 0;
    }
    int k = 0;
    while (k < w && (p[k] == ' ' || p[k] == 0)) ++k;
    uint64_t n = 0;
    int digits = 0;
    for (; k < w && p[k] >= '0' && p[k] <= '9'; ++k, ++digits)
        if (n < (uint64_t(1) << 40)) n = n * 10 + unsigned(p[k] - '0');
    while (k < w && (p[k] == ' ' || p[k] == 0)) ++k;
    if (k < w) return -1;
    *block = n;
    return digits && n ? 1 : 0;
}

// Reads count bytes at pos into out: the bytes delivered (fewer when the
// file ended first), or -1 when the read failed.
long readAt(int h, uint64_t pos, char* out, size_t count) {
    if (P_FilLseek(h, long(pos), 0) != long(pos)) return -1;
    size_t done = 0;
    while (done < count) {
        const unsigned part = unsigned(std::min<size_t>(count - done, 1u << 30));
        const int got = P_FilRead(h, out + done, part);
        if (got < 0) return -1;
        done += size_t(got);
        if (unsigned(got) < part) break;
    }
    return long(done);
}

}  // namespace

const char* Memo_marker(int result) {
    switch (result) {
        case MEMO_ERR_MISSING:
            return "(memo file missing)";
        case MEMO_ERR_FILE:
            return "(memo file unreadable)";
        case MEMO_ERR_BLOCK:
            return "(bad memo)";
        case MEMO_ERR_FIELD:
            return "(no memo field)";
        default:
            return result < 0 ? "(bad memo)" : nullptr;
    }
}

const char* Memo_path(const DBFRDR* reader) { return reader->m_pMemoFile ? reader->m_pMemoFile->path : ""; }

int Memo_form(const DBFRDR* reader) {
    return reader->m_pMemoFile ? reader->m_pMemoFile->form : MEMO_FORM_NONE;
}

uint32_t Memo_blockLen(const DBFRDR* reader) {
    return reader->m_pMemoFile && reader->m_pMemoFile->form != MEMO_FORM_NONE ? reader->m_pMemoFile->blockLen
                                                                              : 0;
}

int Memo_isMemoField(const DBFRDR* reader, int index) {
    if (index < 0 || index >= reader->m_NumFields || !reader->m_pFields) return 0;
    switch (reader->m_pFields[index].type) {
        case 'M':
        case 'G':
        case 'P':
        case 'W':
            return 1;
        case 'B':  // a double in Visual FoxPro, a binary memo in dBASE
            return isVisualFox(reader) ? 0 : 1;
        default:
            return 0;
    }
}

void Memo_release(DBFRDR* reader) {
    MEMOFILE* m = reader->m_pMemoFile;
    if (!m) return;
    if (m->h >= 0) P_FilClose(m->h);
    delete m;
    reader->m_pMemoFile = nullptr;
}

int DBFRDR::mMemoText(int index, int32_t recno, std::string& out) {
    return mMemoText(index, recno, out, SIZE_MAX, nullptr);
}

int DBFRDR::mMemoText(int index, int32_t recno, std::string& out, size_t limit, MEMOINFO* info) {
    out.clear();
    MEMOINFO local;
    MEMOINFO& mi = info ? *info : local;
    mi = MEMOINFO();
    if (!Memo_isMemoField(this, index)) return MEMO_ERR_FIELD;
    if ((recno != MEMO_CURRENT_RECORD && mRecLoad(recno) != 0) || !mFieldptr(index)) return MEMO_ERR_FIELD;
    if (recno == MEMO_CURRENT_RECORD) recno = m_RecNum;  // for the reports
    const bool textField = m_pFields[index].type == 'M';
    mi.kind = textField ? MEMO_KIND_TEXT : MEMO_KIND_BINARY;

    uint64_t block = 0;
    const int has = blockOf(this, index, &block);
    if (has == 0) return 0;
    int failure = 0;
    MEMOFILE* m = memoFile(this, &failure);
    if (!m) return failure;
    if (has < 0) {
        reportRecord(m, REP_POINTER, P_ERR_MEMO_TOO_LONG, "A memo field holds no block number", recno);
        return MEMO_ERR_BLOCK;
    }

    const uint64_t pos = block * m->blockLen;
    const bool typed = m->form == MEMO_FORM_FPT;
    if (typed && pos < FPT_HDRLEN) {
        reportRecord(m, REP_PAST, P_ERR_SEEK, "A memo block number points into the memo file's header",
                     recno);
        return MEMO_ERR_BLOCK;
    }

    // The block's header and the start of its text come in one read: a
    // view reads the start of many memos at every redraw, and each read is
    // a seek and a read of the file.
    char first[BLOCK_HDRLEN + FIRST_TEXT + 1];
    const size_t capped = std::min<size_t>(limit, size_t(INT32_MAX));
    const size_t firstWant = BLOCK_HDRLEN + std::min(capped, FIRST_TEXT) + 1;
    const long gotFirst = readAt(m->h, pos, first, firstWant);
    if (gotFirst < 0) {
        reportRecord(m, REP_READ, P_ERR_READ, "The memo file cannot be read", recno);
        return MEMO_ERR_BLOCK;
    }
    if (gotFirst == 0 || (typed && gotFirst < long(BLOCK_HDRLEN))) {
        reportRecord(m, REP_PAST, P_ERR_SEEK, "A memo block lies past the end of the memo file", recno);
        return MEMO_ERR_BLOCK;
    }
    // The file's end: where the first read fell short, else its length now
    // (another program may have added to it), asked only when needed.
    uint64_t end = pos + uint64_t(gotFirst);
    bool endKnown = size_t(gotFirst) < firstWant;
    auto takeEnd = [&]() -> bool {
        if (endKnown) return true;
        const long fileLen = P_FilLength(m->h);
        if (fileLen < 0) {
            reportRecord(m, REP_READ, P_ERR_READ, "The memo file cannot be read", recno);
            return false;
        }
        end = std::max<uint64_t>(end, uint64_t(fileLen));
        endKnown = true;
        return true;
    };
    unsigned char head[BLOCK_HDRLEN] = {};
    std::memcpy(head, first, std::min<size_t>(size_t(gotFirst), sizeof head));
    const long gotHead = std::min<long>(gotFirst, long(sizeof head));

    // Where the memo's bytes start and how many the block says it holds;
    // plain: the dBASE III form, ended by 0x1A, of unknown length.
    uint64_t from = pos;
    uint64_t stored = 0;
    bool plain = false;
    if (typed) {
        const uint32_t type = P_Be32(head);
        stored = P_Be32(head + 4);
        from = pos + BLOCK_HDRLEN;
        if (!textField || type != 1)
            mi.kind = type == 0 ? MEMO_KIND_PICTURE : type == 2 ? MEMO_KIND_OBJECT : MEMO_KIND_BINARY;
    } else if (gotHead == long(sizeof head) && head[0] == 0xFF && head[1] == 0xFF) {
        // dBASE IV and 7: FF FF, the offset of the text (8), and a length
        // that counts the 8 bytes of this block header.
        const uint32_t offset = P_Le16(head + 2);
        const uint32_t length = P_Le32(head + 4);
        if (offset < BLOCK_HDRLEN || length < offset) {
            reportRecord(m, REP_MARK, P_ERR_MEMO_TOO_LONG, "A memo block's header is corrupt", recno);
            return MEMO_ERR_BLOCK;
        }
        from = pos + offset;
        stored = length - offset;
    } else {
        plain = true;
    }

    // A plain memo read no further than the first read needs no length.
    if ((!plain || uint64_t(capped) + 1 > uint64_t(gotFirst)) && !takeEnd()) return MEMO_ERR_BLOCK;
    if (!plain) {
        const uint64_t avail = from < end ? end - from : 0;
        if (stored > avail) {
            reportRecord(m, REP_LENGTH, P_ERR_MEMO_TOO_LONG,
                         "A memo's length runs past the end of the memo file; it is cut there", recno);
            stored = avail;
        }
    }
    // What is handed out fits an int and the limit; a plain memo is looked
    // at one byte further, to tell whether its end mark follows.
    const size_t cap = capped;
    const uint64_t want =
        plain ? std::min<uint64_t>(end - pos, uint64_t(cap) + 1) : std::min<uint64_t>(stored, cap);
    try {
        if (!plain) {
            out.resize(size_t(want));
            long got = 0;
            if (from + want <= pos + uint64_t(gotFirst)) {
                std::memcpy(out.data(), first + (from - pos), size_t(want));
                got = long(want);
            } else if (want) {
                got = readAt(m->h, from, out.data(), size_t(want));
            }
            if (got < 0) {
                out.clear();
                reportRecord(m, REP_READ, P_ERR_READ, "The memo file cannot be read", recno);
                return MEMO_ERR_BLOCK;
            }
            // A file cut short since its length was taken.
            out.resize(size_t(got));
            mi.length = int64_t(uint64_t(got) < want ? uint64_t(got) : stored);
            mi.more = out.size() < stored;
            return int(out.size());
        }
        // The plain form is read in chunks up to its end mark, the first
        // from the bytes read with the header.
        const size_t pre = size_t(std::min<uint64_t>(uint64_t(gotFirst), want));
        out.assign(first, pre);
        const void* firstMark = std::memchr(out.data(), MEMO_END, pre);
        bool ended = firstMark != nullptr;
        if (firstMark) out.resize(size_t(static_cast<const char*>(firstMark) - out.data()));
        uint64_t at = pos + pre;
        // A first read that fell short: the file ends there.
        if (size_t(gotFirst) < firstWant) at = end;
        while (!ended && out.size() < want && at < end) {
            const size_t part = size_t(std::min<uint64_t>(PLAIN_CHUNK, want - out.size()));
            const size_t had = out.size();
            out.resize(had + part);
            const long got = readAt(m->h, at, out.data() + had, part);
            if (got < 0) {
                out.clear();
                reportRecord(m, REP_READ, P_ERR_READ, "The memo file cannot be read", recno);
                return MEMO_ERR_BLOCK;
            }
            out.resize(had + size_t(got));
            const void* mark = std::memchr(out.data() + had, MEMO_END, size_t(got));
            if (mark) {
                out.resize(size_t(static_cast<const char*>(mark) - out.data()));
                ended = true;
            }
            if (size_t(got) < part) break;
            at += uint64_t(got);
        }
        if (out.size() > cap) {
            out.resize(cap);
            mi.more = true;
        } else if (!ended) {
            reportRecord(m, REP_NOEND, P_ERR_MEMO_TOO_LONG,
                         "A memo has no end mark before the end of the memo file; it is cut there", recno);
        }
        mi.length = int64_t(out.size());
        return int(out.size());
    } catch (const std::bad_alloc&) {
        out.clear();
        out.shrink_to_fit();
        reportRecord(m, REP_READ, P_ERR_READ, "Not enough memory for a memo", recno);
        return MEMO_ERR_BLOCK;
    }
}
