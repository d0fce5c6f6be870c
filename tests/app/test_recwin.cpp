// Record windows on a desktop: a record shown whole (memo lines, wrapping
// that follows the window's width, nulls, the hexadecimal view of binary
// values, decoded text of other code pages), moving between records with
// the title following, opening by Enter and by a double click, printing,
// and a table window closed under its record window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/recwin.h"
#include "app/tavo.h"
#include "app/viewwin.h"
#include "base/errbox.h"
#include "dialogs/dlg_fixture.h"
#include "docs/dbfrdrdoc.h"
#include "docs/recdoc.h"
#include "docs/scroller.h"
#include "screen/keys.h"
#include "screen/uiinp.h"
#include "shell/desktop.h"
#include "shell/uiapp.h"
#include "support/dbf_writer.h"
#include "support/screen_probe.h"
#include "views/appsvc.h"
#include "views/scrollbar.h"
#include "views/uiwin.h"

namespace {

using dlgtest::Key;
using dlgtest::Script;

int Quiet(int, const char*, const char*, const char*) { return 0; }

std::string Fixture(const char* name) {
    return std::string(TAVO_SOURCE_DIR) + "/tests/data/fixtures/" + name;
}

class RecWin : public dlgtest::DlgTest {
protected:
    _DTOP* desk = nullptr;
    P_ERRBOXFN old = nullptr;
    SCROLLER_LINEFN oldLine = nullptr;
    void SetUp() override {
        dlgtest::DlgTest::SetUp();
        old = P_SetErrBoxHook(Quiet);
        oldLine = Scroller_SetLineChosen(RecWin_LineChosen);
        desk = new _DTOP(RECT(0, 1, 80, 24));
        UIAPP::s_pDesktop = desk;
    }
    void TearDown() override {
        UIVU::sDestroy(desk);
        UIAPP::s_pDesktop = nullptr;
        UIINP::sClearPosted();
        Scroller_SetLineChosen(oldLine);
        P_SetErrBoxHook(old);
        dlgtest::DlgTest::TearDown();
    }
    VIEWWIN* Open(const std::string& table) {
        VIEWWIN* w = OpenTableWin(table.c_str(), 1);
        if (w) desk->drawView();
        return w;
    }
    // The window on `r` (desktop cells), drawn.
    void Place(DOCWIN* w, RECT r) {
        w->m_pDW->mLocate(r);
        desk->drawView();
        w->m_pDW->drawView();
    }
    // The window's inside below its title row: its header row and body,
    // without the frame and the vertical bar.
    std::vector<std::string> Inside(DOCWIN* w) {
        const POINT at = w->m_pDW->makeGlobal(POINT(1, 1));
        return tavo_test::ScreenRows(at.x, at.y, w->m_pDW->size.x - 2, w->m_pDW->size.y - 2);
    }
    std::string TitleRow(DOCWIN* w) {
        const POINT at = w->m_pDW->makeGlobal(POINT(0, 0));
        return tavo_test::ScreenRow(at.y, at.x, w->m_pDW->size.x);
    }
    void Press(unsigned short key) {
        UIEVENT e;
        e.m_What = UIEV_KEY;
        e.m_Code = key;
        desk->vHandleEvent(e);
    }
};

// The inside of a window (Inside) shows `rows`, each padded with blanks to
// the inside's width.
::testing::AssertionResult InsideShows(DOCWIN* w, std::vector<std::string> rows) {
    const POINT at = w->m_pDW->makeGlobal(POINT(1, 1));
    const int width = w->m_pDW->size.x - 2;
    for (std::string& r : rows) r += std::string(size_t(std::max(0, width - tavo_test::GlyphCount(r))), ' ');
    return tavo_test::ScreenShows(at.x, at.y, rows);
}

// A dBASE III table with a memo file: a memo of CR LF and LF lines and a
// long one, a deleted record, a memo with an escape sequence and a tab.
std::string WriteMemoTable(tavo_test::TempDir& tmp) {
    tavo_test::DbtWriter memo;
    const int32_t b1 = memo.plain(
        "line one\r\nline two\nthe third line is long enough that it wraps at the window's width\r\n");
    const int32_t b2 = memo.plain("gone");
    // An escape sequence and a tab, as a memo may hold them.
    const int32_t b3 = memo.plain("\x1b[31mred\tend");
    memo.write(tmp.file("memo.dbt"));
    tavo_test::DbfWriter w;
    w.version(0x83).field("NAME", 'C', 10).field("NOTES", 'M', 10).field("QTY", 'N', 5);
    w.record({"Anna", std::to_string(b1), "12"});
    w.record({"Bert", std::to_string(b2), "3"}, true);
    w.record({"Carl", std::to_string(b3), "7"});
    const std::string table = tmp.file("memo.dbf");
    w.write(table);
    return table;
}

// 60 records "R01".."R60"; 2 and 60 deleted.
std::string WriteSixty(tavo_test::TempDir& tmp) {
    tavo_test::DbfWriter w;
    w.field("ITEM", 'C', 6);
    for (int i = 1; i <= 60; ++i) {
        char v[8];
        std::snprintf(v, sizeof v, "R%02d", i);
        w.record({v}, i == 2 || i == 60);
    }
    const std::string table = tmp.file("sixty.dbf");
    w.write(table);
    return table;
}

// Memo lines end at CR LF and at LF, a long line wraps at the window's
// width and wraps again, wider, when the window grows; a record of its own
// is read whatever the table window's redraw left in the shared reader.
TEST_F(RecWin, ARecordShowsWholeAndRewrapsWhenTheWindowGrows) {
    tavo_test::TempDir tmp("tavo-rec");
    const std::string table = WriteMemoTable(tmp);
    VIEWWIN* t = Open(table);
    ASSERT_NE(t, nullptr);
    RECWIN* r = RecWin_Open(t, 0);
    ASSERT_NE(r, nullptr);
    Place(r, RECT(0, 0, 40, 12));
    EXPECT_EQ(std::string(r->m_pDW->vQryTitle()), table + " #1");
    const std::vector<std::string> narrow = {
        "Record 1 of 3",
        "NAME  Anna",
        "NOTES line one",
        "      line two",
        "      the third line is long enough",
        "      that it wraps at the window's",
        "      width",
        "QTY      12",
        "",
        "",
    };
    EXPECT_TRUE(InsideShows(r, narrow));
    // The table window draws its rows (each a read of the shared reader);
    // the record window's next redraw still shows its own record.
    t->m_pDW->drawView();
    r->m_pDW->m_pScroller->drawView();
    EXPECT_TRUE(InsideShows(r, narrow));

    Place(r, RECT(0, 0, 64, 12));
    EXPECT_TRUE(InsideShows(r, {
                                   "Record 1 of 3",
                                   "NAME  Anna",
                                   "NOTES line one",
                                   "      line two",
                                   "      the third line is long enough that it wraps at the",
                                   "      window's width",
                                   "QTY      12",
                                   "",
                               }));
    // Wide enough for the line whole: the document is no wider than its
    // longest line, so nothing scrolls sideways.
    Place(r, RECT(0, 0, 78, 12));
    EXPECT_TRUE(InsideShows(
        r, {"Record 1 of 3", "NAME  Anna", "NOTES line one", "      line two",
            "      the third line is long enough that it wraps at the window's width", "QTY      12"}));
    EXPECT_EQ(r->m_Doc.m_Width,
              6 + int(std::strlen("the third line is long enough that it wraps at the window's width")));

    // Fields the table window's column choice hides are left out here too,
    // and the name column narrows to the names still shown.
    t->m_Doc.mSetColumnChoice({0, 1, 0}, 0);
    r->m_pDW->drawView();
    EXPECT_TRUE(InsideShows(r, {"Record 1 of 3", "NAME Anna", "QTY     12", ""}));
}

// Binary values as a hexadecimal view whose ASCII column holds printable
// ASCII alone (an escape sequence stored in a field never reaches the
// terminal), nulls as .NULL., and text decoded from the table's code page.
TEST_F(RecWin, BinaryValuesShowInHexadecimalNullsAsNullTextDecoded) {
    tavo_test::TempDir tmp("tavo-rec-bin");
    // Visual FoxPro in CP1251: NAME may be null (bit 0), RAW is varbinary
    // (its length bit 1), BIN characters flagged binary.
    tavo_test::DbfWriter w;
    w.version(0x30).backlink().languageId(0xC9);
    w.field("NAME", 'C', 8, 0, 0x02).field("RAW", 'Q', 4).field("BIN", 'C', 4, 0, 0x04);
    w.field("_NullFlags", '0', 1, 0, 0x05);
    w.rawRecord(std::string("\xCC\xEE\xF1\xEA\xE2\xE0  ") + "\x1B[2J" +
                std::string("\x00\x9B\x07"
                            "A",
                            4) +
                std::string(1, '\0'));
    w.rawRecord(std::string(8, ' ') +
                std::string("\x07"
                            "A\x00\x02",
                            4) +
                "ABCD" + "\x03");
    const std::string table = tmp.file("bin.dbf");
    ASSERT_TRUE(w.write(table));
    VIEWWIN* t = Open(table);
    ASSERT_NE(t, nullptr);
    RECWIN* r = RecWin_Open(t, 0);
    ASSERT_NE(r, nullptr);
    Place(r, RECT(0, 0, 78, 10));
    const std::string gap16(12 * 3 + 1, ' ');  // the bytes a row of 16 lacks
    EXPECT_TRUE(InsideShows(r, {
                                   "Record 1 of 2",
                                   "NAME Москва",
                                   "RAW  (binary, 4 bytes)",
                                   "     0000  1B 5B 32 4A " + gap16 + ".[2J",
                                   "BIN  (binary, 4 bytes)",
                                   "     0000  00 9B 07 41 " + gap16 + "...A",
                                   "",
                               }));
    Press(kbPgDn);
    EXPECT_TRUE(InsideShows(r, {
                                   "Record 2 of 2",
                                   "NAME .NULL.",
                                   "RAW  (binary, 2 bytes)",
                                   "     0000  07 41 " + std::string(14 * 3 + 1, ' ') + ".A",
                                   "BIN  (binary, 4 bytes)",
                                   "     0000  41 42 43 44 " + gap16 + "ABCD",
                                   "",
                               }));

    // A general field's memo (the fixture's 9-byte PNG signature) and the
    // other typed values as the table window shows them; in a narrower
    // window the rows hold 8 bytes.
    VIEWWIN* v = Open(Fixture("vfp_types.dbf"));
    ASSERT_NE(v, nullptr);
    RECWIN* f = RecWin_Open(v, 0);
    ASSERT_NE(f, nullptr);
    Place(f, RECT(0, 0, 60, 14));
    EXPECT_TRUE(InsideShows(f, {
                                   "Record 1 of 3",
                                   "NAME  São Paulo",
                                   "QTY            42",
                                   "STAMP 2024-02-29 13:45:30",
                                   "PRICE                      3.5",
                                   "CASH                12.3456",
                                   "BORN  19991231",
                                   "OK    T",
                                   "NOTES memo text",
                                   "PIC   (binary, 9 bytes)",
                                   "      0000  89 50 4E 47 0D 0A 1A 0A  .PNG....",
                                   "      0008  00                       .",
                               }));
    Press(kbPgDn);
    EXPECT_TRUE(InsideShows(f, {"Record 2 of 3", "NAME  .NULL.", "QTY   .NULL.", "STAMP .NULL."}));
}

// UTF-8 text (a .cpg beside the table): wide characters take two cells, and
// a memo line wraps between them, never through one.
TEST_F(RecWin, WideCharactersWrapByTheirCells) {
    tavo_test::TempDir tmp("tavo-rec-utf8");
    tavo_test::DbtWriter memo;
    const int32_t b = memo.plain("東京は日本の首都です。東京は大きい。");
    memo.write(tmp.file("tokyo.dbt"));
    tavo_test::DbfWriter w;
    w.version(0x83).field("CITY", 'C', 20).field("NOTE", 'M', 10);
    w.record({"東京タワー", std::to_string(b)});
    const std::string table = tmp.file("tokyo.dbf");
    ASSERT_TRUE(w.write(table));
    ASSERT_TRUE(tavo_test::WriteFile(tmp.file("tokyo.cpg"), "UTF-8"));
    VIEWWIN* t = Open(table);
    ASSERT_NE(t, nullptr);
    RECWIN* r = RecWin_Open(t, 0);
    ASSERT_NE(r, nullptr);
    // 38 cells inside: 33 for the value, 16 wide characters.
    Place(r, RECT(0, 0, 40, 8));
    EXPECT_TRUE(InsideShows(
        r, {"Record 1 of 1", "CITY 東京タワー", "NOTE 東京は日本の首都です。東京は大き", "     い。", ""}));
}

// PgDn, PgUp, Ctrl-PgDn and Ctrl-PgUp walk the live records, the title
// and the header following; at either end they stay. Inside a record
// longer than the window the arrows scroll, and a new record starts at its
// top.
TEST_F(RecWin, PageKeysWalkTheLiveRecordsWithTheTitleFollowing) {
    tavo_test::TempDir tmp("tavo-rec-keys");
    VIEWWIN* t = Open(WriteSixty(tmp));
    ASSERT_NE(t, nullptr);
    RECWIN* r = RecWin_Open(t, 0);
    ASSERT_NE(r, nullptr);
    Place(r, RECT(0, 0, 78, 8));
    const struct {
        unsigned short key;
        int shows;  // the record number after the key
    } steps[] = {
        {kbPgDn, 3},                    // record 2 is deleted
        {kbPgUp, 1},      {kbPgUp, 1},  // the first stays
        {kbCtrlPgDn, 59},               // the last live record (60 is deleted)
        {kbPgDn, 59},     {kbPgUp, 58}, {kbCtrlPgUp, 1}, {kbPgDn, 3}, {kbPgDn, 4},
    };
    for (const auto& s : steps) {
        Press(s.key);
        const std::string n = std::to_string(s.shows);
        EXPECT_NE(TitleRow(r).find("sixty.dbf #" + n + " "), std::string::npos)
            << Key_Name(s.key) << ": " << TitleRow(r);
        char item[8];
        std::snprintf(item, sizeof item, "R%02d", s.shows);
        EXPECT_TRUE(InsideShows(r, {"Record " + n + " of 60", std::string("ITEM ") + item}))
            << Key_Name(s.key);
    }

    // A record whose line is gone (deleted meanwhile, or deleted records
    // hidden again) moves to the lines on either side of where it was.
    RECDOC d(&t->m_Doc, 1);
    EXPECT_EQ(d.mMove(RECDOC_NEXT), 1);
    EXPECT_EQ(d.mRecord(), 2);
    RECDOC e(&t->m_Doc, 1);
    EXPECT_EQ(e.mMove(RECDOC_PREV), 1);
    EXPECT_EQ(e.mRecord(), 0);
    // Shown (as when the table window shows deleted records too), such a
    // record says it is deleted.
    RECWIN* gone = new RECWIN(RECT(0, 0, 40, 8), &t->m_Doc, 1);
    ASSERT_TRUE(UIAPPF::sInsertWin(gone, 1));
    Place(gone, RECT(0, 0, 40, 8));
    EXPECT_TRUE(InsideShows(gone, {"Record 2 of 60, deleted", "ITEM R02"}));

    // Numbers of four digits and more are grouped as the frame groups them.
    tavo_test::DbfWriter many;
    many.field("N", 'N', 5);
    for (int i = 1; i <= 1001; ++i) many.record({std::to_string(i)});
    ASSERT_TRUE(many.write(tmp.file("many.dbf")));
    VIEWWIN* big = Open(tmp.file("many.dbf"));
    ASSERT_NE(big, nullptr);
    RECWIN* br = RecWin_Open(big, 0);
    ASSERT_NE(br, nullptr);
    Place(br, RECT(0, 0, 78, 8));
    Press(kbCtrlPgDn);
    EXPECT_STREQ(br->m_pDW->vQryTitle(), (tmp.file("many.dbf") + " #1,001").c_str());
    EXPECT_TRUE(InsideShows(br, {"Record 1,001 of 1,001", "N  1001"}));

    // A record taller than the window: 3 body rows for 7 lines.
    tavo_test::TempDir tmp2("tavo-rec-scroll");
    VIEWWIN* m = Open(WriteMemoTable(tmp2));
    ASSERT_NE(m, nullptr);
    RECWIN* mr = RecWin_Open(m, 0);
    ASSERT_NE(mr, nullptr);
    Place(mr, RECT(0, 0, 40, 6));
    Press(kbDown);
    EXPECT_EQ(mr->m_pDW->m_pVBar->m_Value, 1);
    EXPECT_TRUE(InsideShows(
        mr, {"Record 1 of 3", "NOTES line one", "      line two", "      the third line is long enough"}));
    // The wheel scrolls as in any window: three lines a notch, to the end.
    UIEVENT wheel;
    wheel.m_What = UIEV_WHEEL;
    wheel.m_Code = UIWHEEL_DOWN;
    wheel.m_Where = mr->m_pDW->makeGlobal(POINT(5, 3));
    desk->vHandleEvent(wheel);
    EXPECT_EQ(mr->m_pDW->m_pVBar->m_Value, 4);
    Press(kbCtrlHome);
    EXPECT_EQ(mr->m_pDW->m_pVBar->m_Value, 0);
    Press(kbCtrlEnd);
    EXPECT_TRUE(InsideShows(
        mr, {"Record 1 of 3", "      that it wraps at the window's", "      width", "QTY      12"}));
    Press(kbPgDn);
    EXPECT_EQ(mr->m_pDW->m_pVBar->m_Value, 0);
    // The escape shows as its glyph, the tab as blanks to the next stop.
    EXPECT_TRUE(InsideShows(mr, {"Record 3 of 3", "NAME  Carl", "NOTES ←[31mred        end", "QTY       7"}));
}

// While the table is still counted behind the screen, going past the last
// line known so far (PgDn there, Ctrl-PgDn) waits for the whole count; given
// up, the record stays.
TEST_F(RecWin, PastTheLinesKnownTheRecordWaitsForTheCount) {
    class Counted : public DBFRDRDOC {
    public:
        int32_t whole = 0;
        bool give = false;
        int asked = 0;
        void vCountStart() override {
            // The reader's own count behind the screen runs to its end
            // first: this one is played over the whole selection.
            mBuildWait();
            whole = static_cast<int32_t>(mCnt());
            m_Lines = 5;
        }
        bool vCounting() const override { return m_Lines < whole; }
        void vCountStop() override {}
        bool vDocWhole() override {
            ++asked;
            if (give) m_Lines = whole;
            return give;
        }
    };
    tavo_test::TempDir tmp("tavo-rec-count");
    Counted* doc = new Counted;
    VIEWWIN* t = OpenTableWin(WriteSixty(tmp).c_str(), 1, nullptr, doc);
    ASSERT_NE(t, nullptr);
    RECWIN* r = RecWin_Open(t, 4);  // the last line known: record 6
    ASSERT_NE(r, nullptr);
    Press(kbPgDn);
    Press(kbCtrlPgDn);
    EXPECT_EQ(doc->asked, 2);
    EXPECT_EQ(r->m_Doc.mRecord(), 5);
    Press(kbPgUp);  // within the lines known: no wait
    EXPECT_EQ(doc->asked, 2);
    EXPECT_EQ(r->m_Doc.mRecord(), 4);
    doc->give = true;
    Press(kbCtrlPgDn);
    EXPECT_EQ(r->m_Doc.mRecord(), 58);
    EXPECT_STREQ(r->m_pDW->vQryTitle(), (tmp.file("sixty.dbf") + " #59").c_str());
}

// Enter opens the record on the top line, a double click on a row that
// row's record; elsewhere (a record window's body, a single click) nothing
// opens.
TEST_F(RecWin, EnterAndADoubleClickOpenTheRecord) {
    tavo_test::TempDir tmp("tavo-rec-open");
    VIEWWIN* t = Open(WriteSixty(tmp));
    ASSERT_NE(t, nullptr);
    t->m_pDW->m_pVBar->setValue(10);  // line 10: record 12
    UIEVENT enter;
    enter.m_What = UIEV_KEY;
    enter.m_Code = TAVO_CMD_RECORD;
    HandleKeyEvent(enter);
    ASSERT_EQ(RecWin_Count(), 1);
    DOCWIN* top = UIAPPF::sQryTopWin();
    ASSERT_NE(dynamic_cast<RECWIN*>(top), nullptr);
    EXPECT_NE(TitleRow(top).find("sixty.dbf #12 "), std::string::npos) << TitleRow(top);
    // Enter over the record window means nothing more.
    HandleKeyEvent(enter);
    EXPECT_EQ(RecWin_Count(), 1);

    auto press = [&](DOCWIN* w, int row, bool dbl) {
        UIEVENT e;
        e.m_What = UIEV_MOUSE;
        e.m_Buttons = UIMB_LEFT;
        e.m_fDouble = dbl ? 1 : 0;
        e.m_Where = w->m_pDW->makeGlobal(POINT(5, 2 + row));  // body row `row`
        desk->vHandleEvent(e);
    };
    press(t, 3, false);
    EXPECT_EQ(RecWin_Count(), 1) << "a single click opens nothing";
    press(t, 3, true);  // line 13: record 15
    ASSERT_EQ(RecWin_Count(), 2);
    top = UIAPPF::sQryTopWin();
    ASSERT_NE(dynamic_cast<RECWIN*>(top), nullptr);
    EXPECT_NE(TitleRow(top).find("sixty.dbf #15 "), std::string::npos) << TitleRow(top);
    press(top, 0, true);
    EXPECT_EQ(RecWin_Count(), 2) << "a record window's rows open nothing";
    // Below a table's last line the rows are blank: nothing opens there.
    VIEWWIN* two = Open(WriteMemoTable(tmp));
    ASSERT_NE(two, nullptr);
    press(two, 2, true);
    EXPECT_EQ(RecWin_Count(), 2) << "a blank row opens nothing";
    press(two, 1, true);
    ASSERT_EQ(RecWin_Count(), 3);
    EXPECT_NE(std::string(UIAPPF::sQryTopWin()->m_pDW->vQryTitle()).find("memo.dbf #3"), std::string::npos);

    // A table that shows no records says so.
    tavo_test::DbfWriter none;
    none.field("ITEM", 'C', 4).record({"x"}, true);
    ASSERT_TRUE(none.write(tmp.file("none.dbf")));
    ASSERT_NE(Open(tmp.file("none.dbf")), nullptr);
    std::string said;
    Script({dlgtest::Do([&] {
                for (const std::string& row : tavo_test::ScreenRows()) said += row + "\n";
            }),
            Key(kbEnter)});
    HandleKeyEvent(enter);
    EXPECT_NE(said.find("no records"), std::string::npos) << said;
    EXPECT_EQ(RecWin_Count(), 3);
}

// Closing the table window: its record windows let go of its document at
// once (drawn meanwhile, they show nothing) and close at the next event;
// another table's record window stays.
TEST_F(RecWin, ATableWindowClosedTakesItsRecordWindowsWith) {
    tavo_test::TempDir tmp("tavo-rec-close");
    VIEWWIN* t = Open(WriteSixty(tmp));
    VIEWWIN* other = Open(WriteMemoTable(tmp));
    ASSERT_TRUE(t && other);
    RECWIN* a = RecWin_Open(t, 0);
    RECWIN* b = RecWin_Open(t, 5);
    RECWIN* keep = RecWin_Open(other, 0);
    ASSERT_TRUE(a && b && keep);
    t->m_pDW->close();
    EXPECT_EQ(a->m_Doc.mTable(), nullptr);
    EXPECT_EQ(b->m_Doc.mTable(), nullptr);
    EXPECT_EQ(keep->m_Doc.mTable(), &other->m_Doc);
    desk->drawView();
    Press(kbPgDn);  // the orphan on top takes keys and reads nothing
    UIEVENT posted;
    ASSERT_TRUE(UIINP::sTakePosted(posted));
    ASSERT_EQ(posted.m_What, UIEV_KEY);
    ASSERT_EQ(posted.m_Code, TAVO_CMD_RECCLOSE);
    EXPECT_EQ(UIINP::sPostedCount(), 0);
    HandleKeyEvent(posted);
    EXPECT_EQ(RecWin_Count(), 1);
    EXPECT_EQ(UIAPPF::sQryTopWin() == keep || UIAPPF::sQryTopWin() == other, true);
    // The desktop ends with a table window and its record window open (the
    // fixture's tear-down): in either order nothing dangles.
}

// The close request a table window posts for its record windows survives
// what is posted after it before the next read (a command a menu or a
// button chose meanwhile): both come, in the order posted, and the orphan
// goes.
TEST_F(RecWin, ACloseRequestOutlivesAnEventPostedAfterIt) {
    tavo_test::TempDir tmp("tavo-rec-post");
    VIEWWIN* t = Open(WriteSixty(tmp));
    ASSERT_NE(t, nullptr);
    ASSERT_NE(RecWin_Open(t, 3), nullptr);
    t->m_pDW->close();
    UIEVENT later;
    later.m_What = UIEV_KEY;
    later.m_Code = kbF5;
    AppSvc_PutEvent(later);
    std::vector<unsigned short> codes;
    for (;;) {
        UIEVENT e;
        UIINP::sPeekEvent(e);
        if (e.m_What == UIEV_NOTHING) break;
        codes.push_back(e.m_Code);
        if (e.m_Code == TAVO_CMD_RECCLOSE) HandleKeyEvent(e);
    }
    EXPECT_EQ(codes, (std::vector<unsigned short>{TAVO_CMD_RECCLOSE, kbF5}));
    EXPECT_EQ(RecWin_Count(), 0);
}

// Another program cuts the table short: the record window's next redraw
// reads afresh, says its record cannot be read, and shows no fields (the
// reader's buffer holds another record's bytes then).
TEST_F(RecWin, ARecordCutFromTheFileShowsNoFields) {
    tavo_test::TempDir tmp("tavo-rec-cut");
    const std::string table = WriteSixty(tmp);
    VIEWWIN* t = Open(table);
    ASSERT_NE(t, nullptr);
    RECWIN* r = RecWin_Open(t, 57);  // record 59
    ASSERT_NE(r, nullptr);
    Place(r, RECT(0, 0, 40, 8));
    ASSERT_TRUE(InsideShows(r, {"Record 59 of 60", "ITEM R59"}));
    std::string bytes = tavo_test::ReadFile(table);
    tavo_test::DbfWriter probe;
    probe.field("ITEM", 'C', 6);
    bytes.resize(probe.headerLen() + 10 * size_t(probe.recordLength()));
    ASSERT_TRUE(tavo_test::WriteFile(table, bytes));
    t->m_pDW->drawView();
    r->m_pDW->drawView();
    EXPECT_TRUE(InsideShows(r, {"Record 59 cannot be read", "", ""}));
}

// Alt-P prints the record laid out for the page: the long memo line whole
// at 79 columns; the window shows its own width again at the next redraw.
TEST_F(RecWin, PrintingLaysTheRecordOutForThePage) {
    tavo_test::TempDir tmp("tavo-rec-print");
    VIEWWIN* t = Open(WriteMemoTable(tmp));
    ASSERT_NE(t, nullptr);
    RECWIN* r = RecWin_Open(t, 0);
    ASSERT_NE(r, nullptr);
    Place(r, RECT(0, 0, 40, 12));
    struct : PRINTOUT {
        std::string text;
        void write(const char* s, size_t n) override { text.append(s, n); }
    } out;
    ASSERT_EQ(r->m_Doc.mPrintTo(out, 0), 1);
    EXPECT_EQ(out.text.rfind("Record 1 of 3", 0), 0u) << out.text;
    EXPECT_NE(out.text.find("\nNOTES line one"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("\n      the third line is long enough that it wraps at the window's width"),
              std::string::npos)
        << out.text;
    EXPECT_NE(out.text.find("\nQTY      12"), std::string::npos) << out.text;
    r->m_pDW->drawView();
    EXPECT_TRUE(InsideShows(r, {"Record 1 of 3", "NAME  Anna", "NOTES line one", "      line two",
                                "      the third line is long enough"}));

    // A memo's escape byte reaches the printout as its glyph, never as a
    // control character.
    Press(kbPgDn);
    out.text.clear();
    ASSERT_EQ(r->m_Doc.mPrintTo(out, 0), 1);
    EXPECT_NE(out.text.find("\nNOTES ←[31mred        end "), std::string::npos) << out.text;
    for (char c : out.text)
        EXPECT_TRUE(c == '\n' || c == '\f' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

}  // namespace
