// The one-line buffer port used by printing (see textport.h).
#include "docs/textport.h"

#include <cstring>
#include <new>

#include "base/assert.h"
#include "screen/cp437.h"
#include "screen/uchar.h"
#include "screen/uiscrn.h"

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
    delete[] m_pUCells;
    m_pszBuf = nullptr;
    m_pUCells = nullptr;
    m_BufLen = 0;
}

int TP_LINBUF::mInit(int16_t n) {
    delete[] m_pszBuf;
    delete[] m_pUCells;
    m_pszBuf = nullptr;
    m_pUCells = nullptr;
    m_fUnicode = 0;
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
    if (m_fUnicode && m_pUCells)
        for (int i = 0; i < m_BufLen; ++i) m_pUCells[i] = UCELL{};
    m_fUnicode = 0;
    P_HeapChk();
}

void TP_LINBUF::mBytesAt(int64_t p, int64_t n) {
    if (!m_fUnicode || n <= 0) return;
    for (int64_t i = p; i < p + n; ++i) m_pUCells[i] = UCELL{};
    // The halves just outside the run of a wide character the run cut.
    if (p > 0 && m_pUCells[p - 1].wide) {
        m_pUCells[p - 1] = UCELL{};
        m_pszBuf[p - 1] = ' ';
    }
    if (p + n < m_BufLen && m_pUCells[p + n].ch == UISCRN_WIDE_TAIL) {
        m_pUCells[p + n] = UCELL{};
        m_pszBuf[p + n] = ' ';
    }
}

void TP_LINBUF::mPutByte(int64_t p, char32_t ch) {
    const unsigned char b = Cp437_FromGlyph(ch);
    m_pszBuf[p] = static_cast<char>(ch == UISCRN_WIDE_TAIL ? ' ' : b ? b : '?');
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
    mBytesAt(p, n);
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
    const int64_t from = p;
    while (*str != '\0' && p < m_BufLen) {
        m_pszBuf[p++] = *str++;
        P_HeapChk();
    }
    mBytesAt(from, p - from);
}

void TP_LINBUF::vWriteUStr(int32_t x, int32_t y, const char32_t* s, size_t n, unsigned char,
                           int32_t maxCells) {
    if (!P_CHECK(m_pszBuf)) return;
    if (!s || y != m_Line) return;
    if (!m_pUCells) {
        // Without room for the Unicode columns the line keeps the
        // stand-ins alone.
        m_pUCells = new (std::nothrow) UCELL[static_cast<size_t>(m_BufLen)]();
    }
    const int64_t limit = maxCells < 0 ? INT64_MAX : maxCells;
    int64_t col = 0;                                         // cells from x
    const int64_t p0 = static_cast<int64_t>(x) - m_XOrigin;  // buffer position of x
    int64_t first = -1, last = -1;                           // buffer positions written
    UCELL* prev = nullptr;  // the cell of the character before, for its marks
    bool base = false;
    auto put = [&](int64_t at, char32_t ch, unsigned char wide) -> UCELL* {
        if (at < 0 || at >= m_BufLen) return nullptr;
        if (first < 0) first = at;
        last = at;
        mPutByte(at, ch);
        if (!m_pUCells) return nullptr;
        m_fUnicode = 1;
        m_pUCells[at] = UCELL{ch, {0, 0}, wide};
        return &m_pUCells[at];
    };
    for (size_t i = 0; i < n && col < limit; ++i) {
        const int kind = Scr_CharKind(s[i]);
        if (kind == SCR_CHAR_DROP) continue;
        if (kind == SCR_CHAR_MARK && base) {
            if (prev && !prev->mark[0])
                prev->mark[0] = s[i];
            else if (prev && !prev->mark[1])
                prev->mark[1] = s[i];
            continue;
        }
        base = true;
        const int64_t at = p0 + col;
        if (kind == SCR_CHAR_WIDE) {
            if (col + 2 > limit) {
                put(at, U' ', 0);
                ++col;
                break;
            }
            if (at >= 0 && at + 1 < m_BufLen) {
                prev = put(at, s[i], 1);
                put(at + 1, UISCRN_WIDE_TAIL, 0);
            } else {
                // Cut by an end of the line: the half inside is a blank.
                prev = nullptr;
                put(at, U' ', 0);
                put(at + 1, U' ', 0);
            }
            col += 2;
            continue;
        }
        prev = put(at, kind == SCR_CHAR_MARK ? U' ' : Scr_CellChar(s[i]), 0);
        if (prev && kind == SCR_CHAR_MARK) prev->mark[0] = s[i];
        ++col;
    }
    if (first < 0 || !m_fUnicode) return;
    // A wide character of an earlier write cut by this one.
    if (first > 0 && m_pUCells[first - 1].wide) {
        m_pUCells[first - 1] = UCELL{U' ', {0, 0}, 0};
        m_pszBuf[first - 1] = ' ';
    }
    if (last + 1 < m_BufLen && m_pUCells[last + 1].ch == UISCRN_WIDE_TAIL) {
        m_pUCells[last + 1] = UCELL{U' ', {0, 0}, 0};
        m_pszBuf[last + 1] = ' ';
    }
}

void TP_LINBUF::mText(std::string& out) const {
    if (!m_pszBuf) return;
    if (!m_fUnicode || !m_pUCells) {
        out.append(m_pszBuf, static_cast<size_t>(m_BufLen));
        return;
    }
    char buf[4];
    for (int i = 0; i < m_BufLen; ++i) {
        const UCELL& c = m_pUCells[i];
        if (c.ch == UISCRN_WIDE_TAIL) continue;  // printed with its left half
        const char32_t ch = c.ch ? c.ch : Cp437_Unicode(static_cast<unsigned char>(m_pszBuf[i]));
        out.append(buf, static_cast<size_t>(Scr_Utf8Encode(ch, buf)));
        for (char32_t m : c.mark)
            if (m) out.append(buf, static_cast<size_t>(Scr_Utf8Encode(m, buf)));
    }
}
