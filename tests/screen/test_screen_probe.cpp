// The screen probe of the test toolkit (tests/support/screen_probe.h): cells
// read as their glyphs, and a failed comparison that shows both pictures.
#include <gtest/gtest.h>

#include <string>

#include "screen/colour_roles.h"
#include "screen/uiscrn.h"
#include "support/screen_probe.h"

namespace {

TEST(ScreenProbe, ReadsCellsAsGlyphsAndShowsBothPicturesWhenTheyDiffer) {
    UISCRN::sHeadless(20, 4);
    UISCRN::sWriteStr(2, 1, "\xC9\xCD ab \xCD\xBB", UICLR_BACKGROUND);
    EXPECT_EQ(tavo_test::ScreenRow(1, 2, 8), "╔═ ab ═╗");
    // Cells off the screen read as blanks.
    EXPECT_EQ(tavo_test::ScreenRow(1, 18, 4), "    ");
    EXPECT_TRUE(tavo_test::ScreenShows(2, 1, {"╔═ ab ═╗", "        "}));

    const ::testing::AssertionResult r = tavo_test::ScreenShows(2, 1, {"╔═ ab ═╗", "  cd    "});
    ASSERT_FALSE(r);
    const std::string m = r.message();
    EXPECT_NE(m.find("column 2, row 1"), std::string::npos) << m;
    EXPECT_NE(m.find("expected:\n   1 |╔═ ab ═╗|\n>  2 |  cd    |\n"), std::string::npos) << m;
    EXPECT_NE(m.find("shown:\n   1 |╔═ ab ═╗|\n>  2 |        |\n"), std::string::npos) << m;
}

}  // namespace
