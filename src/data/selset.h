// The record selection: a growable table of 32-bit record numbers, in the
// order they were added. The table reader fills it with the numbers of the
// live records of its table; row r of a view of the table is the record at
// position r.
#pragma once

#include <cstdint>

// The "no index" answer of mAddItem (all bits set).
constexpr uint32_t SELSET_NONE = 0xFFFFFFFFu;

// Up to this many entries a new block follows the record number being added
// (n + 500 entries); past it the block grows geometrically, so that building
// a selection of millions of records stays linear.
constexpr uint32_t SELSET_LINEAR_LIMIT = 16384;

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
        return m_pTable[index];
    }
    // Empties the selection; the block is kept for reuse.
    void mClear();
    // Appends recno and answers its index; SELSET_NONE (after reporting error
    // 141) when the block cannot be grown; the selection is then unchanged.
    // One entry of the block always stays spare.
    uint32_t mAddItem(int32_t recno)
    {
        if (m_TableCnt + 1 < m_TableAllocLen) {
            m_pTable[m_TableCnt] = recno;
            return m_TableCnt++;
        }
        return mGrowAndAdd(recno);
    }
    // Part of the interface; does nothing.
    void mDeleteItem(uint32_t index);
    // Releases the spare room of a block that grew geometrically, keeping at
    // most 500 spare entries. Answers 0, or -1 when the smaller block cannot
    // be had (the selection is then unchanged; nothing is reported).
    int mTrim();
    // Makes room for n entries in one block (no report; -1 when it cannot
    // be had). Used when the number of entries to come is known.
    int mReserve(uint32_t n);

    // Rebuilds the selection; nothing in the plain selection.
    virtual void vBuild();

    uint32_t m_TableAllocLen;   // entries the block can hold
    uint32_t m_TableCnt;        // entries in use
    int32_t* m_pTable;          // the block; none until the first entry

private:
    uint32_t mGrowAndAdd(int32_t recno);
    // Checks the invariants of a lookup (count within the block, block
    // present); a violation is reported and the lookup answers -1.
    bool mCheckBlock() const;
};
