// The parallel block reader: the workers, the blocks' order for the
// consumer, and the ordered and the searching pass built on it.
#include "data/blockscan.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <new>

#include "base/files.h"
#include "platform/host_cpu.h"

unsigned BSCAN::s_MaxWorkers = 0;

namespace {

uint32_t blockRecordsFor(uint32_t recLen, uint32_t blockBytes) {
    const uint32_t bytes = blockBytes ? blockBytes : uint32_t(BSCAN_BLOCK_BYTES);
    return std::max<uint32_t>(1, bytes / std::max<uint32_t>(1, recLen));
}

uint32_t blocksFor(int32_t first, int32_t end, uint32_t blockRecs) {
    const int64_t records = std::max<int64_t>(0, int64_t(end) - first);
    return uint32_t((records + blockRecs - 1) / blockRecs);
}

}  // namespace

unsigned BSCAN::sWorkersFor(uint32_t blocks, unsigned maxWorkers) {
    unsigned cap = std::min<unsigned>(unsigned(std::max(1, Plat_CoreCount())),
                                      maxWorkers ? maxWorkers : unsigned(BSCAN_READ_WORKERS));
    if (s_MaxWorkers) cap = s_MaxWorkers;
    cap = std::min<unsigned>(cap, BSCAN_MAX_WORKERS);
    // A thread is worth its start only with a couple of blocks to read; a
    // small table gets one.
    const unsigned byBlocks = std::max<unsigned>(1, (blocks + 1) / 2);
    return std::min(cap, byBlocks);
}

unsigned BSCAN::sFormatWorkers() {
    return unsigned(std::clamp(Plat_CoreCount() - 1, 1, int(BSCAN_MAX_WORKERS)));
}

uint32_t BSCAN::sBlocksFor(int32_t first, int32_t end, uint32_t recLen, uint32_t blockBytes) {
    return blocksFor(first, end, blockRecordsFor(recLen, blockBytes));
}

BSCAN::~BSCAN() { mStop(); }

void BSCAN::mStart(const BSCANFILE& file, int32_t first, int32_t end, BSCANWORK& work, const OPTIONS& opt) {
    mStop();
    m_File = file;
    m_File.recLen = std::max<uint32_t>(1, file.recLen);
    m_pWork = &work;
    m_First = first;
    m_End = std::max(first, end);
    m_BlockRecs = blockRecordsFor(m_File.recLen, opt.blockBytes);
    m_NBlocks = blocksFor(m_First, m_End, m_BlockRecs);
    m_Window = opt.window;
    m_pfWake = opt.wake;
    m_Info.assign(m_NBlocks, BSCANBLOCK{});
    for (uint32_t b = 0; b < m_NBlocks; ++b) {
        m_Info[b].first = mBlockFirst(b);
        m_Info[b].records = uint32_t(std::min<int64_t>(m_BlockRecs, int64_t(m_End) - m_Info[b].first));
    }
    m_Done.assign(m_NBlocks, 0);
    m_Next = 0;
    m_EndBlock = m_NBlocks;
    m_Released = 0;
    m_Ready = 0;
    m_Cancel = false;
    m_RecordsDone = 0;
    m_InlineBuffer.clear();
    if (!m_NBlocks) return;

    const unsigned workers = opt.workers ? std::min<unsigned>({opt.workers, BSCAN_MAX_WORKERS, m_NBlocks})
                                         : sWorkersFor(m_NBlocks, opt.maxWorkers);
    // The workers' buffers, made here at once: a worker that mapped its
    // own would hold up the others' starts (a thread's start and a large
    // allocation both take the memory map for writing). Not zero-filled:
    // the first read into each places its pages. The throwing form, as
    // the test seam of nothrow allocations counts only those whose number
    // the tests know.
    const size_t bufferBytes = size_t(m_BlockRecs) * m_File.recLen;
    m_Buffers.reset();
    try {
        m_Buffers.reset(new char[bufferBytes * workers]);
    } catch (const std::bad_alloc&) {
        // Each worker then tries for its own.
    }
    m_Threads.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) {
        {
            std::lock_guard<std::mutex> lock(m_Mx);
            ++m_Active;
        }
        try {
            m_Threads.emplace_back(&BSCAN::mWorker, this, i);
        } catch (...) {
            // The threads that did start do the pass; with none, mWait does.
            std::lock_guard<std::mutex> lock(m_Mx);
            --m_Active;
            break;
        }
    }
}

bool BSCAN::mOver() const {
    std::lock_guard<std::mutex> lock(m_Mx);
    if (!m_Threads.empty()) return m_Active == 0;
    const uint32_t target = std::min<uint32_t>(m_EndBlock.load() + 1, m_NBlocks);
    return m_Cancel.load() || m_Ready.load() >= target;
}

uint32_t BSCAN::mWait(uint32_t have, int ms) {
    if (m_Threads.empty()) {
        // No thread could be had: the consumer reads the next block itself.
        if (mReady() <= have && !mOver()) {
            if (m_InlineBuffer.empty()) {
                try {
                    m_InlineBuffer.resize(size_t(m_BlockRecs) * m_File.recLen);
                } catch (...) {
                }
            }
            mTakeBlock(m_InlineBuffer.empty() ? nullptr : m_InlineBuffer.data(), 0, false);
        }
        return mReady();
    }
    std::unique_lock<std::mutex> lock(m_Mx);
    auto moved = [&] { return m_Ready.load() > have || m_Active == 0; };
    if (ms < 0)
        m_Cv.wait(lock, moved);
    else
        m_Cv.wait_for(lock, std::chrono::milliseconds(ms), moved);
    return m_Ready.load();
}

void BSCAN::mRelease(uint32_t upto) {
    {
        std::lock_guard<std::mutex> lock(m_Mx);
        if (upto > m_Released.load()) m_Released = upto;
    }
    m_Cv.notify_all();
}

void BSCAN::mCancel() {
    {
        std::lock_guard<std::mutex> lock(m_Mx);
        m_Cancel = true;
    }
    m_Cv.notify_all();
}

void BSCAN::mJoin() {
    for (std::thread& t : m_Threads)
        if (t.joinable()) t.join();
    m_Threads.clear();
}

void BSCAN::mStop() {
    mCancel();
    mJoin();
    m_Buffers.reset();
}

void BSCAN::mWorker(unsigned index) {
    const size_t bufferBytes = size_t(m_BlockRecs) * m_File.recLen;
    char* buffer = m_Buffers ? m_Buffers.get() + bufferBytes * index : nullptr;
    // Without the shared buffers, one of its own (the throwing form: the
    // test seam of nothrow allocations counts the main thread's, and a
    // worker's would make its count depend on timing).
    std::unique_ptr<char[]> own;
    if (!buffer) {
        try {
            own.reset(new char[bufferBytes]);
        } catch (const std::bad_alloc&) {
        }
        buffer = own.get();
    }
    while (mTakeBlock(buffer, index, true)) {
    }
    {
        std::lock_guard<std::mutex> lock(m_Mx);
        --m_Active;
    }
    m_Cv.notify_all();
    if (m_pfWake) m_pfWake();
}

bool BSCAN::mTakeBlock(char* buffer, unsigned worker, bool waitWindow) {
    if (m_Cancel.load(std::memory_order_relaxed)) return false;
    const uint32_t b = m_Next.fetch_add(1);
    if (b >= m_NBlocks || b > m_EndBlock.load()) return false;
    if (m_Window && waitWindow) {
        std::unique_lock<std::mutex> lock(m_Mx);
        m_Cv.wait(lock, [&] { return m_Cancel.load() || b < m_Released.load() + m_Window; });
        if (m_Cancel.load()) return false;
    }
    mDoBlock(b, buffer, worker);
    return true;
}

void BSCAN::mDoBlock(uint32_t b, char* buffer, unsigned worker) {
    BSCANBLOCK& info = m_Info[b];  // this worker's alone until the block is done
    const size_t recLen = m_File.recLen;
    const long at = m_File.hdrLen + long(info.first) * long(recLen);
    if (!buffer) {
        info.err = ENOMEM;
    } else {
        const long got = P_FilPread(m_File.fd, buffer, size_t(info.records) * recLen, at);
        info.delivered = got > 0 ? uint32_t(size_t(got) / recLen) : 0;
        // A read that failed or fell short is gone over again record by
        // record from the first record it did not deliver: the records
        // before a bad one still count, and a short answer that is the
        // file's end is told from one that is a failure.
        while (info.delivered < info.records) {
            if (m_Cancel.load(std::memory_order_relaxed)) {
                info.err = ECANCELED;
                break;
            }
            errno = 0;
            const long r = P_FilPread(m_File.fd, buffer + size_t(info.delivered) * recLen, recLen,
                                      at + long(info.delivered) * long(recLen));
            if (r == long(recLen)) {
                ++info.delivered;
                continue;
            }
            if (r < 0)
                info.err = errno ? errno : EIO;
            else
                info.fileEnded = true;
            break;
        }
        if (info.delivered) info.hit = m_pWork->vBlock(b, info.first, buffer, info.delivered, worker);
    }
    m_RecordsDone.fetch_add(info.delivered, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lock(m_Mx);
        m_Done[b] = 1;
        if (info.mEnds() && b < m_EndBlock.load()) m_EndBlock = b;
        const uint32_t target = std::min<uint32_t>(m_EndBlock.load() + 1, m_NBlocks);
        uint32_t r = m_Ready.load();
        while (r < target && m_Done[r]) ++r;
        m_Ready.store(r, std::memory_order_release);
    }
    m_Cv.notify_all();
    if (m_pfWake) m_pfWake();
}

namespace {

using Clock = std::chrono::steady_clock;

// Drives a whole pass on the calling thread: takes each ready block in
// order (take answers false to end the pass), calls the progress
// callback about every slice, and fills the result.
template <typename TAKE>
BSCANRESULT drive(BSCAN& scan, int32_t end, const BSCANPOLL& poll, TAKE take) {
    BSCANRESULT res;
    res.end = end;
    uint32_t taken = 0;
    const int slice = std::max(1, poll.sliceMs);
    Clock::time_point last = Clock::now();
    for (;;) {
        const uint32_t ready = scan.mWait(taken, slice);
        for (; taken < ready; ++taken) {
            const BSCANBLOCK& info = scan.mBlock(taken);
            if (!take(taken, info)) {
                res.cancelled = !info.hit;
                res.end = info.first + int32_t(info.delivered);
                scan.mStop();
                return res;
            }
            scan.mRelease(taken + 1);
            if (info.mEnds()) {
                res.end = info.first + int32_t(info.delivered);
                res.err = info.err;
                res.fileEnded = info.fileEnded;
                scan.mStop();
                return res;
            }
        }
        if (taken >= scan.mBlocks()) break;
        if (scan.mOver() && taken == scan.mReady()) break;
        if (poll.progress && Clock::now() - last >= std::chrono::milliseconds(slice)) {
            last = Clock::now();
            if (!poll.progress(scan.mRecordsDone(), scan.mRecords())) {
                res.cancelled = true;
                res.end = taken < scan.mBlocks() ? scan.mBlockFirst(taken) : end;
                scan.mStop();
                return res;
            }
        }
    }
    scan.mStop();
    return res;
}

class ORDEREDWORK : public BSCANWORK {
public:
    using FORMAT = std::function<void(int32_t, const char*, uint32_t, unsigned, std::string&)>;
    ORDEREDWORK(const FORMAT& format, uint32_t window) : m_Format(format), m_Texts(window) {}
    bool vBlock(uint32_t block, int32_t first, const char* records, uint32_t count,
                unsigned worker) override {
        std::string& out = mText(block);
        out.clear();
        m_Format(first, records, count, worker, out);
        return false;
    }
    // The block's text: a worker starts a block only once the one a
    // window before it is released, so the slot is free.
    std::string& mText(uint32_t block) { return m_Texts[block % m_Texts.size()]; }

private:
    const FORMAT& m_Format;
    std::vector<std::string> m_Texts;
};

class FINDWORK : public BSCANWORK {
public:
    using TEST = std::function<int32_t(int32_t, const char*, uint32_t, unsigned)>;
    FINDWORK(const TEST& test, uint32_t blocks) : m_Test(test), m_Hits(blocks, -1) {}
    bool vBlock(uint32_t block, int32_t first, const char* records, uint32_t count,
                unsigned worker) override {
        const int32_t k = m_Test(first, records, count, worker);
        if (k < 0 || uint32_t(k) >= count) return false;
        m_Hits[block] = k;
        return true;
    }
    int32_t mHit(uint32_t block) const { return m_Hits[block]; }

private:
    const TEST& m_Test;
    std::vector<int32_t> m_Hits;
};

}  // namespace

BSCANRESULT BScan_Ordered(
    const BSCANFILE& file, int32_t first, int32_t end,
    const std::function<void(int32_t first, const char* records, uint32_t count, unsigned worker,
                             std::string& out)>& format,
    const std::function<bool(int32_t first, uint32_t count, const std::string& text)>& take,
    const BSCANPOLL& poll, uint32_t blockBytes, uint32_t window, unsigned maxWorkers) {
    const uint32_t blocks = BSCAN::sBlocksFor(first, end, file.recLen, blockBytes);
    if (!window) window = BSCAN_WINDOW_PER_WORKER * BSCAN::sWorkersFor(blocks, maxWorkers);
    ORDEREDWORK work(format, std::max<uint32_t>(1, window));
    BSCAN scan;
    BSCAN::OPTIONS opt;
    opt.blockBytes = blockBytes;
    opt.maxWorkers = maxWorkers;
    opt.window = std::max<uint32_t>(1, window);
    scan.mStart(file, first, end, work, opt);
    return drive(scan, std::max(first, end), poll, [&](uint32_t b, const BSCANBLOCK& info) {
        return !info.delivered || take(info.first, info.delivered, work.mText(b));
    });
}

int32_t BScan_Find(
    const BSCANFILE& file, int32_t first, int32_t end,
    const std::function<int32_t(int32_t first, const char* records, uint32_t count, unsigned worker)>& test,
    const BSCANPOLL& poll, BSCANRESULT* result, uint32_t blockBytes) {
    const uint32_t blocks = BSCAN::sBlocksFor(first, end, file.recLen, blockBytes);
    FINDWORK work(test, blocks);
    BSCAN scan;
    BSCAN::OPTIONS opt;
    opt.blockBytes = blockBytes;
    scan.mStart(file, first, end, work, opt);
    int32_t hit = -1;
    const BSCANRESULT res = drive(scan, std::max(first, end), poll, [&](uint32_t b, const BSCANBLOCK& info) {
        if (!info.hit) return true;
        hit = info.first + work.mHit(b);
        return false;
    });
    if (result) {
        *result = res;
        if (hit >= 0) result->end = hit;
    }
    return hit;
}
