// The speed bar: label chains, drawing and colours, hit tests, clicks that
// become key events, and an empty bar.
#include <gtest/gtest.h>

#include "shell_fixture.h"
#include "screen/keys.h"

using namespace shelltest;

namespace {

// The row as the bar draws it: each label gets a blank on both sides, so neighbours stand two
// blanks apart. The six labels are 9, 9, 13, 23, 12 and 10 columns wide, 76 in all.
const char kBarText[] = " F1 Help  F3 Open  Alt-P Print  Shift-Tab Next window  Alt-X Exit  F10 Menu ";

TEST(SpeedItems, PlusAppendsElementsAndPayloads) {
    UISPEEDITEM_LLE a("~A~ one", 1);
    UISPEEDITEM_LLE b("~B~ two", 2);
    const char* text = "~C~ three";
    UISPEEDITEM payload(text, 3);
    // The sum runs from the left and a + b gives back a, so the payload has to be appended at the
    // end of the chain, behind b, not directly behind a.
    UISPEEDITEM_LLE& r = a + b + payload;
    EXPECT_EQ(&r, &a);
    EXPECT_EQ(a.next, &b);
    ASSERT_NE(b.next, nullptr);
    EXPECT_EQ(b.next->m_pszText, text) << "the label text is shared, not copied";
    EXPECT_EQ(b.next->m_Command, 3);
    EXPECT_EQ(b.next->next, nullptr);
    // The record that + made for the payload is on the heap and is freed here; a and b are locals.
    delete b.next;
}

class SpeedBar : public ShellApp {
protected:
    void SetUp() override {
        ShellApp::SetUp();
        Start();
        // Borrowed from the application, so it is fetched after Start() and not deleted by the
        // fixture.
        sb = UIAPP::s_pSpeedBar;
        ASSERT_NE(sb, nullptr);
    }
    _SPEEDBAR* sb = nullptr;
};

TEST_F(SpeedBar, DrawsLabelsWithKeysHighlighted) {
    // sizeof counts the closing zero, hence the - 1: 76 characters of text and 4 blanks fill the
    // 80 columns.
    EXPECT_EQ(Row(24), std::string(kBarText) + std::string(80 - (sizeof kBarText - 1), ' '));
    EXPECT_EQ(AttrAt(0, 24), Attr(UICLR_SPEEDBAR));
    EXPECT_EQ(AttrAt(1, 24), Attr(UICLR_SPEEDBAR_HOTKEY));  // "F1"
    EXPECT_EQ(AttrAt(2, 24), Attr(UICLR_SPEEDBAR_HOTKEY));
    EXPECT_EQ(AttrAt(3, 24), Attr(UICLR_SPEEDBAR));  // " Help"
    EXPECT_EQ(AttrAt(79, 24), Attr(UICLR_SPEEDBAR));
    sb->drawSelect(sb->m_pItems->next);  // "~F3~ Open" selected
    // Column 9 is the selected label's leading blank, 10 the "F" of its key and 13 the "O" of
    // "Open"; column 3, in the first label, must keep its normal colour.
    EXPECT_EQ(AttrAt(9, 24), Attr(UICLR_SPEEDBAR_SELECTED));
    EXPECT_EQ(AttrAt(10, 24), Attr(UICLR_SPEEDBAR_SELECTED_HOTKEY));
    EXPECT_EQ(AttrAt(13, 24), Attr(UICLR_SPEEDBAR_SELECTED));
    EXPECT_EQ(AttrAt(3, 24), Attr(UICLR_SPEEDBAR));
}

TEST_F(SpeedBar, HitTest) {
    // Labels are adjacent, each n + 2 columns: 0-8, 9-17, 18-30, 31-53, 54-65, 66-75.
    struct Case {
        int x, y;
        unsigned short command;  // 0: no label
    } cases[] = {{0, 0, kbF1},        {8, 0, kbF1},        {9, 0, kbF3},    {17, 0, kbF3},  {18, 0, kbAltP},
                 {31, 0, kbShiftTab}, {53, 0, kbShiftTab}, {54, 0, kbAltX}, {66, 0, kbF10}, {75, 0, kbF10},
                 {76, 0, 0},          {79, 0, 0},          {5, 1, 0},       {5, -1, 0}};
    for (const Case& c : cases) {
        // Points are relative to the bar, so y is 0 on its only row although that is row 24 of the
        // screen.
        UISPEEDITEM_LLE* e = sb->itemMouseIsIn(POINT(c.x, c.y));
        EXPECT_EQ(e ? e->m_Command : 0, c.command) << c.x << "," << c.y;
    }
}

TEST_F(SpeedBar, ClicksBecomeKeyEventsOnTheWayIn) {
    UIINP::sScriptMouse(UIMB_LEFT, 10, 24);
    // Press and release at column 10, inside the second label (9 to 17), come out of the one
    // sGetEvent call below as a single key event.
    UIINP::sScriptMouse(UIMB_NONE, 10, 24);
    UIEVENT ev;
    UIAPP::sGetEvent(ev);
    EXPECT_EQ(ev.m_What, UIEV_KEY);
    EXPECT_EQ(KEYWORD(ev.m_Code), kbF3);
    EXPECT_EQ(ev.m_pInfo, nullptr);
    EXPECT_EQ(AttrAt(9, 24), Attr(UICLR_SPEEDBAR)) << "drawn without selection afterwards";

    // Right of the last label the press stays a press.
    UIINP::sScriptMouse(UIMB_LEFT, 78, 24);
    UIINP::sScriptMouse(UIMB_NONE, 78, 24);
    UIAPP::sGetEvent(ev);
    EXPECT_EQ(ev.m_What, UIEV_MOUSE);
    EXPECT_EQ(ev.m_Where, POINT(78, 24));

    // A key with a label's code loses its sender; others pass unchanged.
    UIINP::sScriptKey(kbAltP);
    UIAPP::sGetEvent(ev);
    EXPECT_EQ(KEYWORD(ev.m_Code), kbAltP);
    EXPECT_EQ(ev.m_pInfo, nullptr);
}

TEST_F(SpeedBar, ClickingExitEndsTheProgram) {
    // Column 60 lies in the "Alt-X Exit" label, columns 54 to 65.
    Run({Click(60, 24)});
    EXPECT_EQ(KEYWORD(UIAPP::s_ExitCode), kbAltX);
    EXPECT_EQ(s_steps.size(), 1u) << "the scripted Alt-X was not needed";
}

TEST_F(SpeedBar, EmptyChainIsABlankRow) {
    UIAPP::sSetSpeedbar(nullptr);
    EXPECT_EQ(Row(24), std::string(80, ' '));
    for (int x = 0; x < 80; x += 7) EXPECT_EQ(AttrAt(x, 24), Attr(UICLR_SPEEDBAR));
    EXPECT_EQ(sb->itemMouseIsIn(POINT(1, 0)), nullptr);
    // Putting the start-up chain back shows that swapping it out did not destroy it.
    UIAPP::sSetSpeedbar(UIAPPF::s_pInitStat);
    EXPECT_EQ(Row(24, 0, 8), " F1 Help");
}

class NarrowSpeedBar : public ShellApp {
protected:
    void SetUp() override {
        ShellApp::SetUp();
        Start(40, 12);
    }
};

TEST_F(NarrowSpeedBar, LabelsThatWouldReachTheEdgeAreNotDrawnButStillAnswer) {
    // "Shift-Tab Next window" would reach column 52: not drawn; the later
    // labels keep their (off-screen) places.
    EXPECT_EQ(Row(11), std::string(kBarText, 31) + std::string(9, ' '));
    // Column 35 is blank on the screen but lies within the fourth label's place, 31 to 53.
    UISPEEDITEM_LLE* e = UIAPP::s_pSpeedBar->itemMouseIsIn(POINT(35, 0));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(KEYWORD(e->m_Command), kbShiftTab);
}

}  // namespace
