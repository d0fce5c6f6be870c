// The Table menu's commands (see tblcmd.h): go to a record, the structure
// window, a document of text lines that scrolls and prints like the help
// windows, and showing deleted records.
#include "app/tblcmd.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/files.h"
#include "base/utf8.h"
#include "data/codepage.h"
#include "data/memo.h"
#include "dialogs/msgbox.h"
#include "docs/dbfrdrdoc.h"
#include "docs/ramdoc.h"
#include "docs/scroller.h"
#include "screen/colour_roles.h"
#include "shell/uiapp.h"
#include "views/docwin.h"
#include "views/scrollbar.h"
#include "views/uiwin.h"

DBFRDRDOC* TableCmd_Current(DOCWIN** win) {
    DOCWIN* w = UIAPPF::sQryTopWin();
    DBFRDRDOC* doc = w ? dynamic_cast<DBFRDRDOC*>(w->m_pDoc) : nullptr;
    if (!doc || !doc->mIsOpen()) {
        messageBox("This command acts on a table window: open a table first", mfInformation | mfOKButton);
        return nullptr;
    }
    *win = w;
    return doc;
}

namespace {

DBFRDRDOC* currentTable(DOCWIN** win) { return TableCmd_Current(win); }

// ---- go to ----------------------------------------------------------------

// The number in text (blanks around it allowed), or -1 when it is none;
// numbers past what a record number holds answer INT32_MAX.
int64_t recordNumber(const char* text) {
    const char* p = text;
    while (*p == ' ') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return -1;
    int64_t n = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        if (n < INT32_MAX) n = n * 10 + (*p - '0');
    while (*p == ' ') ++p;
    if (*p != '\0') return -1;
    return n > INT32_MAX ? INT32_MAX : n;
}

// ---- structure --------------------------------------------------------------

std::string formatName(const DBFRDR* t) {
    const unsigned v = t->m_Hdr.version;
    const char* name = "dBASE IV";
    switch (t->m_Dialect) {
        case DBF_DIALECT_DBASE:
            if (v == 0x03)
                name = "dBASE III";
            else if (v == 0x83)
                name = "dBASE III with memo";
            break;
        case DBF_DIALECT_FOXPRO:
            name = "FoxPro 2";
            break;
        case DBF_DIALECT_VFP:
            name = "Visual FoxPro";
            break;
        case DBF_DIALECT_DBASE7:
            name = "dBASE 7";
            break;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s (version byte 0x%02X)", name, v);
    return buf;
}

// The name of a type letter in the table's dialect.
const char* typeName(const DBFRDR* t, const FIELD& f) {
    if (f.flags & DBF_FF_SYSTEM) return "System";
    switch (f.type) {
        case 'C':
            return "Character";
        case 'N':
            return "Numeric";
        case 'F':
            return "Float";
        case 'D':
            return "Date";
        case 'L':
            return "Logical";
        case 'M':
            return "Memo";
        case 'I':
            return "Integer";
        case 'B':
            return t->m_Dialect == DBF_DIALECT_VFP ? "Double" : "Binary";
        case 'O':
            return "Double";
        case 'Y':
            return "Currency";
        case 'T':
            return "DateTime";
        case '@':
            return "Timestamp";
        case '+':
            return "Autoincrement";
        case 'G':
            return "General";
        case 'P':
            return "Picture";
        case 'V':
            return "Varchar";
        case 'Q':
            return "Varbinary";
        case 'W':
            return "Blob";
        default:
            return "unknown";
    }
}

std::string flagsText(unsigned char flags) {
    std::string s;
    const struct {
        unsigned char bit;
        const char* name;
    } names[] = {{DBF_FF_NULLABLE, "nullable"},
                 {DBF_FF_BINARY, "binary"},
                 {DBF_FF_SYSTEM, "system"},
                 {DBF_FF_AUTOINC, "autoincrement"}};
    for (const auto& n : names) {
        if (!(flags & n.bit)) continue;
        if (!s.empty()) s += ", ";
        s += n.name;
    }
    return s;
}

std::string utf8(const std::u32string& u) {
    std::string s;
    char b[4];
    for (char32_t c : u) s.append(b, static_cast<size_t>(P_Utf8Encode(c < 0x20 ? U'?' : c, b)));
    return s;
}

// The memo file's line: opened through the first memo field's read when
// nothing read it yet.
std::string memoLine(DBFRDR* t) {
    int memoField = -1;
    for (int i = 0; i < t->m_NumFields && memoField < 0; ++i)
        if (Memo_isMemoField(t, i)) memoField = i;
    if (memoField < 0) return "Memo file: none";
    if (Memo_form(t) == MEMO_FORM_NONE && t->mCnt() > 0) {
        std::string bytes;
        MEMOINFO info;
        t->mMemoText(memoField, t->mItem(0), bytes, 0, &info);
    }
    const char* path = Memo_path(t);
    const char* slash = std::strrchr(path, '/');
    const std::string name = slash ? slash + 1 : path;
    const char* form = nullptr;
    switch (Memo_form(t)) {
        case MEMO_FORM_DBT3:
            form = "dBASE III .DBT";
            break;
        case MEMO_FORM_DBT4:
            form = "dBASE IV .DBT";
            break;
        case MEMO_FORM_FPT:
            form = "FoxPro .FPT";
            break;
        default:
            break;
    }
    if (!form) return "Memo file: " + (name.empty() ? std::string("(not read)") : name) + " (cannot be read)";
    char buf[64];
    std::snprintf(buf, sizeof buf, " (%s, blocks of %u bytes)", form, unsigned(Memo_blockLen(t)));
    return "Memo file: " + name + buf;
}

// A document of the lines given, in the help text's colour.
class STRUCTDOC : public RAMDOC {
public:
    std::string m_Title;
    std::vector<std::u32string> m_Rows;

    void vRender(TEXTPORT* port) override {
        if (!port) return;
        const TP_RECT& e = port->m_Extent;
        for (int32_t y = e.a.y; y <= e.b.y; ++y) {
            port->vWriteChar(e.a.x, y, ' ', UICLR_HELP_TEXT, e.b.x - e.a.x + 1);
            if (y < 0 || size_t(y) >= m_Rows.size()) continue;
            const std::u32string& r = m_Rows[size_t(y)];
            port->vWriteUStr(0, y, r.data(), r.size(), UICLR_HELP_TEXT, m_Width);
        }
    }
    // The header row names the table, as a help window's names its topic.
    void vHdrRender(TEXTPORT* port) override {
        if (!port) return;
        const int32_t left = port->m_Extent.a.x;
        port->vWriteChar(left, 0, ' ', UICLR_HELP_HEADER, port->m_Extent.b.x - left + 1);
        port->vWriteStr(left, 0, m_Title.c_str(), UICLR_HELP_TITLE);
    }
    const char* vDocQryName() override { return m_Title.c_str(); }
};

class STRUCTWIN : public DOCWIN {
public:
    explicit STRUCTWIN(const RECT& r) : DOCWIN(r) {}
    ~STRUCTWIN() override {
        delete m_pDoc;
        m_pDoc = nullptr;
    }
};

}  // namespace

GOTO_ANSWER TableCmd_LineOf(DBFRDRDOC* doc, const char* text) {
    GOTO_ANSWER a;
    const int64_t n = recordNumber(text ? text : "");
    char buf[160];
    if (n < 0) {
        std::snprintf(buf, sizeof buf, "Not a record number: %.60s", text ? text : "");
        a.message = buf;
        return a;
    }
    if (n == 0) {
        a.message = "There is no record 0: records are numbered from 1";
        return a;
    }
    const int32_t count = doc->mRecCount();
    if (n > count) {
        // The number as typed: one too large for a record number is not cut.
        const char* typed = text;
        while (*typed == ' ') ++typed;
        const size_t digits = std::strspn(typed, "0123456789");
        if (count > 0)
            std::snprintf(buf, sizeof buf, "Record %.*s is past the end: the table has records 1 to %ld",
                          int(digits > 40 ? 40 : digits), typed, static_cast<long>(count));
        else
            std::snprintf(buf, sizeof buf, "Record %.*s is past the end: the table has no records",
                          int(digits > 40 ? 40 : digits), typed);
        a.message = buf;
        return a;
    }
    int32_t line = doc->mLineAtOrAfter(static_cast<int32_t>(n - 1));
    // Past the records known while the table is still counted: its line
    // is known once the count is whole. Given up waiting, nothing moves
    // and nothing is said.
    if (line >= doc->m_Lines && doc->vCounting()) {
        if (!doc->vDocWhole()) return a;
        line = doc->mLineAtOrAfter(static_cast<int32_t>(n - 1));
    }
    if (line >= doc->m_Lines) {
        std::snprintf(buf, sizeof buf, "Record %lld is deleted, and no live record follows it",
                      static_cast<long long>(n));
        a.message = buf;
        return a;
    }
    a.line = line;
    return a;
}

void TableCmd_GoTo() {
    DOCWIN* w = nullptr;
    DBFRDRDOC* doc = currentTable(&w);
    if (!doc) return;
    char text[24] = "";
    if (inputBox("Go to record", "Record number", text, sizeof text) == kbEsc) return;
    const GOTO_ANSWER a = TableCmd_LineOf(doc, text);
    if (a.line < 0) {
        if (!a.message.empty()) messageBox(a.message.c_str(), mfError | mfOKButton);
        return;
    }
    if (w->m_pDW && w->m_pDW->m_pVBar) w->m_pDW->m_pVBar->setValue(a.line);
}

std::vector<std::string> TableCmd_StructureLines(DBFRDR* t) {
    std::vector<std::string> out;
    char buf[256];
    out.push_back("Format: " + formatName(t));
    // The year byte counts from 1900; writers that stored the year of the
    // century instead give small numbers, taken as this century's.
    const int yearByte = t->m_Hdr.date[0];
    std::snprintf(buf, sizeof buf, "Last update: %04d-%02d-%02d",
                  yearByte < 80 ? 2000 + yearByte : 1900 + yearByte, t->m_Hdr.date[1], t->m_Hdr.date[2]);
    out.push_back(buf);
    const long len = t->m_hFile >= 0 ? P_FilLength(t->m_hFile) : -1;
    const long whole = len >= t->m_Hdr.hdrLen && t->m_RecLen > 0 ? (len - t->m_Hdr.hdrLen) / t->m_RecLen : 0;
    const long live = static_cast<long>(t->mCnt());
    const long counted = t->mRecCount();
    std::snprintf(buf, sizeof buf, "Records: %ld in the header, %ld whole in the file, %ld live, %ld deleted",
                  static_cast<long>(t->m_HdrCount), whole, live, counted > live ? counted - live : 0L);
    out.push_back(buf);
    std::snprintf(buf, sizeof buf, "Header length: %u bytes", unsigned(t->m_Hdr.hdrLen));
    out.push_back(buf);
    std::snprintf(buf, sizeof buf, "Record length: %ld bytes", static_cast<long>(t->m_RecLen));
    out.push_back(buf);
    std::snprintf(buf, sizeof buf, "Code page: %s (%s)", t->m_CodePage.mName(),
                  CodePage_SourceName(t->m_CodePageSource));
    out.push_back(buf);
    out.push_back(memoLine(t));
    out.push_back("");

    // The name column is as wide as the longest decoded name.
    std::vector<std::string> names;
    size_t nameWid = 4;
    for (int i = 0; i < t->m_NumFields; ++i) {
        std::u32string u;
        t->mFieldNameShown(i, u);
        names.push_back(utf8(u));
        if (u.size() > nameWid) nameWid = u.size();
    }
    std::snprintf(buf, sizeof buf, "  # %-*s Type             Width  Dec  Offset  Flags", int(nameWid),
                  "Name");
    out.push_back(buf);
    for (int i = 0; i < t->m_NumFields; ++i) {
        const FIELD& f = t->m_pFields[i];
        char type[24];
        std::snprintf(type, sizeof type, "%c %s", f.type >= 0x20 && f.type < 0x7F ? f.type : '?',
                      typeName(t, f));
        // The name is padded by its characters, not its UTF-8 bytes.
        std::u32string u;
        t->mFieldNameShown(i, u);
        std::string name = names[size_t(i)] + std::string(nameWid - u.size(), ' ');
        std::snprintf(buf, sizeof buf, "%3d %s %-15s %6ld %4d %7ld  %s", i + 1, name.c_str(), type,
                      static_cast<long>(f.width), int(f.decimals), static_cast<long>(f.offset),
                      flagsText(f.flags).c_str());
        std::string line = buf;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out.push_back(line);
    }
    return out;
}

void TableCmd_Structure() {
    DOCWIN* w = nullptr;
    DBFRDRDOC* doc = currentTable(&w);
    if (!doc) return;
    // The live and deleted records it counts are known once the count is.
    if (!doc->vDocWhole()) return;
    Scroller_Install();
    STRUCTDOC* sd = new (std::nothrow) STRUCTDOC;
    if (!sd) return;
    sd->m_Title = std::string("Structure of ") + doc->vDocQryName();
    for (const std::string& line : TableCmd_StructureLines(doc)) {
        std::u32string u;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(line.data());
        size_t at = 0;
        while (at < line.size()) {
            char32_t c;
            size_t n;
            P_Utf8Next(p + at, line.size() - at, &c, &n);
            u += c;
            at += n;
        }
        if (static_cast<int32_t>(u.size()) > sd->m_Width) sd->m_Width = static_cast<int32_t>(u.size());
        sd->m_Rows.push_back(std::move(u));
    }
    sd->m_Lines = static_cast<int32_t>(sd->m_Rows.size());
    STRUCTWIN* win = new (std::nothrow) STRUCTWIN(RECT(4, 2, 76, 22));
    if (!win) {
        delete sd;
        return;
    }
    win->mSetDoc(sd);
    UIAPPF::sInsertWin(win, 1);
}

void TableCmd_SetShowDeleted(UIWIN* win, DBFRDRDOC* doc, bool on) {
    if (!win || !doc || doc->mShowsDeleted() == on) return;
    UIW_VBAR* vbar = win->m_pVBar;
    UIW_HBAR* hbar = win->m_pHBar;
    const int32_t top = doc->mLineRecord(vbar ? vbar->m_Value : 0);
    const int32_t leadBefore = doc->mLeadCells();
    doc->mSetShowDeleted(on);
    const int32_t line = top < 0 ? 0 : doc->mLineNearest(top);
    // The window takes the document's new size as it draws; the bars then
    // go where the record and the columns are now.
    win->drawView();
    if (hbar && hbar->m_Value > 0) hbar->setValue(hbar->m_Value + doc->mLeadCells() - leadBefore);
    if (vbar) vbar->setValue(line);
}

void TableCmd_ShowDeleted() {
    DOCWIN* w = nullptr;
    DBFRDRDOC* doc = currentTable(&w);
    if (!doc || !w->m_pDW) return;
    TableCmd_SetShowDeleted(w->m_pDW, doc, !doc->mShowsDeleted());
}

bool TableCmd_ShowsDeleted() {
    DOCWIN* w = UIAPPF::sQryTopWin();
    const DBFRDRDOC* doc = w ? dynamic_cast<DBFRDRDOC*>(w->m_pDoc) : nullptr;
    return doc && doc->mIsOpen() && doc->mShowsDeleted();
}
