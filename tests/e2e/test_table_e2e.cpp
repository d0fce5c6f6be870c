// End-to-end tests of the Table menu: the real tavo in tmux going to a
// record with Ctrl-G and by the menu, opening the structure window with
// F2, record windows opened by Enter and by a double click, showing the
// deleted records by the menu's check mark entry, and finding a text with
// F7, Ctrl-F, Ctrl-L and Shift-F7.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e_fixture.h"

namespace {

using tavo_test::Cells;
using tavo_test::Has;

std::string WorkDir() { return tavo_test::E2EDir("table_e2e"); }

// 100 records "Row 1".."Row 100", record 50 deleted.
void WriteTable() {
    static bool done = false;
    if (done) return;
    done = true;
    tavo_test::DbfWriter rows;
    rows.field("ROW", 'C', 10).field("N", 'N', 4);
    for (int i = 1; i <= 100; ++i) rows.record({"Row " + std::to_string(i), std::to_string(i)}, i == 50);
    tavo_test::PutTable(rows, WorkDir() + "/rows.dbf");
}

class TableE2E : public tavo_test::TavoE2E {
protected:
    void Start() {
        WriteTable();
        Launch(tavo_test::TavoOptions(WorkDir(), {"rows.dbf"}));
        if (HasFatalFailure()) return;
        term->sendBytes(TmuxTerm::kEnter);
        ASSERT_TRUE(Gone("About")) << term->text();
        ASSERT_TRUE(term->waitStable());
    }
};

// A lone window on 80 x 25: title row 1, header row 2, records from row 3.
TEST_F(TableE2E, CtrlGGoesToARecordAndF2ShowsTheStructure) {
    Start();
    ASSERT_TRUE(Shows(3, 1, "Row 1 "));
    term->sendBytes("\x07");  // Ctrl-G
    ASSERT_TRUE(term->waitForText("Record number")) << term->text();
    term->sendBytes("42");
    term->sendBytes(TmuxTerm::kEnter);
    EXPECT_TRUE(Shows(3, 1, "Row 42 ")) << term->text();
    // A deleted record's number: the next live one on top.
    term->sendBytes(TmuxTerm::alt('t'));
    ASSERT_TRUE(term->waitForText("Go to record...")) << term->text();
    term->sendBytes("g");
    ASSERT_TRUE(term->waitForText("Record number")) << term->text();
    term->sendBytes("50");
    term->sendBytes(TmuxTerm::kEnter);
    EXPECT_TRUE(Shows(3, 1, "Row 51 ")) << term->text();
    // Past the end: a message box, and the window stays.
    term->sendBytes("\x07");
    ASSERT_TRUE(term->waitForText("Record number")) << term->text();
    term->sendBytes("101");
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(term->waitForText("past the end")) << term->text();
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(Gone("past the end")) << term->text();
    EXPECT_EQ(Cells(*term, 3, 1, 7), "Row 51 ");

    term->sendBytes(TmuxTerm::kF[2]);
    ASSERT_TRUE(term->waitForText("Format: dBASE III (version byte 0x03)")) << term->text();
    EXPECT_NE(term->text().find("Structure of rows.dbf"), std::string::npos) << term->text();
    EXPECT_NE(term->text().find("Records: 100 in the header, 100 whole in the file, 99 live, 1 deleted"),
              std::string::npos)
        << term->text();
    ExitCleanly();
}

// Enter opens the top line's record, PgDn goes on past the deleted record
// 50's place to the next live one, and a double click (both clicks in one
// read, as a quick hand sends them) opens the record of the row clicked.
TEST_F(TableE2E, EnterAndADoubleClickOpenRecordWindows) {
    Start();
    ASSERT_TRUE(Shows(3, 1, "Row 1 "));
    term->sendBytes("\x07");  // Ctrl-G
    ASSERT_TRUE(term->waitForText("Record number")) << term->text();
    term->sendBytes("49");
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(Shows(3, 1, "Row 49 ")) << term->text();
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(term->waitForText("rows.dbf #49")) << term->text();
    EXPECT_TRUE(term->waitForText("Record 49 of 100")) << term->text();
    EXPECT_TRUE(term->waitForText("ROW Row 49")) << term->text();
    term->sendBytes(TmuxTerm::kPgDn);
    ASSERT_TRUE(term->waitForText("rows.dbf #51")) << term->text();
    EXPECT_TRUE(term->waitForText("ROW Row 51")) << term->text();

    // The table window's row of "Row 53", double-clicked.
    ASSERT_TRUE(term->waitStable());
    int y = -1;
    for (int r = 0; r < 25 && y < 0; ++r)
        if (Cells(*term, r, 1, 7) == "Row 53 ") y = r;
    ASSERT_GE(y, 0) << term->text();
    const std::string at = std::to_string(3) + ";" + std::to_string(y + 1);
    term->sendBytes("\x1b[<0;" + at + "M\x1b[<0;" + at + "m\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
    ASSERT_TRUE(term->waitForText("rows.dbf #53")) << term->text();
    EXPECT_TRUE(term->waitForText("ROW Row 53")) << term->text();
    EXPECT_TRUE(Has(*term, "rows.dbf #51")) << "the first record window stays\n" << term->text();

    // Closing the table window (selected by a click on one of its rows,
    // wherever the new window's arrival put them) closes its record windows
    // with it.
    ASSERT_TRUE(term->waitStable());
    y = -1;
    for (int r = 0; r < 25 && y < 0; ++r)
        if (Cells(*term, r, 1, 4) == "Row ") y = r;
    ASSERT_GE(y, 0) << term->text();
    ASSERT_TRUE(term->click(3, y));
    ASSERT_TRUE(term->waitStable());
    term->sendBytes("\x1b[1;3S");  // Alt-F4
    EXPECT_TRUE(Gone("rows.dbf")) << term->text();
    ExitCleanly();
}

// Table > Show deleted: record 50 comes in behind its "*", the frame
// counts it, the entry shows its check mark; chosen again, all is as it was.
TEST_F(TableE2E, ShowDeletedByTheMenu) {
    Start();
    term->sendBytes("\x07");
    ASSERT_TRUE(term->waitForText("Record number")) << term->text();
    term->sendBytes("49");
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(Shows(3, 1, "Row 49 ")) << term->text();
    ASSERT_TRUE(Shows(23, 0, "╚  49 / 99 ◄")) << term->text();
    EXPECT_EQ(Cells(*term, 4, 1, 7), "Row 51 ");

    term->sendBytes(TmuxTerm::alt('t'));
    ASSERT_TRUE(term->waitForText("Show deleted")) << term->text();
    term->sendBytes("d");
    EXPECT_TRUE(Shows(4, 1, "*Row 50 ")) << term->text();
    EXPECT_EQ(Cells(*term, 3, 1, 8), " Row 49 ");
    EXPECT_TRUE(Shows(23, 0, "╚  49 / 100 incl. 1 deleted ◄")) << term->text();

    term->sendBytes(TmuxTerm::alt('t'));
    ASSERT_TRUE(term->waitForText("Show deleted" + std::string(11, ' ') + "√")) << term->text();
    term->sendBytes("d");
    EXPECT_TRUE(Shows(4, 1, "Row 51 ")) << term->text();
    EXPECT_TRUE(Shows(23, 0, "╚  49 / 99 ◄")) << term->text();
    term->sendBytes(TmuxTerm::alt('t'));
    ASSERT_TRUE(term->waitForText("Show deleted")) << term->text();
    EXPECT_EQ(term->text().find("√"), std::string::npos) << term->text();
    term->sendBytes(TmuxTerm::kEsc);
    ASSERT_TRUE(Gone("Show deleted")) << term->text();
    ExitCleanly();
}

// Find by F7 with a text typed and Enter, again by Ctrl-L and Shift-F7; a
// text beyond ASCII typed on the terminal comes back whole in the message.
TEST_F(TableE2E, F7FindsATextAndCtrlLFindsItAgain) {
    Start();
    term->sendBytes(TmuxTerm::kF[7]);
    ASSERT_TRUE(term->waitForText("All fields")) << term->text();
    term->sendBytes("ROW 7");
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(Gone("All fields")) << term->text();
    EXPECT_TRUE(Shows(3, 1, "Row 7 ")) << term->text();
    term->sendBytes("\x0c");  // Ctrl-L
    EXPECT_TRUE(Shows(3, 1, "Row 70 ")) << term->text();
    term->sendBytes("\x1b[18;2~");  // Shift-F7
    EXPECT_TRUE(Shows(3, 1, "Row 71 ")) << term->text();

    term->sendBytes("\x06");  // Ctrl-F
    ASSERT_TRUE(term->waitForText("All fields")) << term->text();
    term->sendBytes("Москва");
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(term->waitForText("Not found: Москва")) << term->text();
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(Gone("Not found")) << term->text();
    EXPECT_EQ(Cells(*term, 3, 1, 7), "Row 71 ");
    ExitCleanly();
}

}  // namespace
