// The selection build behind the screen: a collecting pass of the block
// scanner over a table's records, whose workers mark each block's live
// records in a bitmap of its own (an eighth of a byte a record, dropped as
// soon as it is taken in), and the main thread's taking in of the blocks
// that are ready, in file order, into the selection in the form it has
// (runs, or the block of 4-byte numbers).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/blockscan.h"

class SELSET;

class SELBUILD : public BSCANWORK {
public:
    // How the build ended, as mTakeIn found it.
    struct END {
        bool ended = false;     // the whole build is taken in (or it stopped at a fault)
        int32_t failed = -1;    // the record whose read failed (err), or -1
        int err = 0;            // its errno
        bool noMemory = false;  // the selection could not take more (reported by it)
    };

    SELBUILD() = default;
    ~SELBUILD() override { mStop(); }

    // Starts the workers on records 0 .. count - 1 of file; wake is called
    // on a worker after each block (the main loop's wake-up).
    void mStart(const BSCANFILE& file, int32_t count, uint32_t blockBytes, void (*wake)());
    // Main thread: appends the live records of the blocks that are ready
    // and follow the part taken in to sel, block by block until at least
    // maxRecords records are taken in. Answers whether sel grew; end tells
    // whether the build is over and why.
    bool mTakeIn(SELSET& sel, END& end, uint32_t maxRecords = UINT32_MAX);
    // Whether blocks are ready that are not taken in yet.
    bool mMoreReady() const { return m_Taken < m_Scan.mReady(); }
    // Waits at most ms milliseconds (-1: without limit) for a block past
    // the part taken in.
    void mWait(int ms);
    // Stops and joins the workers at once; the bitmaps go.
    void mStop();
    // The records examined, 0 .. 100.
    int mPercent() const;
    // The records of the build.
    int32_t mCount() const { return m_Count; }

    bool vBlock(uint32_t block, int32_t first, const char* records, uint32_t count, unsigned worker) override;

private:
    BSCAN m_Scan;
    // Block by block, bit k of word k / 64 set when record first + k is live;
    // null for a block not read yet, taken in, or whose bitmap could not be had.
    std::vector<std::unique_ptr<uint64_t[]>> m_Bits;
    uint32_t m_RecLen = 1;
    uint32_t m_Taken = 0;  // blocks taken in
    int32_t m_Count = 0;
};
