// The record selection: growth rule, lookup and trimming of the block of
// record numbers.
#include "data/selset.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/assert.h"
#include "base/errbox.h"
#include "base/memory.h"

SELSET::SELSET() : m_TableAllocLen(0), m_TableCnt(0), m_pTable(nullptr) {}

SELSET::~SELSET()
{
    mClear();
    delete[] m_pTable;
    m_pTable = nullptr;
    m_TableAllocLen = 0;
}

bool SELSET::mCheckBlock() const
{
    const int inBlock = P_CHECK(m_TableCnt <= m_TableAllocLen);
    const int present = P_CHECK(m_pTable);
    return inBlock && present;
}

void SELSET::mClear() { m_TableCnt = 0; }

void SELSET::mDeleteItem(uint32_t) {}

void SELSET::vBuild() {}

uint32_t SELSET::mGrowAndAdd(int32_t recno)
{
    // The new block follows the record number being added, so a table
    // with many deleted records keeps spare room. A number below the
    // count (or negative) must still leave room for the entries in use.
    const int64_t base = recno > int64_t(m_TableCnt) ? int64_t(recno) : int64_t(m_TableCnt);
    // SELSET_NONE is no index, so the count stays below it.
    const uint64_t need = std::min<uint64_t>(uint64_t(base) + 500, SELSET_NONE);
    uint64_t want = need;
    // Past the original block size, grow by half at least: n + 500 alone
    // would copy the whole block every 500 records.
    if (want > SELSET_LINEAR_LIMIT)
        want = std::min<uint64_t>(std::max<uint64_t>(want, uint64_t(m_TableAllocLen) * 3 / 2),
                                  SELSET_NONE);
    int32_t* p = nullptr;
    if (need > uint64_t(m_TableCnt) + 1) {
        p = new (std::nothrow) int32_t[size_t(want)];
        // When the larger step cannot be had, the smallest may still be:
        // the selection fails only when memory has really run out.
        if (!p && want > need) {
            want = need;
            p = new (std::nothrow) int32_t[size_t(want)];
        }
    }
    if (!p) {
        Util_ErrBox(141, "Not enough memory for sel set.", nullptr, nullptr);
        return SELSET_NONE;
    }
    if (m_TableCnt)
        std::memcpy(p, m_pTable, size_t(m_TableCnt) * sizeof(int32_t));
    delete[] m_pTable;
    m_pTable = p;
    m_TableAllocLen = uint32_t(want);
    m_pTable[m_TableCnt] = recno;
    return m_TableCnt++;
}

namespace {

// Moves the entries in use into a new block of `want` entries.
bool moveTo(int32_t*& table, uint32_t cnt, uint32_t want)
{
    int32_t* p = new (std::nothrow) int32_t[want];
    if (!p)
        return false;
    if (cnt)
        std::memcpy(p, table, size_t(cnt) * sizeof(int32_t));
    delete[] table;
    table = p;
    return true;
}

}  // namespace

int SELSET::mReserve(uint32_t n)
{
    if (n <= m_TableAllocLen)
        return 0;
    if (!moveTo(m_pTable, m_TableCnt, n))
        return -1;
    // A reserved block is about to be filled from start to end.
    P_MemPreferLargePages(m_pTable, size_t(n) * sizeof(int32_t));
    m_TableAllocLen = n;
    return 0;
}

int SELSET::mTrim()
{
    if (m_TableAllocLen <= SELSET_LINEAR_LIMIT || m_TableAllocLen <= uint64_t(m_TableCnt) + 500)
        return 0;
    const uint32_t want = m_TableCnt + 500;
    // The block shrinks where it lies: copying millions of entries into a
    // fresh block would cost a good part of opening a large table.
    void* p = P_MemShrink(m_pTable, size_t(want) * sizeof(int32_t));
    if (!p)
        return -1;
    m_pTable = static_cast<int32_t*>(p);
    m_TableAllocLen = want;
    return 0;
}
