// Groups: list order of children and what depends on it (drawing, press
// routing, Tab and Shift-Tab), the current child, removal, shutdown and
// the modal loop with its end codes.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "views/uigrp.h"
#include "views_fixture.h"
#include "screen/keys.h"

using namespace viewtest;

namespace {
// A visible root selecting group over the whole screen with three
// overlapping children inserted A, B, C (so the list runs C, B, A).
struct Abc {
    RecGrp* g;
    RecVu* a;
    RecVu* b;
    RecVu* c;
    Abc() {
        g = new (std::nothrow) RecGrp(RECT(0, 0, 80, 25));
        g->state |= UISF_VISIBLE;
        a = new (std::nothrow) RecVu(RECT(0, 0, 10, 5), 'A');
        b = new (std::nothrow) RecVu(RECT(5, 0, 15, 5), 'B');
        c = new (std::nothrow) RecVu(RECT(8, 0, 20, 5), 'C');
        g->mInsertChild(a);
        g->mInsertChild(b);
        g->mInsertChild(c);
    }
    ~Abc() { UIVU::sDestroy(g); }
};

struct EndOnEnter : UIGRP {
    explicit EndOnEnter(const RECT& r) : UIGRP(r) {}
    int seen = 0;
    void vHandleKeyEvent(UIEVENT& e) override {
        ++seen;
        if (e.m_Code == kbEnter) vEndModal(kbEnter);
        if (e.m_Code == Key_Char('s')) vSetState(UISF_MODAL, 0);  // 's' stops without code
        clearEvent(e);
    }
};
}  // namespace

class UigrpTest : public ViewsTest {};

TEST_F(UigrpTest, ListOrderDrawingAndRouting) {
    Abc t;
    EXPECT_EQ(t.g->first(), t.c);
    EXPECT_EQ(t.g->last, t.a);
    EXPECT_EQ(t.c->next, t.b);
    EXPECT_EQ(t.a->next, t.c);  // circular
    EXPECT_EQ(t.g->at(0), t.a);
    EXPECT_EQ(t.g->at(1), t.c);
    EXPECT_EQ(t.g->at(3), t.a);
    EXPECT_EQ(t.g->indexOf(t.g->first()), 1);
    EXPECT_EQ(t.g->indexOf(t.a), 3);
    UIVU stranger(RECT(0, 0, 1, 1));
    EXPECT_EQ(t.g->indexOf(&stranger), 0);
    EXPECT_EQ(t.b->prev(), t.c);
    EXPECT_EQ(t.c->prev(), t.a);

    // Drawn first to last: A (the last) lies on top where all overlap.
    t.g->drawView();
    EXPECT_EQ(rowText(0, 0, 20), "AAAAAAAAAABBBBBCCCCC");
    EXPECT_TRUE(t.g->clip == t.g->getExtent());

    // A press where all three overlap goes to C, the first in the list,
    // which becomes current.
    UIEVENT e = mouseEvent(9, 2);
    t.g->vHandleEvent(e);
    EXPECT_EQ(t.c->presses, 1);
    EXPECT_EQ(t.a->presses + t.b->presses, 0);
    EXPECT_EQ(t.g->current, t.c);
    EXPECT_TRUE(t.c->mGetState(UISF_FOCUSED));
}

TEST_F(UigrpTest, TabWalksBackwardsShiftTabForwards) {
    Abc t;
    t.g->vSetCurChild(t.a);
    const struct {
        unsigned short key;
        RecVu* Abc::*expect;
    } steps[] = {
        {kbTab, &Abc::b},                         // the child inserted after A
        {kbTab, &Abc::c},      {kbTab, &Abc::a},  // wraps
        {kbShiftTab, &Abc::c},                    // the one inserted before A, wrapping
        {kbShiftTab, &Abc::b},
    };
    for (const auto& s : steps) {
        UIEVENT e = keyEvent(s.key);
        t.g->vHandleEvent(e);
        EXPECT_EQ(e.m_What, UIEV_NOTHING);
        EXPECT_EQ(t.g->current, t.*s.expect);
    }
    // Exactly one child is focused.
    EXPECT_EQ(t.a->mGetState(UISF_FOCUSED) + t.b->mGetState(UISF_FOCUSED) + t.c->mGetState(UISF_FOCUSED), 1);

    // Other keys go to the current child only.
    UIEVENT k = keyEvent(Key_Char('a'));
    t.g->vHandleEvent(k);
    ASSERT_EQ(t.b->keys.size(), 1u);
    EXPECT_TRUE(t.a->keys.empty());
    EXPECT_TRUE(t.c->keys.empty());
}

TEST_F(UigrpTest, SelNextSkipsIneligibleChildren) {
    Abc t;
    // Without a current child the last one is taken, whatever its state.
    t.a->options = 0;
    t.a->state |= UISF_DISABLED;
    t.g->mSelNext(1);
    EXPECT_EQ(t.g->current, t.a);

    // B disabled, C hidden: nothing else is eligible, the choice stays.
    t.b->state |= UISF_DISABLED;
    t.c->hide();
    t.g->mSelNext(0);
    EXPECT_EQ(t.g->current, t.a);
    t.g->mSelNext(1);
    EXPECT_EQ(t.g->current, t.a);

    // C shown again but not selectable; B enabled: only B qualifies.
    t.c->show();
    t.c->options = 0;
    t.b->state &= static_cast<unsigned short>(~UISF_DISABLED);
    t.g->mSelNext(1);
    EXPECT_EQ(t.g->current, t.b);

    t.g->mResetCurrent();  // firstMatch starts at the last child (A: not selectable)
    EXPECT_EQ(t.g->current, t.b);
}

TEST_F(UigrpTest, RemovingTheCurrentChildMovesTheFocus) {
    Abc t;
    t.g->vSetCurChild(t.b);
    t.g->vRemoveChild(t.b);  // moves forward (to A) first
    EXPECT_EQ(t.g->current, t.a);
    EXPECT_TRUE(t.a->mGetState(UISF_FOCUSED));
    EXPECT_EQ(t.b->owner, nullptr);
    EXPECT_EQ(t.b->next, nullptr);
    EXPECT_FALSE(t.b->mGetState(UISF_VISIBLE));
    EXPECT_EQ(t.g->indexOf(t.b), 0);
    UIVU::sDestroy(t.b);

    // Removing a stranger does nothing.
    UIVU stranger(RECT(0, 0, 1, 1));
    t.g->vRemoveChild(&stranger);
    t.g->removeView(&stranger);
    EXPECT_EQ(t.g->indexOf(t.a), 2);

    // The only selectable child: the group is left without a current child.
    t.c->options = 0;
    t.g->vRemoveChild(t.a);
    EXPECT_EQ(t.g->current, nullptr);
    UIVU::sDestroy(t.a);
    t.g->vRemoveChild(t.c);
    EXPECT_EQ(t.g->last, nullptr);
    EXPECT_EQ(t.g->first(), nullptr);
    UIVU::sDestroy(t.c);
}

TEST_F(UigrpTest, InsertingRulesAndTheOneChildList) {
    UIGRP* g = new (std::nothrow) UIGRP(RECT(0, 0, 10, 10));
    UIGRP* other = new (std::nothrow) UIGRP(RECT(0, 0, 10, 10));
    EXPECT_TRUE(g->options & UIOF_SELECTABLE);
    UIVU* v = new (std::nothrow) UIVU(RECT(0, 0, 1, 1));
    g->mInsertViewInList(v, nullptr);
    EXPECT_EQ(v->next, v);
    EXPECT_EQ(g->first(), g->last);
    EXPECT_EQ(v->owner, g);

    UIVU* w = new (std::nothrow) UIVU(RECT(0, 0, 1, 1));
    other->insertBefore(w, v);  // target of another group: refused
    EXPECT_EQ(w->owner, nullptr);
    other->insertBefore(v, nullptr);  // already owned: refused
    EXPECT_EQ(v->owner, g);
    g->insertBefore(nullptr, nullptr);
    g->insertBefore(w, v);  // before the only child: w becomes first
    EXPECT_EQ(g->first(), w);
    EXPECT_EQ(g->last, v);
    EXPECT_TRUE(w->mGetState(UISF_VISIBLE));
    UIVU::sDestroy(other);
    UIVU::sDestroy(g);
}

TEST_F(UigrpTest, WalkingHelpers) {
    Abc t;
    std::vector<UIVU*> seen;
    t.g->mForEach([](UIVU* v, void* arg) { static_cast<std::vector<UIVU*>*>(arg)->push_back(v); }, &seen);
    EXPECT_EQ(seen, (std::vector<UIVU*>{t.c, t.b, t.a}));

    // The action may remove the child it is given.
    t.g->mForEach(
        [](UIVU* v, void*) {
            if (static_cast<RecVu*>(v)->m_Mark != 'B') UIVU::sDestroy(v);
        },
        nullptr);
    EXPECT_EQ(t.g->first(), t.b);
    EXPECT_EQ(t.g->last, t.b);
    t.a = t.c = nullptr;

    EXPECT_EQ(t.g->mFirstThat([](UIVU*, void*) { return 0; }, nullptr), nullptr);
    EXPECT_EQ(t.g->firstMatch(UISF_VISIBLE, UIOF_SELECTABLE), t.b);
    EXPECT_EQ(t.g->firstMatch(UISF_DISABLED, 0), nullptr);
}

TEST_F(UigrpTest, FocusRunsDownAndActiveSpreads) {
    RecGrp* root = new (std::nothrow) RecGrp(RECT(0, 0, 80, 25));
    UISEL1GRP* mid = new (std::nothrow) UISEL1GRP(RECT(0, 0, 40, 20));
    RecVu* leaf = new (std::nothrow) RecVu(RECT(0, 0, 5, 5));
    RecVu* other = new (std::nothrow) RecVu(RECT(5, 0, 9, 5));
    root->mInsertChild(mid);
    mid->mInsertChild(leaf);
    mid->mInsertChild(other);
    mid->vSetCurChild(leaf);  // focused whether or not the group is
    EXPECT_TRUE(leaf->mGetState(UISF_FOCUSED));

    root->vSetCurChild(mid);
    EXPECT_TRUE(mid->mGetState(UISF_FOCUSED));
    mid->vSetState(UISF_FOCUSED, 0);
    EXPECT_FALSE(leaf->mGetState(UISF_FOCUSED));  // down the current chain

    mid->vSetState(UISF_ACTIVE, 1);
    EXPECT_TRUE(leaf->mGetState(UISF_ACTIVE));
    EXPECT_TRUE(other->mGetState(UISF_ACTIVE));

    // focusView acts only when the group's own focus agrees.
    mid->focusView(other, 1);
    EXPECT_FALSE(other->mGetState(UISF_FOCUSED));
    mid->selectView(other, 1);
    EXPECT_TRUE(other->mGetState(UISF_FOCUSED));
    mid->focusView(other, 0);
    EXPECT_FALSE(other->mGetState(UISF_FOCUSED));
    mid->focusView(nullptr, 1);
    mid->selectView(nullptr, 1);
    UIVU::sDestroy(root);
}

TEST_F(UigrpTest, PressOnADisabledChildIsLeftAlone) {
    Abc t;
    t.c->state |= UISF_DISABLED;
    UIEVENT e = mouseEvent(9, 1);  // C is the first under the mouse
    t.g->vHandleEvent(e);
    EXPECT_EQ(e.m_What, UIEV_MOUSE);
    EXPECT_EQ(t.g->current, nullptr);
    EXPECT_EQ(t.b->presses + t.c->presses, 0);

    UIEVENT miss = mouseEvent(60, 20);
    t.g->vHandleEvent(miss);
    EXPECT_EQ(miss.m_What, UIEV_MOUSE);
}

TEST_F(UigrpTest, ShutdownDestroysAtMostAHundredChildren) {
    UIGRP* g = new (std::nothrow) UIGRP(RECT(0, 0, 80, 25));
    int shut = 0;
    for (int i = 0; i < 101; ++i) {
        RecVu* v = new (std::nothrow) RecVu(RECT(0, 0, 1, 1));
        v->pShutDowns = &shut;
        g->mInsertChild(v);
    }
    RecVu* oldest = static_cast<RecVu*>(g->last);
    g->vShutDown();
    EXPECT_EQ(shut, 100);
    EXPECT_TRUE(reported("outrageous > 0"));
    // Destroyed from the last backwards: the newest one is left.
    ASSERT_NE(g->last, nullptr);
    EXPECT_EQ(g->first(), g->last);
    EXPECT_NE(g->last, oldest);
    UIVU::sDestroy(g->last);
    reports().clear();
    UIVU::sDestroy(g);
    EXPECT_TRUE(reports().empty());
}

TEST_F(UigrpTest, ModalLoopEndsOnAnEndCodeOrTheModalBit) {
    EndOnEnter* g = new (std::nothrow) EndOnEnter(RECT(0, 0, 10, 5));
    const unsigned short keys[] = {Key_Char('a'), Key_Char('b'), kbEnter, Key_Char('c')};
    UIINP::sScriptKeys(keys, 4);
    EXPECT_EQ(KEYWORD(g->vExecModal()), kbEnter);
    EXPECT_EQ(g->seen, 3);                  // ends after the event in hand
    EXPECT_TRUE(g->mGetState(UISF_MODAL));  // the caller clears it
    EXPECT_EQ(KEYWORD(UIINP::sReadKey()), Key_Char('c'));

    g->vSetState(UISF_MODAL, 0);
    UIINP::sScriptKey(Key_Char('s'));
    EXPECT_EQ(g->vExecModal(), 0);
    EXPECT_EQ(g->endCode, 0);
    UIVU::sDestroy(g);
}

TEST_F(UigrpTest, DrawingChildrenStopsAtTheStopView) {
    Abc t;
    t.a->draws = t.b->draws = t.c->draws = 0;
    t.g->mDrawChildren(t.c, t.a);  // C and B, not A
    EXPECT_EQ(t.c->draws, 1);
    EXPECT_EQ(t.b->draws, 1);
    EXPECT_EQ(t.a->draws, 0);
    t.g->mDrawChildren(t.g, nullptr);
    EXPECT_TRUE(reported("p != this"));
}
