// The Table menu's commands (see tblcmd.h): go to a record, find a text
// (the Find dialog, the search with its progress box, the found record on
// top and its field marked), the structure window, a document of text
// lines that scrolls and prints like the help windows, and showing deleted
// records.
#include "app/tblcmd.h"

#include "app/recwin.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/files.h"
#include "base/utf8.h"
#include "data/codepage.h"
#include "data/memo.h"
#include "base/memory.h"
#include "data/search.h"
#include "dialogs/clusters.h"
#include "dialogs/msgbox.h"
#include "dialogs/progress.h"
#include "dialogs/uidlg.h"
#include "docs/dbfrdrdoc.h"
#include "docs/ramdoc.h"
#include "docs/scroller.h"
#include "screen/colour_roles.h"
#include "screen/keys.h"
#include "shell/desktop.h"
#include "shell/uiapp.h"
#include "views/appsvc.h"
#include "views/collections.h"
#include "views/docwin.h"
#include "views/scrollbar.h"
#include "views/uiwin.h"

namespace {

// The open table shown in window w, or null.
DBFRDRDOC* openTableOf(DOCWIN* w) {
    DBFRDRDOC* doc = w ? dynamic_cast<DBFRDRDOC*>(w->m_pDoc) : nullptr;
    return doc && doc->mIsOpen() ? doc : nullptr;
}

// The first table window of the desktop, the one of `table` when it is
// given; null when there is none.
DOCWIN* tableWindowBeneath(const DBFRDRDOC* table) {
    _DTOP* desk = UIAPP::s_pDesktop;
    if (!desk) return nullptr;
    for (UIVU* v = desk->first(); v; v = (v == desk->last) ? nullptr : v->next) {
        UIWIN* uw = dynamic_cast<UIWIN*>(v);
        DOCWIN* w = uw ? uw->m_pDocWin : nullptr;
        const DBFRDRDOC* doc = openTableOf(w);
        if (doc && (!table || doc == table)) return w;
    }
    return nullptr;
}

}  // namespace

DBFRDRDOC* TableCmd_Current(DOCWIN** win) {
    DOCWIN* w = UIAPPF::sQryTopWin();
    DBFRDRDOC* doc = openTableOf(w);
    // A table window whose table could not be opened has nothing to act
    // on: it says so rather than act on another table.
    if (!doc && w && !dynamic_cast<DBFRDRDOC*>(w->m_pDoc)) {
        // A record window acts for its table window, wherever that lies;
        // a structure or help window for the first one there is.
        RECWIN* r = dynamic_cast<RECWIN*>(w);
        const DBFRDRDOC* table = r ? r->m_Doc.mTable() : nullptr;
        DOCWIN* beneath = r && !table ? nullptr : tableWindowBeneath(table);
        if (beneath && beneath->m_pDW) {
            UIAPP::s_pDesktop->vSetCurChild(beneath->m_pDW);
            w = beneath;
            doc = openTableOf(w);
        }
    }
    if (!doc) {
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

// ---- find -------------------------------------------------------------------

// Bytes of the text typed (UTF-8): a few dozen characters of any script.
constexpr int kFindTextBytes = 128;

// The last search, for Find next: its text and the name of its field
// ("" for every field), so that it can be repeated in another table.
struct LASTFIND {
    bool set = false;
    std::string text;
    std::string field;
};
LASTFIND g_Last;

std::string utf8(const std::u32string& u);

// The field's decoded name in UTF-8.
std::string fieldName(DBFRDRDOC* doc, int field) {
    std::u32string u;
    doc->mFieldNameShown(field, u);
    return utf8(u);
}

// The fields the window shows, in its order (hidden ones left out).
std::vector<int> shownFields(DBFRDRDOC* doc) {
    std::vector<int> fields;
    for (const DBFDOC_COLUMN& c : doc->mColumns()) fields.push_back(c.field);
    return fields;
}

// The shown field named `name`, or -1.
int shownFieldNamed(DBFRDRDOC* doc, const std::string& name) {
    for (int f : shownFields(doc))
        if (!name.empty() && fieldName(doc, f) == name) return f;
    return -1;
}

// The line of a record found, or -1 when there is none to show. A search
// reads the whole file, also past the part of a table still being counted
// (the deletion flags are in the bytes it reads); a record found past the
// lines known waits here for the count, in its box (Esc gives up: -1).
int32_t lineOfFound(DBFRDRDOC* doc, int32_t recno) {
    int32_t line = doc->mLineAtOrAfter(recno);
    if (line >= doc->m_Lines && doc->vCounting()) {
        if (!doc->vDocWhole()) return -1;
        line = doc->mLineAtOrAfter(recno);
    }
    return line < doc->m_Lines ? line : -1;
}

// The text line: the last text comes back selected, so that typing
// replaces it.
class FINDLINE : public UIW_INPLN {
public:
    FINDLINE(const RECT& r, int bytes) : UIW_INPLN(r, bytes) { m_fSelectOnFocus = 1; }
};

// The Find dialog for doc: 1 with text and field (its own index, -1 for
// every field) filled, 0 when cancelled.
int runFindDialog(DBFRDRDOC* doc, std::string& text, int& field) {
    std::vector<std::string> names{"All fields"};
    std::vector<int> fields{-1};
    for (int f : shownFields(doc)) {
        names.push_back(fieldName(doc, f));
        fields.push_back(f);
    }
    UIDLG* dlg = new (std::nothrow) UIDLG(RECT(0, 0, 52, 17), "Find");
    if (!dlg) return 0;
    dlg->mNewWidget(UIWK_STATIC, RECT(2, 2, 7, 3), "Text", 0);
    FINDLINE* line = new (std::nothrow) FINDLINE(RECT(8, 2, 50, 3), kFindTextBytes);
    if (line) dlg->mInsertChild(line);
    dlg->mNewWidget(UIWK_STATIC, RECT(2, 4, 9, 5), "Fields", 0);
    UIW_VBAR* bar = static_cast<UIW_VBAR*>(dlg->mNewWidget(UIWK_VBAR, RECT(36, 5, 37, 15), nullptr, 0));
    UIW_TEXTLIST* list = new (std::nothrow) UIW_TEXTLIST(RECT(3, 5, 36, 15), bar, names, true);
    if (list) dlg->mInsertChild(list);
    dlg->mNewWidget(UIWK_DEFAULT_BUTTON, RECT(39, 5, 50, 7), " OK", kbEnter);
    dlg->mNewWidget(UIWK_BUTTON, RECT(39, 8, 50, 10), " Cancel", kbEsc);
    if (!line || !list) {
        UIVU::sDestroy(dlg);
        return 0;
    }
    // The last search's text and field come back; every field at first.
    if (g_Last.set) line->mSetText(g_Last.text.c_str());
    const int lastField = g_Last.set ? shownFieldNamed(doc, g_Last.field) : -1;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == lastField && i < size_t(list->mRange())) list->vFocusItem(short(i));
    dlg->vSetCurChild(line);
    const unsigned short result = AppSvc_ExecView(dlg);
    text = line->mText();
    const short chosen = list->mFocused();
    field = chosen >= 0 && size_t(chosen) < fields.size() ? fields[size_t(chosen)] : -1;
    UIVU::sDestroy(dlg);
    return result != kbEsc;
}

// The search, remembered for Find next, then its message.
void findAndSay(DOCWIN* w, DBFRDRDOC* doc, const std::string& text, int field) {
    g_Last.set = true;
    g_Last.text = text;
    g_Last.field = field >= 0 ? fieldName(doc, field) : "";
    switch (TableCmd_FindIn(w, doc, text.c_str(), field)) {
        case FIND_WRAPPED:
            messageBox("Search wrapped to the first record", mfInformation | mfOKButton);
            break;
        case FIND_NOTFOUND:
            messageBoxUtf8(("Not found: " + text).c_str(), mfInformation | mfOKButton);
            break;
        default:
            break;
    }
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

void TableCmd_FindForget() { g_Last = LASTFIND(); }

FIND_OUTCOME TableCmd_FindIn(DOCWIN* win, DBFRDRDOC* doc, const char* text, int field) {
    UIWIN* w = win ? win->m_pDW : nullptr;
    if (!w || !doc || !doc->mIsOpen()) return FIND_NOTFOUND;
    const int32_t top = w->m_pVBar ? w->m_pVBar->m_Value : 0;
    const int32_t left = w->m_pHBar ? w->m_pHBar->m_Value : 0;
    // The current record: the one the last search marked while the window
    // stays where that search put it (the last page cannot bring a record
    // to the top), else the top line's.
    int32_t after = doc->mFoundRecord(left, top);
    if (after < 0) after = doc->mLineRecord(top);
    // Deleted records are found while the window shows them.
    // Every field means those the window shows.
    const std::vector<int> among = shownFields(doc);
    TBLSEARCH search(*doc, text, field, after, -1, doc->mShowsDeleted(), &among);

    // The box shows once the search has run a fifth of a second (the
    // box's own delay); the text searched for is the caller's UTF-8.
    SEARCHSTATE state;
    {
        PROGRESSBOX box("Find", (std::string("Searching for \"") + (text ? text : "") + "\"").c_str(),
                        "records");
        state = search.mRun([&](int64_t done, int64_t all) { return box.mUpdate(done, all); });
    }
    if (state == SEARCH_CANCELLED) return FIND_CANCELLED;
    if (state == SEARCH_FAILED) return FIND_FAILED;
    if (state != SEARCH_FOUND) return FIND_NOTFOUND;

    const SEARCHHIT& hit = search.mHit();
    const int32_t line = lineOfFound(doc, hit.recno);
    if (line < 0) return FIND_CANCELLED;
    if (w->m_pVBar) w->m_pVBar->setValue(line);
    // Sideways as little as brings the field's column in sight (beside
    // frozen columns, which always are).
    const DBFDOC_COLUMN* c = doc->mColumnOf(hit.field);
    const _SCROLLER* scroller = dynamic_cast<const _SCROLLER*>(w->m_pScroller);
    if (c && scroller && w->m_pHBar) w->m_pHBar->setValue(scroller->mOffsetShowing(c->x, c->cells));
    doc->mSetFound(hit.recno, hit.field, w->m_pHBar ? w->m_pHBar->m_Value : 0,
                   w->m_pVBar ? w->m_pVBar->m_Value : 0);
    if (w->m_pScroller) w->m_pScroller->drawView();
    // The frame's position follows the mark (a record on the last page).
    w->mDrawNote();
    return hit.wrapped ? FIND_WRAPPED : FIND_MOVED;
}

void TableCmd_Find() {
    DOCWIN* w = nullptr;
    DBFRDRDOC* doc = currentTable(&w);
    if (!doc) return;
    std::string text;
    int field = -1;
    if (!runFindDialog(doc, text, field) || text.empty()) return;
    findAndSay(w, doc, text, field);
}

void TableCmd_FindNext() {
    if (!g_Last.set) {
        TableCmd_Find();
        return;
    }
    DOCWIN* w = nullptr;
    DBFRDRDOC* doc = currentTable(&w);
    if (!doc) return;
    // A field this table does not have: every field.
    findAndSay(w, doc, g_Last.text, shownFieldNamed(doc, g_Last.field));
}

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
        // The message may hold the text as typed, in UTF-8.
        if (!a.message.empty()) messageBoxUtf8(a.message.c_str(), mfError | mfOKButton);
        return;
    }
    UIWIN* dw = w->m_pDW;
    if (!dw || !dw->m_pVBar) return;
    dw->m_pVBar->setValue(a.line);
    // On the last page the record cannot come to the top line: it is the
    // current one while the window stays there, as a record found there is
    // (no field marked).
    if (dw->m_pVBar->m_Value != a.line) {
        doc->mSetFound(doc->mLineRecord(a.line), -1, dw->m_pHBar ? dw->m_pHBar->m_Value : 0,
                       dw->m_pVBar->m_Value);
        // The frame's position was drawn by the scroll, before the mark.
        dw->mDrawNote();
    }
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
