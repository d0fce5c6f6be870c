// Scroll bars: thumb arithmetic (also over ranges of ten million), value
// and range changes with their notifications, drawing, keys and presses.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "views/scrollbar.h"
#include "views_fixture.h"
#include "screen/keys.h"

using namespace viewtest;

namespace {
// A visible root group that holds one bar and records the bar's broadcasts.
struct BarHost {
    RecGrp* g;
    UIW_BAR* bar;
    template <class BAR>
    static BarHost make(const RECT& r) {
        BarHost h;
        h.g = new (std::nothrow) RecGrp(RECT(0, 0, 80, 25));
        h.g->state |= UISF_VISIBLE;
        h.bar = new (std::nothrow) BAR(r);
        h.g->mInsertChild(h.bar);
        h.g->brd.clear();
        return h;
    }
    int count(unsigned short code) const {
        int n = 0;
        for (const auto& b : g->brd) n += (b.first == code && b.second == bar);
        return n;
    }
    void destroy() { UIVU::sDestroy(g); }
};
}  // namespace

class ScrollBarTest : public ViewsTest {};

TEST_F(ScrollBarTest, ThumbPositionAndStep) {
    UIW_VBAR bar(RECT(0, 0, 1, 23));
    EXPECT_EQ(bar.getSize(), 23);
    EXPECT_EQ(bar.getPos(), 1);  // empty range
    struct {
        int32_t value, min, max;
        short pos;
    } cases[] = {
        {37, 0, 100, 8},  // (20 * 37 + 50) / 100 + 1
        {0, 0, 100, 1},
        {100, 0, 100, 21},  // runs 1 ... length - 2
        {-5, -10, 10, 6},   // negative ranges
        {9999999, 0, 9999999, 21},
        {5000000, 0, 9999999, 11},
        {INT32_MAX, INT32_MIN, INT32_MAX, 21},  // the widest range does not overflow
        {INT32_MIN, INT32_MIN, INT32_MAX, 1},
    };
    for (const auto& c : cases) {
        bar.m_Min = c.min;
        bar.m_Max = c.max;
        bar.m_Value = c.value;
        EXPECT_EQ(bar.getPos(), c.pos) << c.value << " in " << c.min << ".." << c.max;
    }

    bar.m_PgStep = 22;
    bar.m_ArStep = 1;
    EXPECT_EQ(bar.scrollStep(UIBAR_UPARROW), -1);
    EXPECT_EQ(bar.scrollStep(UIBAR_DOWNARROW), 1);
    EXPECT_EQ(bar.scrollStep(UIBAR_PAGEUP), -22);
    EXPECT_EQ(bar.scrollStep(UIBAR_PAGERIGHT), 22);

    UIW_HBAR tiny(RECT(0, 0, 2, 1));  // shorter than 3 counts as 3
    EXPECT_EQ(tiny.getSize(), 3);
    tiny.m_Max = 10;
    tiny.m_Value = 10;
    EXPECT_EQ(tiny.getPos(), 1);
}

TEST_F(ScrollBarTest, SetParamsClampsAndReports) {
    BarHost h = BarHost::make<UIW_HBAR>(RECT(0, 10, 20, 11));
    UIW_BAR* b = h.bar;

    b->setParams(50, 10, 5, 4, 1);  // max below min: range 10 ... 10
    EXPECT_EQ(b->m_Min, 10);
    EXPECT_EQ(b->m_Max, 10);
    EXPECT_EQ(b->m_Value, 10);
    EXPECT_EQ(h.count(UIBC_BARCHANGED), 1);

    b->setParams(10, 0, 100, 9, 1);  // range changed, value kept: no report
    EXPECT_EQ(h.count(UIBC_BARCHANGED), 1);
    b->setValue(250);  // clamped
    EXPECT_EQ(b->m_Value, 100);
    EXPECT_EQ(h.count(UIBC_BARCHANGED), 2);
    b->setValue(100);
    EXPECT_EQ(h.count(UIBC_BARCHANGED), 2);
    b->setRange(0, 40);  // shrinking the range clamps and reports
    EXPECT_EQ(b->m_Value, 40);
    EXPECT_EQ(h.count(UIBC_BARCHANGED), 3);

    // Steps alone neither redraw nor report.
    UISCRN::sWriteChar(0, 10, 'z', UICLR_BACKGROUND, 20);
    b->setStep(7, 2);
    EXPECT_EQ(b->m_PgStep, 7);
    EXPECT_EQ(b->m_ArStep, 2);
    EXPECT_EQ(chAt(0, 10), 'z');
    EXPECT_EQ(h.count(UIBC_BARCHANGED), 3);
    h.destroy();
}

TEST_F(ScrollBarTest, DrawingHorizontalAndVertical) {
    BarHost h = BarHost::make<UIW_HBAR>(RECT(0, 3, 12, 4));
    h.bar->setParams(5, 0, 10, 1, 1);
    // 12 long: thumb at (9 * 5 + 5) / 10 + 1 = 6.
    EXPECT_EQ(chAt(0, 3), 0x11);
    EXPECT_EQ(chAt(11, 3), 0x10);
    EXPECT_EQ(chAt(6, 3), 0xFE);
    EXPECT_EQ(chAt(5, 3), 0xB1);
    EXPECT_TRUE(colorAt(0, 3, UICLR_SCROLL_ARROWS));
    EXPECT_TRUE(colorAt(5, 3, UICLR_SCROLL_PAGE));
    EXPECT_TRUE(colorAt(6, 3, UICLR_SCROLL_THUMB));
    EXPECT_TRUE(colorAt(11, 3, UICLR_SCROLL_ARROWS));
    h.bar->setRange(0, 0);  // no thumb for an empty range
    for (int x = 1; x <= 10; ++x) EXPECT_EQ(chAt(x, 3), 0xB1) << x;
    h.destroy();

    BarHost v = BarHost::make<UIW_VBAR>(RECT(30, 1, 31, 24));
    v.bar->setParams(37, 0, 100, 22, 1);
    EXPECT_EQ(chAt(30, 1), 0x1E);
    EXPECT_EQ(chAt(30, 23), 0x1F);
    EXPECT_EQ(chAt(30, 1 + 8), 0xFE);
    EXPECT_EQ(chAt(30, 1 + 7), 0xB1);
    EXPECT_EQ(chAt(31, 9), ' ');  // one column only
    v.destroy();
}

TEST_F(ScrollBarTest, WheelNotchesAlongTheBarStepThreeArrowSteps) {
    struct {
        bool vertical;
        unsigned short dir;
        int32_t from, expect;  // in 0 ... 100, arrow step 2
        int taken;
    } cases[] = {
        {true, UIWHEEL_DOWN, 50, 56, 1},  {true, UIWHEEL_UP, 50, 44, 1},    {true, UIWHEEL_UP, 4, 0, 1},
        {true, UIWHEEL_DOWN, 98, 100, 1}, {true, UIWHEEL_LEFT, 50, 50, 0},  {false, UIWHEEL_RIGHT, 50, 56, 1},
        {false, UIWHEEL_LEFT, 50, 44, 1}, {false, UIWHEEL_DOWN, 50, 50, 0},
    };
    for (const auto& c : cases) {
        BarHost h = c.vertical ? BarHost::make<UIW_VBAR>(RECT(0, 0, 1, 20))
                               : BarHost::make<UIW_HBAR>(RECT(0, 0, 20, 1));
        h.bar->setParams(c.from, 0, 100, 10, 2);
        h.g->brd.clear();
        UIEVENT e;
        e.m_What = UIEV_WHEEL;
        e.m_Code = c.dir;
        e.m_Where = POINT(0, 0);
        h.g->vHandleEvent(e);
        EXPECT_EQ(h.bar->m_Value, c.expect) << c.vertical << " " << c.dir;
        EXPECT_EQ(e.m_What, c.taken ? UIEV_NOTHING : UIEV_WHEEL);
        // A change is told; the wheel does not act as a press (no focus).
        EXPECT_EQ(h.count(UIBC_BARCHANGED), c.from != c.expect ? 1 : 0);
        EXPECT_EQ(h.count(UIBC_BARACTING), 0);
        h.destroy();
    }
}

TEST_F(ScrollBarTest, KeysOfEachBar) {
    struct {
        bool vertical;
        unsigned short key;
        int32_t expect;  // from value 50 in 0 ... 1000, page 20, arrow 1
    } cases[] = {
        {false, kbLeft, 49},   {false, kbRight, 51},    {false, kbCtrlLeft, 30}, {false, kbCtrlRight, 70},
        {false, kbHome, 0},    {false, kbEnd, 1000},    {true, kbUp, 49},        {true, kbDown, 51},
        {true, kbPgUp, 30},    {true, kbPgDn, 70},      {true, kbCtrlPgUp, 0},   {true, kbCtrlPgDn, 1000},
        {true, kbCtrlHome, 0}, {true, kbCtrlEnd, 1000},
    };
    for (const auto& c : cases) {
        BarHost h = c.vertical ? BarHost::make<UIW_VBAR>(RECT(0, 0, 1, 20))
                               : BarHost::make<UIW_HBAR>(RECT(0, 0, 20, 1));
        h.bar->setParams(50, 0, 1000, 20, 1);
        h.g->brd.clear();
        UIEVENT e = keyEvent(c.key);
        h.bar->vHandleEvent(e);
        EXPECT_EQ(h.bar->m_Value, c.expect) << std::hex << c.key;
        EXPECT_EQ(e.m_What, UIEV_NOTHING);
        ASSERT_GE(h.g->brd.size(), 1u);
        EXPECT_EQ(h.g->brd[0].first, UIBC_BARACTING);  // announced before acting
        // A key of the other bar is left alone.
        UIEVENT other = keyEvent(c.vertical ? kbLeft : kbUp);
        h.bar->vHandleEvent(other);
        EXPECT_EQ(other.m_What, UIEV_KEY);
        h.destroy();
    }
}

TEST_F(ScrollBarTest, EmptyRangeStaysAtZero) {
    BarHost h = BarHost::make<UIW_VBAR>(RECT(0, 0, 1, 10));
    for (unsigned short k : {kbDown, kbPgDn, kbCtrlPgDn, kbUp}) {
        UIEVENT e = keyEvent(k);
        h.bar->vHandleEvent(e);
        EXPECT_EQ(h.bar->m_Value, 0);
    }
    for (short y : {0, 1, 5, 9}) {
        UIEVENT e = mouseEvent(0, y);
        h.bar->vHandleEvent(e);
        EXPECT_EQ(h.bar->m_Value, 0);
    }
    EXPECT_EQ(h.count(UIBC_BARCHANGED), 0);
    h.destroy();
}

TEST_F(ScrollBarTest, PressesOnArrowsTrackAndThumb) {
    BarHost h = BarHost::make<UIW_VBAR>(RECT(10, 1, 11, 24));  // 23 rows
    UIW_BAR* b = h.bar;
    b->setParams(37, 0, 100, 22, 1);  // thumb at row 8 of the bar
    struct {
        short row;
        short part;
        int32_t after;
    } cases[] = {
        {0, UIBAR_UPARROW, 36},   {22, UIBAR_DOWNARROW, 38}, {3, UIBAR_PAGEUP, 15},
        {15, UIBAR_PAGEDOWN, 59}, {8, UIBAR_THUMB, 35},  // snaps to (100 * 7 + 10) / 20
    };
    for (const auto& c : cases) {
        b->setValue(37);
        EXPECT_EQ(b->mPartAt(POINT(10, static_cast<short>(1 + c.row))), c.part) << c.row;
        UIEVENT e = mouseEvent(10, static_cast<short>(1 + c.row));
        h.g->brd.clear();
        h.g->vHandleEvent(e);  // routed by the group to the bar
        EXPECT_EQ(b->m_Value, c.after) << c.row;
        EXPECT_EQ(e.m_What, UIEV_NOTHING);
        // Announced before acting, reported after the change.
        size_t acting = h.g->brd.size(), changed = h.g->brd.size();
        for (size_t i = h.g->brd.size(); i-- > 0;) {
            if (h.g->brd[i].first == UIBC_BARACTING) acting = i;
            if (h.g->brd[i].first == UIBC_BARCHANGED) changed = i;
        }
        ASSERT_LT(acting, h.g->brd.size());
        ASSERT_LT(changed, h.g->brd.size());
        EXPECT_LT(acting, changed);
    }
    // Beside the bar (one cell off) still counts, further off is outside.
    EXPECT_EQ(b->mPartAt(POINT(11, 1)), UIBAR_UPARROW);
    EXPECT_EQ(b->mPartAt(POINT(12, 1)), UIBAR_OUTSIDE);

    UIW_HBAR hb(RECT(0, 0, 10, 1));
    hb.m_Max = 8;
    hb.m_Value = 4;  // thumb at (7 * 4 + 4) / 8 + 1 = 5
    EXPECT_EQ(hb.mPartAt(POINT(0, 0)), UIBAR_LEFTARROW);
    EXPECT_EQ(hb.mPartAt(POINT(3, 0)), UIBAR_PAGELEFT);
    EXPECT_EQ(hb.mPartAt(POINT(5, 0)), UIBAR_THUMB);
    EXPECT_EQ(hb.mPartAt(POINT(8, 0)), UIBAR_PAGERIGHT);
    EXPECT_EQ(hb.mPartAt(POINT(9, 0)), UIBAR_RIGHTARROW);
    h.destroy();
}

TEST_F(ScrollBarTest, TenMillionLinesReachTheEnd) {
    BarHost h = BarHost::make<UIW_VBAR>(RECT(0, 0, 1, 23));
    UIW_BAR* b = h.bar;
    const int32_t lines = 10000000, rows = 21;
    b->setParams(0, 0, lines - rows, rows - 1, 1);
    UIEVENT end = keyEvent(kbCtrlPgDn);
    b->vHandleEvent(end);
    EXPECT_EQ(b->m_Value, lines - rows);
    EXPECT_EQ(b->getPos(), 21);
    EXPECT_EQ(chAt(0, 21), 0xFE);

    UIEVENT up = keyEvent(kbPgUp);
    b->vHandleEvent(up);
    EXPECT_EQ(b->m_Value, lines - rows - (rows - 1));

    // The thumb at its last position stands for the maximum, the first for
    // the minimum, one in the middle for about half.
    UIEVENT last = mouseEvent(0, 21);
    b->setValue(lines - rows);
    b->vHandleEvent(last);
    EXPECT_EQ(b->m_Value, lines - rows);
    b->setValue(0);
    UIEVENT first = mouseEvent(0, 1);
    b->vHandleEvent(first);
    EXPECT_EQ(b->m_Value, 0);

    // Steps near the ends of the 32-bit range do not wrap.
    b->setParams(INT32_MAX - 1, 0, INT32_MAX, INT32_MAX, 1);
    UIEVENT pg = keyEvent(kbPgDn);
    b->vHandleEvent(pg);
    EXPECT_EQ(b->m_Value, INT32_MAX);
    b->setParams(INT32_MIN + 1, INT32_MIN, 0, INT32_MAX, 1);
    UIEVENT pgup = keyEvent(kbPgUp);
    b->vHandleEvent(pgup);
    EXPECT_EQ(b->m_Value, INT32_MIN);
    h.destroy();
}
