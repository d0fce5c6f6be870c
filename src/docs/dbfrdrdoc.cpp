// The table document (see dbfrdrdoc.h). Every render reads exactly the
// records of the rows asked for, one read each; nothing is cached.
#include "docs/dbfrdrdoc.h"

#include "base/assert.h"
#include "screen/colour_roles.h"

namespace {

// The column width of a field in the document: its render width and the
// blank column after it.
int32_t ColumnWidth(FLDENUM& fe) { return static_cast<int32_t>(fe.mRenderWid()) + 1; }

}  // namespace

int DBFRDRDOC::mIsOpen() const { return m_hFile != -1; }

int32_t DBFRDRDOC::mOpen(const char* _lpszFspec) {
    P_ASSERT(_lpszFspec);
    DBFRDR::mOpen(_lpszFspec, P_FIL_RDONLY);
    m_Lines = 0;
    m_Width = 0;
    FLDENUM fe;
    for (int i = 0; mFldenumGoto(&fe, i); ++i) {
        const int32_t w = ColumnWidth(fe);
        if (m_Width + w > DBFDOC_MAXWIDTH) break;
        m_Width += w;
    }
    m_Lines = static_cast<int32_t>(mCnt());
    return m_Lines;
}

void DBFRDRDOC::vHdrRender(TEXTPORT* _pTP) {
    P_ASSERT(_pTP);
    TEXTPORT* port = _pTP;
    const TP_RECT& e = port->m_Extent;
    port->vWriteChar(e.a.x, 0, ' ', UICLR_TABLE_HEADER, e.b.x + 1);
    if (!mIsOpen()) return;
    int32_t x = 0;
    FLDENUM FE;
    for (int i = 0; mFldenumGoto(&FE, i); ++i) {
        P_HeapChk();
        const int32_t w = ColumnWidth(FE);
        if (x + w > m_Width) break;
        // A field without a name was reported once by the open.
        P_ASSERT(FE.m_pField);
        if (x <= e.b.x && x + w > e.a.x) port->vWriteStr(x, 0, FE.m_pField->name, UICLR_TABLE_HEADER);
        x += w;
        P_HeapChk();
    }
}

void DBFRDRDOC::vRender(TEXTPORT* _pTP) {
    P_ASSERT(_pTP);
    TEXTPORT* port = _pTP;
    const TP_RECT& e = port->m_Extent;
    const int64_t limit = mIsOpen() ? static_cast<int64_t>(mCnt()) : 0;
    for (int64_t y = e.a.y; y <= e.b.y; ++y) {
        const int32_t row = static_cast<int32_t>(y);
        port->vWriteChar(e.a.x, row, ' ', UICLR_TABLE_ROWS, e.b.x + 1);
        if (mIsOpen() && y < limit) mDrawLine(row, port);
    }
}

void DBFRDRDOC::mDrawLine(int32_t row, TEXTPORT* port) {
    const auto n = mItem(row);
    if (n == -1) return;
    // A failed load has been reported by the reader; the line shows the
    // record buffer as it stands.
    mRecLoad(n);
    int32_t x = 0;
    FLDENUM fe;
    for (int i = 0; mFldenumGoto(&fe, i); ++i) {
        const int32_t w = ColumnWidth(fe);
        if (x + w > m_Width) break;
        port->vWriteStr(x, row, mFieldstr(fe.m_Index), UICLR_TABLE_ROWS);
        x += w;
        P_ASSERT(x >= 0);
    }
}

const char* DBFRDRDOC::vDocQryName() { return m_szFspec; }

void DBFRDRDOC::vDocClose() { DBFRDR::vClose(); }
