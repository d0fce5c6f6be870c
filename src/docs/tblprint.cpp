// The printout of a whole table at the speed of the disk
// (DBFRDRDOC::mPrintTable): the strips mPrintTo prints, each one ordered
// pass of the block reader (BScan_Ordered) over the file, its lines made on
// the reader's workers and written in record order. A line whose fields in
// sight are stored text of printable ASCII, which every code page and the
// screen show as themselves, is its record's bytes copied into a line of
// blanks; any other line is drawn as the screen draws it (mDrawRecord) into
// a line buffer of the worker's, so that both give the bytes mPrintTo
// gives. Where a memo field is in sight, those other lines are drawn on the
// calling thread, which alone reads the memo file.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "data/blockscan.h"
#include "data/dbfrdr.h"
#include "data/memo.h"
#include "data/passtext.h"
#include "docs/dbfrdrdoc.h"
#include "screen/uchar.h"

namespace {

// The text is handed to the printout once this much has gathered.
constexpr size_t kFlushBytes = size_t(1) << 20;

// True when the code page decodes every printable ASCII byte as itself and
// the screen shows each in one cell as itself: the line of such bytes is
// then the bytes.
bool AsciiIsItself(const CODEPAGE& page) {
    char bytes[0x7F - 0x20];
    for (int c = 0x20; c < 0x7F; ++c) bytes[c - 0x20] = char(c);
    std::u32string shown;
    page.mDecode(bytes, sizeof bytes, shown);
    if (shown.size() != sizeof bytes) return false;
    for (size_t i = 0; i < shown.size(); ++i) {
        const char32_t c = char32_t(0x20 + i);
        if (shown[i] != c || Scr_CharKind(c) != SCR_CHAR_NARROW || Scr_CellChar(c) != c) return false;
    }
    return true;
}

// A column in sight in a strip, as the straight copy takes it.
struct SEGMENT {
    int32_t offset;  // the field's first byte within the record
    int32_t width;   // its bytes
    int32_t at;      // its column less the strip's first (negative: begun before)
};

// A stretch of record bytes that must be printable ASCII for a straight line.
struct STRETCH {
    int32_t offset;
    int32_t length;
};

// Bytes a straight line copies whole: from the record to the line.
struct COPY {
    int32_t from;    // within the record
    int32_t to;      // within the line
    int32_t length;  // not 0
};

// A strip of the printout: where its columns' bytes go in its lines.
struct STRIP {
    std::vector<SEGMENT> segments;
    // The segments cut to the strip, for lines without a zero byte in them.
    std::vector<COPY> copies;
    // The fields of the segments, those that lie side by side in the
    // record joined: what a straight line tests.
    std::vector<STRETCH> tested;
    // Every column in sight can be copied straight (else each line is drawn).
    bool straight = true;

    void mAdd(const SEGMENT& s) {
        segments.push_back(s);
        const int32_t from = s.at < 0 ? 0 : s.at;
        const int32_t to = s.at + s.width > PRINT_PAGE_WIDTH ? PRINT_PAGE_WIDTH : s.at + s.width;
        if (to > from) copies.push_back({s.offset + (from - s.at), from, to - from});
        if (!tested.empty() && tested.back().offset + tested.back().length == s.offset)
            tested.back().length += s.width;
        else
            tested.push_back({s.offset, s.width});
    }
    // The line of record rec into dst (PRINT_PAGE_WIDTH bytes, blanks
    // already): false, and nothing written, when it cannot be a straight
    // copy. Raw: the stored bytes of each field up to a zero byte, as a
    // string ends.
    bool mCopy(const char* rec, char* dst, bool raw) const {
        if (!straight) return false;
        bool zeros = false;
        for (const STRETCH& t : tested) {
            if (raw)
                zeros = zeros || P_HasZeroByte(rec + t.offset, size_t(t.length));
            else if (!P_AllPrintableAscii(rec + t.offset, size_t(t.length)))
                return false;
        }
        if (!zeros) {
            for (const COPY& c : copies) P_CopyShort(dst + c.to, rec + c.from, size_t(c.length));
            return true;
        }
        for (const SEGMENT& s : segments) {
            const char* src = rec + s.offset;
            int32_t n = s.width;
            if (const void* z = std::memchr(src, 0, size_t(n)))
                n = int32_t(static_cast<const char*>(z) - src);
            int32_t from = s.at, to = s.at + n;
            if (from < 0) from = 0;
            if (to > PRINT_PAGE_WIDTH) to = PRINT_PAGE_WIDTH;
            if (to > from) P_CopyShort(dst + from, src + (from - s.at), size_t(to - from));
        }
        return true;
    }
};

// A worker's means to draw a line (mDrawRecord) of a strip.
struct DRAWER {
    TP_LINBUF lb{PRINT_PAGE_WIDTH};
    std::u32string shown;
    std::string bytes, text;

    // The line of record rec in the strip from column left into text.
    void mLine(DBFRDRDOC& doc, const char* rec, int32_t left) {
        lb.m_XOrigin = left;
        lb.m_Extent.a = {left, 0};
        lb.m_Extent.b = {left + PRINT_PAGE_WIDTH - 1, 0};
        lb.m_Line = 0;
        lb.mClear();
        doc.mDrawRecord(rec, 0, &lb, shown, bytes);
        text.clear();
        lb.mText(text);
    }
};

// One drawer for each worker of a pass, made by the worker at its first
// line that is not straight (null without memory: the line then goes to
// the calling thread).
class DRAWERS {
public:
    DRAWER* mFor(unsigned worker) {
        std::unique_ptr<DRAWER>& d = m_Each[worker];
        if (!d) d.reset(new (std::nothrow) DRAWER);
        return d && d->lb.m_pszBuf ? d.get() : nullptr;
    }

private:
    std::unique_ptr<DRAWER> m_Each[BSCAN_MAX_WORKERS];
};

}  // namespace

int DBFRDRDOC::mPrintTable(PRINTOUT& out) {
    // The passes below print the live records only.
    if (m_fShowDeleted) return mPrintTo(out, 0);
    TP_LINBUF lb(PRINT_PAGE_WIDTH);
    if (!lb.m_pszBuf) return -1;
    // What the consumer adds itself (headers, drawn lines), handed to the
    // printout in large pieces; the workers' runs of lines go straight out.
    std::string text;
    text.reserve(kFlushBytes + 4096);
    bool abandoned = false;
    auto flush = [&] {
        if (!text.empty()) out.write(text.data(), text.size());
        text.clear();
        abandoned = abandoned || out.mQryAbandoned();
        return !abandoned;
    };
    // The bytes of stored text fields show as themselves when they are
    // printable ASCII, in the table's code page and (binary fields) in the
    // default one.
    const bool ascii = m_fRaw || (AsciiIsItself(m_CodePage) && AsciiIsItself(CODEPAGE()));
    const size_t recLen = size_t(m_RecLen);
    const BSCANFILE file{m_hFile, long(m_Hdr.hdrLen), uint32_t(m_RecLen)};
    DRAWERS drawers;
    // Where the first pass ended: a record that cannot be read ends them all.
    int32_t end = mIsOpen() ? mRecCount() : 0;
    if (end < 0) end = 0;

    for (int64_t x0 = 0; x0 < m_Width && !abandoned; x0 += PRINT_PAGE_WIDTH) {
        const int32_t left = static_cast<int32_t>(x0);
        mStripHeader(lb, left, text);

        STRIP strip;
        // A memo field in sight: the lines that are not straight are left
        // to this thread, which alone reads the memo file.
        bool memoInSight = false;
        for (const DBFDOC_COLUMN& c : m_Cols) {
            // The columns mDrawCurrent draws in this strip.
            if (c.x > lb.m_Extent.b.x) break;
            if (c.x + c.cells < left) continue;
            const FIELD& f = m_pFields[c.field];
            const char t = f.type;
            const bool stored = t == 'C' || t == 'N' || t == 'F' || t == 'D' || t == 'L';
            if (!m_fRaw &&
                (!ascii || c.kind != DBFDOC_COL_TEXT || !stored || f.nullBit >= 0 || f.width > c.cells))
                strip.straight = false;
            strip.mAdd({f.offset, f.width, c.x - left});
            if (Memo_isMemoField(this, c.field)) memoInSight = true;
        }

        // On the workers: the lines of a block, straight or drawn (or left
        // to this thread, above).
        const bool raw = m_fRaw;
        auto format = [&, recLen, raw, memoInSight](int32_t first, const char* recs, uint32_t count,
                                                    unsigned worker, std::string& o) {
            PASSTEXT piece(o);
            constexpr size_t kLine = PRINT_PAGE_WIDTH + 1;
            o.reserve(size_t(count) * kLine + 64);
            // Straight lines are copied into lines of blanks laid out ahead
            // in the text itself, a few hundred at a time: [0, used) is
            // done, the rest is room.
            constexpr size_t kRoomLines = 256;
            std::string* t = nullptr;
            size_t used = 0;
            auto close = [&] {
                if (t) t->resize(used);
                t = nullptr;
            };
            DRAWER* d = memoInSight ? nullptr : drawers.mFor(worker);
            for (uint32_t k = 0; k < count; ++k) {
                const char* rec = recs + k * recLen;
                if (*rec == '*') continue;
                if (!t || used + kLine > t->size()) {
                    if (!t) {
                        t = &piece.mText();
                        used = t->size();
                    }
                    t->resize(used + std::min<size_t>(count - k, kRoomLines) * kLine, ' ');
                }
                char* line = t->data() + used;
                if (strip.mCopy(rec, line, raw)) {
                    line[PRINT_PAGE_WIDTH] = '\n';
                    used += kLine;
                    continue;
                }
                close();
                if (d) {
                    d->mLine(*this, rec, left);
                    piece.mText().append(d->text).append(1, '\n');
                } else {
                    piece.mRecord(first + int32_t(k), rec, recLen);
                }
            }
            close();
        };
        auto drawn = [&](int32_t recno, const char* rec) {
            mRecTake(recno, rec);
            lb.m_Extent.a.y = lb.m_Extent.b.y = lb.m_Line = 0;
            lb.mClear();
            mDrawCurrent(0, &lb);
            lb.mText(text);
            text += '\n';
            return text.size() < kFlushBytes || flush();
        };
        auto run = [&](const char* s, size_t n) {
            // A short run joins the text; a long one goes out as it is,
            // after what came before it.
            if (n < 4096 && text.size() + n <= kFlushBytes) {
                text.append(s, n);
                return true;
            }
            if (!flush()) return false;
            out.write(s, n);
            abandoned = abandoned || out.mQryAbandoned();
            return !abandoned;
        };
        const BSCANRESULT r = BScan_Ordered(
            file, 0, end, format,
            [&](int32_t, uint32_t, const std::string& t) { return PassText_Walk(t, run, drawn); }, {},
            s_PassBlockBytes);
        if (!r.cancelled && (r.err || r.fileEnded)) {
            // The record that could not be read, reported as a record by
            // record read reports it.
            errno = r.err;
            mReportError(r.end);
        }
        if (!abandoned) end = r.end;
        text += '\f';
    }
    flush();
    return abandoned ? 0 : 1;
}
