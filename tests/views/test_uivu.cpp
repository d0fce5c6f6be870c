// The root view: rectangles in both conventions, coordinates through
// owners, state changes with their broadcasts and drawing, locating within
// size limits, and event dispatch by kind.
#include <gtest/gtest.h>

#include <new>

#include "views/uivu.h"
#include "views_fixture.h"
#include "screen/keys.h"

using namespace viewtest;

class UivuTest : public ViewsTest {};

TEST_F(UivuTest, RectanglesInBothConventions) {
    UIVU* v = new (std::nothrow) UIVU(RECT(2, 3, 12, 8));
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->size == POINT(10, 5));
    EXPECT_TRUE(v->getBounds() == RECT(2, 3, 11, 7));
    EXPECT_TRUE(v->getClipRect() == RECT(0, 0, 9, 4));
    EXPECT_TRUE(v->getExtent() == RECT(0, 0, 10, 5));
    EXPECT_EQ(v->state, 0);  // created hidden
    EXPECT_EQ(v->options, 0);
    EXPECT_EQ(v->owner, nullptr);
    EXPECT_EQ(v->next, nullptr);

    // mouseInView at the corners of the view and one past them.
    struct {
        POINT local;
        int in;
    } cases[] = {{{0, 0}, 1}, {{9, 4}, 1}, {{10, 0}, 0}, {{0, 5}, 0}, {{-1, 0}, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(v->mouseInView(c.local + v->origin), c.in) << c.local.x << "," << c.local.y;
    UIVU::sDestroy(v);
    UIVU::sDestroy(nullptr);  // ignored
}

TEST_F(UivuTest, GlobalAndLocalThroughOwners) {
    UIGRP* root = new (std::nothrow) UIGRP(RECT(0, 0, 80, 25));
    UIGRP* grp = new (std::nothrow) UIGRP(RECT(10, 4, 40, 20));
    UIVU* child = new (std::nothrow) UIVU(RECT(5, 2, 9, 6));
    root->mInsertChild(grp);
    grp->mInsertChild(child);
    EXPECT_TRUE(child->makeGlobal(POINT(1, 1)) == POINT(16, 7));
    EXPECT_TRUE(child->makeLocal(POINT(16, 7)) == POINT(1, 1));

    UIEVENT e = mouseEvent(15, 6);
    EXPECT_EQ(child->containsMouse(e), 1);  // shown by the insert
    child->hide();
    EXPECT_EQ(child->containsMouse(e), 0);  // hidden views contain nothing
    UIVU::sDestroy(root);
}

TEST_F(UivuTest, FocusChangesAreBroadcastToTheOwner) {
    RecGrp* g = new (std::nothrow) RecGrp(RECT(0, 0, 20, 10));
    UIVU* v = new (std::nothrow) UIVU(RECT(1, 1, 5, 5));
    g->mInsertChild(v);
    g->brd.clear();

    v->vSetState(UISF_FOCUSED, 1);
    ASSERT_EQ(g->brd.size(), 1u);
    EXPECT_EQ(g->brd[0].first, UIBC_FOCUSED);
    EXPECT_EQ(g->brd[0].second, v);
    EXPECT_TRUE(v->mGetState(UISF_FOCUSED));

    // Any value but exactly 1 clears.
    v->vSetState(UISF_FOCUSED, 2);
    ASSERT_EQ(g->brd.size(), 2u);
    EXPECT_EQ(g->brd[1].first, UIBC_UNFOCUSED);
    EXPECT_FALSE(v->mGetState(UISF_FOCUSED));

    // Other bits only change the bits; a view without owner sends nothing.
    v->vSetState(UISF_DISABLED | UISF_FOCUSED, 1);
    EXPECT_EQ(g->brd.size(), 2u);
    UIVU* lone = new (std::nothrow) UIVU(RECT(0, 0, 1, 1));
    lone->vSetState(UISF_FOCUSED, 1);
    EXPECT_TRUE(lone->mGetState(UISF_FOCUSED));
    UIVU::sDestroy(lone);
    UIVU::sDestroy(g);
}

TEST_F(UivuTest, ShowDrawsOnlyWhenEveryOwnerIsVisible) {
    UIGRP* root = new (std::nothrow) UIGRP(RECT(0, 0, 80, 25));
    UIGRP* grp = new (std::nothrow) UIGRP(RECT(10, 5, 30, 15));
    root->mInsertChild(grp);  // root is hidden (no owner): nothing drawn
    RecVu* v = new (std::nothrow) RecVu(RECT(0, 0, 4, 2), 'v');
    grp->mInsertChild(v);
    EXPECT_TRUE(v->mGetState(UISF_VISIBLE));
    EXPECT_EQ(v->draws, 0);
    EXPECT_NE(chAt(10, 5), 'v');

    root->state |= UISF_VISIBLE;
    root->drawView();  // the group draws its children
    EXPECT_EQ(v->draws, 1);
    EXPECT_EQ(chAt(10, 5), 'v');
    EXPECT_EQ(chAt(13, 6), 'v');
    EXPECT_TRUE(colorAt(10, 5, UICLR_BACKGROUND));
    EXPECT_NE(chAt(14, 5), 'v');  // clipped to the view

    // Hiding does not repaint what was under the view.
    v->hide();
    EXPECT_EQ(chAt(10, 5), 'v');
    UIVU::sDestroy(root);
}

TEST_F(UivuTest, LocateKeepsWithinLimitsAndSkipsNeedlessRedraws) {
    UIGRP* root = new (std::nothrow) UIGRP(RECT(0, 0, 40, 20));
    root->state |= UISF_VISIBLE;
    RecVu* v = new (std::nothrow) RecVu(RECT(2, 2, 12, 7));
    root->mInsertChild(v);
    const int before = v->draws;

    RECT same(2, 2, 12, 7);
    v->mLocate(same);
    EXPECT_EQ(v->draws, before);

    RECT wide(5, 1, 100, 4);
    v->mLocate(wide);
    EXPECT_TRUE(wide == RECT(5, 1, 45, 4));  // cut to the owner's width of 40
    EXPECT_TRUE(v->size == POINT(40, 3));
    EXPECT_TRUE(v->origin == POINT(5, 1));
    EXPECT_EQ(v->draws, before + 1);

    RECT neg(3, 3, 1, 1);  // below the minimum of 0 grows to 0
    v->mLocate(neg);
    EXPECT_TRUE(neg == RECT(3, 3, 3, 3));
    UIVU::sDestroy(root);
}

TEST_F(UivuTest, DispatchByKind) {
    UIGRP* root = new (std::nothrow) UIGRP(RECT(0, 0, 80, 25));
    RecVu* v = new (std::nothrow) RecVu(RECT(10, 10, 20, 12));
    root->mInsertChild(v);

    UIEVENT outside = mouseEvent(0, 0);
    v->vHandleEvent(outside);
    EXPECT_EQ(outside.m_What, UIEV_MOUSE);  // passes untouched
    EXPECT_EQ(v->presses, 0);

    UIEVENT inside = mouseEvent(11, 11);
    v->vHandleEvent(inside);
    EXPECT_EQ(v->presses, 1);
    EXPECT_EQ(inside.m_What, UIEV_NOTHING);  // selectable: consumed
    EXPECT_EQ(inside.m_pInfo, v);

    UIEVENT key = keyEvent(Key_Char('a'));
    v->vHandleEvent(key);
    ASSERT_EQ(v->keys.size(), 1u);
    EXPECT_EQ(v->keys[0], Key_Char('a'));

    // A wheel notch over a view that does not scroll passes untouched.
    UIEVENT wheel;
    wheel.m_What = UIEV_WHEEL;
    wheel.m_Code = UIWHEEL_DOWN;
    wheel.m_Where = POINT(11, 11);
    v->vHandleEvent(wheel);
    EXPECT_EQ(wheel.m_What, UIEV_WHEEL);

    UIEVENT odd;  // a kind nothing makes: consumed
    odd.m_What = static_cast<unsigned short>(UIEV_WHEEL << 1);
    odd.m_Code = 7;
    v->vHandleEvent(odd);
    EXPECT_EQ(odd.m_What, UIEV_NOTHING);
    EXPECT_EQ(odd.m_Code, 0);

    UIEVENT none;  // kind 0 returns at once
    v->vHandleEvent(none);
    EXPECT_EQ(v->keys.size(), 1u);
    UIVU::sDestroy(root);
}

TEST_F(UivuTest, BaseMouseHandlingSelectsAndConsumes) {
    struct {
        unsigned short options;
        unsigned short state;
        bool consumed;
    } cases[] = {
        {UIOF_SELECTABLE, UISF_VISIBLE, true},
        {UIOF_SELECTABLE | UIOF_FIRSTCLICK, UISF_VISIBLE, false},  // acts on it too
        {0, UISF_VISIBLE, false},                                  // not selectable
        {UIOF_SELECTABLE, UISF_VISIBLE | UISF_FOCUSED, false},     // already current
        {UIOF_SELECTABLE, UISF_VISIBLE | UISF_DISABLED, false},
    };
    for (const auto& c : cases) {
        UIVU v(RECT(0, 0, 5, 5));
        v.options = c.options;
        v.state = c.state;
        UIEVENT e = mouseEvent(1, 1);
        v.vHandleMouseEvent(e);
        EXPECT_EQ(e.m_What == UIEV_NOTHING, c.consumed) << c.options << "/" << c.state;
    }
}

TEST_F(UivuTest, BaseOperationsAndMessage) {
    UIVU v(RECT(0, 0, 3, 2));
    EXPECT_EQ(KEYWORD(v.vExecModal()), kbEsc);
    EXPECT_EQ(v.vDataSize(), 0);
    POINT mn, mx;
    v.vSizeLimits(mn, mx);
    EXPECT_TRUE(mn == POINT(0, 0));
    EXPECT_TRUE(mx == POINT(0x7FFF, 0x7FFF));
    EXPECT_EQ(message(nullptr, UIEV_BROADCAST, 1, nullptr), nullptr);

    RecGrp g(RECT(0, 0, 10, 10));
    int tag = 0;
    EXPECT_EQ(message(&g, UIEV_BROADCAST, 0x1234, &tag), nullptr);
    ASSERT_EQ(g.brd.size(), 1u);
    EXPECT_EQ(g.brd[0].first, 0x1234);
    EXPECT_EQ(g.brd[0].second, &tag);

    // The base drawing blanks the clip rectangle in the background colour.
    UISCRN::sWriteChar(0, 0, 'x', UICLR_MENU_HOTKEY, 10);
    UISCRN::sSetForView(&v);
    v.vDraw();
    EXPECT_EQ(chAt(0, 0), ' ');
    EXPECT_TRUE(colorAt(2, 1, UICLR_BACKGROUND));
    EXPECT_EQ(chAt(3, 0), 'x');
}

TEST_F(UivuTest, DestroyDetachesFromTheOwner) {
    UIGRP* g = new (std::nothrow) UIGRP(RECT(0, 0, 10, 10));
    int shut = 0;
    RecVu* a = new (std::nothrow) RecVu(RECT(0, 0, 1, 1));
    RecVu* b = new (std::nothrow) RecVu(RECT(0, 0, 1, 1));
    a->pShutDowns = &shut;
    g->mInsertChild(a);
    g->mInsertChild(b);
    UIVU::sDestroy(a);
    EXPECT_EQ(shut, 1);
    EXPECT_EQ(g->first(), b);
    EXPECT_EQ(g->last, b);
    EXPECT_EQ(b->next, b);
    UIVU::sDestroy(g);
}
