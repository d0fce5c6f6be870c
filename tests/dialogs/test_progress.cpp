// The progress box of a long task: unseen while the task is quick, then
// the count and Cancel, every event taken by the box alone, and the screen
// put back when it goes.
#include <string>

#include "dialogs/progress.h"
#include "dlg_fixture.h"
#include "screen/keys.h"

using namespace dlgtest;

namespace {

class ProgressTest : public DlgTest {
protected:
    void SetUp() override {
        DlgTest::SetUp();
        UIINP::s_pfScriptIdle = nullptr;  // polls never wait
        UIINP::sScriptMillis(10000);
    }
};

// The box: 52 x 9, centred at (14, 8); its lines at rows 10 and 11, Cancel
// at (34, 13).
TEST_F(ProgressTest, ShowsOnlyAfterTheDelayThenCountsAndStopsOnEsc) {
    const std::string blank(52, ' ');
    {
        PROGRESSBOX box("Save as CSV", "Saving /tmp/naïve.csv", "records");
        UIINP::sScriptKey(kbEsc);
        // A task shows its box after a fifth of a second.
        UIINP::sScriptMillis(10000 + 199);
        EXPECT_TRUE(box.mUpdate(1000, 1234567));  // too soon: no box, the key waits
        EXPECT_FALSE(box.mShown());
        EXPECT_EQ(Row(8, 14, 52), blank);
        EXPECT_EQ(PROGRESSBOX::sShown(), nullptr);

        UIINP::sScriptMillis(10000 + 200);
        EXPECT_FALSE(box.mUpdate(2000, 1234567));  // shown, and the waiting Esc read
        EXPECT_TRUE(box.mShown());
        EXPECT_NE(PROGRESSBOX::sShown(), nullptr);
        EXPECT_NE(Row(8, 14, 52).find(" Save as CSV "), std::string::npos) << Row(8, 14, 52);
        EXPECT_TRUE(tavo_test::ScreenShows(17, 10, {"Saving /tmp/naïve.csv", "2,000 of 1,234,567 records"}));
        EXPECT_EQ(Row(13, 34, 12), "[  Cancel  ]");
        EXPECT_FALSE(box.mUpdate(3000, 1234567)) << "a stop is for good";
    }
    EXPECT_EQ(Row(8, 14, 52), blank);
    EXPECT_EQ(Row(11, 14, 52), blank);
    EXPECT_EQ(PROGRESSBOX::sShown(), nullptr);
}

TEST_F(ProgressTest, OtherInputGoesToTheBoxAndItsButtonCancels) {
    const unsigned delay = PROGRESSBOX::s_DelayMs;
    PROGRESSBOX::s_DelayMs = 0;
    PROGRESSBOX box("Save as CSV", "Saving a.csv", "records");
    EXPECT_TRUE(box.mUpdate(0, 10));
    UIINP::sScriptKey(Key_Char('q'));
    UIINP::sScriptKey(kbAltX);
    EXPECT_TRUE(box.mUpdate(4, 10));  // used up by the box, nothing else
    EXPECT_TRUE(box.mUpdate(5, 10));
    EXPECT_TRUE(tavo_test::ScreenShows(17, 11, {"5 of 10 records "}));
    // A second task's box waits while one shows.
    {
        PROGRESSBOX inner("Other", "Other", "rows");
        EXPECT_TRUE(inner.mUpdate(1, 2));
        EXPECT_FALSE(inner.mShown());
    }
    EXPECT_NE(PROGRESSBOX::sShown(), nullptr);
    // A click on Cancel posts Esc, which the next poll reads.
    UIINP::sScriptTicks(5000);
    UIINP::sScriptMouse(UIMB_LEFT, 37, 13);
    UIINP::sScriptMouse(UIMB_NONE, 37, 13);
    EXPECT_TRUE(box.mUpdate(6, 10));
    EXPECT_FALSE(box.mUpdate(7, 10));
    PROGRESSBOX::s_DelayMs = delay;
}

TEST_F(ProgressTest, WithoutMemoryForTheBoxTheTaskGoesOnUnseen) {
    const unsigned delay = PROGRESSBOX::s_DelayMs;
    PROGRESSBOX::s_DelayMs = 0;
    PROGRESSBOX box("Save as CSV", "Saving a.csv", "records");
    P_TestFailAllocAfter(0, -1);
    EXPECT_TRUE(box.mUpdate(1, 10));
    P_TestAllocReset();
    UIINP::sScriptKey(kbEsc);
    EXPECT_TRUE(box.mUpdate(2, 10));
    EXPECT_FALSE(box.mShown());
    PROGRESSBOX::s_DelayMs = delay;
}

}  // namespace
