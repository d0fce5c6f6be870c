// The table document (see dbfrdrdoc.h). Every render reads exactly the
// records of the rows asked for, one read each, and the memos of the memo
// columns in sight, one read each; nothing is cached, so another program's
// writes show at the next redraw.
#include "docs/dbfrdrdoc.h"

#include <cstdio>
#include <cstring>

#include "base/assert.h"
#include "data/memo.h"
#include "platform/host_clock.h"
#include "docs/scroller.h"
#include "screen/colour_roles.h"

namespace {

// The kind of column a field makes: binary numbers of Visual FoxPro and
// dBASE 7 right-aligned, memo text fields as their memo's start.
DBFDOC_COLKIND ColumnKind(DBFRDR& t, int index) {
    const char type = t.mFieldtype(index);
    const bool binaryNumbers = t.m_Dialect == DBF_DIALECT_VFP || t.m_Dialect == DBF_DIALECT_DBASE7;
    if (type == 'M' && Memo_isMemoField(&t, index)) return DBFDOC_COL_MEMO;
    if (!binaryNumbers) return DBFDOC_COL_TEXT;
    switch (type) {
        case 'I':
        case '+':
        case 'Y':
        case 'O':
            return DBFDOC_COL_NUMBER;
        case 'B':
            return Memo_isMemoField(&t, index) ? DBFDOC_COL_TEXT : DBFDOC_COL_NUMBER;
        default:
            return DBFDOC_COL_TEXT;
    }
}

void AppendAscii(std::u32string& out, const char* s) {
    for (; *s; ++s) out += char32_t(static_cast<unsigned char>(*s));
}

}  // namespace

bool (*DBFRDRDOC::s_pfWaitForCount)(DBFRDRDOC*) = nullptr;

DBFRDRDOC::~DBFRDRDOC() { DBFRDRDOC::vCountStop(); }

int DBFRDRDOC::mIsOpen() const { return m_hFile != -1; }

void DBFRDRDOC::mCountBehind(int32_t firstLines) {
    m_FirstLines = firstLines > 0 ? firstLines : 1;
    mSetBuildBehind(true);
}

void DBFRDRDOC::vCountStart() {
    // The first blocks come in a few milliseconds, from any disk that is
    // not slow: the window opens showing its first screenful (a small
    // table whole), rather than empty and filled a moment later. A slow
    // disk gets a bounded wait; the rest comes with the wake-ups.
    // Only the blocks the first screen needs are taken in here, one at a
    // time: turning a large table's later blocks into its selection can
    // take its time (the memory of a large one is new to the process), and
    // it goes on with the wake-ups, a bounded part each.
    const long long until = Plat_ClockMillis() + DBFDOC_FIRSTSCREEN_MS;
    while (vCounting() && mCnt() < uint32_t(m_FirstLines) && Plat_ClockMillis() < until)
        if (!mBuildTakeIn(1) && vCounting()) mBuildWaitReady(2);
    if (mIsOpen()) m_Lines = mShownLines();
}

bool DBFRDRDOC::vCounting() const { return mIsOpen() && !m_fCountStopped && !mBuildDone(); }

int DBFRDRDOC::vCountPercent() const { return vCounting() ? mBuildPercent() : 100; }

bool DBFRDRDOC::vCountTakeIn(uint32_t maxRecords) {
    const int32_t before = m_Lines;
    const bool changed = vCounting() && mBuildTakeIn(maxRecords);
    if (mIsOpen()) m_Lines = mShownLines();
    return changed || m_Lines != before;
}

void DBFRDRDOC::vCountStop() {
    if (!vCounting()) return;
    mBuildStop();
    m_fCountStopped = true;
}

bool DBFRDRDOC::vCountWait(const std::function<bool(int percent)>& poll) {
    if (vCounting() && poll(vCountPercent())) mBuildWait(poll, DBFDOC_WAITPOLL_MS);
    vCountTakeIn(DBFDOC_TAKEIN_ALL);
    return !vCounting();
}

bool DBFRDRDOC::vDocWhole() {
    if (vCounting()) {
        if (s_pfWaitForCount) return s_pfWaitForCount(this);
        mBuildWait();
    }
    vCountTakeIn(DBFDOC_TAKEIN_ALL);
    return true;
}

int32_t DBFRDRDOC::mOpen(const char* _lpszFspec) {
    P_ASSERT(_lpszFspec);
    m_fCountStopped = false;
    DBFRDR::mOpen(_lpszFspec, P_FIL_RDONLY);
    // The records the selection is built from: the lines while deleted
    // records show.
    const int32_t all = mIsOpen() ? mRecCount() : 0;
    m_AllRecs = all > 0 ? all : 0;
    m_Lines = 0;
    // A table of its own: every column shown, none frozen.
    m_Hidden.clear();
    m_Frozen = 0;
    mLayOut();
    m_Lines = mShownLines();
    if (m_FirstLines > 0 && mIsOpen()) vCountStart();
    return m_Lines;
}

int32_t DBFRDRDOC::mShownLines() const { return m_fShowDeleted ? m_AllRecs : static_cast<int32_t>(mCnt()); }

void DBFRDRDOC::mLayOut() {
    m_Width = mLeadCells();
    m_FrozenWidth = 0;
    m_Cols.clear();
    m_Found = FOUNDMARK();
    FLDENUM fe;
    for (int i = 0; mFldenumGoto(&fe, i); ++i) {
        if (mFieldHidden(fe.m_Index)) continue;
        DBFDOC_COLUMN c{};
        c.field = fe.m_Index;
        c.x = m_Width;
        if (m_fRaw) {
            // As the bytes stand: the wider of the field and its name.
            const int32_t nameLen = static_cast<int32_t>(std::strlen(fe.m_pField->name));
            c.kind = DBFDOC_COL_TEXT;
            c.cells = nameLen > fe.m_pField->width ? nameLen : fe.m_pField->width;
        } else {
            c.kind = ColumnKind(*this, fe.m_Index);
            c.cells = static_cast<int32_t>(fe.mRenderWid());
            if (c.kind == DBFDOC_COL_MEMO && c.cells < DBFDOC_MEMOCELLS) c.cells = DBFDOC_MEMOCELLS;
        }
        if (int64_t(m_Width) + c.cells + 1 > DBFDOC_MAXWIDTH) break;
        m_Width += c.cells + 1;
        m_Cols.push_back(c);
    }
    if (m_Frozen > static_cast<int32_t>(m_Cols.size())) m_Frozen = static_cast<int32_t>(m_Cols.size());
    // The frozen part ends after the blank column of its last column (the
    // mark column before them stays with them).
    if (m_Frozen > 0) {
        const DBFDOC_COLUMN& last = m_Cols[size_t(m_Frozen) - 1];
        m_FrozenWidth = last.x + last.cells + 1;
    }
}

void DBFRDRDOC::mSetColumnChoice(const std::vector<unsigned char>& hidden, int32_t frozen) {
    m_Hidden = hidden;
    m_Frozen = frozen < 0 ? 0 : frozen;
    mLayOut();
}

bool DBFRDRDOC::mFieldHidden(int index) const {
    return index >= 0 && size_t(index) < m_Hidden.size() && m_Hidden[size_t(index)] != 0;
}

void DBFRDRDOC::mSetShowDeleted(bool on) {
    if (on == m_fShowDeleted) return;
    m_fShowDeleted = on;
    mLayOut();
    m_Lines = mIsOpen() ? mShownLines() : 0;
}

int32_t DBFRDRDOC::mDeletedCount() const {
    const int64_t n = int64_t(m_AllRecs) - int64_t(mCnt());
    return n > 0 ? static_cast<int32_t>(n) : 0;
}

int32_t DBFRDRDOC::mReopen(const char* codePage) {
    // The host name keeps the file's own case.
    const std::string name = m_szHost[0] ? m_szHost : m_szFspec;
    // The host name is whole (relative names are made so at the open); the
    // user still reads the table by the name it was first opened by.
    const std::string shown = m_szName;
    // The same table in another code page: its fields are the fields the
    // choice was made on, so the choice stays (unless the file now holds
    // other fields).
    const std::vector<unsigned char> hidden = m_Hidden;
    const int32_t frozen = m_Frozen;
    const int fields = m_NumFields;
    vDocClose();
    mSetChosenCodePage(codePage);
    const int32_t lines = mOpen(name.c_str());
    if (m_szHost == name) std::snprintf(m_szName, sizeof m_szName, "%s", shown.c_str());
    if (m_NumFields == fields) mSetColumnChoice(hidden, frozen);
    return lines;
}

void DBFRDRDOC::vHdrRender(TEXTPORT* _pTP) {
    P_ASSERT(_pTP);
    TEXTPORT* port = _pTP;
    const TP_RECT& e = port->m_Extent;
    port->vWriteChar(e.a.x, 0, ' ', UICLR_TABLE_HEADER, e.b.x + 1);
    if (!mIsOpen()) return;
    for (const DBFDOC_COLUMN& c : m_Cols) {
        P_HeapChk();
        if (c.x > e.b.x) break;
        if (c.x + c.cells < e.a.x) continue;
        // A field without a name was reported once by the open.
        const FIELD& f = m_pFields[c.field];
        if (m_fRaw) {
            port->vWriteStr(c.x, 0, f.name, UICLR_TABLE_HEADER);
        } else {
            mFieldNameShown(c.field, m_Text);
            port->vWriteUStr(c.x, 0, m_Text.data(), m_Text.size(), UICLR_TABLE_HEADER, c.cells);
        }
    }
}

void DBFRDRDOC::vRender(TEXTPORT* _pTP) {
    P_ASSERT(_pTP);
    TEXTPORT* port = _pTP;
    const TP_RECT& e = port->m_Extent;
    const int64_t limit = mIsOpen() ? m_Lines : 0;
    // A window's port that shows the document from elsewhere than where
    // the mark was set: the window moved, and the mark goes. The frozen
    // columns' part is drawn as if never scrolled sideways.
    if (m_Found.recno >= 0) {
        const TP_SCROLLER* sp = dynamic_cast<const TP_SCROLLER*>(port);
        const bool frozenPart = m_FrozenWidth > 0 && e.b.x < m_FrozenWidth;
        if (sp && (sp->m_Origin.y != m_Found.top || (sp->m_Origin.x != m_Found.left && !frozenPart)))
            m_Found = FOUNDMARK();
    }
    for (int64_t y = e.a.y; y <= e.b.y; ++y) {
        const int32_t row = static_cast<int32_t>(y);
        port->vWriteChar(e.a.x, row, ' ', UICLR_TABLE_ROWS, e.b.x + 1);
        if (mIsOpen() && y < limit) mDrawLine(row, port);
    }
}

void DBFRDRDOC::mSetFound(int32_t recno, int field, int32_t left, int32_t top) {
    m_Found.recno = recno;
    m_Found.field = field;
    m_Found.left = left;
    m_Found.top = top;
}

int32_t DBFRDRDOC::mFoundRecord(int32_t left, int32_t top) {
    if (m_Found.recno >= 0 && (m_Found.left != left || m_Found.top != top)) m_Found = FOUNDMARK();
    return m_Found.recno;
}

const DBFDOC_COLUMN* DBFRDRDOC::mColumnOf(int field) const {
    for (const DBFDOC_COLUMN& c : m_Cols)
        if (c.field == field) return &c;
    return nullptr;
}

int32_t DBFRDRDOC::mLineRecord(int32_t line) const {
    if (line < 0 || line >= m_Lines) return -1;
    // Every record has its line while deleted ones show.
    if (m_fShowDeleted) return line;
    return mItem(static_cast<uint32_t>(line));
}

int32_t DBFRDRDOC::mLineAtOrAfter(int32_t recno) const {
    if (m_fShowDeleted) return recno < 0 ? 0 : recno > m_Lines ? m_Lines : recno;
    // The lines show records in rising order: a binary search.
    int32_t lo = 0, hi = m_Lines;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (mLineRecord(mid) < recno)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int32_t DBFRDRDOC::mLineNearest(int32_t recno) const {
    if (m_Lines <= 0) return 0;
    const int32_t after = mLineAtOrAfter(recno);
    if (after >= m_Lines) return m_Lines - 1;
    if (after == 0 || mLineRecord(after) == recno) return after;
    // Between two shown records: the closer one, the later on a tie.
    const int64_t ahead = int64_t(mLineRecord(after)) - recno;
    const int64_t behind = int64_t(recno) - mLineRecord(after - 1);
    return behind < ahead ? after - 1 : after;
}

void DBFRDRDOC::mDrawLine(int32_t row, TEXTPORT* port) {
    const auto n = mLineRecord(row);
    if (n == -1) return;
    if (mRecLoad(n) != 0) {
        // The reader has reported it; the buffer holds whatever was read
        // last, another record's bytes, so none of them show (nor print):
        // the line says so from its first column, in the row colour.
        char buf[48];
        std::snprintf(buf, sizeof buf, "Record %ld cannot be read", static_cast<long>(n) + 1);
        port->vWriteStr(0, row, buf, UICLR_TABLE_ROWS);
        return;
    }
    if (m_fShowDeleted && mRecQryDeleted() && port->m_Extent.a.x < DBFDOC_MARKCELLS)
        port->vWriteChar(0, row, '*', UICLR_TABLE_DELETED, 1);
    mDrawCurrent(row, port);
}

void DBFRDRDOC::mDrawCurrent(int32_t row, TEXTPORT* port) { mDrawRecord(m_pRec, row, port, m_Text, m_Bytes); }

void DBFRDRDOC::mDrawRecord(const char* rec, int32_t row, TEXTPORT* port, std::u32string& text,
                            std::string& bytes) {
    const TP_RECT& e = port->m_Extent;
    // The cells a search found, in the window's own drawing of the record
    // buffer.
    const int marked = rec == m_pRec && m_Found.recno >= 0 && m_RecNum == m_Found.recno ? m_Found.field : -1;
    for (const DBFDOC_COLUMN& c : m_Cols) {
        const unsigned char attr = c.field == marked ? UICLR_TABLE_FOUND : UICLR_TABLE_ROWS;
        // Only the columns in sight are drawn: a memo column costs a read.
        if (c.x > e.b.x) break;
        if (c.x + c.cells < e.a.x) continue;
        if (m_fRaw) {
            // The stored bytes whole, up to a zero byte as a string ends.
            bytes.clear();
            if (rec) {
                const FIELD& f = m_pFields[c.field];
                const char* p = rec + f.offset;
                const void* z = std::memchr(p, 0, size_t(f.width));
                bytes.assign(p, z ? size_t(static_cast<const char*>(z) - p) : size_t(f.width));
            }
            port->vWriteStr(c.x, row, bytes.c_str(), attr);
            continue;
        }
        if (c.kind == DBFDOC_COL_MEMO) {
            // A memo is read for the record buffer alone.
            P_ASSERT(rec == m_pRec);
            mMemoShown(c);
            if (attr != UICLR_TABLE_ROWS) port->vWriteChar(c.x, row, ' ', attr, c.cells);
            port->vWriteUStr(c.x, row, m_Text.data(), m_Text.size(), attr, c.cells);
            continue;
        }
        mFieldShownIn(rec, c.field, text);
        if (c.kind == DBFDOC_COL_NUMBER && text.size() < size_t(c.cells))
            text.insert(0, size_t(c.cells) - text.size(), U' ');
        // The marked field's cells are marked whole, blanks too.
        if (attr != UICLR_TABLE_ROWS) port->vWriteChar(c.x, row, ' ', attr, c.cells);
        port->vWriteUStr(c.x, row, text.data(), text.size(), attr, c.cells);
    }
}

int DBFRDRDOC::vMemoFetch(int index, int32_t recno, std::string& out, size_t limit, MEMOINFO* info) {
    return mMemoText(index, recno, out, limit, info);
}

void DBFRDRDOC::mMemoShown(const DBFDOC_COLUMN& c) {
    m_Text.clear();
    // A null memo of Visual FoxPro shows as every null value does.
    if (mFieldIsNull(c.field)) {
        mFieldShown(c.field, m_Text);
        return;
    }
    MEMOINFO info;
    // Enough bytes for the column's cells in any code page (UTF-8 takes at
    // most four bytes a character).
    const size_t limit = size_t(c.cells) * 4 + 8;
    // The record was loaded for this line: it is not read again.
    const int r = vMemoFetch(c.field, MEMO_CURRENT_RECORD, m_Bytes, limit, &info);
    if (r < 0) {
        if (const char* marker = Memo_marker(r)) AppendAscii(m_Text, marker);
        return;
    }
    if (info.kind != MEMO_KIND_TEXT) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "(binary, %lld bytes)", static_cast<long long>(info.length));
        AppendAscii(m_Text, buf);
        return;
    }
    // The first line: up to a carriage return or a line feed (dBASE's soft
    // return, 0x8D before a line feed, ends it too).
    size_t end = m_Bytes.find_first_of("\r\n");
    if (end == std::string::npos) end = m_Bytes.size();
    if (end > 0 && end < m_Bytes.size() && m_Bytes[end] == '\n' &&
        static_cast<unsigned char>(m_Bytes[end - 1]) == 0x8D && !m_CodePage.mIsUtf8())
        --end;
    m_CodePage.mDecode(m_Bytes.data(), end, m_Text);
}

// The table's name as the host has it, in UTF-8 as the host stores names.
const char* DBFRDRDOC::vDocQryName() { return m_szName; }

void DBFRDRDOC::vDocClose() {
    // The count reads the file: it ends before the file is closed.
    vCountStop();
    DBFRDR::vClose();
}
