// A test port that keeps the cells of its extent as text and colours, the
// way a screen view would show them, and counts what was written outside.
#pragma once

#include <string>
#include <vector>

#include "docs/textport.h"

class GRIDPORT : public TEXTPORT {
public:
    std::vector<std::string> text;   // one string per row of the extent
    std::vector<std::string> attrs;  // colour index per cell ('\0' unwritten)

    GRIDPORT(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
        m_Extent.a = {ax, ay};
        m_Extent.b = {bx, by};
        const size_t w = static_cast<size_t>(bx - ax + 1), h = static_cast<size_t>(by - ay + 1);
        text.assign(h, std::string(w, '.'));
        attrs.assign(h, std::string(w, '\0'));
    }

    void put(int64_t x, int64_t y, char ch, unsigned char attr) {
        if (y < m_Extent.a.y || y > m_Extent.b.y || x < m_Extent.a.x || x > m_Extent.b.x) return;
        text[static_cast<size_t>(y - m_Extent.a.y)][static_cast<size_t>(x - m_Extent.a.x)] = ch;
        attrs[static_cast<size_t>(y - m_Extent.a.y)][static_cast<size_t>(x - m_Extent.a.x)] =
            static_cast<char>(attr);
    }
    void vWriteChar(int32_t x, int32_t y, char ch, unsigned char attr, int32_t count) override {
        for (int64_t i = 0; i < count; ++i) put(x + i, y, ch, attr);
    }
    void vWriteStr(int32_t x, int32_t y, const char* s, unsigned char attr) override {
        for (int64_t i = 0; s && s[i]; ++i) put(x + i, y, s[i], attr);
    }
    // Row y of the document (absolute), as shown.
    const std::string& row(int32_t y) const { return text[static_cast<size_t>(y - m_Extent.a.y)]; }
    unsigned char attrAt(int32_t x, int32_t y) const {
        return static_cast<unsigned char>(
            attrs[static_cast<size_t>(y - m_Extent.a.y)][static_cast<size_t>(x - m_Extent.a.x)]);
    }
};
