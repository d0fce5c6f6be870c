// The record selection: appending to its runs, lookup, and trimming the
// block of runs.
#include "data/selset.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/assert.h"
#include "base/errbox.h"
#include "base/memory.h"

SELSET::SELSET()
    : m_RunAllocLen(0), m_RunCnt(0), m_TableCnt(0), m_pRuns(nullptr), m_NextRec(0), m_Hint(0)
{
}

SELSET::~SELSET()
{
    mClear();
    delete[] m_pRuns;
    m_pRuns = nullptr;
    m_RunAllocLen = 0;
}

bool SELSET::mCheckBlock() const
{
    const int inBlock = P_CHECK(m_RunCnt <= m_RunAllocLen);
    const int present = P_CHECK(m_pRuns && m_RunCnt > 0);
    return inBlock && present;
}

void SELSET::mClear()
{
    m_TableCnt = 0;
    m_RunCnt = 0;
    m_Hint = 0;
}

void SELSET::mDeleteItem(uint32_t) {}

void SELSET::vBuild() {}

uint32_t SELSET::mFindRun(uint32_t index) const
{
    // The last run whose first index is at most index.
    const SELRUN* begin = m_pRuns;
    const SELRUN* r = std::upper_bound(begin, begin + m_RunCnt, index,
                                       [](uint32_t i, const SELRUN& run) { return i < run.index; });
    return uint32_t(r - begin) - 1;
}

uint32_t SELSET::mAddSpan(int32_t first, uint32_t n)
{
    P_ASSERT(n > 0);
    P_ASSERT(int64_t(first) + n - 1 <= INT32_MAX);
    if (uint64_t(m_TableCnt) + n >= SELSET_NONE) {
        Util_ErrBox(141, "Not enough memory for sel set.", nullptr, nullptr);
        return SELSET_NONE;
    }
    const uint32_t at = m_TableCnt;
    if (m_RunCnt && int64_t(first) == m_NextRec) {
        m_TableCnt += n;
        m_NextRec += n;
        return at;
    }
    if (m_RunCnt == m_RunAllocLen) {
        // Grow by half; when that cannot be had, by one run, so that the
        // selection fails only when memory has really run out.
        uint64_t want = std::max<uint64_t>(SELSET_FIRST_RUNS, uint64_t(m_RunAllocLen) * 3 / 2);
        want = std::min<uint64_t>(want, SELSET_NONE / sizeof(SELRUN));
        SELRUN* p = new (std::nothrow) SELRUN[size_t(want)];
        if (!p && want > uint64_t(m_RunAllocLen) + 1) {
            want = uint64_t(m_RunAllocLen) + 1;
            p = new (std::nothrow) SELRUN[size_t(want)];
        }
        if (!p) {
            Util_ErrBox(141, "Not enough memory for sel set.", nullptr, nullptr);
            return SELSET_NONE;
        }
        if (m_RunCnt)
            std::memcpy(p, m_pRuns, size_t(m_RunCnt) * sizeof(SELRUN));
        delete[] m_pRuns;
        m_pRuns = p;
        m_RunAllocLen = uint32_t(want);
    }
    m_pRuns[m_RunCnt++] = SELRUN{first, at};
    m_TableCnt += n;
    m_NextRec = int64_t(first) + n;
    return at;
}

int SELSET::mTrim()
{
    if (m_RunAllocLen <= uint64_t(m_RunCnt) + SELSET_FIRST_RUNS)
        return 0;
    const uint32_t want = m_RunCnt + SELSET_FIRST_RUNS;
    // The block shrinks where it lies (its runs are plain values).
    void* p = P_MemShrink(m_pRuns, size_t(want) * sizeof(SELRUN));
    if (!p)
        return -1;
    m_pRuns = static_cast<SELRUN*>(p);
    m_RunAllocLen = want;
    return 0;
}
