// Memo files: naming and opening the .DBT beside a table (checked and plain
// variants), reading a memo text into a caller's buffer, and the two header
// maintenance operations.
#include "data/memo.h"

#include <cstdio>
#include <cstring>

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
    hdr[0] = uint8_t(blocks);
    hdr[1] = uint8_t(blocks >> 8);
    hdr[2] = uint8_t(blocks >> 16);
    hdr[3] = uint8_t(blocks >> 24);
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
