// The document interface: a document knows its size in character cells and
// renders its header row and body rows into text ports. Documents can be
// printed: in vertical strips of 79 columns, each ended by a form feed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "docs/textport.h"

// Where a printout goes: the printer device, or standard output for
// `tavo --print`.
class PRINTOUT {
public:
    virtual void write(const char* s, size_t n) = 0;
    // 1 once the output has been given up (the user cancelled while the
    // device could take nothing); the print then ends as if cancelled.
    virtual int mQryAbandoned() { return 0; }
    virtual ~PRINTOUT() = default;
};

// What a document did with a key (RAMDOC::vKey).
enum RAMDOC_KEY : int {
    RAMDOC_KEY_LEFT = 0,   // not taken: the window acts on it
    RAMDOC_KEY_TAKEN = 1,  // taken, and the document shows what it showed
    RAMDOC_KEY_NEW = 2,    // taken, and it shows something else: its window
                           // shows it anew from its first line
};

class RAMDOC {
public:
    // Width in columns and number of body lines (the header row not
    // counted); the scrolling limits of a window and the strips of a print.
    int32_t m_Width = 0;
    int32_t m_Lines = 0;
    // The leftmost document columns [0, m_FrozenWidth) that a window keeps
    // in place, header row included, while the rest scrolls sideways beside
    // them (0: everything scrolls). A window too narrow to show them and a
    // column beside them scrolls the whole width instead. Printing ignores
    // it.
    int32_t m_FrozenWidth = 0;

    RAMDOC() = default;
    RAMDOC(const RAMDOC&) = delete;
    RAMDOC& operator=(const RAMDOC&) = delete;

    // The header row, rendered into a port whose only row is row 0. A
    // document without a header leaves it alone.
    virtual void vHdrRender(TEXTPORT* port);
    // The body rows of the port's extent.
    virtual void vRender(TEXTPORT* port) = 0;
    // The document's name (the window title); owned by the document.
    virtual const char* vDocQryName();
    // Lays the document out for a view `width` cells wide, before its
    // size (m_Width, m_Lines) is taken: a window calls it on every redraw,
    // a print with the page width. Documents of a fixed layout ignore it.
    virtual void vFit(int32_t width);
    // A key the document may take before its window scrolls on it (a
    // document that pages through items of its own): RAMDOC_KEY_*.
    virtual int vKey(unsigned short key);
    // Releases what the document holds open when its window closes.
    virtual void vDocClose();
    // Before a command that needs every line (going to the end, printing):
    // makes m_Lines whole when the document is still finding its lines
    // (it may wait for them); false when it is not whole and the user
    // gave up waiting, so the command does nothing. The default: true.
    virtual bool vDocWhole();
    // Documents are released through this pointer by their windows.
    virtual ~RAMDOC() = default;

    // Prints the whole document, laid out for the page width (vFit), to
    // the printer device, with the progress box that lets the user cancel.
    // Nothing happens when the device cannot be opened or the line buffer
    // cannot be had, or vDocWhole says no.
    void mPrint();
    // Part of the interface; does nothing.
    void mPrintToFile();

    // The print loop itself (after vFit with the page width): the strips
    // of the document into `out`, with plain line feeds. With `withBox`
    // the progress box is asked between lines whether the user wants to
    // stop. Returns 1 when the whole
    // document went out, 0 when it was cancelled, -1 without memory for
    // the line buffer.
    int mPrintTo(PRINTOUT& out, int withBox);
    // The start of the strip from document column `left` (a multiple of
    // PRINT_PAGE_WIDTH): lb set to the strip's row 0, the header rendered
    // into it, and its text and the blank line after it appended to out.
    void mStripHeader(TP_LINBUF& lb, int32_t left, std::string& out);
};

// The page width of a printout.
constexpr int16_t PRINT_PAGE_WIDTH = 79;
