// The one-line buffer port used by printing (see textport.h).
#include "docs/textport.h"

#include <cstring>
#include <new>

#include "base/assert.h"

TP_LINBUF::TP_LINBUF() {
    m_Extent.a = {0, 0};
    m_Extent.b = {0, 0};
}

TP_LINBUF::TP_LINBUF(int16_t n) {
    // Wider and taller than the buffer: the printing loop narrows the
    // extent for every row it renders.
    m_Extent.a = {0, 0};
    m_Extent.b = {n, 30000};
    mInit(n);
}

TP_LINBUF::~TP_LINBUF() {
    delete[] m_pszBuf;
    m_pszBuf = nullptr;
    m_BufLen = 0;
}

int TP_LINBUF::mInit(int16_t n) {
    delete[] m_pszBuf;
    m_pszBuf = nullptr;
    m_BufLen = n > 0 ? n : 0;
    if (m_BufLen == 0) return 1;
    m_pszBuf = new (std::nothrow) char[static_cast<size_t>(m_BufLen) + 1];
    if (!m_pszBuf) return 0;
    mClear();
    return 1;
}

void TP_LINBUF::mClear() {
    if (!m_pszBuf) return;
    std::memset(m_pszBuf, ' ', static_cast<size_t>(m_BufLen));
    m_pszBuf[m_BufLen] = '\0';
    P_HeapChk();
}

void TP_LINBUF::vWriteChar(int32_t x, int32_t y, char ch, unsigned char, int32_t count) {
    if (!P_CHECK(m_pszBuf)) return;
    // 64-bit arithmetic: x and the origin may lie far apart in a wide
    // document, and the cut-off part must come off the count exactly.
    int64_t p = static_cast<int64_t>(x) - m_XOrigin;
    int64_t n = count;
    if (p < 0) {
        n += p;
        p = 0;
    }
    if (y != m_Line || p >= m_BufLen) return;
    if (n > m_BufLen - p) n = m_BufLen - p;
    if (n <= 0) return;
    std::memset(m_pszBuf + p, static_cast<unsigned char>(ch), static_cast<size_t>(n));
}

void TP_LINBUF::vWriteStr(int32_t x, int32_t y, const char* str, unsigned char) {
    if (!P_CHECK(m_pszBuf)) return;
    if (!str || y != m_Line) return;
    int64_t p = static_cast<int64_t>(x) - m_XOrigin;
    while (p < 0) {
        if (*str == '\0') return;
        ++str;
        ++p;
    }
    if (p >= m_BufLen) return;
    while (*str != '\0' && p < m_BufLen) {
        m_pszBuf[p++] = *str++;
        P_HeapChk();
    }
}
