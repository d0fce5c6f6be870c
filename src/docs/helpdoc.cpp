// The help document (see helpdoc.h).
#include "docs/helpdoc.h"

#include <cstring>

HELPDOC::HELPDOC()
{
    m_Width = HELPDOC_WIDTH;
    m_Lines = HELPDOC_LINES;
}

const char* HELPDOC::vDocQryName() { return "HELP"; }

void HELPDOC::vHdrRender(TEXTPORT* port)
{
    if (!port)
        return;
    const int32_t left = port->m_Extent.a.x;
    port->vWriteChar(left, 0, ' ', HELPDOC_HDRATTR, 500);
    // At the extent's left column: the title stays at the left edge of the
    // header however far the text is scrolled sideways.
    if (m_pszTitle)
        port->vWriteStr(left, 0, m_pszTitle, HELPDOC_TITLEATTR);
}

void HELPDOC::vRender(TEXTPORT* port)
{
    if (!port)
        return;
    const TP_RECT& e = port->m_Extent;
    int64_t row = 0;
    const char* p = m_pszText ? m_pszText : "";
    // Help lines are short constants; a longer one shows its first 255
    // characters.
    char line[256];
    while (*p != '\0' && row <= e.b.y) {
        const char* nl = std::strchr(p, '\n');
        const size_t len = nl ? static_cast<size_t>(nl - p) : std::strlen(p);
        if (row >= e.a.y) {
            // The line alone, without its line feed; the text itself is a
            // constant and is not touched.
            const size_t n = len < sizeof line - 1 ? len : sizeof line - 1;
            std::memcpy(line, p, n);
            line[n] = '\0';
            const int32_t y = static_cast<int32_t>(row);
            port->vWriteStr(0, y, line, HELPDOC_TEXTATTR);
            port->vWriteChar(static_cast<int32_t>(len), y, ' ', HELPDOC_TEXTATTR, e.b.x + 1);
        }
        ++row;
        p = nl ? nl + 1 : p + len;
    }
    if (row < e.a.y)
        row = e.a.y;
    for (; row <= e.b.y; ++row)
        port->vWriteChar(e.a.x, static_cast<int32_t>(row), ' ', HELPDOC_TEXTATTR, e.b.x + 1);
}
