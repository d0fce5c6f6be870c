// The text a worker of an ordered pass (BScan_Ordered) makes of a block for
// the consumer: runs of finished text, and records the worker leaves to the
// consumer because their text needs what only the consumer's thread may
// use (a memo read, whose faults go to the error box). The consumer walks
// the block's text in order (PassText_Walk), writing the runs and making
// the text of the records it was left, so that the output stays in record
// order whoever made each piece.
//
// Layout: pieces one after another, each a kind byte ('T' text, 'R' a
// record), a 4-byte length of what follows, and that: the text, or the
// record's number (4 bytes) and its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class PASSTEXT {
public:
    explicit PASSTEXT(std::string& out) : m_Out(out) {}
    ~PASSTEXT() { mClose(); }
    PASSTEXT(const PASSTEXT&) = delete;
    PASSTEXT& operator=(const PASSTEXT&) = delete;

    // The text to append to (a text piece is opened when none is).
    std::string& mText() {
        if (m_Head == kNone) {
            m_Head = m_Out.size();
            m_Out.append(kHeadBytes, '\0');
            m_Out[m_Head] = 'T';
        }
        return m_Out;
    }
    // A record whose text the consumer makes.
    void mRecord(int32_t recno, const char* bytes, size_t recLen) {
        mClose();
        const uint32_t len = uint32_t(sizeof recno + recLen);
        m_Out += 'R';
        m_Out.append(reinterpret_cast<const char*>(&len), sizeof len);
        m_Out.append(reinterpret_cast<const char*>(&recno), sizeof recno);
        m_Out.append(bytes, recLen);
    }
    // Ends the open text piece (done at destruction).
    void mClose() {
        if (m_Head == kNone) return;
        const uint32_t len = uint32_t(m_Out.size() - m_Head - kHeadBytes);
        std::memcpy(&m_Out[m_Head + 1], &len, sizeof len);
        m_Head = kNone;
    }

    static constexpr size_t kHeadBytes = 1 + sizeof(uint32_t);

private:
    static constexpr size_t kNone = size_t(-1);
    std::string& m_Out;
    size_t m_Head = kNone;
};

// Walks a block's text in order: text(s, n) for each run of text,
// record(recno, bytes) for each record left to the consumer; either
// answers false to stop the walk. Answers false when stopped.
template <class TEXT, class RECORD>
bool PassText_Walk(const std::string& t, TEXT&& text, RECORD&& record) {
    size_t at = 0;
    while (at + PASSTEXT::kHeadBytes <= t.size()) {
        const char kind = t[at];
        uint32_t len = 0;
        std::memcpy(&len, t.data() + at + 1, sizeof len);
        const char* body = t.data() + at + PASSTEXT::kHeadBytes;
        at += PASSTEXT::kHeadBytes + len;
        if (kind == 'T') {
            if (len && !text(body, size_t(len))) return false;
        } else {
            int32_t recno = 0;
            std::memcpy(&recno, body, sizeof recno);
            if (!record(recno, body + sizeof recno)) return false;
        }
    }
    return true;
}
