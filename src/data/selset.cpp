// The record selection: growth rule, lookup and trimming of the block of
// record numbers.
#include "data/selset.h"

#include <cstring>
#include <new>

#include "base/assert.h"
#include "base/errbox.h"

SELSET::SELSET() : m_TableAllocLen(0), m_TableCnt(0), m_pTable(nullptr) {}

SELSET::~SELSET()
{
    mClear();
    delete[] m_pTable;
    m_pTable = nullptr;
    m_TableAllocLen = 0;
}

int32_t SELSET::mItem(uint32_t index) const
{
    if (index >= m_TableCnt)
        return -1;
    P_ASSERT(m_TableCnt <= m_TableAllocLen);
    P_ASSERT(m_pTable);
    return m_pTable[index];
}

void SELSET::mClear() { m_TableCnt = 0; }

void SELSET::mDeleteItem(uint32_t) {}

void SELSET::vBuild() {}

uint32_t SELSET::mAddItem(int32_t recno)
{
    if (uint64_t(m_TableCnt) + 1 >= m_TableAllocLen) {
        // The new block follows the record number being added, so a table
        // with many deleted records keeps spare room. A number below the
        // count (or negative) must still leave room for the entries in use.
        const int64_t base = recno > int64_t(m_TableCnt) ? int64_t(recno) : int64_t(m_TableCnt);
        uint64_t want = uint64_t(base) + 500;
        // Past the original block size, grow by half at least: n + 500 alone
        // would copy the whole block every 500 records.
        if (want > SELSET_LINEAR_LIMIT) {
            const uint64_t geo = uint64_t(m_TableAllocLen) + m_TableAllocLen / 2;
            if (geo > want)
                want = geo;
        }
        // SELSET_NONE is no index, so the count stays below it.
        if (want > SELSET_NONE)
            want = SELSET_NONE;
        int32_t* p = nullptr;
        if (want > uint64_t(m_TableCnt) + 1 && want <= SIZE_MAX / sizeof(int32_t))
            p = new (std::nothrow) int32_t[size_t(want)];
        if (!p) {
            Util_ErrBox(141, "Not enough memory for sel set.", nullptr, nullptr);
            return SELSET_NONE;
        }
        if (m_TableCnt)
            std::memcpy(p, m_pTable, size_t(m_TableCnt) * sizeof(int32_t));
        delete[] m_pTable;
        m_pTable = p;
        m_TableAllocLen = uint32_t(want);
    }
    m_pTable[m_TableCnt] = recno;
    return m_TableCnt++;
}

int SELSET::mTrim()
{
    if (m_TableAllocLen <= SELSET_LINEAR_LIMIT || m_TableAllocLen <= uint64_t(m_TableCnt) + 500)
        return 0;
    const uint32_t want = m_TableCnt + 500;
    int32_t* p = new (std::nothrow) int32_t[want];
    if (!p)
        return -1;
    if (m_TableCnt)
        std::memcpy(p, m_pTable, size_t(m_TableCnt) * sizeof(int32_t));
    delete[] m_pTable;
    m_pTable = p;
    m_TableAllocLen = want;
    return 0;
}
