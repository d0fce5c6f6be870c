// The record document: one record of a table document shown whole, each
// field the table window shows (its column choice holds here too) on a line
// or more. The field's name stands in a column as wide as the longest
// name; beside it the value as the table shows it (the reader's
// mFieldShown), memos in full on as many lines as they have, long lines
// wrapped at the width the document is shown in, and the bytes of binary
// values (general, picture, blob and varbinary fields, dBASE's binary
// memos, fields flagged binary) as a hexadecimal view: offset, bytes, and
// the printable ASCII among them.
//
// The document reads its record from the table afresh every time it is laid
// out (vFit: every redraw), through the table's own reader, and moves
// through the records its table document's lines show (mLineRecord,
// mLineAtOrAfter), so that it walks what the table window walks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "docs/ramdoc.h"

class DBFRDRDOC;

// The fewest cells a value is wrapped at, however narrow the window: below
// that the document grows wider than its view and scrolls sideways.
constexpr int32_t RECDOC_MINVALUECELLS = 16;

// Where a move goes (RECDOC::mMove).
enum RECDOC_MOVE : int {
    RECDOC_NEXT,   // the record on the next line of the table document
    RECDOC_PREV,   // the record on the line before
    RECDOC_FIRST,  // the record on the first line
    RECDOC_LAST,   // the record on the last line
};

class RECDOC : public RAMDOC {
public:
    // Shows record recno (0-based, as the file counts) of table, which must
    // outlive the document or be let go first (mTableGone).
    RECDOC(DBFRDRDOC* table, int32_t recno);

    // The table document shown, null once let go.
    DBFRDRDOC* mTable() const { return m_pTable; }
    // The record shown (0-based).
    int32_t mRecord() const { return m_Rec; }
    // Lets go of the table (its window closes): the document shows nothing
    // from then on and keeps its title.
    void mTableGone();
    // Goes to another record shown by the table document's lines; 1 when the
    // record shown changed, 0 when there is none there.
    int mMove(RECDOC_MOVE where);

    // Reads the record and lays its fields out for `width` cells.
    void vFit(int32_t width) override;
    void vRender(TEXTPORT* port) override;
    // "Record 1,012 of 4,500", and that it is deleted when it is.
    void vHdrRender(TEXTPORT* port) override;
    // The table's name and the record's number, counted from 1 (thousands
    // grouped as the table window's frame groups them): "people.dbf #12",
    // "big.dbf #1,250,000".
    const char* vDocQryName() override;
    // PgDn, PgUp, Ctrl-PgDn and Ctrl-PgUp go to the next, previous, last and
    // first record (taken even when there is none there, so that they never
    // page through the record instead); the scrolling keys are left to the
    // window.
    int vKey(unsigned short key) override;

private:
    // The lines of one field.
    struct PART {
        int32_t first = 0;                 // its first document line
        int32_t lines = 0;                 // text lines, then hexadecimal rows
        std::u32string name;               // shown on its first line
        std::vector<std::u32string> text;  // its text, line by line, wrapped
        std::string bytes;                 // the bytes of its hexadecimal rows
        int32_t perRow = 16;               // bytes in each of them
        int offsetDigits = 4;              // hexadecimal digits of their offsets
    };

    // The lines of field index in the loaded record, wrapped at cells.
    void mLayField(PART& part, int index, int32_t cells);
    // The text of hexadecimal row `row` of part.
    static void mHexRow(const PART& part, int32_t row, std::u32string& out);

    DBFRDRDOC* m_pTable;
    int32_t m_Rec;
    int32_t m_NameCells = 0;  // the name column
    std::vector<PART> m_Parts;
    std::string m_Title;
    std::string m_Header;
    std::string m_Bytes;    // a memo or field being read
    std::u32string m_Line;  // a line being drawn
};
