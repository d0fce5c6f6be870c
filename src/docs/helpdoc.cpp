// The help document (see helpdoc.h).
#include "docs/helpdoc.h"

#include <cstring>

#include "screen/colour_roles.h"

HELPDOC::HELPDOC() {
    m_Width = HELPDOC_WIDTH;
    m_Lines = HELPDOC_LINES;
}

const char* HELPDOC::vDocQryName() { return "HELP"; }

void HELPDOC::vHdrRender(TEXTPORT* port) {
    if (!port) return;
    const int32_t left = port->m_Extent.a.x;
    port->vWriteChar(left, 0, ' ', UICLR_HELP_HEADER, 500);
    // At the extent's left column: the title stays at the left edge of the
    // header however far the text is scrolled sideways.
    if (m_pszTitle) port->vWriteStr(left, 0, m_pszTitle, UICLR_HELP_TITLE);
}

void HELPDOC::vRender(TEXTPORT* port) {
    if (!port) return;
    const TP_RECT& e = port->m_Extent;
    int64_t row = 0;
    const char* p = m_pszText ? m_pszText : "";
    // The text is a constant and is not touched: each line is copied out,
    // in pieces of up to 255 characters, to be written without its line
    // feed.
    char line[256];
    while (*p != '\0' && row <= e.b.y) {
        const char* nl = std::strchr(p, '\n');
        const size_t len = nl ? static_cast<size_t>(nl - p) : std::strlen(p);
        if (row >= e.a.y) {
            const int32_t y = static_cast<int32_t>(row);
            for (size_t at = 0; at < len; at += sizeof line - 1) {
                const size_t n = len - at < sizeof line - 1 ? len - at : sizeof line - 1;
                std::memcpy(line, p + at, n);
                line[n] = '\0';
                port->vWriteStr(static_cast<int32_t>(at), y, line, UICLR_HELP_TEXT);
            }
            port->vWriteChar(static_cast<int32_t>(len), y, ' ', UICLR_HELP_TEXT, e.b.x + 1);
        }
        ++row;
        p = nl ? nl + 1 : p + len;
    }
    if (row < e.a.y) row = e.a.y;
    for (; row <= e.b.y; ++row)
        port->vWriteChar(e.a.x, static_cast<int32_t>(row), ' ', UICLR_HELP_TEXT, e.b.x + 1);
}
