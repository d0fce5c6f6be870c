// The record selection: a growable table of 32-bit record numbers, in the
// order they were added. The table reader fills it with the numbers of the
// live records of its table; row r of a view of the table is the record at
// position r.
//
// The numbers are kept as runs of consecutive record numbers (each run: its
// first number and the index of its first entry), since a table's live
// records come in long runs between the few deleted ones: a table of
// millions of records with none deleted needs one run, not megabytes that a
// fresh process would first have to be given and cleared. Lookup is a
// binary search over the runs, with a hint for the run found last, so a
// view that reads its rows in order pays nothing for the search.
#pragma once

#include <cstddef>
#include <cstdint>

// The "no index" answer of mAddItem (all bits set).
constexpr uint32_t SELSET_NONE = 0xFFFFFFFFu;

// Record numbers first, first + 1, ... from entry index onwards, up to the
// next run's index (or the count, for the last run).
struct SELRUN {
    int32_t first;
    uint32_t index;
};

// The block of a new selection holds this many runs; it grows by half.
constexpr uint32_t SELSET_FIRST_RUNS = 64;

class SELSET {
public:
    SELSET();
    virtual ~SELSET();

    SELSET(const SELSET&) = delete;
    SELSET& operator=(const SELSET&) = delete;

    // The number of entries in use.
    uint32_t mCnt() const { return m_TableCnt; }
    // The record number at index; -1 when index >= mCnt().
    int32_t mItem(uint32_t index) const
    {
        if (index >= m_TableCnt)
            return -1;
        if (!mCheckBlock())
            return -1;
        uint32_t r = m_Hint;
        if (!mInRun(r, index)) {
            r = mInRun(r + 1, index) ? r + 1 : mFindRun(index);
            m_Hint = r;
        }
        return m_pRuns[r].first + int32_t(index - m_pRuns[r].index);
    }
    // Empties the selection; the block is kept for reuse.
    void mClear();
    // Appends recno and answers its index; SELSET_NONE (after reporting error
    // 141) when the block cannot be grown; the selection is then unchanged.
    uint32_t mAddItem(int32_t recno)
    {
        if (m_RunCnt && int64_t(recno) == m_NextRec && m_TableCnt + 1 < SELSET_NONE) {
            ++m_NextRec;
            return m_TableCnt++;
        }
        return mAddSpan(recno, 1);
    }
    // Appends the n record numbers first, first + 1, ..., first + n - 1
    // (n > 0, first + n - 1 at most INT32_MAX) and answers the index of the
    // first; SELSET_NONE, after reporting error 141, when the block cannot
    // be grown or the count would reach SELSET_NONE (nothing is added then).
    uint32_t mAddSpan(int32_t first, uint32_t n);
    // Part of the interface; does nothing.
    void mDeleteItem(uint32_t index);
    // Releases the spare room of the block, keeping at most
    // SELSET_FIRST_RUNS spare runs. Answers 0, or -1 when the smaller block
    // cannot be had (the selection is then unchanged; nothing is reported).
    int mTrim();
    // The bytes the block of runs takes.
    size_t mBytes() const { return size_t(m_RunAllocLen) * sizeof(SELRUN); }

    // Rebuilds the selection; nothing in the plain selection.
    virtual void vBuild();

    uint32_t m_RunAllocLen;   // runs the block can hold
    uint32_t m_RunCnt;        // runs in use
    uint32_t m_TableCnt;      // entries in use
    SELRUN* m_pRuns;          // the block; none until the first entry

private:
    bool mInRun(uint32_t r, uint32_t index) const
    {
        return r < m_RunCnt && index >= m_pRuns[r].index &&
               (r + 1 == m_RunCnt || index < m_pRuns[r + 1].index);
    }
    uint32_t mFindRun(uint32_t index) const;
    // Checks the invariants of a lookup (runs within the block, block
    // present); a violation is reported and the lookup answers -1.
    bool mCheckBlock() const;

    int64_t m_NextRec;         // the number that would extend the last run
    mutable uint32_t m_Hint;   // the run the last lookup found
};
