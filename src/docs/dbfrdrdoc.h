// The table document: an open table shown as a grid of text, one header row
// of field names above one line per live record, each column as wide as the
// wider of the field and its name, followed by one blank column.
#pragma once

#include <cstdint>

#include "data/dbfrdr.h"
#include "docs/ramdoc.h"

// The widest document a table can make: columns are laid out while they end
// within this width; a table whose columns add up to more shows only the
// columns that fit.
constexpr int32_t DBFDOC_MAXWIDTH = 32767;

class DBFRDRDOC : public RAMDOC, public DBFRDR {
public:
    DBFRDRDOC() = default;

    // Opens the table read-only and shared and takes its size: m_Width from
    // the columns, m_Lines the number of live records (returned). After a
    // failed open the document is empty.
    int32_t mOpen(const char* name);
    // Whether the table is open (the reader's file handle).
    int mIsOpen() const;

    void vHdrRender(TEXTPORT* port) override;
    void vRender(TEXTPORT* port) override;
    const char* vDocQryName() override;
    void vDocClose() override;

    // Renders body line `row` (a position in the selection).
    void mDrawLine(int32_t row, TEXTPORT* port);
};
