// The window record: a document window and its document, ending together
// with the window.
#include "views/docwin.h"

#include <new>

#include "base/assert.h"
#include "views/uiwin.h"

DOCWIN::DOCWIN(const RECT& r) : m_pDW(new (std::nothrow) UIWIN(r)), m_pDoc(nullptr) {
    P_ASSERT(m_pDW);
    m_pDW->m_pDocWin = this;
    m_pDW->mInit();
}

void DOCWIN::mSetDoc(RAMDOC* doc) {
    if (!m_pDW) return;
    m_pDW->mSetDoc(doc);
    m_pDoc = doc;
}

DOCWIN::~DOCWIN() {
    if (UIWIN* w = m_pDW) {
        // Unlinked first, so that the window does not delete this record.
        m_pDW = nullptr;
        w->m_pDocWin = nullptr;
        UIVU::sDestroy(w);
    }
}

std::string DOCWIN::vFrameNote(int) { return std::string(); }
