// End-to-end test of Table > Columns... in the real tavo under tmux: a
// field hidden and one column frozen through the dialog, the window
// scrolled sideways to its end with the frozen column and its header in
// place.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e_fixture.h"

namespace {

std::string WorkDir() { return tavo_test::E2EDir("columns_e2e"); }

// ID (4), NAME, CITY (20 each), NOTE (50), TAIL (10): 109 cells; 88 with
// NAME hidden, still wider than the window's 78.
void WriteTable() {
    static bool done = false;
    if (done) return;
    done = true;
    tavo_test::DbfWriter t;
    t.field("ID", 'C', 4).field("NAME", 'C', 20).field("CITY", 'C', 20).field("NOTE", 'C', 50);
    t.field("TAIL", 'C', 10);
    t.record({"0001", "Ada Lovelace", "London", "wrote the first program", "end-one"});
    t.record({"0002", "Grace Hopper", "New York", "found the first bug", "end-two"});
    tavo_test::PutTable(t, WorkDir() + "/wide.dbf");
}

class ColumnsE2E : public tavo_test::TavoE2E {};

// A lone window on 80 x 25: title row 1, header row 2, records from row 3,
// 78 columns of text from screen column 1.
TEST_F(ColumnsE2E, TheMenuEntryHidesAndFreezesColumns) {
    WriteTable();
    Launch(tavo_test::TavoOptions(WorkDir(), {"wide.dbf"}));
    if (HasFatalFailure()) return;
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(Gone("About")) << term->text();
    ASSERT_TRUE(Shows(2, 1, "ID   NAME                 CITY ")) << term->text();

    term->sendBytes(TmuxTerm::alt('t'));
    ASSERT_TRUE(term->waitForText("Columns...")) << term->text();
    term->sendBytes("c");
    ASSERT_TRUE(term->waitForText("Frozen columns")) << term->text();
    // NAME unchecked, then one frozen column.
    term->sendBytes(TmuxTerm::kDown);
    term->sendBytes(" ");
    term->sendBytes("\t");
    term->sendBytes("\x7f");
    term->sendBytes("1");
    ASSERT_TRUE(term->waitStable());
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(Gone("Frozen columns")) << term->text();
    EXPECT_TRUE(Shows(2, 1, "ID   CITY                 NOTE ")) << term->text();
    EXPECT_TRUE(Shows(3, 1, "0001 London               wrote the first program")) << term->text();

    // To the last column (10 cells on): ID stays at the left, header and
    // rows, and the rest moved beside it.
    term->sendBytes(TmuxTerm::kEnd);
    EXPECT_TRUE(Shows(2, 1, "ID              NOTE ")) << term->text();
    EXPECT_TRUE(Shows(3, 1, "0001            wrote the first program ")) << term->text();
    EXPECT_TRUE(Shows(4, 1, "0002            found the first bug ")) << term->text();
    EXPECT_TRUE(Shows(2, 68, "TAIL       ")) << term->text();
    EXPECT_TRUE(Shows(3, 68, "end-one    ")) << term->text();
    ExitCleanly();
}

}  // namespace
