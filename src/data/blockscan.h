// The parallel block reader of the data layer: one pass over a range of a
// table's records, read in large blocks with positioned reads by worker
// threads, for every pass that reads the whole table (the selection build,
// the exports and printouts, searches).
//
// The range is cut into blocks of about BSCAN_BLOCK_BYTES (whole records;
// a record never straddles two blocks). Workers (up to the processors, at
// most BSCAN_READ_WORKERS, as reading and testing records needs no more to
// go at the speed of memory; a pass whose work on a record costs more than
// its reading, an export's formatting, may ask for up to the processors
// but the consumer's one, at most BSCAN_MAX_WORKERS; one worker for a table
// of a block or two) take the next
// block in file order from a shared counter, so that their reads move along
// the file together, as the host's read-ahead on one descriptor likes it,
// and a slow block holds up no stretch behind it. Each worker reads its
// block with one positioned read into a buffer of its own and hands the
// records to the pass's work (BSCANWORK::vBlock), which puts its result for
// that block where the consumer finds it. The consumer (the thread that
// started the pass) takes the results in block order, that is in record
// order: mReady() is the number of blocks from the first on that are done.
//
// Workers never touch a table reader (DBFRDR) nor anything the screen uses:
// they get the descriptor, the header length, the record length and the
// range by value, and only read the file. They report nothing either (an
// error box belongs to the main thread): a failed read is kept with its
// block (BSCANBLOCK::err) for the consumer to report.
//
// The three kinds of pass:
//  (a) collecting (the selection build, DBFRDR::mBuildStart): each block's
//      work keeps what it found (the live records) in a result of its own,
//      indexed by block; the consumer joins the results of the blocks that
//      are ready, in order, whenever it likes.
//  (b) ordered with bounded memory (exports, printouts; BScan_Ordered): a
//      window of blocks ahead of the consumer bounds the results held at
//      once: a worker does not start a block until the consumer has
//      released (mRelease) the block `window` places before it.
//  (c) a search that stops early (BScan_Find): a block whose work answers
//      "hit" ends the pass: no block after it is read, and the blocks
//      before it still are, so that the first hit in record order is found
//      even when a later block hits first.
//
// Every pass can be cancelled at once (mCancel: workers stop before their
// next read and in the record-by-record retry), tells its progress (records
// done of all), ends at the first record of a block that cannot be read
// (the failed block read is tried again record by record, so the records
// before a bad one still count) and at the end of a file that shrank
// meanwhile (a short read ends its block, and the pass, at the file's new
// end). Nothing is ever read past a buffer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum : uint32_t {
    BSCAN_BLOCK_BYTES = 1u << 20,  // bytes read at a time (at least one record)
    BSCAN_READ_WORKERS = 8,        // the most workers of a pass that reads and tests
    BSCAN_MAX_WORKERS = 16,        // the most of any pass
    BSCAN_WINDOW_PER_WORKER = 3,   // blocks a bounded pass holds per worker
};

// The table file as the workers read it.
struct BSCANFILE {
    int fd = -1;          // an open descriptor: read with positioned reads only, never closed here
    long hdrLen = 0;      // bytes before record 0
    uint32_t recLen = 1;  // bytes per record (at least 1)
};

// What became of one block of a pass.
struct BSCANBLOCK {
    int32_t first = 0;       // its first record
    uint32_t records = 0;    // the records it spans
    uint32_t delivered = 0;  // the whole records read, from the first on
    int err = 0;             // the errno of the read that failed at record first + delivered; 0 when none
    bool fileEnded = false;  // the file ended at record first + delivered
    bool hit = false;        // the work said the block ends the pass (a search's hit)
    // Whether the pass ends with this block.
    bool mEnds() const { return hit || err != 0 || fileEnded || delivered < records; }
};

// The work of a pass on one block.
class BSCANWORK {
public:
    virtual ~BSCANWORK() = default;
    // Runs on a worker thread (never twice for one block): the `count`
    // whole records of block `block` from record `first` on, recLen bytes
    // apart (count is below the block's records when a read fell short;
    // never 0). worker: which worker, below BSCAN_MAX_WORKERS, for state
    // kept per worker. Puts its result where the consumer finds it by the
    // block's number and touches nothing else that is shared. Answers true
    // when the block ends the pass (a search's hit).
    virtual bool vBlock(uint32_t block, int32_t first, const char* records, uint32_t count,
                        unsigned worker) = 0;
};

class BSCAN {
public:
    struct OPTIONS {
        uint32_t blockBytes = 0;  // bytes per block; 0: BSCAN_BLOCK_BYTES
        unsigned workers = 0;     // 0: by the range's size, the processors and s_MaxWorkers
        unsigned maxWorkers = 0;  // the most of those (0: BSCAN_READ_WORKERS)
        uint32_t window = 0;      // blocks started ahead of mRelease; 0: no bound
        // Called on a worker thread after each block it finished and when
        // the last worker leaves (the consumer's wake-up); must be safe
        // from any thread. Null: none.
        void (*wake)() = nullptr;
    };

    BSCAN() = default;
    ~BSCAN();  // mStop
    BSCAN(const BSCAN&) = delete;
    BSCAN& operator=(const BSCAN&) = delete;

    // Plans the blocks of records first .. end - 1 and starts the workers
    // on them; a pass already running is stopped first. The work must
    // outlive the pass (mStop). When not one thread can be had, the pass
    // runs on the consumer's thread, a block at a time, inside mWait.
    void mStart(const BSCANFILE& file, int32_t first, int32_t end, BSCANWORK& work, const OPTIONS& opt);
    // The blocks of the pass (known from mStart on, also before any is
    // read), the first record of one and the records of each but the last.
    uint32_t mBlocks() const { return m_NBlocks; }
    int32_t mBlockFirst(uint32_t block) const { return m_First + int32_t(uint64_t(block) * m_BlockRecs); }
    uint32_t mBlockRecords() const { return m_BlockRecs; }
    // The workers started for the pass (0 when it runs on the consumer's thread).
    unsigned mWorkers() const { return unsigned(m_Threads.size()); }

    // ---- the consumer's side ----
    // Blocks 0 .. mReady() - 1 are done, their results in place. It stops
    // at the block that ends the pass.
    uint32_t mReady() const { return m_Ready.load(std::memory_order_acquire); }
    // What became of block b (b below mReady()).
    const BSCANBLOCK& mBlock(uint32_t b) const { return m_Info[b]; }
    // Whether mReady() is final: every block up to the pass's end is done,
    // or the pass was cancelled and its workers have left.
    bool mOver() const;
    // Waits until mReady() passes `have` or the pass is over, at most ms
    // milliseconds (-1: without limit); answers mReady().
    uint32_t mWait(uint32_t have, int ms);
    // A bounded pass: the consumer is done with the blocks below upto.
    void mRelease(uint32_t upto);
    // Progress: the records read so far, and the records of the pass.
    int64_t mRecordsDone() const { return m_RecordsDone.load(std::memory_order_relaxed); }
    int64_t mRecords() const { return int64_t(m_End) - m_First; }
    // Makes the workers stop at once (before their next read); what is
    // ready stays ready.
    void mCancel();
    // Cancels and waits for every worker to leave.
    void mStop();
    // Waits for the workers to leave (after the pass is over or cancelled).
    void mJoin();

    // The most workers a pass starts (0: as the pass asks); tests set it.
    static unsigned s_MaxWorkers;
    // The workers a pass over `blocks` blocks starts, at most maxWorkers
    // (0: BSCAN_READ_WORKERS) and the processors.
    static unsigned sWorkersFor(uint32_t blocks, unsigned maxWorkers = 0);
    // The workers a pass whose work costs more than the reading may use:
    // the processors but one (the consumer's), at least one, at most
    // BSCAN_MAX_WORKERS.
    static unsigned sFormatWorkers();
    // The blocks mStart cuts records first .. end - 1 into, for a work that
    // places its results before the pass starts.
    static uint32_t sBlocksFor(int32_t first, int32_t end, uint32_t recLen, uint32_t blockBytes);

private:
    void mWorker(unsigned index);
    // Reads block b and runs the work on it; buffer holds a block.
    void mDoBlock(uint32_t b, char* buffer, unsigned worker);
    // Takes the next block and does it; false when there is none to do.
    bool mTakeBlock(char* buffer, unsigned worker, bool waitWindow);

    BSCANFILE m_File;
    BSCANWORK* m_pWork = nullptr;
    int32_t m_First = 0, m_End = 0;
    uint32_t m_BlockRecs = 1;
    uint32_t m_NBlocks = 0;
    uint32_t m_Window = 0;
    void (*m_pfWake)() = nullptr;
    std::vector<BSCANBLOCK> m_Info;
    std::vector<uint8_t> m_Done;  // under m_Mx
    std::vector<std::thread> m_Threads;
    std::vector<char> m_InlineBuffer;   // the consumer's block, when no thread could be had
    std::unique_ptr<char[]> m_Buffers;  // a block for each worker, side by side

    mutable std::mutex m_Mx;
    std::condition_variable m_Cv;
    unsigned m_Active = 0;  // workers still running (under m_Mx)
    std::atomic<uint32_t> m_Next{0};
    std::atomic<uint32_t> m_EndBlock{0};  // the first block that ends the pass, or m_NBlocks
    std::atomic<uint32_t> m_Released{0};
    std::atomic<uint32_t> m_Ready{0};
    std::atomic<bool> m_Cancel{false};
    std::atomic<int64_t> m_RecordsDone{0};
};

// How a whole pass ended (BScan_Ordered, BScan_Find).
struct BSCANRESULT {
    int32_t end = 0;         // the first record the pass did not take: its end, or where it stopped
    int err = 0;             // errno of the read that failed at record `end`; 0 when none
    bool fileEnded = false;  // the file ended at record `end`, before the pass's end
    bool cancelled = false;  // stopped by the progress callback (or the taker)
};

// The calling thread's share in a whole pass: called about every sliceMs
// milliseconds with the records done and all; answering false cancels the
// pass (Esc in a progress box).
struct BSCANPOLL {
    std::function<bool(int64_t done, int64_t all)> progress;
    int sliceMs = 100;
};

// (b) A full pass with its results in record order: format runs on the
// workers for each block (the `count` whole records from record `first`
// on) and fills `out`, a text the pass keeps for the block (cleared before
// each use; worker: as for vBlock); take runs on the calling thread with
// each block's text strictly in record order, and answering false ends the
// pass (cancelled). At most `window` blocks (0: BSCAN_WINDOW_PER_WORKER per
// worker) are formatted ahead of take, by at most maxWorkers workers (0:
// BSCAN_READ_WORKERS).
BSCANRESULT BScan_Ordered(
    const BSCANFILE& file, int32_t first, int32_t end,
    const std::function<void(int32_t first, const char* records, uint32_t count, unsigned worker,
                             std::string& out)>& format,
    const std::function<bool(int32_t first, uint32_t count, const std::string& text)>& take,
    const BSCANPOLL& poll = {}, uint32_t blockBytes = 0, uint32_t window = 0, unsigned maxWorkers = 0);

// (c) A search from record `first` up to end - 1: test runs on the workers
// for each block and answers the index (0 .. count - 1) of its first record
// that matches, or -1. Answers the first matching record in record order,
// or -1 when none matched before the pass ended (result, when given, tells
// where and why).
int32_t BScan_Find(
    const BSCANFILE& file, int32_t first, int32_t end,
    const std::function<int32_t(int32_t first, const char* records, uint32_t count, unsigned worker)>& test,
    const BSCANPOLL& poll = {}, BSCANRESULT* result = nullptr, uint32_t blockBytes = 0);
