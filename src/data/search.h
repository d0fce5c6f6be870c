// Finding a text in a table: the first live record after a given one whose
// chosen field (or any shown field) holds the text, case ignored, going on
// from the first record once the end is passed.
//
// The text is compared with what every view shows of a field (its decoded
// text, DBFRDR::mFieldShown), folded character by character
// (Plat_CharFold); a text memo field is compared with its memo's whole
// text, decoded the same way; binary memos (pictures, objects, blobs) are
// not searched. The table is read in large blocks, never record by record,
// and the text fields of single-byte code pages (and of UTF-8 when the text
// is ASCII) are matched on the block's bytes through a table of what each
// byte folds to, which gives the answers decoding would; the other fields
// are decoded record by record within the block.
//
// A search runs on the block reader's workers (data/blockscan.h), which
// match the records of their blocks on their own; the first record in
// record order that holds the text ends it. A search that takes in memo
// fields (whose memos are read on the reader's thread only) runs on the
// calling thread instead, a block at a time (mStep). Either way the caller
// is told the progress now and then and may stop the search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DBFRDR;

// What a step leaves the search at.
enum SEARCHSTATE {
    SEARCH_MORE,       // blocks are left to examine
    SEARCH_FOUND,      // mHit() names the record and the field
    SEARCH_NOTFOUND,   // every record was examined
    SEARCH_FAILED,     // a record could not be read (reported by the reader)
    SEARCH_CANCELLED,  // the progress callback said stop
};

// Where the text was found.
struct SEARCHHIT {
    int32_t recno = -1;    // 0-based, as the file counts
    int field = -1;        // the field's own index
    bool wrapped = false;  // found after going on from the first record
};

class TBLSEARCH {
public:
    // A search in table (open) for text (UTF-8) in field (a field's own
    // index; -1: every field a view shows) of the records after `after`
    // (-1: from the first), among the first `records` records of the file
    // (those known; -1: DBFRDR::mRecCount()). Deleted records are passed
    // over unless withDeleted. `among`, when given, is what every field
    // means (the fields a window shows, in its order).
    TBLSEARCH(DBFRDR& table, const char* text, int field, int32_t after, int32_t records = -1,
              bool withDeleted = false, const std::vector<int>* among = nullptr);
    ~TBLSEARCH();
    TBLSEARCH(const TBLSEARCH&) = delete;
    TBLSEARCH& operator=(const TBLSEARCH&) = delete;

    // Told the records examined of all, now and then (after each block, or
    // about every tenth of a second on the workers); answering false stops
    // the search.
    using PROGRESS = std::function<bool(int64_t done, int64_t all)>;
    // Runs the search to its end; answers the state it ends in.
    SEARCHSTATE mRun(const PROGRESS& progress = {});
    // Examines the next block on the calling thread; answers the state it
    // leaves.
    SEARCHSTATE mStep();
    // Whether mRun runs on the workers (no memo field taken in, and
    // s_Parallel).
    bool mParallel() const { return s_Parallel && !m_AnyMemo; }

    SEARCHSTATE mState() const { return m_State; }
    const SEARCHHIT& mHit() const { return m_Hit; }
    // Records examined so far, of mTotal().
    int64_t mExamined() const { return m_Examined; }
    int64_t mTotal() const { return m_Total; }
    // True when the text folds to nothing to look for (an empty text).
    bool mEmpty() const { return m_Needle.empty(); }

    // Bytes read at a time (at least one record); tests make it small to
    // reach the block boundaries.
    static uint32_t s_BlockBytes;
    // Whether searches run on the workers; tests turn it off to step a
    // search a block at a time.
    static bool s_Parallel;

    // One field as the search compares it (search.cpp).
    struct FIELDPLAN;

private:
    // Examines records [first, first + n) of the block; true when one holds
    // the text (m_Hit filled).
    bool mExamineBlock(const char* block, int32_t first, size_t n);
    // The earliest record of the block whose fields other than memos hold
    // the text, or n; text is the caller's buffer (one per thread).
    size_t mEarliest(const char* block, size_t n, std::u32string& text) const;
    // The same among the byte-matched fields.
    size_t mBytesEarliest(const char* block, size_t n) const;
    // Whether field plan p (not a memo) of the record at rec holds the text.
    bool mHoldsIn(const FIELDPLAN& p, const char* rec, std::u32string& text) const;
    // Whether field plan p of the record at rec (record number recno)
    // holds the text; memos are read through the reader.
    bool mFieldHolds(const FIELDPLAN& p, const char* rec, int32_t recno);
    // The record found at recno (its bytes at rec): its first field that
    // holds the text.
    bool mTakeHit(const char* rec, int32_t recno);
    // mRun on the workers.
    SEARCHSTATE mRunParallel(const PROGRESS& progress);
    // Reads records [first, first + want) into m_Block; answers the whole
    // records delivered (the one place that reads the table).
    size_t mReadBlock(int32_t first, size_t want);

    DBFRDR& m_T;
    std::u32string m_Needle;  // folded
    std::vector<FIELDPLAN> m_Plans;
    // For each byte offset within a record: the end offset of the
    // byte-matched field that holds it, or 0.
    std::vector<uint16_t> m_ByteFieldEnd;
    bool m_AnyBytes = false;                // some field is matched on the bytes
    bool m_AnyDecoded = false;              // some field is decoded record by record
    bool m_AnyMemo = false;                 // some field is a memo, read on the reader's thread
    const char32_t* m_FirstFold = nullptr;  // the byte table of the byte-matched fields
    std::unique_ptr<char32_t[]> m_Tables;   // the byte tables
    bool m_WithDeleted;
    int32_t m_Records;  // records searched: [0, m_Records)
    int32_t m_Start;    // where the search began (after + 1)
    int32_t m_Next;     // the next record to read
    bool m_Wrapped = false;
    int64_t m_Examined = 0, m_Total = 0;
    std::unique_ptr<char[]> m_Block;
    size_t m_PerBlock = 0;
    SEARCHSTATE m_State = SEARCH_MORE;
    SEARCHHIT m_Hit;
    std::u32string m_Text;                     // a decoded field
    std::string m_Bytes;                       // a memo's bytes
    std::vector<std::u32string> m_WorkerText;  // a decoded field, for each worker
};
