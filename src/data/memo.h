// Memo files (.DBT beside a .DBF): the checked variant takes the block length
// from the memo file's header after checking that it names the table; the
// plain variant uses 512-byte blocks and reads no header. Two maintenance
// operations write a memo file's header. Reading is DBFRDR::mMemoRead.
#pragma once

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
