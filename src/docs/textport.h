// Text ports: where documents render their cells. A document writes
// characters at document coordinates (column x, row y); the port decides
// where they go (a screen view, a one-line print buffer) and drops whatever
// falls outside its own area. Rows and columns are 32-bit so that documents
// of millions of lines can be addressed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
    // Unicode text: the n characters of s at row y from column x, in at
    // most maxCells cells (no limit when maxCells < 0), laid out as the
    // screen lays it out (UISCRN::sWriteUStr): a wide character in two
    // cells, a combining mark over the character before it, controls as
    // their code page 437 glyphs, the unprintable as U+FFFD. The cells it
    // takes are Scr_TextCells (screen/uchar.h) held to maxCells.
    virtual void vWriteUStr(int32_t x, int32_t y, const char32_t* s, size_t n, unsigned char attr,
                            int32_t maxCells) = 0;
    virtual ~TEXTPORT() = default;

protected:
    TEXTPORT() = default;
};

// A port that collects one row of a document into a character buffer, used
// for printing. Document column x lands at buffer position x - m_XOrigin;
// only row m_Line is accepted. The buffer holds m_BufLen characters and a
// terminating zero.
//
// Unicode text (vWriteUStr) is kept column by column beside the buffer, a
// wide character in two columns, so that the printed line lines up as the
// screen does. The buffer then holds a stand-in for each such column (the
// code page 437 byte of the character, else '?'; ' ' for the right half of
// a wide one); mText gives the line as it is printed.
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
    void vWriteUStr(int32_t x, int32_t y, const char32_t* s, size_t n, unsigned char attr,
                    int32_t maxCells) override;

    // The line as the printout takes it (appended to out): the buffer's
    // bytes as they are while no Unicode text was written since mClear;
    // else UTF-8 text of the same columns, the bytes written by vWriteChar
    // and vWriteStr as their code page 437 glyphs (control bytes too), a
    // wide character once for its two columns, marks after their character.
    void mText(std::string& out) const;

private:
    // A column of Unicode text; ch 0: the column holds the buffer's byte.
    struct UCELL {
        char32_t ch;
        char32_t mark[2];
        unsigned char wide;  // 1: the left half of a wide character
    };
    UCELL* m_pUCells = nullptr;  // m_BufLen of them, made at the first Unicode write
    int m_fUnicode = 0;          // Unicode text was written since mClear

    // Bytes were written to columns [p, p + n): their Unicode is gone, and
    // a wide character cut by the run loses its other half too.
    void mBytesAt(int64_t p, int64_t n);
    void mPutByte(int64_t p, char32_t ch);
};
