// The record document (see recdoc.h): a record read and laid out at every
// redraw, field by field, into text lines and hexadecimal rows.
#include "docs/recdoc.h"

#include <algorithm>
#include <cstdio>

#include "data/memo.h"
#include "docs/dbfrdrdoc.h"
#include "screen/colour_roles.h"
#include "screen/keys.h"
#include "screen/uchar.h"

namespace {

// Tab stops within a memo line.
constexpr size_t kTabStop = 8;

void AppendAscii(std::u32string& out, const char* s) {
    for (; *s; ++s) out += char32_t(static_cast<unsigned char>(*s));
}

// A count with its thousands grouped, as the table window's frame shows
// counts: 3,000,000.
std::string Grouped(int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

// The cells a character takes where sWriteUStr draws it.
int32_t CellsOf(char32_t c) {
    const int kind = Scr_CharKind(c);
    return kind == SCR_CHAR_WIDE ? 2 : kind == SCR_CHAR_NARROW ? 1 : 0;
}

// Appends `line` to `out` in pieces of at most `cells` cells: broken after
// the last blank that fits, or within a word that alone is wider. Blanks at
// the end of the line and of each piece are dropped (they show nothing); an
// empty line gives one empty piece.
void Wrap(std::u32string line, int32_t cells, std::vector<std::u32string>& out) {
    while (!line.empty() && line.back() == U' ') line.pop_back();
    size_t start = 0;
    do {
        int32_t used = 0;
        size_t i = start, breakAt = std::u32string::npos;
        for (; i < line.size(); ++i) {
            const int32_t w = CellsOf(line[i]);
            if (used + w > cells && w > 0) break;
            used += w;
            if (line[i] == U' ') breakAt = i + 1;
        }
        size_t end = i;
        if (i < line.size() && breakAt != std::u32string::npos && breakAt > start) end = breakAt;
        // At least one character a piece, however narrow.
        if (end == start) end = start + 1;
        std::u32string piece = line.substr(start, end - start);
        while (!piece.empty() && piece.back() == U' ') piece.pop_back();
        out.push_back(std::move(piece));
        // A piece that follows a break starts at its first non-blank.
        start = end;
        while (start < line.size() && line[start] == U' ') ++start;
    } while (start < line.size());
}

// Tabs to blanks up to the next tab stop (the screen would show a tab as a
// glyph, and the printout would let the printer place it).
void ExpandTabs(std::u32string& s) {
    if (s.find(U'\t') == std::u32string::npos) return;
    std::u32string out;
    for (char32_t c : s) {
        if (c != U'\t') {
            out += c;
            continue;
        }
        out.append(kTabStop - out.size() % kTabStop, U' ');
    }
    s = std::move(out);
}

// A field whose value is bytes rather than text: the hexadecimal view.
bool BinaryValue(DBFRDR& t, int index) {
    const FIELD& f = t.m_pFields[index];
    if (f.type == 'Q') return true;
    if (f.type == 'C' && (f.flags & DBF_FF_BINARY)) return true;
    return false;
}

}  // namespace

RECDOC::RECDOC(DBFRDRDOC* table, int32_t recno) : m_pTable(table), m_Rec(recno < 0 ? 0 : recno) {
    vDocQryName();
}

void RECDOC::mTableGone() {
    vDocQryName();  // the title as it stands, kept
    m_pTable = nullptr;
    m_Parts.clear();
    m_Lines = 0;
    m_Width = 0;
}

int RECDOC::mMove(RECDOC_MOVE where) {
    if (!m_pTable) return 0;
    DBFRDRDOC& t = *m_pTable;
    // The table may still be counted behind the screen: the last record,
    // and the one after the last line known so far, need every line (the
    // table's wait box; Esc there leaves the record where it is).
    if (where == RECDOC_LAST && !t.vDocWhole()) return 0;
    if (t.m_Lines <= 0) return 0;
    // The line of the record shown; when the lines no longer show it (it
    // was deleted meanwhile, or deleted records were hidden), the line that
    // follows where it would be.
    const int32_t line = t.mLineAtOrAfter(m_Rec);
    const bool shown = t.mLineRecord(line) == m_Rec;
    int32_t to = -1;
    switch (where) {
        case RECDOC_NEXT:
            to = shown ? line + 1 : line;
            break;
        case RECDOC_PREV:
            to = line - 1;
            break;
        case RECDOC_FIRST:
            to = 0;
            break;
        case RECDOC_LAST:
            to = t.m_Lines - 1;
            break;
    }
    if (where == RECDOC_NEXT && to >= t.m_Lines && t.vCounting() && !t.vDocWhole()) return 0;
    const int32_t rec = t.mLineRecord(to);
    if (rec < 0 || rec == m_Rec) return 0;
    m_Rec = rec;
    vDocQryName();
    return 1;
}

int RECDOC::vKey(unsigned short key) {
    RECDOC_MOVE where;
    switch (key) {
        case kbPgDn:
            where = RECDOC_NEXT;
            break;
        case kbPgUp:
            where = RECDOC_PREV;
            break;
        case kbCtrlPgDn:
            where = RECDOC_LAST;
            break;
        case kbCtrlPgUp:
            where = RECDOC_FIRST;
            break;
        default:
            return RAMDOC_KEY_LEFT;
    }
    return mMove(where) ? RAMDOC_KEY_NEW : RAMDOC_KEY_TAKEN;
}

const char* RECDOC::vDocQryName() {
    if (m_pTable) {
        m_Title = std::string(m_pTable->vDocQryName()) + " #" + Grouped(int64_t(m_Rec) + 1);
    }
    return m_Title.c_str();
}

void RECDOC::vFit(int32_t width) {
    m_Parts.clear();
    m_Lines = 0;
    m_Width = 0;
    m_Header.clear();
    m_NameCells = 0;
    if (!m_pTable || !m_pTable->mIsOpen()) return;
    DBFRDRDOC& t = *m_pTable;
    // Read afresh, as the table window reads its lines: another program's
    // change shows at the next redraw. A record that cannot be read (the
    // file cut short meanwhile) was reported by the reader; the buffer then
    // holds whatever was read last, another record's fields, so none show.
    const std::string number = Grouped(int64_t(m_Rec) + 1);
    if (t.mRecLoad(m_Rec) != 0) {
        m_Header = "Record " + number + " cannot be read";
        return;
    }
    m_Header = "Record " + number + " of " + Grouped(t.mRecCount()) + (t.mRecQryDeleted() ? ", deleted" : "");

    // The fields the table window shows: not the system fields, nor those
    // its column choice hides.
    std::vector<int> fields;
    FLDENUM fe;
    for (int i = 0; t.mFldenumGoto(&fe, i); ++i) {
        if (t.mFieldHidden(fe.m_Index)) continue;
        fields.push_back(fe.m_Index);
        PART p;
        t.mFieldNameShown(fe.m_Index, p.name);
        m_NameCells =
            std::max(m_NameCells, static_cast<int32_t>(Scr_TextCells(p.name.data(), p.name.size())));
        m_Parts.push_back(std::move(p));
    }
    const int32_t cells = std::max(width - m_NameCells - 1, RECDOC_MINVALUECELLS);
    int32_t valueWidth = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        PART& p = m_Parts[i];
        p.first = m_Lines;
        mLayField(p, fields[i], cells);
        for (const std::u32string& s : p.text)
            valueWidth = std::max(valueWidth, static_cast<int32_t>(Scr_TextCells(s.data(), s.size())));
        const int32_t rows = static_cast<int32_t>((p.bytes.size() + size_t(p.perRow) - 1) / size_t(p.perRow));
        if (rows > 0) valueWidth = std::max(valueWidth, p.offsetDigits + 3 + 4 * p.perRow);
        p.lines = static_cast<int32_t>(p.text.size()) + rows;
        if (p.lines == 0) {
            p.text.emplace_back();
            p.lines = 1;
        }
        m_Lines += p.lines;
    }
    m_Width = m_NameCells + 1 + valueWidth;
}

void RECDOC::mLayField(PART& p, int index, int32_t cells) {
    DBFRDRDOC& t = *m_pTable;
    std::u32string value;
    // A null value shows as every null does, whatever the field's type.
    if (t.mFieldIsNull(index)) {
        t.mFieldShown(index, value);
        p.text.push_back(std::move(value));
        return;
    }
    const bool memo = Memo_isMemoField(&t, index) != 0;
    if (!memo && !BinaryValue(t, index)) {
        t.mFieldShown(index, value);
        Wrap(std::move(value), cells, p.text);
        return;
    }
    bool binary = true;
    int64_t length = 0;
    if (memo) {
        MEMOINFO info;
        const int r = t.mMemoText(index, MEMO_CURRENT_RECORD, m_Bytes, SIZE_MAX, &info);
        if (r < 0) {
            if (const char* marker = Memo_marker(r)) AppendAscii(value, marker);
            p.text.push_back(std::move(value));
            return;
        }
        binary = info.kind != MEMO_KIND_TEXT || (t.m_pFields[index].flags & DBF_FF_BINARY);
        length = static_cast<int64_t>(m_Bytes.size());
    } else {
        t.mFieldBytes(index, m_Bytes);
        const int n = t.mFieldVarLength(index);
        if (n >= 0 && size_t(n) < m_Bytes.size()) m_Bytes.resize(size_t(n));
        length = static_cast<int64_t>(m_Bytes.size());
    }
    if (binary) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "(binary, %lld bytes)", static_cast<long long>(length));
        AppendAscii(value, buf);
        p.text.push_back(std::move(value));
        p.bytes.swap(m_Bytes);
        p.offsetDigits = p.bytes.size() > 0x10000 ? 8 : 4;
        // As many bytes a row as the value's cells take, of 16, 8 or 4.
        p.perRow = 16;
        while (p.perRow > 4 && p.offsetDigits + 3 + 4 * p.perRow > cells) p.perRow /= 2;
        return;
    }
    // A memo's text, a line for each of its lines: CR LF, LF and a lone CR
    // end one (dBASE's soft return, 0x8D before a line feed, too); a line
    // end at the very end starts no line of its own.
    const bool soft = !t.m_CodePage.mIsUtf8();
    size_t at = 0;
    if (m_Bytes.empty()) p.text.emplace_back();
    while (at < m_Bytes.size()) {
        size_t end = m_Bytes.find_first_of("\r\n", at);
        if (end == std::string::npos) end = m_Bytes.size();
        size_t cut = end;
        if (soft && cut > at && cut < m_Bytes.size() && m_Bytes[cut] == '\n' &&
            static_cast<unsigned char>(m_Bytes[cut - 1]) == 0x8D)
            --cut;
        value.clear();
        t.m_CodePage.mDecode(m_Bytes.data() + at, cut - at, value);
        ExpandTabs(value);
        Wrap(std::move(value), cells, p.text);
        if (end < m_Bytes.size() && m_Bytes[end] == '\r' && end + 1 < m_Bytes.size() &&
            m_Bytes[end + 1] == '\n')
            ++end;
        at = end + 1;
    }
}

void RECDOC::mHexRow(const PART& p, int32_t row, std::u32string& out) {
    static const char kDigits[] = "0123456789ABCDEF";
    const size_t from = size_t(row) * size_t(p.perRow);
    const size_t n = std::min(size_t(p.perRow), p.bytes.size() - from);
    char off[16];
    std::snprintf(off, sizeof off, "%0*lX", p.offsetDigits, static_cast<unsigned long>(from));
    AppendAscii(out, off);
    out += U"  ";
    for (size_t i = 0; i < size_t(p.perRow); ++i) {
        if (i < n) {
            const unsigned char b = static_cast<unsigned char>(p.bytes[from + i]);
            out += char32_t(kDigits[b >> 4]);
            out += char32_t(kDigits[b & 15]);
            out += U' ';
        } else {
            out += U"   ";
        }
    }
    out += U' ';
    // Only printable ASCII stands for itself: no byte of the table reaches
    // the terminal as a control character or a stray piece of a sequence.
    for (size_t i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(p.bytes[from + i]);
        out += b >= 0x20 && b < 0x7F ? char32_t(b) : U'.';
    }
}

void RECDOC::vRender(TEXTPORT* port) {
    if (!port) return;
    const TP_RECT& e = port->m_Extent;
    for (int32_t y = e.a.y; y <= e.b.y; ++y) {
        port->vWriteChar(e.a.x, y, ' ', UICLR_TABLE_ROWS, e.b.x - e.a.x + 1);
        if (y < 0 || y >= m_Lines) continue;
        // The part that holds line y: the last that starts at or before it.
        auto it = std::upper_bound(m_Parts.begin(), m_Parts.end(), y,
                                   [](int32_t line, const PART& p) { return line < p.first; });
        if (it == m_Parts.begin()) continue;
        const PART& p = *(it - 1);
        const int32_t local = y - p.first;
        if (local == 0) port->vWriteUStr(0, y, p.name.data(), p.name.size(), UICLR_TABLE_HEADER, m_NameCells);
        const int32_t x = m_NameCells + 1;
        if (size_t(local) < p.text.size()) {
            const std::u32string& s = p.text[size_t(local)];
            port->vWriteUStr(x, y, s.data(), s.size(), UICLR_TABLE_ROWS, -1);
        } else {
            m_Line.clear();
            mHexRow(p, local - static_cast<int32_t>(p.text.size()), m_Line);
            port->vWriteUStr(x, y, m_Line.data(), m_Line.size(), UICLR_TABLE_ROWS, -1);
        }
    }
}

void RECDOC::vHdrRender(TEXTPORT* port) {
    if (!port) return;
    const int32_t left = port->m_Extent.a.x;
    port->vWriteChar(left, 0, ' ', UICLR_TABLE_HEADER, port->m_Extent.b.x - left + 1);
    // The header stays in place while the body scrolls sideways.
    port->vWriteStr(left, 0, m_Header.c_str(), UICLR_TABLE_HEADER);
}
