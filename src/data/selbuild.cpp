// The selection build behind the screen: the workers' bitmaps of live
// records and their taking in, in file order, on the main thread.
#include "data/selbuild.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>

#include "base/errbox.h"
#include "data/selset.h"

namespace {

constexpr unsigned char kDeleted = '*';

// For each byte of a bitmap: how many of its bits are set and where they
// are, so that a table takes the live numbers of eight records at a time
// without a branch on each.
struct EXPAND {
    uint8_t n;
    uint8_t pos[8];
};
constexpr std::array<EXPAND, 256> makeExpand() {
    std::array<EXPAND, 256> t{};
    for (unsigned b = 0; b < 256; ++b) {
        uint8_t n = 0;
        for (uint8_t k = 0; k < 8; ++k)
            if (b >> k & 1) t[b].pos[n++] = k;
        t[b].n = n;
    }
    return t;
}
constexpr std::array<EXPAND, 256> kExpand = makeExpand();

// Appends the live records of a bitmap (n records from first on) to sel;
// false when the selection could not take them all (it reported so).
bool addLive(SELSET& sel, const uint64_t* bits, int32_t first, uint32_t n) {
    const uint32_t words = (n + 63) / 64;
    // A selection that is a table takes every live number straight into
    // its room.
    if (int32_t* const room = sel.mTableRoomFor(n, first + int32_t(n) - 1)) {
        int32_t* out = room;
        // Eight numbers are written for every byte and the place moves on
        // by its live ones; the room for n numbers holds what a byte writes
        // past them, as a byte starts no further on than its first record.
        const uint32_t whole = n / 8;
        for (uint32_t i = 0; i < whole; ++i) {
            const EXPAND& e = kExpand[unsigned(bits[i / 8] >> (8 * (i % 8))) & 0xFF];
            const int32_t base = first + int32_t(i * 8);
            for (int k = 0; k < 8; ++k) out[k] = base + e.pos[k];
            out += e.n;
        }
        for (uint32_t r = whole * 8; r < n; ++r)
            if (bits[r / 64] >> (r % 64) & 1) *out++ = first + int32_t(r);
        sel.mTableAppended(uint32_t(out - room));
        return true;
    }
    // Runs: each stretch of live records goes in at once (one that
    // continues the last run, across words and blocks, extends it).
    int32_t start = -1;
    for (uint32_t w = 0; w < words; ++w) {
        const uint64_t x = bits[w];
        const uint32_t nbits = std::min<uint32_t>(64, n - w * 64);
        const int32_t base = first + int32_t(w * 64);
        uint32_t j = 0;
        while (j < nbits) {
            if (start < 0) {
                const uint64_t live = x >> j;
                if (!live) break;  // no run starts in the rest of the word
                j += uint32_t(__builtin_ctzll(live));
                start = base + int32_t(j);
            } else {
                // The run ends at the next 0 bit; the bits past the records
                // are 0, so only a full word's run can go on past it.
                const uint64_t dead = ~x >> j;
                if (!dead) break;
                j += uint32_t(__builtin_ctzll(dead));
                if (sel.mAddSpan(start, uint32_t(base + int32_t(j) - start)) == SELSET_NONE) return false;
                start = -1;
            }
        }
    }
    if (start >= 0 && sel.mAddSpan(start, uint32_t(first + int32_t(n) - start)) == SELSET_NONE) return false;
    return true;
}

}  // namespace

void SELBUILD::mStart(const BSCANFILE& file, int32_t count, uint32_t blockBytes, void (*wake)()) {
    mStop();
    m_RecLen = std::max<uint32_t>(1, file.recLen);
    m_Count = std::max<int32_t>(0, count);
    m_Taken = 0;
    BSCAN::OPTIONS opt;
    opt.blockBytes = blockBytes;
    opt.wake = wake;
    // The bitmaps' places exist before any worker writes one.
    m_Bits.clear();
    m_Bits.resize(BSCAN::sBlocksFor(0, m_Count, m_RecLen, blockBytes));
    m_Scan.mStart(file, 0, m_Count, *this, opt);
}

bool SELBUILD::vBlock(uint32_t block, int32_t, const char* records, uint32_t count, unsigned) {
    const uint32_t words = (count + 63) / 64;
    // The throwing form, as for the scanner's buffers: the nothrow
    // allocations' test seam counts the main thread's alone.
    uint64_t* bits = nullptr;
    try {
        bits = new uint64_t[words];
    } catch (const std::bad_alloc&) {
        // Without a bitmap the block cannot be told: the build ends there.
        return true;
    }
    const size_t recLen = m_RecLen;
    for (uint32_t w = 0; w < words; ++w) {
        const uint32_t from = w * 64, to = std::min(count, from + 64);
        uint64_t x = 0;
        for (uint32_t k = from; k < to; ++k)
            x |= uint64_t(static_cast<unsigned char>(records[k * recLen]) != kDeleted) << (k - from);
        bits[w] = x;
    }
    m_Bits[block].reset(bits);
    return false;
}

bool SELBUILD::mTakeIn(SELSET& sel, END& end, uint32_t maxRecords) {
    end = END{};
    const uint32_t before = sel.mCnt();
    const uint32_t ready = m_Scan.mReady();
    uint32_t records = 0;
    for (; m_Taken < ready && records < maxRecords; ++m_Taken) {
        const BSCANBLOCK& info = m_Scan.mBlock(m_Taken);
        records += info.delivered;
        std::unique_ptr<uint64_t[]> bits = std::move(m_Bits[m_Taken]);
        if (info.delivered && !bits) {
            Util_ErrBox(P_ERR_SELSET_MEMORY, "Not enough memory for sel set.", nullptr, nullptr);
            end.ended = end.noMemory = true;
            break;
        }
        if (info.delivered && !addLive(sel, bits.get(), info.first, info.delivered)) {
            end.ended = end.noMemory = true;
            break;
        }
        if (info.mEnds()) {
            end.ended = true;
            if (info.err && info.err != ECANCELED) {
                end.failed = info.first + int32_t(info.delivered);
                end.err = info.err;
            }
            break;
        }
    }
    if (m_Taken >= m_Scan.mBlocks()) end.ended = true;
    if (end.ended) mStop();
    return sel.mCnt() != before;
}

void SELBUILD::mWait(int ms) { m_Scan.mWait(m_Taken, ms); }

void SELBUILD::mStop() {
    m_Scan.mStop();
    m_Bits.clear();
    m_Bits.shrink_to_fit();
}

int SELBUILD::mPercent() const {
    if (m_Count <= 0) return 100;
    const int64_t done = std::min<int64_t>(m_Scan.mRecordsDone(), m_Count);
    return int(done * 100 / m_Count);
}
