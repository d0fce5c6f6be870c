// The table reader: reads one dBASE table (.DBF) read-only and shared, takes
// the field descriptors from its header, keeps one record in a buffer,
// fetches records by number and hands out field texts as stored, typed field
// values and memo texts. The selection it derives from holds the numbers of
// the table's live records. The table file is never written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/files.h"
#include "data/blockscan.h"
#include "data/codepage.h"
#include "data/conv.h"
#include "data/selset.h"

// Limits of the table format as this reader takes it.
enum {
    DBF_MAXHDRLEN = 65535,  // header length (16 bits in every dialect)
    DBF_MAXRECLEN = 65535,  // record length (1 + the sum of the widths)
    DBF_MAXFIELDSTR = 256,  // characters handed out by mFieldstr
    // The most field descriptors a header holds (32-byte slots after the
    // first one); dBASE 7's 48-byte descriptors hold fewer.
    DBF_MAXFIELDS = (DBF_MAXHDRLEN - 32) / 32,
    DBF_MAXENUM = DBF_MAXFIELDS,  // fields reached by mFldenumGoto
    DBF_NAMELEN = 32,             // characters of a field name (dBASE 7; others 10)
    // m_szFspec holds a whole host path (a DOS name would need 64 bytes).
    DBF_FSPECLEN = P_FIL_MAXPATH,
};

// The bytes the selection's build reads at a time (s_BuildBlockBytes).
constexpr uint32_t DBFRDR_BUILD_BLOCK_BYTES = uint32_t(1) << 18;

struct MEMOFILE;  // data/memo.cpp
class SELBUILD;   // data/selbuild.h
struct MEMOINFO;  // data/memo.h

// The families of tables the reader tells apart by the version byte; they
// differ in the header layout and in what some type letters mean.
enum DBFDIALECT : unsigned char {
    DBF_DIALECT_DBASE,   // dBASE III/IV/5, Clipper, Harbour, FoxBASE: 32-byte descriptors
    DBF_DIALECT_FOXPRO,  // FoxPro 2.x (0xF5, 0xFB): as dBASE, memos in .FPT files
    DBF_DIALECT_VFP,     // Visual FoxPro (0x30-0x32): field flags, backlink, binary types
    DBF_DIALECT_DBASE7,  // dBASE 7 (0x04, 0x8C): 68-byte header, 48-byte descriptors
};

// Field flags of Visual FoxPro (descriptor byte 18).
enum {
    DBF_FF_SYSTEM = 0x01,    // a system field such as _NullFlags: never shown
    DBF_FF_NULLABLE = 0x02,  // may be null: takes a bit of _NullFlags
    DBF_FF_BINARY = 0x04,    // binary (no code page translation)
    DBF_FF_AUTOINC = 0x08,   // autoincrement (0x0C together with binary)
};

// The in-memory field descriptor.
struct FIELD {
    char name[DBF_NAMELEN + 1];  // as stored, up to the first zero: at most 10
                                 // characters (32 in dBASE 7) and a zero
    char type;                   // type letter as stored, not interpreted
    unsigned char flags;         // DBF_FF_* (Visual FoxPro; 0 elsewhere)
    int16_t decimals;
    int32_t width;   // bytes
    int32_t offset;  // first byte within the record (byte 0: deletion flag)
    // Bits of the _NullFlags field (Visual FoxPro), -1 for none: the bit
    // that says the value is null, and the bit of a V or Q field that says
    // its length is in its last byte.
    int16_t nullBit;
    int16_t varBit;
    // The columns a view gives the field (DBFRDR::mFieldCells), taken at
    // open once the code page is known.
    int32_t cells;
    int32_t valueCells;  // of the widest value alone, without the name
};

// The first bytes of the table file, as read.
struct DBFHDR {
    unsigned char version;
    unsigned char date[3];  // year, month, day of the last update
    int32_t recCount;       // -1 after a successful open
    uint16_t hdrLen;
};

// A field enumerator filled by DBFRDR::mFldenumGoto.
struct FLDENUM {
    FIELD* m_pField = nullptr;
    int16_t m_Index = 0;   // the field's index (system fields are skipped)
    unsigned m_Cells = 0;  // DBFRDR::mFieldCells of the field

    // The width the field needs in a view (DBFRDR::mFieldCells).
    unsigned mRenderWid() const { return m_pField ? m_Cells : 0; }
};

class DBFRDR : public SELSET {
public:
    DBFRDR();
    ~DBFRDR() override;

    // Opens the table (".DBF" added to a name without extension) with the
    // given P_filOpen mode, reads the header and field descriptors and
    // (unless mSetSelectOnOpen says not to) starts the selection build
    // (mBuildStart) and, unless it is to go on behind (mSetBuildBehind),
    // waits for it. 1 on success, 0 on failure (reported, except for a
    // table without fields and for memory shortage); a failed open leaves the
    // reader closed with no fields. A dBASE II table and a version byte of
    // no known dialect are refused with P_ERR_NOT_TABLE, the file name and
    // the reason in words (m_fRefused set). A header oddity the table still
    // opens with (a field without a name) is reported once, here.
    int mOpen(const char* name, int mode);

    // Rebuilds the selection of live records and waits for it: stops a
    // build under way, clears the selection and builds it afresh.
    void vBuild() override;

    // ---- the selection build behind the screen ----
    // The selection is built by the block scanner's workers (data/
    // blockscan.h), which read the table file with positioned reads and
    // never touch this reader; the main thread takes in what they found,
    // in file order, so that the selection grows from the first record on
    // and keeps its form (runs, or the block of 4-byte numbers: 4 bytes per
    // live record and a constant). Every member below is for the main
    // thread.
    //
    // Whether mOpen leaves the build to go on behind (true: the windows,
    // which take in between events) or waits for it (false, the default:
    // the printouts, the exports, the tests).
    void mSetBuildBehind(bool on) { m_fBuildBehind = on; }
    // Starts the workers (mOpen calls it); a no-op while a build runs or
    // once the selection is built. The selection starts empty.
    void mBuildStart();
    // Appends the live records that the workers found and that follow the
    // part already known, in file order, to the selection: every block
    // that is ready, or (maxRecords) those up to and with the one that
    // brings the records taken in to maxRecords, the rest left for the
    // next call, which the wake-up (s_pfBuildWake) is signalled for.
    // Answers true when the selection grew or the build ended (then
    // mBuildDone). A read that failed is reported here, once (P_ERR_READ
    // with the record number): the selection then holds the live records
    // before it; a file that shrank meanwhile ends the build at its new end.
    bool mBuildTakeIn(uint32_t maxRecords = UINT32_MAX);
    // Waits at most ms milliseconds for a block past the part taken in,
    // taking nothing in.
    void mBuildWaitReady(int ms);
    // The whole table is known (the build ended, also at a fault).
    bool mBuildDone() const { return m_Build == BUILD_DONE; }
    // The records examined, 0 .. 100 (100 once done).
    int mBuildPercent() const;
    // Stops and joins the workers at once (vClose and the destructor call
    // it); the selection keeps what was taken in, and the build is not done.
    void mBuildStop();
    // Waits for the whole count, taking in as it comes.
    void mBuildWait();
    // Waits at most ms milliseconds, taking in; answers mBuildDone().
    bool mBuildWait(int ms);
    // Waits, taking in, and calls poll with the percent about every sliceMs
    // milliseconds (a progress box); poll answering false leaves the wait
    // (Esc) while the build goes on. Answers mBuildDone().
    bool mBuildWait(const std::function<bool(int percent)>& poll, int sliceMs = 100);

    // Closes the table and the memo file and releases the record buffer; the
    // fields and the selection stay.
    virtual void vClose();
    // Reads record recno into the record buffer: 0, or -1 after a report.
    virtual int vRecFetch(int32_t recno);

    // Makes recno the current record (vRecFetch); reads the file every time.
    int mRecLoad(int32_t recno);
    // The records of the table: the header's count when it is above 0 and
    // not more than the whole records the file holds, otherwise the whole
    // records the file holds; -1 after P_ERR_FATAL.
    int32_t mRecCount();
    int32_t mRecNum() const;
    int mRecQryDeleted() const;
    // Positions the file on record recno: 0, or -1 after P_ERR_SEEK.
    int mRecSeek(int32_t recno);
    // Reports P_ERR_READ for record recno; answers -1.
    int mReportError(int32_t recno);
    // Reading in blocks on the reader's own thread: reads up to `want`
    // whole records from record `first` on into block. The file is placed
    // afresh for every block, since whatever runs between two blocks (a
    // window redrawn under a progress box) may load records and move it.
    // Answers the whole records delivered.
    size_t mReadBlock(char* block, int32_t first, size_t want);
    // The table file as the block scanner's workers read it (data/
    // blockscan.h); its descriptor is -1 when the reader is closed.
    BSCANFILE mScanFile() const;
    // Makes the m_RecLen bytes of a record read in a block the current
    // record recno, without reading the file. Asserts a record buffer.
    void mRecTake(int32_t recno, const char* bytes);
    // Whether mOpen builds the selection (it does unless told otherwise): a
    // pass over the whole table, such as an export or a printout, reads
    // every record itself (data/blockscan.h) and needs none.
    void mSetSelectOnOpen(bool select) { m_fSelectOnOpen = select; }

    // Enumeration of the fields a view shows, in order: every field but the
    // system fields (_NullFlags). index counts shown fields; e->m_Index is
    // the field's own index. 1 and e filled, or 0 with e unchanged. Asserts
    // that e is given.
    int mFldenumGoto(FLDENUM* e, int index);
    // The number of fields mFldenumGoto reaches.
    int mShownFields() const { return m_NumShown; }
    int mFieldwidth(int index) const;
    // The field's bytes in the record buffer (not terminated); null when out
    // of range or there is no record buffer.
    char* mFieldptr(int index) const;
    // The field's text, at most DBF_MAXFIELDSTR bytes, terminated, in one
    // buffer shared by all readers; overwritten by the next call. Null when
    // the index is out of range.
    const char* mFieldstr(int index) const;
    const char* mFieldname(int index) const;
    // ---- the text a field shows (the current record) ----
    // The one text every view, search and export uses for field index:
    // text types (C, N, F, D, L, V) as stored, decoded through the table's
    // code page (V cut to its length; a binary-flagged field untranslated);
    // I and + as decimal integers, B and O with the field's decimals or
    // else in their shortest exact form, Y with four places, numbers
    // right-aligned in the width of their largest value; T and @ as
    // "YYYY-MM-DD HH:MM:SS" (nothing when all zero; the bytes in hex when
    // they make no date); Q and _NullFlags in hex; G, P, W and dBASE's
    // binary B as "(binary, N bytes)" (N from the memo file; its marker when
    // it cannot be read; nothing without a memo); M as its stored block
    // number (Visual FoxPro's binary pointer in digits): the memo's text is
    // mMemoText's. A value whose _NullFlags bit says null is ".NULL.".
    // Answers the characters, or -1 (out empty) when there is no such field
    // or no record buffer.
    int mFieldShown(int index, std::u32string& out) const;
    // ---- the same of a record's bytes (rec: m_RecLen of them) ----
    // The decoding above works on the bytes it is given, not the record
    // buffer, and reads nothing else but the fields and the code page: it
    // may run on several threads at once (the block reader's workers). The
    // one exception is a memo field's shown text (G, P, W, dBASE's B),
    // which asks the memo file: only of the record buffer itself, on the
    // reader's thread.
    int mFieldShownIn(const char* rec, int index, std::u32string& out) const;
    int mFieldIsNullIn(const char* rec, int index) const;
    int mFieldVarLengthIn(const char* rec, int index) const;
    int64_t mFieldCurrencyIn(const char* rec, int index) const;
    int mFieldDateTimeIn(const char* rec, int index, int32_t* day, int32_t* ms) const;
    // The field's name decoded through the table's code page.
    int mFieldNameShown(int index, std::u32string& out) const;
    // The columns a view gives the field: the larger of its name's length
    // and the widest text mFieldShown gives for it (the width for the
    // stored-text types); 0 for a system field or when there is none.
    int mFieldCells(int index) const;
    // 1 when the field's _NullFlags bit says its value is null.
    int mFieldIsNull(int index) const;
    // The bytes of the field's value: its width, or for a V or Q field whose
    // length bit is set, the length in its last byte; -1 when none.
    int mFieldVarLength(int index) const;
    // A Y field in units of 1/10,000 (0 for any other field).
    int64_t mFieldCurrency(int index) const;
    // The date and time of a D, T or @ field: Julian day number (2440588 is
    // 1970-01-01) and milliseconds since midnight. 0; -2 when blank; -1 when
    // not a date (both then 0).
    int mFieldDateTime(int index, int32_t* day, int32_t* ms) const;

    // ---- code page ----
    // The code page the next open takes when given (a name CODEPAGE::mSet
    // knows); null or "" leaves it to the table (CodePage_ForTable).
    void mSetChosenCodePage(const char* name) { m_ChosenCodePage = name ? name : ""; }
    // The field's stored bytes, whole however wide (no DBF_MAXFIELDSTR
    // cut), into out: the width, or -1 (out empty) when there is no such
    // field or no record buffer.
    int mFieldBytes(int index, std::string& out) const;

    // ---- typed field access (the current record) ----
    char mFieldtype(int index) const;     // 0 when out of range
    int mFielddecimals(int index) const;  // -1 when out of range
    // The accessors below answer 0 (0.0, an empty copy) and touch nothing
    // when the index is out of range or there is no record buffer.
    char mFieldchar(int index) const;
    int mFieldtrue(int index) const;  // 'T','Y','t','y' -> 1
    int16_t mFieldint(int index) const;
    int32_t mFieldlong(int index) const;
    // Day number of a 'D' field (1e100 when blank, 0 when not a valid date),
    // else the number in the text.
    double mFielddouble(int index) const;
    double mFieldvalue(int index) const { return mFielddouble(index); }
    // Copies min(width, n) characters (terminated when fewer than n); answers
    // the count, or -1 when there is no such field.
    int mFieldncpy(int index, char* buffer, int n) const;
    // Writes a value into the record buffer (never into the file): 0, -2 bad
    // date, -3 number does not fit, -4 no value, -5 unsupported type, -1 no
    // such field.
    int mFieldreplace(int index, const void* value);
    // Index of the field with that name, or -1 after P_ERR_FIELD_NAME.
    int mFieldRef(const char* name) const;
    // number - 1 for a 1-based field number, or -1.
    int mFieldJref(int number) const;

    // ---- memo texts (data/memo.h) ----
    // Reads the memo of field index in record recno into buffer (len bytes):
    // the text's length (terminated), 0 for no memo, negative after failure.
    int mMemoRead(int index, int32_t recno, char* buffer, int len);
    // Reads the memo of field index in record recno from the memo file of
    // the table's dialect (.DBT or .FPT, found beside the table), whole and
    // afresh at every call: its bytes as stored, not decoded, into out.
    // Answers their count, 0 for no memo, or a MEMO_ERR_* code (negative)
    // whose reason was reported once per table. The second form reads at
    // most limit bytes and fills info (when given) with the memo's kind and
    // whole length; a limit of 0 tells them without reading the memo's bytes
    // (the dBASE III form has no length to tell).
    int mMemoText(int index, int32_t recno, std::string& out);
    int mMemoText(int index, int32_t recno, std::string& out, size_t limit, MEMOINFO* info);

    char m_szFspec[DBF_FSPECLEN];  // file name as opened, upper case
    char m_szHost[DBF_FSPECLEN];   // file name as opened, in its own case
    // The file's name as the host has it (real case, '/' between
    // directories; relative when it was given so): the name the window's
    // title, the reports and the log show.
    char m_szName[DBF_FSPECLEN];
    int16_t m_NumFields;
    FIELD* m_pFields;
    int m_hMemo;  // -1: no memo file open
    uint16_t m_MemoBlockLen;
    MEMOFILE* m_pMemoFile;  // mMemoText's memo file; null until its first read
    int m_hFile;            // -1: the reader is closed
    int32_t m_RecNum;
    DBFHDR m_Hdr;
    int32_t m_RecLen;  // the header's record length (at least 1 + the widths)
    char* m_pRec;      // m_RecLen + 1 bytes: record and a zero
    DBFDIALECT m_Dialect;
    int32_t m_HdrCount;         // the record count the header states
    int16_t m_NullFlags;        // index of the _NullFlags field, or -1
    bool m_fRefused;            // the last open refused the table's format
    unsigned char m_LangId;     // language driver id (header byte 29)
    char m_szLangName[33];      // dBASE 7's language driver name (bytes 32-63)
    CODEPAGE m_CodePage;        // the table's code page (CP437 until an open)
    CPSOURCE m_CodePageSource;  // where it came from
    std::string m_CpgUnknown;   // a .cpg file's name of no known code page, for the report
    std::string m_ChosenCodePage;

    // Bytes read at a time (at least one record) while building the
    // selection, and by the passes that make text of every record (the
    // exports and printouts, whose formatting costs more than the reading:
    // blocks as large as the scanner's, so that fewer hand-overs between
    // the workers and the consumer come in between); tests make them small
    // to exercise the block boundaries.
    static uint32_t s_BuildBlockBytes;
    static uint32_t s_PassBlockBytes;
    // Called whenever the build has something to take in (the main loop's
    // wake-up, Plat_WakeSignal): on a worker after each block, and on the
    // main thread after a bounded take-in left blocks behind; tests may
    // replace it.
    static void (*s_pfBuildWake)();

private:
    void mReleaseFields();
    bool mFieldOk(int index) const;
    // The shown fields and the bits of _NullFlags, from the fields just taken.
    void mTakeFieldRoles();
    // The code page of the table just opened (CodePage_ForTable), its text
    // tested on the text fields of the first records.
    void mTakeCodePage();

    // ---- decoding of the binary types (data/shown.cpp) ----
    // True for a field stored as binary numbers: I and + (4 bytes), B
    // (Visual FoxPro), O and @ (dBASE 7), Y and T (Visual FoxPro).
    bool mFieldBinary(int index) const;
    // The field's bytes within rec; null when rec is or the field is not.
    const unsigned char* mFieldBytesIn(const char* rec, int index) const;
    // The value of a binary I or + field (ok false for others).
    int64_t mFieldInteger(const char* rec, int index, bool* ok) const;
    // The value of a binary B or O field (ok false for others).
    double mFieldReal(const char* rec, int index, bool* ok) const;
    int mFieldDateTimeOf(const char* rec, int index, int32_t* day, int32_t* ms) const;
    // The width of the widest value mFieldShown gives for the field.
    int mValueCells(int index) const;
    // The columns of each field (FIELD::cells), from its name and its type.
    void mTakeFieldCells();
    int mCellsOf(int index) const;
    // Reports the header oddities of the fields just taken, once per open.
    void mReportOddities() const;

    bool m_fSelectOnOpen = true;
    int16_t m_NumShown;  // fields mFldenumGoto reaches
    int16_t* m_pShown;   // their indices, in order

    // ---- the selection build ----
    enum BUILDSTATE : unsigned char { BUILD_NONE, BUILD_RUNNING, BUILD_DONE };
    // The end of a build: the spare room goes back, the count is logged.
    void mBuildEnded();
    std::unique_ptr<SELBUILD> m_pBuild;
    BUILDSTATE m_Build = BUILD_NONE;
    bool m_fBuildBehind = false;
};
