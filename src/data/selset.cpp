// The record selection: appending to its runs or its table, lookup, and
// trimming the blocks.
#include "data/selset.h"

#include <algorithm>
#include <new>

#include "base/assert.h"
#include "base/errbox.h"
#include "base/memory.h"

SELSET::SELSET()
    : m_TableAllocLen(0),
      m_TableCnt(0),
      m_pTable(nullptr),
      m_RunAllocLen(0),
      m_RunCnt(0),
      m_pRuns(nullptr),
      m_fTable(false),
      m_Expect(0),
      m_NextRec(0),
      m_Hint(0) {}

SELSET::~SELSET() {
    mPrefaultStop();
    mClear();
    delete[] m_pTable;
    delete[] m_pRuns;
    m_pTable = nullptr;
    m_pRuns = nullptr;
    m_TableAllocLen = 0;
    m_RunAllocLen = 0;
}

bool SELSET::mCheckBlock() const {
    if (m_fTable) {
        const int inBlock = P_CHECK(m_TableCnt <= m_TableAllocLen);
        const int present = P_CHECK(m_pTable);
        return inBlock && present;
    }
    const int inBlock = P_CHECK(m_RunCnt <= m_RunAllocLen);
    const int present = P_CHECK(m_pRuns && m_RunCnt > 0);
    return inBlock && present;
}

void SELSET::mClear() {
    m_TableCnt = 0;
    m_RunCnt = 0;
    m_Hint = 0;
    m_fTable = false;
    m_Expect = 0;
}

void SELSET::mDeleteItem(uint32_t) {}

void SELSET::vBuild() {}

uint32_t SELSET::mFindRun(uint32_t index) const {
    // The last run whose first index is at most index.
    const SELRUN* begin = m_pRuns;
    const SELRUN* r = std::upper_bound(begin, begin + m_RunCnt, index,
                                       [](uint32_t i, const SELRUN& run) { return i < run.index; });
    return uint32_t(r - begin) - 1;
}

SELRUN* SELSET::mResizeRuns(size_t n) {
    if (!m_pRuns) return new (std::nothrow) SELRUN[n];
    return static_cast<SELRUN*>(P_MemResize(m_pRuns, n * sizeof(SELRUN)));
}

// Blocks smaller than this are filled before a thread would have started.
constexpr size_t kPrefaultMinBytes = size_t(8) << 20;
// The step between looks at the stop flag: a stop waits for one at most.
constexpr size_t kPrefaultStepBytes = size_t(2) << 20;

void SELSET::mPrefaultStart(int32_t* from, int32_t* to) {
    mPrefaultStop();
    const size_t bytes = size_t(to - from) * sizeof(int32_t);
    if (bytes < kPrefaultMinBytes) return;
    m_PrefaultStop = false;
    m_PrefaultGo = false;
    char* const begin = reinterpret_cast<char*>(from);
    // A page's first touch can cost more than its zeroing (a virtual
    // machine's host may give the memory only then): the block is cut into
    // slices of whole steps, a thread each, so that those waits overlap.
    const size_t steps = (bytes + kPrefaultStepBytes - 1) / kPrefaultStepBytes;
    const size_t threads = std::min<size_t>(SELSET_PREFAULT_THREADS, steps);
    const size_t slice = (steps + threads - 1) / threads * kPrefaultStepBytes;
    for (size_t k = 0; k < threads && k * slice < bytes; ++k) {
        char* const first = begin + k * slice;
        char* const last = begin + std::min(bytes, (k + 1) * slice);
        try {
            // From the slice's end back, in whole large pages: the filling
            // comes from the front, and the two meet on the way rather than
            // queue for the same pages.
            m_Prefault[k] = std::thread([this, first, last] {
                // Not before every thread is made: a thread's start needs
                // the memory map for writing, which a populating thread
                // holds for reading a large page at a time.
                while (!m_PrefaultGo.load() && !m_PrefaultStop.load()) std::this_thread::yield();
                char* left = last;
                while (left > first && !m_PrefaultStop.load(std::memory_order_relaxed)) {
                    const uintptr_t step =
                        reinterpret_cast<uintptr_t>(left - 1) & ~uintptr_t(kPrefaultStepBytes - 1);
                    char* const at = first + (std::max(reinterpret_cast<uintptr_t>(first), step) -
                                              reinterpret_cast<uintptr_t>(first));
                    if (!P_MemPopulate(at, size_t(left - at))) break;
                    left = at;
                }
            });
        } catch (...) {
            // Without the thread the pages get their memory as they are filled.
            break;
        }
    }
    m_PrefaultGo = true;
}

void SELSET::mPrefaultStop() {
    m_PrefaultStop = true;
    for (std::thread& t : m_Prefault)
        if (t.joinable()) t.join();
}

int32_t* SELSET::mResizeTable(size_t n) {
    mPrefaultStop();
    if (!m_pTable) return new (std::nothrow) int32_t[n];
    // The entries in use are kept; a large block is remapped, not copied.
    return static_cast<int32_t*>(P_MemResize(m_pTable, n * sizeof(int32_t)));
}

bool SELSET::mTableRoom(uint32_t n, int32_t last) {
    const uint64_t cnt = uint64_t(m_TableCnt) + n;  // below SELSET_NONE (checked by the caller)
    if (cnt >= m_TableAllocLen) {
        // The new block follows the record number being added, so a table
        // with many deleted records keeps spare room; a number below the
        // count (or negative) must still leave room for every entry.
        const int64_t base = std::max<int64_t>(last, int64_t(cnt) - 1);
        const uint64_t need =
            std::min<uint64_t>(std::max<uint64_t>(uint64_t(base) + 500, cnt + 1), SELSET_NONE);
        uint64_t want = need;
        // Past the original block size, grow by half at least: n + 500 alone
        // would copy the whole block every 500 records.
        if (want > SELSET_LINEAR_LIMIT)
            want =
                std::min<uint64_t>(std::max<uint64_t>(want, uint64_t(m_TableAllocLen) * 3 / 2), SELSET_NONE);
        // Room for every entry expected, when that is more.
        if (m_Expect >= cnt) want = std::max<uint64_t>(want, uint64_t(m_Expect) + 1);
        int32_t* p = mResizeTable(size_t(want));
        // When the larger step cannot be had, the smallest may still be:
        // the selection fails only when memory has really run out.
        if (!p && want > need) {
            want = need;
            p = mResizeTable(size_t(want));
        }
        if (!p) return false;
        // A block of megabytes is about to be filled from its start.
        P_MemPreferLargePages(p, size_t(want) * sizeof(int32_t));
        m_pTable = p;
        m_TableAllocLen = uint32_t(want);
        // Past the entries in use (and the runs about to be copied there).
        mPrefaultStart(p + m_TableCnt, p + want);
    }
    if (!m_fTable) {
        // The runs give way to the table; their block goes.
        int32_t* out = m_pTable;
        for (uint32_t r = 0; r < m_RunCnt; ++r) {
            const uint32_t end = r + 1 < m_RunCnt ? m_pRuns[r + 1].index : m_TableCnt;
            for (uint32_t i = m_pRuns[r].index; i < end; ++i)
                *out++ = int32_t(uint32_t(m_pRuns[r].first) + (i - m_pRuns[r].index));
        }
        delete[] m_pRuns;
        m_pRuns = nullptr;
        m_RunAllocLen = 0;
        m_RunCnt = 0;
        m_fTable = true;
    }
    return true;
}

uint32_t SELSET::mNoMemory() {
    Util_ErrBox(P_ERR_SELSET_MEMORY, "Not enough memory for sel set.", nullptr, nullptr);
    return SELSET_NONE;
}

uint32_t SELSET::mAddSpanGrow(int32_t first, uint32_t n) {
    P_ASSERT(n > 0);
    P_ASSERT(int64_t(first) + n - 1 <= INT32_MAX);
    const uint32_t at = m_TableCnt;
    if (uint64_t(m_TableCnt) + n >= SELSET_NONE) {
        return mNoMemory();
    }
    // Runs that would take more than the table of their numbers give way
    // to it.
    if (m_fTable || !mOneMoreRunFits(n)) {
        if (mTableRoom(n, first + int32_t(n - 1))) {
            for (uint32_t k = 0; k < n; ++k) m_pTable[at + k] = int32_t(uint32_t(first) + k);
            m_TableCnt += n;
            return at;
        }
        // Not all at once: one by one, as single additions would go, so
        // that the room left is used and the selection stops only where
        // memory has really run out.
        if (n == 1) return mNoMemory();
        for (uint32_t k = 0; k < n; ++k) {
            const int32_t recno = int32_t(uint32_t(first) + k);
            if (!mTableRoom(1, recno)) return mNoMemory();
            m_pTable[m_TableCnt++] = recno;
        }
        return at;
    }
    if (m_RunCnt == m_RunAllocLen) {
        // Grow by half; when that cannot be had, by one run, so that the
        // selection fails only when memory has really run out.
        uint64_t want = std::max<uint64_t>(SELSET_FIRST_RUNS, uint64_t(m_RunAllocLen) * 3 / 2);
        want = std::min<uint64_t>(want, SELSET_MAX_RUNS);
        // The block is resized where it lies when the allocator can: a
        // copy of every run at each step would cost a good part of the
        // build for a table with many deleted records.
        SELRUN* p = mResizeRuns(size_t(want));
        if (!p && want > uint64_t(m_RunAllocLen) + 1) {
            want = uint64_t(m_RunAllocLen) + 1;
            p = mResizeRuns(size_t(want));
        }
        if (!p) {
            return mNoMemory();
        }
        m_pRuns = p;
        m_RunAllocLen = uint32_t(want);
    }
    m_pRuns[m_RunCnt++] = SELRUN{first, at};
    m_TableCnt += n;
    m_NextRec = int64_t(first) + n;
    return at;
}

int SELSET::mTrim() {
    mPrefaultStop();
    // Each block shrinks where it lies (its entries are plain values).
    if (m_fTable) {
        if (m_TableAllocLen <= SELSET_LINEAR_LIMIT || m_TableAllocLen <= uint64_t(m_TableCnt) + 500) return 0;
        const uint32_t want = m_TableCnt + 500;
        void* p = P_MemResize(m_pTable, size_t(want) * sizeof(int32_t));
        if (!p) return -1;
        m_pTable = static_cast<int32_t*>(p);
        m_TableAllocLen = want;
        return 0;
    }
    // A table block left from before the selection was cleared is not used
    // by runs: it goes.
    delete[] m_pTable;
    m_pTable = nullptr;
    m_TableAllocLen = 0;
    if (m_RunAllocLen <= uint64_t(m_RunCnt) + SELSET_FIRST_RUNS) return 0;
    const uint32_t want = m_RunCnt + SELSET_FIRST_RUNS;
    void* p = P_MemResize(m_pRuns, size_t(want) * sizeof(SELRUN));
    if (!p) return -1;
    m_pRuns = static_cast<SELRUN*>(p);
    m_RunAllocLen = want;
    return 0;
}
