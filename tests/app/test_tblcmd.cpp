// The Table menu's commands on a desktop: go to a record by its number (the
// top line it gives, the messages for numbers that name no record), and the
// structure window of tables of each dialect.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/recwin.h"
#include "app/tblcmd.h"
#include "app/viewwin.h"
#include "base/errbox.h"
#include "app/desk_test.h"
#include "dialogs/dlg_fixture.h"
#include "docs/dbfrdrdoc.h"
#include "docs/ramdoc.h"
#include "views/docwin.h"
#include "screen/keys.h"
#include "shell/desktop.h"
#include "shell/uiapp.h"
#include "support/dbf_writer.h"
#include "support/screen_probe.h"
#include "views/scrollbar.h"
#include "views/uiwin.h"
#include "screen/colour_roles.h"
#include "screen/uiscrn.h"

namespace {

using dlgtest::Bytes;
using dlgtest::Do;
using dlgtest::Key;
using dlgtest::Script;

// Where a text shows on the screen: its row, or -1.
int RowOf(const std::string& text) {
    for (int y = 0; y < UISCRN::s_Hgt; ++y)
        if (tavo_test::ScreenRow(y).find(text) != std::string::npos) return y;
    return -1;
}

std::string Fixture(const char* name) {
    return std::string(TAVO_SOURCE_DIR) + "/tests/data/fixtures/" + name;
}

class TableCmd : public apptest::DeskTest {
protected:
    // 60 records "R01".."R60"; 2 and 60 deleted.
    VIEWWIN* OpenSixty(tavo_test::TempDir& tmp, DBFRDRDOC* doc = nullptr) {
        tavo_test::DbfWriter w;
        w.field("ITEM", 'C', 6);
        for (int i = 1; i <= 60; ++i) {
            char v[8];
            std::snprintf(v, sizeof v, "R%02d", i);
            w.record({v}, i == 2 || i == 60);
        }
        const std::string table = tmp.file("sixty.dbf");
        if (!w.write(table)) return nullptr;
        VIEWWIN* win = OpenTableWin(table.c_str(), 1, nullptr, doc);
        if (win) desk->drawView();
        return win;
    }
};

// A table document whose count is still going on as long as the test says.
class STILLCOUNTING : public DBFRDRDOC {
public:
    bool counting = true;
    bool vCounting() const override { return counting; }
    int vCountPercent() const override { return counting ? 37 : 100; }
};

TEST_F(TableCmd, RecordNumbersGiveTheirLineOrSayWhyNot) {
    tavo_test::TempDir tmp("tavo-goto");
    VIEWWIN* w = OpenSixty(tmp);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->m_Doc.m_Lines, 58);
    const struct {
        const char* text;
        int32_t line;  // -1: a message, which holds `says`
        const char* says;
    } cases[] = {
        {"1", 0, ""},           // the first record
        {"59", 57, ""},         // the last live one
        {"  7 ", 5, ""},        // blanks around the number; record 2 is gone before it
        {"2", 1, ""},           // deleted: the next live record, 3 (line 1)
        {"60", -1, "deleted"},  // deleted, and no live record after it
        {"61", -1, "past the end"},
        {"99999999999999", -1, "Record 99999999999999 is past the end"},
        {"0", -1, "numbered from 1"},
        {"abc", -1, "Not a record number: abc"},
        {"12x", -1, "Not a record number"},
        {"-3", -1, "Not a record number"},
        {"", -1, "Not a record number"},
    };
    for (const auto& c : cases) {
        const GOTO_ANSWER a = TableCmd_LineOf(&w->m_Doc, c.text);
        EXPECT_EQ(a.line, c.line) << '"' << c.text << '"';
        EXPECT_NE(a.message.find(c.says), std::string::npos) << '"' << c.text << "\": " << a.message;
    }
}

// The command: the input box, then the record on the top line; a number
// that names no record gives a message box and nothing moves.
TEST_F(TableCmd, GoToPutsTheRecordOnTheTopLine) {
    tavo_test::TempDir tmp("tavo-goto-cmd");
    VIEWWIN* w = OpenSixty(tmp);
    ASSERT_NE(w, nullptr);
    const int top = RowOf("R01");
    ASSERT_GT(top, 0);
    std::string box;
    Script({Do([&] { box = tavo_test::ScreenRow(RowOf("Record number")); }), Bytes("12"), Key(kbEnter)});
    TableCmd_GoTo();
    EXPECT_NE(box.find("Record number"), std::string::npos);
    EXPECT_EQ(RowOf("Go to record"), -1) << "the box is gone";
    EXPECT_EQ(RowOf("R12"), top);
    EXPECT_EQ(RowOf("R11"), -1);
    EXPECT_EQ(w->m_pDW->m_pVBar->m_Value, 10);

    // A text typed in UTF-8 is said back as typed.
    for (const char* bad : {"abc", "61", "zwölf"}) {
        std::string said;
        Script(
            {Bytes(bad), Key(kbEnter), Do([&] { said = tavo_test::ScreenRow(RowOf(bad)); }), Key(kbEnter)});
        TableCmd_GoTo();
        EXPECT_NE(said.find(bad), std::string::npos) << said;
        EXPECT_EQ(RowOf("R12"), top) << bad;
        EXPECT_EQ(w->m_pDW->m_pVBar->m_Value, 10) << bad;
    }
    // Esc: nothing moves either.
    Script({Bytes("1"), Key(kbEsc)});
    TableCmd_GoTo();
    EXPECT_EQ(RowOf("R12"), top);
}

// Over a record window the Table menu acts on that record's table window,
// though another table window lies above it; over a structure window, on
// a table window. The window acted on becomes the current one.
TEST_F(TableCmd, OverARecordOrStructureWindowTheCommandsActOnItsTable) {
    tavo_test::TempDir tmp("tavo-goto-over");
    VIEWWIN* a = OpenSixty(tmp);
    ASSERT_NE(a, nullptr);
    tavo_test::DbfWriter other;
    other.field("NAME", 'C', 8).record({"Other"});
    ASSERT_TRUE(other.write(tmp.file("other.dbf")));
    VIEWWIN* b = OpenTableWin(tmp.file("other.dbf").c_str(), 1);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(RecWin_Open(a, 3), nullptr);  // after b, a record of a
    desk->drawView();
    Script({Bytes("12"), Key(kbEnter)});
    TableCmd_GoTo();
    EXPECT_EQ(a->m_pDW->m_pVBar->m_Value, 10);
    EXPECT_EQ(UIAPPF::sQryTopWin(), a);

    desk->vSetCurChild(b->m_pDW);
    TableCmd_Structure();
    ASSERT_NE(UIAPPF::sQryTopWin(), b);
    DOCWIN* w = nullptr;
    EXPECT_EQ(TableCmd_Current(&w), &b->m_Doc);
    EXPECT_EQ(w, b);

    // Over a table window whose table could not be opened (a folder):
    // the message, not another table.
    VIEWWIN* bad = OpenTableWin(tmp.path().c_str(), 1);
    ASSERT_NE(bad, nullptr);
    desk->vSetCurChild(bad->m_pDW);
    Script({Key(kbEnter)});
    w = nullptr;
    EXPECT_EQ(TableCmd_Current(&w), nullptr);
    EXPECT_EQ(UIAPPF::sQryTopWin(), bad);
}

// A record found on the last page cannot come to the top line: while the
// window stays where the search put it, that record is the current one for
// the frame's position and the Record command too, as for Find next; the
// same for a record gone to there.
TEST_F(TableCmd, ARecordFoundOnTheLastPageIsTheCurrentOne) {
    tavo_test::TempDir tmp("tavo-find-last");
    VIEWWIN* w = OpenSixty(tmp);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(TableCmd_FindIn(w, &w->m_Doc, "R58", -1), FIND_MOVED);
    const int32_t top = w->m_pDW->m_pVBar->m_Value;
    ASSERT_LT(top, 56) << "the last page holds record 58 below the top line";
    // The frame says so at once, no redraw of the whole desktop needed.
    auto frame = [&] { return tavo_test::ScreenRow(w->m_pDW->makeGlobal(POINT(0, w->m_pDW->size.y - 1)).y); };
    EXPECT_NE(frame().find(" 58 / 58 "), std::string::npos) << frame();
    EXPECT_EQ(w->mPosition().current, 58);
    RecWin_Command();
    DOCWIN* r = UIAPPF::sQryTopWin();
    ASSERT_NE(r, w);
    ASSERT_NE(dynamic_cast<RECWIN*>(r), nullptr);
    EXPECT_EQ(static_cast<RECWIN*>(r)->m_Doc.mRecord(), 57);

    // So is a record gone to there.
    desk->vSetCurChild(w->m_pDW);
    Script({Bytes("55"), Key(kbEnter)});
    TableCmd_GoTo();
    ASSERT_LT(w->m_pDW->m_pVBar->m_Value, 53) << "record 55 (line 53) is on the last page";
    EXPECT_NE(frame().find(" 55 / 58 "), std::string::npos) << frame();
    EXPECT_EQ(w->mPosition().current, 55);
    ASSERT_EQ(TableCmd_FindIn(w, &w->m_Doc, "R5", -1), FIND_MOVED);
    EXPECT_EQ(w->mPosition().current, 56) << "find next goes on after it";

    // Once the window moves, the top line's record is current again.
    desk->vSetCurChild(w->m_pDW);
    const int32_t moved = w->m_pDW->m_pVBar->m_Value - 1;
    w->m_pDW->m_pVBar->setValue(moved);
    desk->drawView();
    EXPECT_EQ(w->mPosition().current, w->m_Doc.mLineRecord(moved) + 1);
}

TEST_F(TableCmd, WithoutATableWindowTheCommandsSaySo) {
    std::string said;
    Script({Do([&] { said = tavo_test::ScreenRow(RowOf("open a table")); }), Key(kbEnter)});
    TableCmd_GoTo();
    EXPECT_NE(said.find("open a table first"), std::string::npos);
    Script({Key(kbEnter)});
    TableCmd_Structure();
    Script({Key(kbEnter)});
    TableCmd_ShowDeleted();
    EXPECT_FALSE(TableCmd_ShowsDeleted());
    EXPECT_EQ(desk->first(), nullptr);
}

// While the table is still counted, showing its deleted records shows every
// record at once (no count needed for that), and the frame tells the count
// in place of the deleted ones until it is whole; taking in what the count
// found keeps every record's line.
TEST_F(TableCmd, ShowDeletedWhileTheTableIsCounted) {
    tavo_test::TempDir tmp("tavo-showdel-count");
    STILLCOUNTING* doc = new STILLCOUNTING;
    VIEWWIN* w = OpenSixty(tmp, doc);
    ASSERT_NE(w, nullptr);
    TableCmd_ShowDeleted();
    EXPECT_EQ(doc->m_Lines, 60);
    doc->vCountTakeIn(DBFDOC_TAKEIN_ALL);
    EXPECT_EQ(doc->m_Lines, 60);
    w->m_pDW->drawView();
    EXPECT_EQ(tavo_test::ScreenRow(23, 0, 21), "╚  1 / counting 37% ◄");
    doc->counting = false;
    w->m_pDW->drawView();
    EXPECT_EQ(tavo_test::ScreenRow(23, 0, 27), "╚  1 / 60 incl. 2 deleted ◄");
}

// Show deleted: the deleted records come in behind a "*" in its colour and
// are counted on the frame, the top record staying on top; go to then
// reaches a deleted record itself; hidden again, a deleted top record gives
// way to the nearest live one.
TEST_F(TableCmd, ShowDeletedKeepsTheTopRecordAndCountsTheDeleted) {
    tavo_test::TempDir tmp("tavo-showdel");
    VIEWWIN* w = OpenSixty(tmp);
    ASSERT_NE(w, nullptr);
    UIW_VBAR* vbar = w->m_pDW->m_pVBar;
    const int top = RowOf("R01");
    const int bottom = 23;
    vbar->setValue(8);  // record 10 on top (record 2 is not shown)
    ASSERT_EQ(RowOf("R10"), top);
    EXPECT_EQ(tavo_test::ScreenRow(bottom, 0, 11), "╚ 10 / 58 ◄");

    TableCmd_ShowDeleted();
    EXPECT_TRUE(TableCmd_ShowsDeleted());
    EXPECT_EQ(vbar->m_Value, 9);
    EXPECT_TRUE(tavo_test::ScreenShows(0, top - 1, {"║ ITEM  ", "║ R10   ", "║ R11   "}));
    EXPECT_EQ(tavo_test::ScreenRow(bottom, 0, 27), "╚ 10 / 60 incl. 2 deleted ◄");

    Script({Bytes("2"), Key(kbEnter)});
    TableCmd_GoTo();
    EXPECT_EQ(vbar->m_Value, 1);
    EXPECT_TRUE(tavo_test::ScreenShows(0, top, {"║*R02   ", "║ R03   "}));
    EXPECT_EQ(tavo_test::CellAttr(1, top), UISCRN::sAttr(UICLR_TABLE_DELETED));
    EXPECT_EQ(tavo_test::CellAttr(2, top), UISCRN::sAttr(UICLR_TABLE_ROWS));
    EXPECT_EQ(tavo_test::ScreenRow(bottom, 0, 27), "╚  2 / 60 incl. 2 deleted ◄");

    // Record 2 is hidden again: records 1 and 3 are as near, the later wins.
    TableCmd_ShowDeleted();
    EXPECT_FALSE(TableCmd_ShowsDeleted());
    EXPECT_EQ(vbar->m_Value, 1);
    EXPECT_TRUE(tavo_test::ScreenShows(0, top - 1, {"║ITEM  ", "║R03   "}));
    EXPECT_EQ(tavo_test::ScreenRow(bottom, 0, 11), "╚  3 / 58 ◄");

    // At the end the window scrolls no further: the record stays on screen.
    vbar->setValue(vbar->m_Max);
    const int32_t last = w->m_Doc.mLineRecord(vbar->m_Value);
    TableCmd_ShowDeleted();
    EXPECT_EQ(w->m_Doc.mLineRecord(vbar->m_Value), w->m_Doc.m_Lines - 21);
    EXPECT_NE(RowOf("R" + std::to_string(last + 1)), -1);
}

// The whole listing of a table of each dialect, line by line: the header
// lines in their order, a blank line, the column heads, then every field
// (system fields too) numbered in file order, each with its name; nothing
// more.
TEST_F(TableCmd, StructureListsEveryLineInOrder) {
    const char* heads[] = {"Format: ",        "Last update: ", "Records: ",  "Header length: ",
                           "Record length: ", "Code page: ",   "Memo file: "};
    for (const char* n :
         {"db3_cp437.dbf", "fox_cp866.dbf", "vfp_types.dbf", "vfp_varchar.dbf", "dbase7_types.dbf"}) {
        VIEWWIN* w = OpenTableWin(Fixture(n).c_str(), 1);
        ASSERT_NE(w, nullptr) << n;
        const DBFRDRDOC& t = w->m_Doc;
        const std::vector<std::string> lines = TableCmd_StructureLines(&w->m_Doc);
        const size_t fields = size_t(t.m_NumFields);
        ASSERT_EQ(lines.size(), std::size(heads) + 2 + fields) << n;
        for (size_t i = 0; i < std::size(heads); ++i)
            EXPECT_EQ(lines[i].rfind(heads[i], 0), 0u) << n << ": " << lines[i];
        EXPECT_EQ(lines[7], "") << n;
        EXPECT_EQ(lines[8].rfind("  # Name ", 0), 0u) << n << ": " << lines[8];
        for (size_t i = 0; i < fields; ++i) {
            char head[48];
            std::snprintf(head, sizeof head, "%3d %s ", int(i) + 1, t.m_pFields[i].name);
            EXPECT_EQ(lines[9 + i].rfind(head, 0), 0u) << n << ": " << lines[9 + i];
        }
        w->m_pDW->close();
    }
}

}  // namespace

namespace {

// The structure of a table of each dialect: its header lines, and the
// field lines that show the type names, offsets and flags.
TEST_F(TableCmd, StructureListsTheHeaderAndTheFields) {
    const struct {
        const char* table;
        std::vector<std::string> has;  // lines, each found whole
    } cases[] = {
        {"db3_cp437.dbf",
         {"Format: dBASE III (version byte 0x03)",
          "Records: 1 in the header, 1 whole in the file, 1 live, 0 deleted", "Header length: 97 bytes",
          "Record length: 18 bytes", "Code page: CP437 (language driver)", "Memo file: none",
          "  1 CITY C Character         12    0       1", "  2 N    N Numeric            5    1      13"}},
        {"fox_cp866.dbf",
         {"Format: FoxPro 2 (version byte 0xF5)", "Last update: 2026-12-20",
          "Code page: CP866 (language driver)", "Memo file: fox_cp866.fpt (FoxPro .FPT, blocks of 128 bytes)",
          "  3 NOTES M Memo              10    0      18"}},
        {"vfp_types.dbf",
         {"Format: Visual FoxPro (version byte 0x30)",
          "  1 NAME       C Character         10    0       1  nullable",
          "  4 PRICE      B Double             8    0      23",
          "  5 CASH       Y Currency           8    0      31",
          "  9 PIC        G General            4    0      52  binary",
          " 10 _NULLFLAGS 0 System             2    0      56  binary, system"}},
        {"vfp_varchar.dbf",
         {"Format: Visual FoxPro (version byte 0x32)",
          "  1 ID         + Autoincrement      4    0       1  binary, autoincrement",
          "  2 NICK       V Varchar            8    0       5  nullable"}},
        {"dbase7_types.dbf",
         {"Format: dBASE 7 (version byte 0x04)",
          "  4 SEEN                             @ Timestamp          8    0      17",
          "  5 CUSTOMER_ACCOUNT_NUMBER_OF_32_CH C Character          8    0      25"}},
    };
    for (const auto& c : cases) {
        VIEWWIN* w = OpenTableWin(Fixture(c.table).c_str(), 1);
        ASSERT_NE(w, nullptr) << c.table;
        const std::vector<std::string> lines = TableCmd_StructureLines(&w->m_Doc);
        std::string all;
        for (const std::string& l : lines) all += l + "\n";
        for (const std::string& want : c.has)
            EXPECT_NE(("\n" + all).find("\n" + want + "\n"), std::string::npos)
                << c.table << ": " << want << "\n"
                << all;
        w->m_pDW->close();
    }
}

// Deleted records counted, a header count the file does not hold, and the
// window: titled with the table's name, its lines on the screen.
TEST_F(TableCmd, StructureWindowCountsTheRecordsAndShowsTheLines) {
    tavo_test::TempDir tmp("tavo-struct");
    const std::string table = tmp.file("stock.dbf");
    ASSERT_TRUE(tavo_test::DbfWriter()
                    .field("ITEM", 'C', 8)
                    .field("QTY", 'N', 4)
                    .record({"bolts", "120"})
                    .record({"gone", "1"}, true)
                    .record({"nuts", "7"})
                    .headerCount(9)
                    .write(table));
    VIEWWIN* w = OpenTableWin(table.c_str(), 1);
    ASSERT_NE(w, nullptr);
    TableCmd_Structure();
    desk->drawView();
    const int y = RowOf("Format: dBASE III");
    ASSERT_GT(y, 0);
    EXPECT_NE(tavo_test::ScreenRow(y - 1).find("Structure of"), std::string::npos)
        << tavo_test::ScreenRow(y - 1);
    EXPECT_NE(tavo_test::ScreenRow(y - 1).find("stock.dbf"), std::string::npos)
        << tavo_test::ScreenRow(y - 1);
    EXPECT_NE(
        tavo_test::ScreenRow(y + 2).find("Records: 9 in the header, 3 whole in the file, 2 live, 1 deleted"),
        std::string::npos)
        << tavo_test::ScreenRow(y + 2);
    EXPECT_EQ(tavo_test::ScreenRow(y + 4, 1, 24), "Record length: 13 bytes ");

    // Alt-P prints it as it is shown: the header row, then every line,
    // the field lines below the window's bottom too.
    struct : PRINTOUT {
        std::string text;
        void write(const char* s, size_t n) override { text.append(s, n); }
    } out;
    DOCWIN* top = UIAPPF::sQryTopWin();
    ASSERT_TRUE(top && top->m_pDoc);
    ASSERT_EQ(top->m_pDoc->mPrintTo(out, 0), 1);
    EXPECT_EQ(out.text.rfind("Structure of " + table, 0), 0u) << out.text;
    EXPECT_NE(out.text.find("\nFormat: dBASE III (version byte 0x03)"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("\n  2 QTY  N Numeric            4    0       9"), std::string::npos) << out.text;
}

}  // namespace
