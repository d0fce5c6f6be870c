// The table reader: reads one dBASE table (.DBF) read-only and shared, takes
// the field descriptors from its header, keeps one record in a buffer,
// fetches records by number and hands out field texts as stored, typed field
// values and memo texts. The selection it derives from holds the numbers of
// the table's live records. The table file is never written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/files.h"
#include "data/conv.h"
#include "data/selset.h"

// Limits of the table format as this reader takes it.
enum {
    DBF_MAXHDRLEN = 32767,  // header length
    DBF_MAXRECLEN = 32767,  // record length (1 + the sum of the widths)
    DBF_MAXFIELDSTR = 256,  // characters handed out by mFieldstr
    DBF_MAXENUM = 40,       // fields reached by mFldenumGoto
    // m_szFspec holds a whole host path (a DOS name would need 64 bytes).
    DBF_FSPECLEN = P_FIL_MAXPATH,
};

struct MEMOFILE;  // data/memo.cpp
struct MEMOINFO;  // data/memo.h

// The in-memory field descriptor.
struct FIELD {
    char name[11];  // as stored: at most 10 characters and a zero
    char type;      // type letter as stored, not interpreted
    int16_t width;  // bytes
    int16_t decimals;
    int16_t offset;  // first byte within the record (byte 0: deletion flag)
};

// The first ten bytes of the table file, as read.
struct DBFHDR {
    unsigned char version;
    unsigned char date[3];  // year, month, day of the last update
    int32_t recCount;       // -1 after a successful open
    uint16_t hdrLen;
};

// A field enumerator filled by DBFRDR::mFldenumGoto.
struct FLDENUM {
    FIELD* m_pField = nullptr;
    int16_t m_Index = 0;

    // The width the field needs in a view: the larger of its name's length
    // and its width, compared unsigned.
    unsigned mRenderWid() const;
};

class DBFRDR : public SELSET {
public:
    DBFRDR();
    ~DBFRDR() override;

    // Opens the table (".DBF" added to a name without extension) with the
    // given P_filOpen mode, reads the header and field descriptors and builds
    // the selection. 1 on success, 0 on failure (reported, except for a table
    // without fields and for memory shortage); a failed open leaves the
    // reader closed with no fields.
    int mOpen(const char* name, int mode);

    // Rebuilds the selection of live records. The table is read once,
    // sequentially, in blocks of s_BuildBlockBytes; a record that a block
    // read does not deliver whole is fetched on its own with vRecFetch, so
    // the results and reports are those of fetching record by record.
    void vBuild() override;
    // Closes the table and the memo file and releases the record buffer; the
    // fields and the selection stay.
    virtual void vClose();
    // Reads record recno into the record buffer: 0, or -1 after a report.
    virtual int vRecFetch(int32_t recno);

    // Makes recno the current record (vRecFetch); reads the file every time.
    int mRecLoad(int32_t recno);
    // Whole records in the file (from its length); -1 after P_ERR_FATAL.
    int32_t mRecCount();
    int32_t mRecNum() const;
    int mRecQryDeleted() const;
    // Positions the file on record recno: 0, or -1 after P_ERR_SEEK.
    int mRecSeek(int32_t recno);
    // Reports P_ERR_READ for record recno; answers -1.
    int mReportError(int32_t recno);

    // Field enumeration over the first DBF_MAXENUM fields: 1 and e filled, or
    // 0 with e unchanged. Asserts that e is given.
    int mFldenumGoto(FLDENUM* e, int index);
    int mFieldwidth(int index) const;
    // The field's bytes in the record buffer (not terminated); null when out
    // of range or there is no record buffer.
    char* mFieldptr(int index) const;
    // The field's text, at most DBF_MAXFIELDSTR bytes, terminated, in one
    // buffer shared by all readers; overwritten by the next call. Null when
    // the index is out of range.
    const char* mFieldstr(int index) const;
    const char* mFieldname(int index) const;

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
    // whole length.
    int mMemoText(int index, int32_t recno, std::string& out);
    int mMemoText(int index, int32_t recno, std::string& out, size_t limit, MEMOINFO* info);

    char m_szFspec[DBF_FSPECLEN];  // file name as opened, upper case
    char m_szHost[DBF_FSPECLEN];   // file name as opened, in its own case
    int16_t m_NumFields;
    FIELD* m_pFields;
    int m_hMemo;  // -1: no memo file open
    uint16_t m_MemoBlockLen;
    MEMOFILE* m_pMemoFile;  // mMemoText's memo file; null until its first read
    int m_hFile;            // -1: the reader is closed
    int32_t m_RecNum;
    DBFHDR m_Hdr;
    int16_t m_RecLen;
    char* m_pRec;  // m_RecLen + 1 bytes: record and a zero

    // Bytes read at a time while building the selection (at least one
    // record); tests make it small to exercise the block boundaries.
    static uint32_t s_BuildBlockBytes;

private:
    void mReleaseFields();
    bool mFieldOk(int index) const;

    // ---- the steps of vBuild ----
    // Reads up to `want` records from record `first` on into block (the
    // file is moved only when filePos, where the last read left it, is not
    // there; it is -1 afterwards when the read fell short). Answers the
    // whole records delivered.
    size_t mBuildReadBlock(char* block, int32_t first, size_t want, long& filePos);
    // Adds the live records of a delivered block to the selection; false
    // when the selection could not take them all (examined: the records up
    // to the one that did not go in).
    bool mBuildTakeBlock(const char* flags, int32_t first, size_t delivered, size_t& examined);
    // Fetches records from to end - 1 one by one, adding the live ones;
    // false at the first that cannot be read or added.
    bool mBuildFetchEach(int32_t from, int32_t end);
};
