// Dialog tests on a headless 80 x 25 screen without an application: the
// dialogs read the input service directly. Scripted steps (keys, clicks,
// checks) are fed one at a time whenever the input runs dry, so that a check
// can look at the screen while a dialog runs.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "base/memory.h"
#include "platform/console_out.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "support/screen_probe.h"

namespace dlgtest {

struct Step {
    enum Kind { KEY, CLICK, DCLICK, DO, BYTES } kind;
    unsigned short key;
    short x, y;
    std::function<void()> fn;
};
inline Step Key(unsigned short k) { return Step{Step::KEY, k, 0, 0, {}}; }
inline Step Click(int x, int y) {
    return Step{Step::CLICK, 0, static_cast<short>(x), static_cast<short>(y), {}};
}
inline Step DoubleClick(int x, int y) {
    return Step{Step::DCLICK, 0, static_cast<short>(x), static_cast<short>(y), {}};
}
inline Step Do(std::function<void()> fn) { return Step{Step::DO, 0, 0, 0, std::move(fn)}; }
// Terminal bytes (UTF-8 text, a bracketed paste) through the key decoder,
// as one step of their own.
inline Step Bytes(const std::string& b) {
    return Step{Step::BYTES, 0, 0, 0, [b] { UIINP::sScriptBytes(b.data(), b.size()); }};
}

inline std::deque<Step>& Steps() {
    static std::deque<Step> steps;
    return steps;
}

inline void Idle() {
    auto& steps = Steps();
    while (!steps.empty() && steps.front().kind == Step::DO) {
        Step s = steps.front();
        steps.pop_front();
        s.fn();
    }
    if (steps.empty()) return;
    Step s = steps.front();
    steps.pop_front();
    static unsigned long ticks = 1000;
    switch (s.kind) {
        case Step::KEY:
            UIINP::sScriptKey(s.key);
            break;
        case Step::CLICK:
            ticks += 100;  // far apart: never a double click
            UIINP::sScriptTicks(ticks);
            UIINP::sScriptMouse(UIMB_LEFT, s.x, s.y);
            UIINP::sScriptMouse(UIMB_NONE, s.x, s.y);
            break;
        case Step::DCLICK:
            ticks += 100;
            UIINP::sScriptTicks(ticks);
            UIINP::sScriptMouse(UIMB_LEFT, s.x, s.y);
            UIINP::sScriptMouse(UIMB_NONE, s.x, s.y);
            // The second press comes as the next step, one tick later.
            steps.push_front(Step{Step::DO, 0, s.x, s.y, [x = s.x, y = s.y] {
                                      UIINP::sScriptTicks(++ticks);
                                      UIINP::sScriptMouse(UIMB_LEFT, x, y);
                                      UIINP::sScriptMouse(UIMB_NONE, x, y);
                                  }});
            break;
        case Step::BYTES:
            s.fn();
            break;
        case Step::DO:
            break;
    }
}

inline void Script(std::initializer_list<Step> steps) {
    for (const Step& s : steps) Steps().push_back(s);
}

// Screen cells through the screen probe (support/screen_probe.h), which
// also compares whole pictures.
inline std::string Row(int y, int x = 0, int n = -1) { return tavo_test::ScreenBytes(y, x, n); }
inline unsigned char CharAt(int x, int y) { return tavo_test::CellChar(x, y); }
inline unsigned char AttrAt(int x, int y) { return tavo_test::CellAttr(x, y); }
inline unsigned char Attr(int colorIndex) { return UISCRN::sAttr(static_cast<unsigned char>(colorIndex)); }

class DlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        UISCRN::sHeadless(80, 25);
        UIINP::sTestReset(2);
        Steps().clear();
        UIINP::s_pfScriptIdle = &Idle;
        // The error box's console lines stay out of the test log.
        Plat_ConsoleSetSink([](const char*, size_t) {});
    }
    void TearDown() override {
        Steps().clear();
        UIINP::s_pfScriptIdle = nullptr;
        UIINP::sRealClock();
        P_TestAllocReset();
        Plat_ConsoleSetSink(nullptr);
    }
};

}  // namespace dlgtest
