// Help documents and windows: the fixed 78 x 60 size, blank fill in the
// text colour, the title that stays put while scrolling, and windows opened
// on the desktop.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/memory.h"
#include "docs/helpwin.h"
#include "gridport.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "support/screen_probe.h"
#include "shell/desktop.h"
#include "shell/uiapp.h"
#include "views/uiwin.h"
#include "screen/keys.h"

namespace {

TEST(HelpDoc, BasicsText) {
    int lines = 0;
    for (const char* p = P_HlpBasicsText; *p; ++p) lines += *p == '\n';
    EXPECT_EQ(lines, 59);
    EXPECT_NE(std::strstr(P_HlpBasicsText, "\n   \x18 and \x19 arrows move cursor.\n"), nullptr);
}

TEST(HelpDoc, RendersLinesAndBlankRowsInTheTextColour) {
    HELPDOC doc;
    EXPECT_EQ(doc.m_Width, 78);
    EXPECT_EQ(doc.m_Lines, 60);
    EXPECT_STREQ(doc.vDocQryName(), "HELP");
    doc.m_pszText = "one\n\nthree\n";
    GRIDPORT p(0, 0, 9, 4);
    doc.vRender(&p);
    EXPECT_EQ(p.row(0), "one       ");
    EXPECT_EQ(p.row(1), std::string(10, ' '));
    EXPECT_EQ(p.row(2), "three     ");
    EXPECT_EQ(p.row(3), std::string(10, ' '));  // a final line feed starts no line
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(p.attrAt(x, y), UICLR_HELP_TEXT) << x << "," << y;
    // A window onto the middle of the text, scrolled right.
    GRIDPORT mid(2, 2, 6, 3);
    doc.vRender(&mid);
    EXPECT_EQ(mid.row(2), "ree  ");
    EXPECT_EQ(mid.row(3), "     ");
    // A line longer than any copy buffer shows whole.
    std::string longLine;
    for (int i = 0; i < 300; ++i) longLine += static_cast<char>('a' + i % 26);
    const std::string text = longLine + "\n";
    doc.m_pszText = text.c_str();
    GRIDPORT far(250, 0, 309, 0);
    doc.vRender(&far);
    EXPECT_EQ(far.row(0), longLine.substr(250) + std::string(10, ' '));
}

TEST(HelpDoc, TitleStaysAtTheLeftOfTheHeader) {
    HELPDOC doc;
    doc.m_pszTitle = "THE BASICS";
    for (int32_t left : {0, 12}) {
        GRIDPORT p(left, 0, left + 19, 0);
        doc.vHdrRender(&p);
        EXPECT_EQ(p.row(0), "THE BASICS          ") << left;
        EXPECT_EQ(p.attrAt(left, 0), UICLR_HELP_TITLE);
        EXPECT_EQ(p.attrAt(left + 15, 0), UICLR_HELP_HEADER);
    }
}

class HelpWin : public ::testing::Test {
protected:
    _DTOP* desk = nullptr;
    void SetUp() override {
        UISCRN::sHeadless(80, 25);
        UIINP::sTestReset();
        desk = new _DTOP(RECT(0, 1, 80, 24));
        UIAPP::s_pDesktop = desk;
    }
    void TearDown() override {
        UIVU::sDestroy(desk);
        UIAPP::s_pDesktop = nullptr;
    }
    int Windows() {
        int n = 0;
        if (UIVU* p = desk->last) do {
                ++n;
                p = p->next;
            } while (p != desk->last);
        return n;
    }
    std::string Row(int y, int x, int n) { return tavo_test::ScreenBytes(y, x, n); }
};

TEST_F(HelpWin, BasicsTwiceOpensTwoWindows) {
    P_HlpBasics();
    P_HlpBasics();
    ASSERT_EQ(Windows(), 2);
    UIWIN* top = static_cast<UIWIN*>(desk->last);  // the older, top band
    UIWIN* bottom = static_cast<UIWIN*>(desk->last->next);
    EXPECT_STREQ(top->vQryTitle(), "HELP");
    EXPECT_STREQ(bottom->vQryTitle(), "HELP");
    const int y0 = 1 + top->origin.y, y1 = 1 + bottom->origin.y;
    EXPECT_EQ(Row(y0 + 1, 1, 10), "THE BASICS");
    EXPECT_EQ(Row(y1 + 1, 1, 10), "THE BASICS");
    EXPECT_EQ(Row(y1 + 2, 1, 18), "HELP ON THE BASICS");
}

TEST_F(HelpWin, ScrollsOver60LinesWithTheTitleFixed) {
    P_HlpBasics();
    ASSERT_EQ(Windows(), 1);
    UIWIN* w = static_cast<UIWIN*>(desk->last);
    // Alone on the 80 x 23 desktop: 78 x 20 cells of text.
    EXPECT_EQ(w->m_pVBar->m_Max, 60 - 20);
    EXPECT_EQ(w->m_pHBar->m_Max, 0);
    UIEVENT ev;
    ev.m_What = UIEV_KEY;
    ev.m_Code = kbCtrlPgDn;  // Ctrl-PgDn: lines 40-59, blank past the text's end
    w->vHandleEvent(ev);
    int n = 0;
    for (const char* p = P_HlpBasicsText; *p; ++p) n += *p == '\n';
    ASSERT_LE(n, 60);
    EXPECT_EQ(Row(3 + n - 1 - 40, 1, 50), "   Save settings - saves the selected colors, etc.");
    for (int y = 3 + n - 40; y < 3 + 20; ++y) EXPECT_EQ(Row(y, 1, 78), std::string(78, ' ')) << y;
    EXPECT_EQ(Row(2, 1, 10), "THE BASICS");
}

TEST_F(HelpWin, TheWheelScrollsItByThreeLines) {
    P_HlpBasics();
    ASSERT_EQ(Windows(), 1);
    UIWIN* w = static_cast<UIWIN*>(desk->last);
    for (int32_t expect : {3, 6}) {
        UIEVENT ev;
        ev.m_What = UIEV_WHEEL;
        ev.m_Code = UIWHEEL_DOWN;
        ev.m_Where = POINT(40, 12);
        desk->vHandleEvent(ev);
        EXPECT_EQ(ev.m_What, UIEV_NOTHING);
        EXPECT_EQ(w->m_pVBar->m_Value, expect);
    }
    // The text moved with it: its seventh line at the top.
    EXPECT_EQ(Row(3, 1, 30), "   or to go straight to a manu");
    EXPECT_EQ(Row(2, 1, 10), "THE BASICS");  // the title stays
}

TEST_F(HelpWin, NoTextOrNoMemoryForTheWindowOpensNothing) {
    P_HlpWin("EMPTY", nullptr);
    EXPECT_EQ(Windows(), 0);
    // The document is had, the window is not: nothing opens, nothing leaks.
    P_TestFailAllocAfter(1, 1);
    P_HlpBasics();
    P_TestAllocReset();
    EXPECT_EQ(Windows(), 0);
}

}  // namespace
