// Text ports: where documents render their cells. A document writes
// characters at document coordinates (column x, row y); the port decides
// where they go (a screen view, a one-line print buffer) and drops whatever
// falls outside its own area. Rows and columns are 32-bit so that documents
// of millions of lines can be addressed.
#pragma once

#include <cstdint>

// A document cell position and a rectangle of document cells. Unlike the
// screen's RECT, both corners of a port extent are inclusive.
struct TP_POINT {
    int32_t x = 0;
    int32_t y = 0;
};

struct TP_RECT {
    TP_POINT a;
    TP_POINT b;
};

class TEXTPORT {
public:
    // The document cells the caller wants rendered, corners inclusive. Set
    // by the port's creator; documents only read it.
    TP_RECT m_Extent;

    // `count` copies of `ch` at row y from column x rightwards; a count of
    // 0 or less writes nothing. `attr` is a colour index of the palette.
    virtual void vWriteChar(int32_t x, int32_t y, char ch, unsigned char attr, int32_t count) = 0;
    // The characters of `str` (without its zero) at row y from column x;
    // a null string writes nothing.
    virtual void vWriteStr(int32_t x, int32_t y, const char* str, unsigned char attr) = 0;
    virtual ~TEXTPORT() = default;

protected:
    TEXTPORT() = default;
};

// A port that collects one row of a document into a character buffer, used
// for printing. Document column x lands at buffer position x - m_XOrigin;
// only row m_Line is accepted. The buffer holds m_BufLen characters and a
// terminating zero.
class TP_LINBUF : public TEXTPORT {
public:
    char* m_pszBuf = nullptr;
    int16_t m_BufLen = 0;
    int32_t m_Line = 0;
    int32_t m_XOrigin = 0;

    TP_LINBUF();
    explicit TP_LINBUF(int16_t n);
    ~TP_LINBUF();
    TP_LINBUF(const TP_LINBUF&) = delete;
    TP_LINBUF& operator=(const TP_LINBUF&) = delete;

    // Sets the length and allocates the buffer (none for 0). Returns 0 when
    // the allocation failed (the port then has no buffer), else 1.
    int mInit(int16_t n);
    // Fills the buffer with blanks and terminates it.
    void mClear();

    void vWriteChar(int32_t x, int32_t y, char ch, unsigned char attr, int32_t count) override;
    void vWriteStr(int32_t x, int32_t y, const char* str, unsigned char attr) override;
};
