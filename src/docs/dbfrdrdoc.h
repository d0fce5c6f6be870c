// The table document: an open table shown as a grid of text, one header row
// of field names above one line per live record, each column as wide as the
// field's shown text needs (DBFRDR::mFieldCells; a memo column at least
// DBFDOC_MEMOCELLS), followed by one blank column.
//
// With deleted records shown (mSetShowDeleted) every record of the file has
// its line, line n showing record n, and a leading column of
// DBFDOC_MARKCELLS cells holds a "*" (UICLR_TABLE_DELETED) on the lines of
// deleted records; the header row is blank above it. The mark is a column
// of the document: it scrolls sideways with the fields and prints with
// them, so a printout of such a window says which records are deleted.
//
// Text is drawn as Unicode: names and values decoded through the table's
// code page (DBFRDR::mFieldNameShown, mFieldShown), binary numbers
// right-aligned in their column, and a memo column showing the first line
// of each visible record's memo, read afresh at every render. In the raw
// form (mSetRaw, for `tavo --print --raw`) the document shows the stored
// bytes instead: names and fields as they are in the file, columns as wide
// as the wider of a field and its name, memo fields as their block numbers.
//
// The user's column choice (mSetColumnChoice) hides fields, which then take
// no place in the layout, and freezes the leftmost shown columns
// (RAMDOC::m_FrozenWidth); a new table starts with every column shown and
// none frozen, and reading the same table again (mReopen) keeps the choice.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/dbfrdr.h"
#include "docs/ramdoc.h"

// The widest document a table can make: columns are laid out while they end
// within this width; a table whose columns add up to more shows only the
// columns that fit.
constexpr int32_t DBFDOC_MAXWIDTH = 32767;
// The longest an open that counts behind the screen waits for its first
// screenful of lines (a disk that slow gets its window at once, the lines
// following as they are found).
constexpr int DBFDOC_FIRSTSCREEN_MS = 250;
// How often vCountWait looks at its caller (Esc, the progress shown).
constexpr int DBFDOC_WAITPOLL_MS = 50;
// The records a wake-up of the main loop takes in of a count at most
// (about a megabyte of selection: a few milliseconds, so that keys are
// not kept waiting behind a count that ran ahead), and all that are ready.
constexpr uint32_t DBFDOC_TAKEIN_RECORDS = uint32_t(1) << 18;
constexpr uint32_t DBFDOC_TAKEIN_ALL = UINT32_MAX;
// The fewest cells a memo column shows of its memos' text.
constexpr int32_t DBFDOC_MEMOCELLS = 24;
// The cells of the deleted-record mark column, while deleted records show.
constexpr int32_t DBFDOC_MARKCELLS = 1;

// How a column draws its field.
enum DBFDOC_COLKIND : unsigned char {
    DBFDOC_COL_TEXT,    // the shown text, from the left
    DBFDOC_COL_NUMBER,  // a binary number, right-aligned
    DBFDOC_COL_MEMO,    // the start of the memo's text
};

// One column of the document.
struct DBFDOC_COLUMN {
    int16_t field;       // the field's own index
    unsigned char kind;  // DBFDOC_COL_*
    int32_t x;           // its first document column
    int32_t cells;       // the cells of its text (the blank column after it not counted)
};

class DBFRDRDOC : public RAMDOC, public DBFRDR {
public:
    DBFRDRDOC() = default;
    // Stops the count behind the screen, if one runs.
    ~DBFRDRDOC() override;

    // Opens the table read-only and shared and takes its size: m_Width from
    // the columns, m_Lines the number of lines (returned): the live records,
    // or every record while deleted records show. After a failed open the
    // document is empty.
    int32_t mOpen(const char* name);
    // Closes the table and opens it again with the code page `name` (a name
    // CODEPAGE::mSet knows; null or "" lets the table say). Answers mOpen's.
    int32_t mReopen(const char* codePage);
    // Whether the table is open (the reader's file handle).
    int mIsOpen() const;
    // The raw form (stored bytes); takes effect at the next mOpen.
    void mSetRaw(bool raw) { m_fRaw = raw; }

    // Shows the deleted records too (on), or only the live ones: the lines
    // are mapped anew (nothing is read: instant on any table) and the mark
    // column comes or goes; lasts across mReopen.
    void mSetShowDeleted(bool on);
    bool mShowsDeleted() const { return m_fShowDeleted; }
    // The deleted records of the file (those the lines skip while they are
    // hidden), as counted by the last open.
    int32_t mDeletedCount() const;
    // The cells before the first field's column: the mark column's, or 0.
    int32_t mLeadCells() const { return m_fShowDeleted ? DBFDOC_MARKCELLS : 0; }
    void vHdrRender(TEXTPORT* port) override;
    void vRender(TEXTPORT* port) override;
    const char* vDocQryName() override;
    void vDocClose() override;

    // Renders body line `row` (a position in the selection); a line whose
    // record cannot be read says "Record N cannot be read" from document
    // column 0 and shows no field.
    void mDrawLine(int32_t row, TEXTPORT* port);
    // Renders the current record (the record buffer as it stands) on port
    // row `row`.
    void mDrawCurrent(int32_t row, TEXTPORT* port);
    // Renders the record of bytes rec (m_RecLen of them) on port row `row`,
    // decoding with the buffers given. It touches nothing of the document
    // and may run on several threads at once (each with its own port and
    // buffers) where no column in sight holds a memo field, whose text the
    // memo file tells: those of the record buffer alone, on the document's
    // thread.
    void mDrawRecord(const char* rec, int32_t row, TEXTPORT* port, std::u32string& text, std::string& bytes);

    // The printout of the whole table, byte for byte as mPrintTo makes it,
    // at about the cost of reading the file: one ordered pass of the block
    // reader for each strip, its lines made on the reader's workers (those
    // that hold only printable ASCII text laid out straight from the record
    // bytes, the others drawn as mDrawRecord draws them), and the text goes
    // to `out` in large pieces, in record order. It needs no selection: the document
    // may be opened without one (DBFRDR::mSetSelectOnOpen). A record that
    // cannot be read ends every strip before it (reported once). Answers
    // as mPrintTo (the user cannot cancel it). While deleted records show
    // it is mPrintTo itself.
    int mPrintTable(PRINTOUT& out);

    // ---- lines and records ----
    // Every command that acts on "the record on a line" goes through these
    // two, so that what the lines show (the live records now) is decided in
    // one place.
    // The record number (0-based, as the file counts) shown on document
    // line `line`; -1 when the line shows no record.
    int32_t mLineRecord(int32_t line) const;
    // The first line whose record number is recno or above: the line of
    // recno when it is shown, else of the next record shown after it;
    // m_Lines when none follows.
    int32_t mLineAtOrAfter(int32_t recno) const;
    // The line of recno when it is shown, else of the nearest record shown
    // (the next one on a tie); 0 without lines.
    int32_t mLineNearest(int32_t recno) const;

    // ---- the cells a search found ----
    // Marks field `field` (its own index) of record recno while the window
    // shows the document with document cell (left, top) at its top-left
    // corner, as it does when the mark is set; the first render from
    // anywhere else (the window scrolled) drops the mark, so it lasts until
    // the next movement.
    void mSetFound(int32_t recno, int field, int32_t left, int32_t top);
    // The marked record while the window still shows the document from
    // (left, top), else -1 (and the mark is dropped).
    int32_t mFoundRecord(int32_t left, int32_t top);
    // The same, asked without dropping the mark (the frame's position).
    int32_t mFoundRecordAt(int32_t left, int32_t top) const {
        return m_Found.left == left && m_Found.top == top ? m_Found.recno : -1;
    }
    int mFoundField() const { return m_Found.recno >= 0 ? m_Found.field : -1; }
    // The column of field index (its own index), or null when none shows it.
    const DBFDOC_COLUMN* mColumnOf(int field) const;
    // ---- the count behind the screen ----
    // A window's table is counted behind the screen (the reader's build of
    // the selection, opened with mSetBuildBehind): m_Lines is the live
    // records known so far, the table's first ones in order, and grows as
    // the main loop takes in what the count found (vCountTakeIn, on the
    // wake-up). Commands that need every line ask vDocWhole first.
    // Opens (mOpen, mReopen) leave the count to go on behind the screen,
    // once they hold the first `firstLines` lines (or the whole count, or
    // after DBFDOC_FIRSTSCREEN_MS): the documents of windows.
    void mCountBehind(int32_t firstLines);
    // Called by an open that counts behind: takes in what the count finds
    // until the first lines are there (see mCountBehind).
    virtual void vCountStart();
    // Whether the count is still going on.
    virtual bool vCounting() const;
    // How far the count has read the table: 0 to 100 (100 once whole).
    virtual int vCountPercent() const;
    // Takes in what the count found since the last call, at least
    // maxRecords of the records read when that many are ready
    // (DBFDOC_TAKEIN_ALL: all that are), the rest at the next wake-up:
    // m_Lines grows. True when what a window shows changed (more lines, or
    // the count ended).
    virtual bool vCountTakeIn(uint32_t maxRecords);
    // Ends the count at once (its workers joined); m_Lines stays as far as
    // it got, and the count no longer goes on. The window closing and the
    // document's end do this; the next open counts afresh.
    virtual void vCountStop();
    // Every line known: at once when the count is whole, else through
    // s_pfWaitForCount (or, without one, by waiting until it is whole,
    // DBFRDR::mBuildWait).
    bool vDocWhole() override;
    // Waits for the whole count, taking in as it comes, and calls poll with
    // how far it is every DBFDOC_WAITPOLL_MS or so (a progress box follows
    // it and looks at the input); poll answering false leaves the wait,
    // the count going on. True once the count is whole.
    virtual bool vCountWait(const std::function<bool(int percent)>& poll);
    // The wait of vDocWhole while the count goes on: the application's
    // wait box. True once the count is whole; false when the user gave up.
    static bool (*s_pfWaitForCount)(DBFRDRDOC* doc);

    // The shown columns, left to right, as laid out by the last open or
    // column choice: hidden fields are not among them.
    const std::vector<DBFDOC_COLUMN>& mColumns() const { return m_Cols; }

    // ---- the column choice ----
    // Hides the fields whose entry in `hidden` (by field index; missing
    // entries count as shown) is non-zero, freezes the first `frozen`
    // shown columns (held to 0 ... the number laid out) and lays the
    // columns out again: m_Width, m_FrozenWidth and mColumns follow.
    void mSetColumnChoice(const std::vector<unsigned char>& hidden, int32_t frozen);
    // Whether field `index` is hidden by the choice.
    bool mFieldHidden(int index) const;
    // The number of frozen columns.
    int32_t mFrozenColumns() const { return m_Frozen; }

protected:
    // Reads the start of a memo for a memo column (DBFRDR::mMemoText with a
    // limit); tests and benchmarks count the reads here.
    virtual int vMemoFetch(int index, int32_t recno, std::string& out, size_t limit, MEMOINFO* info);

private:
    // The shown text of a memo column in the current record, into m_Text.
    void mMemoShown(const DBFDOC_COLUMN& c);
    // Lays out the columns of the fields not hidden, after the mark column
    // while deleted records show: m_Cols, m_Width and m_FrozenWidth.
    void mLayOut();
    // The lines the table makes: every record while deleted records show,
    // else the live records known.
    int32_t mShownLines() const;

    struct FOUNDMARK {
        int32_t recno = -1;
        int field = -1;
        int32_t left = 0, top = 0;
    };
    FOUNDMARK m_Found;

    std::vector<DBFDOC_COLUMN> m_Cols;
    std::vector<unsigned char> m_Hidden;  // by field index; non-zero: hidden
    int32_t m_Frozen = 0;                 // frozen columns, of m_Cols
    bool m_fRaw = false;
    bool m_fCountStopped = false;  // vCountStop ended the count before it was whole
    int32_t m_FirstLines = 0;      // mCountBehind's; 0: opens wait for the whole count
    bool m_fShowDeleted = false;
    int32_t m_AllRecs = 0;  // the records of the file, as the last open counted them
    std::u32string m_Text;  // the text of the column being drawn
    std::string m_Bytes;    // the bytes of the memo or field being drawn
};
