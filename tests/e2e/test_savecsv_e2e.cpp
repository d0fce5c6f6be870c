// End-to-end test of File > Save as CSV: the real tavo in tmux writes the
// table window's CSV to the name the dialog offers, and replaces the file
// on a second save only after the question is answered Yes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/e2e_fixture.h"

namespace {

std::string WorkDir() { return tavo_test::E2EDir("savecsv_e2e"); }

class SaveCsvE2E : public tavo_test::TavoE2E {};

TEST_F(SaveCsvE2E, TheFileMenuSavesTheTableAsCsv) {
    tavo_test::DbfWriter w;
    w.field("ITEM", 'C', 10).field("QTY", 'N', 4);
    w.record({"bolts, M4", "120"}).record({"gone", "1"}, true).record({"nuts", "7"});
    tavo_test::PutTable(w, WorkDir() + "/stock.dbf");
    const std::string csv = WorkDir() + "/stock.csv";
    std::remove(csv.c_str());
    const std::string want = "ITEM,QTY\r\n\"bolts, M4\",120\r\nnuts,7\r\n";

    Launch(tavo_test::TavoOptions(WorkDir(), {"stock.dbf"}));
    if (HasFatalFailure()) return;
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(Gone("About")) << term->text();
    ASSERT_TRUE(Shows(3, 1, "bolts, M4 "));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        term->sendBytes(TmuxTerm::alt('f'));
        ASSERT_TRUE(term->waitForText("Save as CSV...")) << term->text();
        term->sendBytes("c");
        ASSERT_TRUE(term->waitForText("stock.csv")) << term->text();
        ASSERT_TRUE(term->waitStable());
        EXPECT_TRUE(tavo_test::Has(*term, " Save as CSV ")) << term->text();
        term->sendBytes(TmuxTerm::kEnter);
        if (round == 1) {
            // The file is there: nothing is replaced before the answer.
            ASSERT_TRUE(term->waitForText("Replace it?")) << term->text();
            EXPECT_EQ(tavo_test::ReadFile(csv), "old");
            term->sendBytes(TmuxTerm::kEnter);  // Yes
            ASSERT_TRUE(Gone("Replace it?")) << term->text();
        }
        ASSERT_TRUE(Gone(" Save as CSV ")) << term->text();
        ASSERT_TRUE(term->waitFor([&](TmuxTerm&) { return tavo_test::ReadFile(csv) == want; }))
            << tavo_test::ReadFile(csv);
        ASSERT_TRUE(tavo_test::WriteFile(csv, "old"));
    }
    ExitCleanly();
}

// The terminal changes size while the progress box shows: the window is
// drawn again (reading records of the table being saved) and the file is
// still the table's CSV, record for record.
TEST_F(SaveCsvE2E, AResizeDuringTheSaveChangesNothingInTheFile) {
    const int n = 1000000;
    tavo_test::DbfWriter w;
    w.field("ITEM", 'C', 12).field("N", 'N', 8);
    std::string want = "ITEM,N\r\n";
    for (int i = 1; i <= n; ++i) {
        const std::string num = std::to_string(i);
        w.record({"Item " + num, num});
        want += "Item " + num + "," + num + "\r\n";
    }
    const std::string table = WorkDir() + "/many.dbf", csv = WorkDir() + "/many.csv";
    tavo_test::PutTable(w, table);
    std::remove(csv.c_str());

    Launch(tavo_test::TavoOptions(WorkDir(), {"many.dbf"}));
    if (HasFatalFailure()) return;
    term->sendBytes(TmuxTerm::kEnter);
    ASSERT_TRUE(Gone("About")) << term->text();
    ASSERT_TRUE(Shows(3, 1, "Item 1 "));
    term->sendBytes(TmuxTerm::alt('f'));
    ASSERT_TRUE(term->waitForText("Save as CSV...")) << term->text();
    term->sendBytes("c");
    ASSERT_TRUE(term->waitForText("many.csv")) << term->text();
    term->sendBytes(TmuxTerm::kEnter);
    if (!term->waitForText(",000,000 records", 20000)) {
        std::remove(table.c_str());
        std::remove(csv.c_str());
        GTEST_SKIP()
            << "the save ended before its progress box showed (a fast build): nothing to resize under";
    }
    ASSERT_TRUE(term->resize(100, 30));
    ASSERT_TRUE(term->resize(70, 22));
    ASSERT_TRUE(term->resize(80, 25));
    ASSERT_TRUE(term->waitFor([](TmuxTerm& t) { return !tavo_test::Has(t, "records"); }, 60000))
        << term->text();
    EXPECT_TRUE(tavo_test::ReadFile(csv) == want) << "the file differs from the table's CSV";
    std::remove(table.c_str());
    std::remove(csv.c_str());
    ExitCleanly();
}

}  // namespace
