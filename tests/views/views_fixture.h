// Shared helpers of the view framework tests: a headless 80 x 25 screen
// with scripted input, captured error-box reports, cell readers, and small
// views that record what happens to them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errbox.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "views/appsvc.h"
#include "views/docarea.h"
#include "views/uigrp.h"
#include "views/uivu.h"
#include "support/key_words.h"
#include "support/screen_probe.h"

namespace viewtest {

inline std::vector<std::string>& reports() {
    static std::vector<std::string> r;
    return r;
}

inline int captureBox(int code, const char* m, const char* d1, const char* d2) {
    std::string s = std::to_string(code) + ":";
    for (const char* t : {m, d1, d2})
        if (t) s += std::string(t) + "|";
    reports().push_back(s);
    return 0;
}

inline bool reported(const char* text) {
    for (const std::string& s : reports())
        if (s.find(text) != std::string::npos) return true;
    return false;
}

// Character and attribute of a screen cell, and a row's characters, through
// the screen probe (support/screen_probe.h), which also compares pictures.
inline unsigned char chAt(int x, int y) { return tavo_test::CellChar(x, y); }
inline unsigned char attrAt(int x, int y) { return tavo_test::CellAttr(x, y); }
inline bool colorAt(int x, int y, unsigned char color) { return attrAt(x, y) == UISCRN::sAttr(color); }
inline std::string rowText(int x, int y, int n) { return tavo_test::ScreenBytes(y, x, n); }

// A view that counts its drawings, records the events it gets and fills
// itself with a letter so that drawing order can be seen on the screen.
struct RecVu : UIVU {
    explicit RecVu(const RECT& r, char mark = '#', unsigned short opts = UIOF_SELECTABLE)
        : UIVU(r), m_Mark(mark) {
        options = opts;
    }
    char m_Mark;
    int draws = 0;
    KeyWords keys;
    int presses = 0;
    int* pShutDowns = nullptr;

    void vDraw() override {
        ++draws;
        RECT c = getClipRect();
        for (short y = c.a.y; y <= c.b.y; ++y)
            UISCRN::sWriteChar(c.a.x, y, m_Mark, UICLR_BACKGROUND, static_cast<short>(c.b.x - c.a.x + 1));
    }
    void vHandleKeyEvent(UIEVENT& e) override {
        keys.push_back(static_cast<KEYWORD>(e.m_Code));
        clearEvent(e);
    }
    void vHandleMouseEvent(UIEVENT& e) override {
        ++presses;
        UIVU::vHandleMouseEvent(e);
    }
    void vShutDown() override {
        if (pShutDowns) ++*pShutDowns;
        UIVU::vShutDown();
    }
};

// A selecting group that records the broadcasts addressed to it.
struct RecGrp : UISEL1GRP {
    explicit RecGrp(const RECT& r) : UISEL1GRP(r) {}
    std::vector<std::pair<unsigned short, void*>> brd;
    void vHandleBrdcastEvent(UIEVENT& e) override { brd.emplace_back(e.m_Code, e.m_pInfo); }
};

// Every test starts on a blank headless screen with no scripted input, no
// application services and no document-area factory.
class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UISCRN::sHeadless(80, 25);
        UIINP::sTestReset(2);
        reports().clear();
        m_PrevBox = P_SetErrBoxHook(captureBox);
        AppSvc_Install(nullptr);
        UIWIN_SetDocAreaFactory(nullptr);
    }
    void TearDown() override {
        AppSvc_Install(nullptr);
        UIWIN_SetDocAreaFactory(nullptr);
        UIINP::s_pfScriptIdle = nullptr;
        P_SetErrBoxHook(m_PrevBox);
    }
    P_ERRBOXFN m_PrevBox = nullptr;
};

inline UIEVENT keyEvent(unsigned short code) {
    UIEVENT e;
    e.m_What = UIEV_KEY;
    e.m_Code = code;
    return e;
}

inline UIEVENT mouseEvent(short x, short y, int dbl = 0) {
    UIEVENT e;
    e.m_What = UIEV_MOUSE;
    e.m_Buttons = UIMB_LEFT;
    e.m_fDouble = static_cast<unsigned short>(dbl);
    e.m_Where = POINT(x, y);
    return e;
}

}  // namespace viewtest
