// The document base class and the print loop shared by the printer device
// and `tavo --print`.
#include "docs/ramdoc.h"

#include <string>

#include "base/assert.h"
#include "dialogs/msgbox.h"
#include "dialogs/uicdlg.h"
#include "docs/prndev.h"

namespace {

// The progress box of a print run ("Printing" with a Cancel button). When
// the box cannot be made the print runs to its end.
void PrintBox_Open() { UICDLG::sPrintOpen(); }
int PrintBox_QryCancelled() { return UICDLG::sPrintQryCancelled(); }
void PrintBox_Remove() { UICDLG::sPrintRemove(); }

// Renders `doc` strip by strip through `lb` into `out`. Returns 0 when the
// user cancelled (asked only with `withBox`), else 1.
int PrintStrips(RAMDOC& doc, TP_LINBUF& lb, PRINTOUT& out, int withBox) {
    // Each line as the line buffer gives it: its bytes, or UTF-8 text in
    // the same columns when the document wrote Unicode text into it.
    std::string line;
    auto writeLine = [&] {
        line.clear();
        lb.mText(line);
        out.write(line.data(), line.size());
    };
    // 64-bit strip origin: the last strip of a document near the width
    // limit must not wrap around.
    for (int64_t x0 = 0; x0 < doc.m_Width; x0 += PRINT_PAGE_WIDTH) {
        P_HeapChk();
        line.clear();
        doc.mStripHeader(lb, static_cast<int32_t>(x0), line);
        out.write(line.data(), line.size());
        P_HeapChk();
        for (int32_t i = 0; i < doc.m_Lines; ++i) {
            P_HeapChk();
            if (out.mQryAbandoned() || (withBox && PrintBox_QryCancelled())) {
                out.write("\f", 1);
                return 0;
            }
            lb.m_Extent.a.y = i;
            lb.m_Extent.b.y = i;
            lb.m_Line = i;
            lb.mClear();
            doc.vRender(&lb);
            writeLine();
            out.write("\n", 1);
            P_HeapChk();
        }
        out.write("\f", 1);
    }
    return 1;
}

}  // namespace

void RAMDOC::vHdrRender(TEXTPORT*) {}

const char* RAMDOC::vDocQryName() { return ""; }

void RAMDOC::vFit(int32_t) {}

int RAMDOC::vKey(unsigned short) { return RAMDOC_KEY_LEFT; }

void RAMDOC::vDocClose() {}

void RAMDOC::mPrintToFile() {}

void RAMDOC::mStripHeader(TP_LINBUF& lb, int32_t left, std::string& out) {
    lb.mClear();
    lb.m_Line = 0;
    lb.m_XOrigin = left;
    lb.m_Extent.a = {left, 0};
    lb.m_Extent.b = {left + PRINT_PAGE_WIDTH - 1, 0};
    vHdrRender(&lb);
    lb.mText(out);
    out += "\n\n";
}

int RAMDOC::mPrintTo(PRINTOUT& out, int withBox) {
    TP_LINBUF lb(PRINT_PAGE_WIDTH);
    if (!lb.m_pszBuf) return -1;
    vFit(PRINT_PAGE_WIDTH);
    return PrintStrips(*this, lb, out, withBox);
}

bool RAMDOC::vDocWhole() { return true; }

void RAMDOC::mPrint() {
    // A printout holds every line: none may still be unknown.
    if (!vDocWhole()) return;
    TP_LINBUF lb(PRINT_PAGE_WIDTH);
    if (!lb.m_pszBuf) return;
    PRNDEV dev;
    if (!dev.mOpen()) {
        if (dev.mQryNoDevice())
            messageBox("No printer: set TAVO_PRN to a file or |command, or install lp", mfError | mfOKButton);
        return;
    }
    vFit(PRINT_PAGE_WIDTH);
    PrintBox_Open();
    // A cancelled print does not wait for the command to finish.
    if (!PrintStrips(*this, lb, dev, 1)) dev.mAbandon();
    dev.mClose();
    PrintBox_Remove();
}
