// Memo files beside a table. Two roads read them:
// - DBFRDR::mMemoRead, the .DBT reader of old with its 32,767-byte buffer:
//   the checked variant takes the block length from the memo file's header
//   after checking that it names the table; the plain variant uses 512-byte
//   blocks and reads no header. Two maintenance operations write a memo
//   file's header.
// - DBFRDR::mMemoText, which reads every dialect's memo file whole: dBASE
//   III and IV/7 .DBT, FoxPro and Visual FoxPro .FPT, with text or binary
//   block pointers; what it cannot read it reports once per table and
//   answers with a negative code that Memo_marker turns into a short text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/dbfrdr.h"

enum {
    MEMO_HDRLEN = 24,
    MEMO_PLAINBLOCK = 512,
    MEMO_MAXLEN = 32767,
};

// The memo file's name: the table's name without extension and ".DBT", upper
// case, in one static buffer that the next call overwrites.
const char* Memo_name(DBFRDR* reader);
// Opens and checks the memo file (once per reader): the handle, or -1 after
// a report (P_ERR_OPEN, P_ERR_READ, P_ERR_MEMO_FOREIGN).
int Memo_open(DBFRDR* reader);
// Opens the memo file without reading a header (512-byte blocks).
int Memo__open(DBFRDR* reader);
// mMemoRead after Memo__open when no memo file is open yet.
int Memo__read(DBFRDR* reader, int index, int32_t recno, char* buffer, int len);
// 1 when the current record's memo field names a block (> 0), else 0.
int Memo_exist(DBFRDR* reader, int index);
int Memo__exist(DBFRDR* reader, int index);
// Writes the table's base name into the header of name + ".DBT": 0 or -1.
int Memo_renamed(const char* name);
// Gives a plain memo file the checked variant's header: 0 or -1.
int Memo_convert(const char* name);

// ---- every dialect's memo file (DBFRDR::mMemoText) ----

// The layouts of memo file that mMemoText reads.
enum MEMO_FORM {
    MEMO_FORM_NONE = 0,  // not opened yet, or it could not be
    MEMO_FORM_DBT3,      // dBASE III .DBT: 512-byte blocks, text ended by 0x1A
    MEMO_FORM_DBT4,      // dBASE IV/7 .DBT: block size in the header, marked blocks
    MEMO_FORM_FPT,       // FoxPro .FPT: big-endian header, typed blocks
};

// What a memo holds. Only a memo field's text block is text: the memos of
// general, picture, blob and dBASE binary fields are bytes whatever their
// block says.
enum MEMO_KIND {
    MEMO_KIND_TEXT = 0,
    MEMO_KIND_PICTURE,  // FoxPro block type 0 (picture, binary)
    MEMO_KIND_OBJECT,   // FoxPro block type 2 (OLE object)
    MEMO_KIND_BINARY,   // a binary field's memo, or a block of another type
};

// The negative answers of mMemoText. Each has its marker (Memo_marker);
// the reason was reported once per table when it first came up.
enum {
    MEMO_ERR_FIELD = -1,    // no such memo field, or the record could not be read
    MEMO_ERR_MISSING = -2,  // no memo file beside the table
    MEMO_ERR_FILE = -3,     // the memo file cannot be opened or its header read
    MEMO_ERR_BLOCK = -4,    // this memo's pointer, block or length is corrupt
};

// A record number for DBFRDR::mMemoText: the record in the buffer, as the last
// load left it, not read again (a view that has just loaded the record it
// draws reads its memo without a second read of the table).
enum { MEMO_CURRENT_RECORD = -1 };

// What mMemoText tells besides the bytes.
struct MEMOINFO {
    int kind = MEMO_KIND_TEXT;  // MEMO_KIND_*
    // The memo's whole length as stored (cut at the file's end); for the
    // dBASE III form, which has no length, as far as it was read.
    int64_t length = 0;
    bool more = false;  // the limit stopped the read before the memo's end
};

// The short text a memo field shows for a negative mMemoText answer:
// "(memo file missing)", "(memo file unreadable)", "(bad memo)"; null for
// an answer of 0 or more.
const char* Memo_marker(int result);
// The memo file that mMemoText reads: the one found beside the table, or
// the first name looked for when none was; empty before the first read.
const char* Memo_path(const DBFRDR* reader);
// The form of the open memo file, MEMO_FORM_NONE before the first read or
// when it could not be opened.
int Memo_form(const DBFRDR* reader);
// The block size of the open memo file, 0 when Memo_form is MEMO_FORM_NONE.
uint32_t Memo_blockLen(const DBFRDR* reader);
// 1 when field index holds memo block pointers (M, G, P, W, and B outside
// Visual FoxPro), else 0.
int Memo_isMemoField(const DBFRDR* reader, int index);
// Lets go of mMemoText's memo file (DBFRDR::vClose).
void Memo_release(DBFRDR* reader);
