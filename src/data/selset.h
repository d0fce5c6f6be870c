// The record selection: a growable table of 32-bit record numbers, in the
// order they were added. The table reader fills it with the numbers of the
// live records of its table; row r of a view of the table is the record at
// position r.
//
// A selection starts out as runs of consecutive record numbers (each run:
// its first number and the index of its first entry), since a table's live
// records come in long runs between the few deleted ones: a table of
// millions of records with none deleted needs one run, not megabytes that a
// fresh process would first have to be given and cleared. Lookup is a
// binary search over the runs, with a hint for the run found last, so a
// view that reads its rows in order pays nothing for the search. When the
// runs grow short (many deleted records scattered about), they would take
// more than a plain table of 4-byte numbers, and when they grow many, a
// search through them would leave the processor's caches and cost a random
// lookup more than the table's one read; the selection then turns into that
// table and stays one until it is cleared.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

#include "base/assert.h"

// The "no index" answer of mAddItem (all bits set).
constexpr uint32_t SELSET_NONE = 0xFFFFFFFFu;

// Up to this many entries a new table block follows the record number being
// added (n + 500 entries); past it the block grows geometrically, so that
// building a selection of millions of records stays linear.
constexpr uint32_t SELSET_LINEAR_LIMIT = 16384;

// Record numbers first, first + 1, ... from entry index onwards, up to the
// next run's index (or the count, for the last run).
struct SELRUN {
    int32_t first;
    uint32_t index;
};

// The first block of runs holds this many; it grows by half, up to
// SELSET_MAX_RUNS (32 MiB of runs). Runs never take more room than the
// table of their numbers would (mOneMoreRunFits), so the bound only caps
// one block: a large one keeps a table whose deleted records come now and
// then in runs, a fraction of the four bytes a record of the table, which
// is memory a count behind the screen need not fill.
constexpr uint32_t SELSET_FIRST_RUNS = 64;
constexpr uint32_t SELSET_MAX_RUNS = uint32_t(1) << 22;
// The threads that give a large table block's pages their memory.
constexpr unsigned SELSET_PREFAULT_THREADS = 4;

class SELSET {
public:
    SELSET();
    virtual ~SELSET();

    SELSET(const SELSET&) = delete;
    SELSET& operator=(const SELSET&) = delete;

    // The number of entries in use.
    uint32_t mCnt() const { return m_TableCnt; }
    // The record number at index; -1 when index >= mCnt().
    int32_t mItem(uint32_t index) const {
        if (index >= m_TableCnt) return -1;
        if (!mCheckBlock()) return -1;
        if (m_fTable) return m_pTable[index];
        uint32_t r = m_Hint;
        if (!mInRun(r, index)) {
            r = mInRun(r + 1, index) ? r + 1 : mFindRun(index);
            m_Hint = r;
        }
        // Unsigned, since a run of negative numbers may pass zero.
        return int32_t(uint32_t(m_pRuns[r].first) + (index - m_pRuns[r].index));
    }
    // Empties the selection; the blocks are kept for reuse.
    void mClear();
    // Tells how many entries at most are about to be added (until the next
    // mClear): should the selection turn into a table, its block is made
    // that large at once rather than grown step by step.
    void mExpect(uint32_t n) { m_Expect = n; }
    // Appends recno and answers its index; SELSET_NONE (after reporting
    // P_ERR_SELSET_MEMORY) when the selection cannot be grown; it is then
    // unchanged.
    uint32_t mAddItem(int32_t recno) {
        if (m_fTable && m_TableCnt + 1 < m_TableAllocLen) {
            m_pTable[m_TableCnt] = recno;
            return m_TableCnt++;
        }
        return mAddSpan(recno, 1);
    }
    // Appends the n record numbers first, first + 1, ..., first + n - 1
    // (n > 0, first + n - 1 at most INT32_MAX) and answers the index of the
    // first; SELSET_NONE, after reporting P_ERR_SELSET_MEMORY, when the selection
    // cannot be grown or its count would reach SELSET_NONE. On that failure
    // the numbers that single additions would still have placed are in
    // (mCnt tells how many), the rest are not.
    uint32_t mAddSpan(int32_t first, uint32_t n) {
        // Inline: extending the last run, or a new run that fits its block
        // and keeps the runs no larger than a table of their numbers.
        const uint32_t at = m_TableCnt;
        if (!m_fTable && n > 0 && uint64_t(at) + n < SELSET_NONE && int64_t(first) + n - 1 <= INT32_MAX) {
            if (m_RunCnt && int64_t(first) == m_NextRec) {
                m_TableCnt = at + n;
                m_NextRec += n;
                return at;
            }
            if (m_RunCnt < m_RunAllocLen && mOneMoreRunFits(n)) {
                m_pRuns[m_RunCnt] = SELRUN{first, at};
                ++m_RunCnt;
                m_TableCnt = at + n;
                m_NextRec = int64_t(first) + n;
                return at;
            }
        }
        return mAddSpanGrow(first, n);
    }
    // For a selection that is a table: room for n more entries whose
    // numbers go up to last, answered as the place of the next entry; the
    // caller writes up to n numbers there and then counts them in with
    // mTableAppended. Null (nothing reported) when the selection is runs or
    // the room cannot be had; mAddItem and mAddSpan then serve.
    int32_t* mTableRoomFor(uint32_t n, int32_t last) {
        if (!m_fTable || uint64_t(m_TableCnt) + n >= SELSET_NONE || !mTableRoom(n, last)) return nullptr;
        return m_pTable + m_TableCnt;
    }
    void mTableAppended(uint32_t n) {
        P_ASSERT(m_fTable && uint64_t(m_TableCnt) + n < m_TableAllocLen);
        m_TableCnt += n;
    }
    // Part of the interface; does nothing.
    void mDeleteItem(uint32_t index);
    // Releases the spare room of the block in use, keeping at most 500
    // spare entries of a table or SELSET_FIRST_RUNS spare runs, and a table
    // block that runs do not use. Answers 0,
    // or -1 when the smaller block cannot be had (the selection is then
    // unchanged; nothing is reported).
    int mTrim();
    // The bytes the selection's blocks take.
    size_t mBytes() const {
        return size_t(m_RunAllocLen) * sizeof(SELRUN) + size_t(m_TableAllocLen) * sizeof(int32_t);
    }

    // Rebuilds the selection; nothing in the plain selection.
    virtual void vBuild();

    uint32_t m_TableAllocLen;  // entries the table block can hold
    uint32_t m_TableCnt;       // entries in use
    int32_t* m_pTable;         // the table block; none until the runs give way
    uint32_t m_RunAllocLen;    // runs the run block can hold
    uint32_t m_RunCnt;         // runs in use
    SELRUN* m_pRuns;           // the run block; none until the first entry
    bool m_fTable;             // the entries are in the table block

    // Ends the making ready of the table block's pages ahead of its
    // filling (mTableRoom), and waits for its thread: before the block is
    // resized or freed, and when a build stops.
    void mPrefaultStop();

private:
    bool mInRun(uint32_t r, uint32_t index) const {
        return r < m_RunCnt && index >= m_pRuns[r].index &&
               (r + 1 == m_RunCnt || index < m_pRuns[r + 1].index);
    }
    // Whether one more run keeps the runs within SELSET_MAX_RUNS and no
    // larger than a table of their numbers would be with n more entries
    // (give or take a block's worth of runs).
    bool mOneMoreRunFits(uint32_t n) const {
        return m_RunCnt < SELSET_MAX_RUNS &&
               uint64_t(m_RunCnt + 1) * 2 <= uint64_t(m_TableCnt) + n + SELSET_FIRST_RUNS;
    }
    uint32_t mFindRun(uint32_t index) const;
    // The rest of mAddSpan: into the table, or a new run where the block of
    // runs must grow or give way to the table; the reports.
    uint32_t mAddSpanGrow(int32_t first, uint32_t n);
    // Reports P_ERR_SELSET_MEMORY and answers SELSET_NONE.
    static uint32_t mNoMemory();
    // Checks the invariants of a lookup (entries within the block, block
    // present); a violation is reported and the lookup answers -1.
    bool mCheckBlock() const;
    // Makes room in the table block for n more entries (last: the largest
    // record number among them), keeping one spare; copies the runs over
    // when the entries are still runs. False when it cannot be had.
    bool mTableRoom(uint32_t n, int32_t last);
    // The run or table block resized to n entries (made when there is
    // none); null when it cannot be had, the block then untouched.
    SELRUN* mResizeRuns(size_t n);
    int32_t* mResizeTable(size_t n);

    uint32_t m_Expect;        // entries expected in all (mExpect), 0 when unknown
    int64_t m_NextRec;        // the number that would extend the last run
    mutable uint32_t m_Hint;  // the run the last lookup found

    // A large table block's fresh pages are given their memory by a thread
    // of their own while the entries come: the thread that fills the block
    // would otherwise pay for each page's first touch as it reaches it.
    void mPrefaultStart(int32_t* from, int32_t* to);
    std::thread m_Prefault[SELSET_PREFAULT_THREADS];
    std::atomic<bool> m_PrefaultStop{false};
    std::atomic<bool> m_PrefaultGo{false};  // every thread is made
};
