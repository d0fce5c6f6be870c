// Finding a text in a table (see search.h): the plan of how each field is
// compared, the byte scan of a block for the byte-matched fields, and the
// decoded comparison of the others.
#include "data/search.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "base/utf8.h"
#include "data/blockscan.h"
#include "data/dbfrdr.h"
#include "data/memo.h"
#include "platform/host_chars.h"

uint32_t TBLSEARCH::s_BlockBytes = BSCAN_BLOCK_BYTES;
bool TBLSEARCH::s_Parallel = true;

namespace {

// A byte that folds to no character of the text (the high bytes of UTF-8
// when the text is ASCII).
constexpr char32_t kNone = 0xFFFFFFFFu;

// How a field is compared.
enum PLANKIND : unsigned char {
    PLAN_BYTES,    // its bytes through the byte table
    PLAN_DECODED,  // its shown text, decoded
    PLAN_MEMO,     // its memo's whole text, decoded
};

// Lanes of the byte scan.
typedef unsigned char V16 __attribute__((vector_size(16)));

V16 Splat(unsigned char b) {
    V16 v = {};
    return v + b;
}

void Fold(std::u32string& s) {
    for (char32_t& c : s) c = Plat_CharFold(c);
}

}  // namespace

struct TBLSEARCH::FIELDPLAN {
    int field;
    PLANKIND kind;
    int32_t offset;
    int32_t width;
};

TBLSEARCH::TBLSEARCH(DBFRDR& table, const char* text, int field, int32_t after, int32_t records,
                     bool withDeleted, const std::vector<int>* among)
    : m_T(table), m_WithDeleted(withDeleted) {
    // The text, decoded and folded.
    const auto* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    for (size_t n = std::strlen(text ? text : ""), at = 0; at < n;) {
        char32_t c = 0;
        size_t len = 1;
        if (P_Utf8Next(p + at, n - at, &c, &len) != P_UTF8_OK) c = 0xFFFD;
        m_Needle += Plat_CharFold(c);
        at += len ? len : 1;
    }
    m_Records = records < 0 ? m_T.mRecCount() : records;
    if (m_Records < 0) m_Records = 0;
    // A start past the known records is a start from the first.
    m_Start = after < 0 || after >= m_Records ? 0 : after + 1;
    m_Next = m_Start;
    m_Total = m_Records;
    if (m_Needle.empty() || m_T.m_hFile < 0 || m_T.m_RecLen <= 0) {
        m_State = SEARCH_NOTFOUND;
        return;
    }

    // The byte table: a single-byte code page decodes each byte to one
    // character, and UTF-8 keeps ASCII bytes as they are (a sequence never
    // takes an ASCII byte in), so an ASCII text is found in UTF-8 by its
    // bytes alone.
    const CODEPAGE& cp = m_T.m_CodePage;
    bool ascii = true;
    for (char32_t c : m_Needle) ascii = ascii && c < 0x80;
    const bool byTable = !cp.mIsMultiByte() || (cp.mIsUtf8() && ascii);
    if (byTable) {
        m_Tables.reset(new (std::nothrow) char32_t[256]);
        if (m_Tables) {
            char all[256];
            for (int b = 0; b < 256; ++b) all[b] = char(b);
            std::u32string decoded;
            if (!cp.mIsMultiByte()) cp.mDecode(all, 256, decoded);
            for (int b = 0; b < 256; ++b) {
                char32_t c = kNone;
                if (!cp.mIsMultiByte() && decoded.size() == 256)
                    c = decoded[size_t(b)];
                else if (b < 0x80)
                    c = char32_t(b);
                m_Tables[size_t(b)] = c == kNone ? kNone : Plat_CharFold(c);
            }
            m_FirstFold = m_Tables.get();
        }
    }

    m_ByteFieldEnd.assign(size_t(m_T.m_RecLen), 0);
    auto plan = [&](int i) {
        const FIELD& f = m_T.m_pFields[i];
        FIELDPLAN pl{i, PLAN_DECODED, f.offset, f.width};
        if (Memo_isMemoField(&m_T, i)) {
            // Pictures, objects and blobs hold no text to find.
            if (f.type != 'M') return;
            pl.kind = PLAN_MEMO;
        } else {
            // Text stored as it shows: the bytes are the text.
            const bool stored = std::strchr("CNFDL", f.type) && f.type != 0;
            if (stored && m_FirstFold && !(f.flags & DBF_FF_BINARY) && f.nullBit < 0 && f.offset > 0 &&
                int64_t(f.offset) + f.width <= m_T.m_RecLen)
                pl.kind = PLAN_BYTES;
        }
        if (pl.kind == PLAN_MEMO) {
            m_AnyMemo = true;
        } else if (pl.kind == PLAN_BYTES) {
            m_AnyBytes = true;
            for (int32_t k = 0; k < f.width; ++k)
                m_ByteFieldEnd[size_t(f.offset + k)] = uint16_t(f.offset + f.width);
        } else {
            m_AnyDecoded = true;
        }
        m_Plans.push_back(pl);
    };
    if (field >= 0) {
        if (field < m_T.m_NumFields) plan(field);
    } else if (among) {
        for (int i : *among)
            if (i >= 0 && i < m_T.m_NumFields) plan(i);
    } else {
        FLDENUM fe;
        for (int i = 0; m_T.mFldenumGoto(&fe, i); ++i) plan(fe.m_Index);
    }
    if (m_Plans.empty()) {
        m_State = SEARCH_NOTFOUND;
        return;
    }
    const size_t recLen = size_t(m_T.m_RecLen);
    m_PerBlock = std::max<size_t>(1, s_BlockBytes / recLen);
    // Records past the known ones are never read: the block needs no more.
    if (m_Records > 0 && m_PerBlock > size_t(m_Records)) m_PerBlock = size_t(m_Records);
    // Room for the byte scan to look one byte past a block's end.
    m_Block.reset(new (std::nothrow) char[m_PerBlock * recLen + 16]);
    if (!m_Block) m_State = SEARCH_FAILED;
}

TBLSEARCH::~TBLSEARCH() = default;

SEARCHSTATE TBLSEARCH::mRun(const PROGRESS& progress) {
    if (m_State != SEARCH_MORE) return m_State;
    if (mParallel()) return mRunParallel(progress);
    while (mStep() == SEARCH_MORE)
        if (progress && !progress(m_Examined, m_Total)) m_State = SEARCH_CANCELLED;
    return m_State;
}

SEARCHSTATE TBLSEARCH::mRunParallel(const PROGRESS& progress) {
    const BSCANFILE file{m_T.m_hFile, long(m_T.m_Hdr.hdrLen), uint32_t(m_T.m_RecLen)};
    m_WorkerText.resize(BSCAN_MAX_WORKERS);
    auto test = [this](int32_t, const char* records, uint32_t count, unsigned worker) -> int32_t {
        const size_t r = mEarliest(records, count, m_WorkerText[worker % BSCAN_MAX_WORKERS]);
        return r < count ? int32_t(r) : -1;
    };
    while (m_State == SEARCH_MORE) {
        // From after the start to the end, then from the first record up
        // to the start, once.
        if (!m_Wrapped && m_Next >= m_Records) {
            m_Wrapped = true;
            m_Next = 0;
        }
        const int32_t from = m_Next, end = m_Wrapped ? m_Start : m_Records;
        if (from >= end) {
            m_State = SEARCH_NOTFOUND;
            break;
        }
        const int64_t before = m_Examined;
        BSCANPOLL poll;
        poll.sliceMs = 50;
        if (progress) poll.progress = [&](int64_t done, int64_t) { return progress(before + done, m_Total); };
        BSCANRESULT res;
        const int32_t hit = BScan_Find(file, from, end, test, poll, &res, s_BlockBytes);
        if (hit >= 0) {
            m_Examined = before + (hit - from) + 1;
            // The record once more, on this thread: which field holds it.
            if (m_T.mRecLoad(hit) != 0) {
                m_State = SEARCH_FAILED;
            } else if (mTakeHit(m_T.m_pRec, hit)) {
                m_Hit.wrapped = m_Wrapped;
                m_State = SEARCH_FOUND;
            } else {
                // The file changed under the search; it goes on after it.
                m_Next = hit + 1;
            }
            continue;
        }
        m_Examined = before + (res.end - from);
        if (res.cancelled) {
            m_State = SEARCH_CANCELLED;
        } else if (res.err || res.fileEnded || res.end < end) {
            // The record that could not be read, reported as a record by
            // record read reports it.
            errno = res.err;
            m_T.mReportError(res.end);
            m_State = SEARCH_FAILED;
        } else {
            m_Next = end;
        }
    }
    return m_State;
}

SEARCHSTATE TBLSEARCH::mStep() {
    if (m_State != SEARCH_MORE) return m_State;
    // From after the start to the end, then from the first record up to
    // the start, once.
    if (!m_Wrapped && m_Next >= m_Records) {
        m_Wrapped = true;
        m_Next = 0;
    }
    const int32_t legEnd = m_Wrapped ? m_Start : m_Records;
    if (m_Next >= legEnd) {
        m_State = SEARCH_NOTFOUND;
        return m_State;
    }
    const size_t want = std::min(m_PerBlock, size_t(legEnd - m_Next));
    const size_t got = mReadBlock(m_Next, want);
    const int32_t first = m_Next;
    m_Examined += int64_t(got);
    m_Next += int32_t(got);
    if (mExamineBlock(m_Block.get(), first, got)) {
        m_Hit.wrapped = m_Wrapped;
        m_State = SEARCH_FOUND;
    } else if (got < want) {
        m_State = SEARCH_FAILED;
    }
    return m_State;
}

size_t TBLSEARCH::mReadBlock(int32_t first, size_t want) {
    char* block = m_Block.get();
    const size_t recLen = size_t(m_T.m_RecLen);
    const size_t got = m_T.mReadBlock(block, first, want);
    // What a block read did not deliver whole is fetched on its own, so
    // that the report is that of the record that failed.
    for (size_t k = got; k < want; ++k) {
        if (m_T.mRecLoad(first + int32_t(k)) != 0) return k;
        std::memcpy(block + k * recLen, m_T.m_pRec, recLen);
    }
    return want;
}

bool TBLSEARCH::mExamineBlock(const char* block, int32_t first, size_t n) {
    if (!n) return false;
    const size_t recLen = size_t(m_T.m_RecLen);
    size_t earliest = mEarliest(block, n, m_Text);
    if (m_AnyMemo) {
        for (size_t r = 0; r < earliest; ++r) {
            const char* rec = block + r * recLen;
            if (*rec == '*' && !m_WithDeleted) continue;
            bool holds = false;
            for (const FIELDPLAN& p : m_Plans)
                if (p.kind == PLAN_MEMO && (holds = mFieldHolds(p, rec, first + int32_t(r)))) break;
            if (holds) earliest = r;
        }
    }
    if (earliest >= n) return false;
    return mTakeHit(block + earliest * recLen, first + int32_t(earliest));
}

bool TBLSEARCH::mTakeHit(const char* rec, int32_t recno) {
    // The first field in the order shown that holds the text is the one
    // found.
    for (const FIELDPLAN& p : m_Plans) {
        if (mFieldHolds(p, rec, recno)) {
            m_Hit.recno = recno;
            m_Hit.field = p.field;
            return true;
        }
    }
    return false;
}

size_t TBLSEARCH::mEarliest(const char* block, size_t n, std::u32string& text) const {
    size_t earliest = m_AnyBytes ? mBytesEarliest(block, n) : n;
    if (!m_AnyDecoded) return earliest;
    const size_t recLen = size_t(m_T.m_RecLen);
    for (size_t r = 0; r < earliest; ++r) {
        const char* rec = block + r * recLen;
        if (*rec == '*' && !m_WithDeleted) continue;
        for (const FIELDPLAN& p : m_Plans)
            if (p.kind == PLAN_DECODED && mHoldsIn(p, rec, text)) return r;
    }
    return earliest;
}

size_t TBLSEARCH::mBytesEarliest(const char* block, size_t n) const {
    const char32_t* fold = m_FirstFold;
    const size_t recLen = size_t(m_T.m_RecLen);
    const size_t len = n * recLen;
    const size_t m = m_Needle.size();
    const auto* b = reinterpret_cast<const unsigned char*>(block);

    // A match at position at: within one byte-matched field of a live
    // record, every byte folding to the text's character.
    auto matchAt = [&](size_t at) -> size_t {
        const size_t r = at / recLen;
        const size_t off = at - r * recLen;
        const size_t end = m_ByteFieldEnd[off];
        if (end == 0 || off + m > end) return n;
        if (!m_WithDeleted && b[r * recLen] == '*') return n;
        for (size_t k = 0; k < m; ++k)
            if (fold[b[at + k]] != m_Needle[k]) return n;
        return r;
    };

    // The bytes that fold to the text's first two characters: when each is
    // one or two bytes (a letter's two cases), sixteen positions are tested
    // at once; otherwise byte by byte.
    unsigned char first[2][2] = {};
    int counts[2] = {0, 0};
    bool few = true;
    for (int k = 0; k < 2 && size_t(k) < m; ++k) {
        for (int v = 0; v < 256; ++v) {
            if (fold[v] != m_Needle[size_t(k)]) continue;
            if (counts[k] < 2)
                first[k][counts[k]] = static_cast<unsigned char>(v);
            else
                few = false;
            ++counts[k];
        }
        if (counts[k] == 0) return n;  // no byte folds to it
        if (counts[k] == 1) first[k][1] = first[k][0];
    }
    size_t at = 0;
    if (few && m >= 2) {
        const V16 a0 = Splat(first[0][0]), b0 = Splat(first[0][1]);
        const V16 a1 = Splat(first[1][0]), b1 = Splat(first[1][1]);
        for (; at + 17 <= len; at += 16) {
            V16 x, y;
            std::memcpy(&x, b + at, 16);
            std::memcpy(&y, b + at + 1, 16);
            const auto hit = ((x == a0) | (x == b0)) & ((y == a1) | (y == b1));
            uint64_t w[2];
            std::memcpy(w, &hit, 16);
            for (int h = 0; h < 2; ++h) {
                while (w[h]) {
                    const int lane = __builtin_ctzll(w[h]) / 8;
                    w[h] &= ~(uint64_t(0xFF) << (lane * 8));
                    const size_t r = matchAt(at + size_t(h * 8 + lane));
                    if (r < n) return r;
                }
            }
        }
    } else if (few) {
        const V16 a0 = Splat(first[0][0]), b0 = Splat(first[0][1]);
        for (; at + 16 <= len; at += 16) {
            V16 x;
            std::memcpy(&x, b + at, 16);
            const auto hit = (x == a0) | (x == b0);
            uint64_t w[2];
            std::memcpy(w, &hit, 16);
            for (int h = 0; h < 2; ++h) {
                while (w[h]) {
                    const int lane = __builtin_ctzll(w[h]) / 8;
                    w[h] &= ~(uint64_t(0xFF) << (lane * 8));
                    const size_t r = matchAt(at + size_t(h * 8 + lane));
                    if (r < n) return r;
                }
            }
        }
    }
    for (; at + m <= len; ++at) {
        if (fold[b[at]] != m_Needle[0]) continue;
        const size_t r = matchAt(at);
        if (r < n) return r;
    }
    return n;
}

bool TBLSEARCH::mHoldsIn(const FIELDPLAN& p, const char* rec, std::u32string& text) const {
    const size_t m = m_Needle.size();
    if (p.kind == PLAN_BYTES) {
        const auto* b = reinterpret_cast<const unsigned char*>(rec) + p.offset;
        const size_t w = size_t(p.width);
        for (size_t at = 0; at + m <= w; ++at) {
            size_t k = 0;
            while (k < m && m_FirstFold[b[at + k]] == m_Needle[k]) ++k;
            if (k == m) return true;
        }
        return false;
    }
    m_T.mFieldShownIn(rec, p.field, text);
    if (text.size() < m) return false;
    Fold(text);
    return text.find(m_Needle) != std::u32string::npos;
}

bool TBLSEARCH::mFieldHolds(const FIELDPLAN& p, const char* rec, int32_t recno) {
    if (p.kind != PLAN_MEMO) return mHoldsIn(p, rec, m_Text);
    if (!m_T.m_pRec) return false;
    if (rec != m_T.m_pRec) m_T.mRecTake(recno, rec);
    // A null memo of Visual FoxPro holds no text.
    if (m_T.mFieldIsNull(p.field)) return false;
    MEMOINFO info;
    const int r = m_T.mMemoText(p.field, MEMO_CURRENT_RECORD, m_Bytes, SIZE_MAX, &info);
    if (r <= 0 || info.kind != MEMO_KIND_TEXT) return false;
    m_Text.clear();
    m_T.m_CodePage.mDecode(m_Bytes.data(), m_Bytes.size(), m_Text);
    if (m_Text.size() < m_Needle.size()) return false;
    Fold(m_Text);
    return m_Text.find(m_Needle) != std::u32string::npos;
}
