// The shell tests' application fixture (see shell_fixture.h).
#include "shell_fixture.h"

#include <new>

namespace shelltest {

std::vector<unsigned short> ShellApp::s_handled;
std::deque<Step> ShellApp::s_steps;

UIPULLDN* MakePulldown(const char* title, unsigned short hotKey, std::initializer_list<EntryDef> entries) {
    UIPULLDN* p = new UIPULLDN(title, hotKey);
    for (const EntryDef& e : entries) *p + *new UIMENUITEM_LLE(e.text, e.command);
    return p;
}

UIPULLDN* MakeTestMenu() {
    UIPULLDN* file = MakePulldown(
        "~F~ile", 0x2100,
        {{"~O~pen...\tF3", 0x3D00}, {"~P~rint...\tAlt-P", 0x1900}, {nullptr, 0}, {"E~x~it\tAlt-X", 0x2D00}});
    UIPULLDN* help = MakePulldown("~H~elp", 0x2300,
                                  {{"~O~verview...", 0xFE02},
                                   {"~B~asics...\tF1", 0x3B00},
                                   {"~F~eedback...", 0xFE04},
                                   {"~A~bout...", 0xFE00}});
    return &(*file + *P_MenuWin() + *help);
}

UISPEEDITEM_LLE* MakeTestLabels() {
    UISPEEDITEM_LLE* first = new UISPEEDITEM_LLE("~F1~ Help", 0x3B00);
    *first + *new UISPEEDITEM_LLE("~F3~ Open", 0x3D00) + *new UISPEEDITEM_LLE("~Alt-P~ Print", 0x1900) +
        *new UISPEEDITEM_LLE("~Shift-Tab~ Next window", 0x0F00) +
        *new UISPEEDITEM_LLE("~Alt-X~ Exit", 0x2D00) + *new UISPEEDITEM_LLE("~F10~ Menu", 0x4400);
    return first;
}

void ShellApp::Handler(UIEVENT& ev) { s_handled.push_back(ev.m_Code); }

void ShellApp::Idle() {
    while (!s_steps.empty() && s_steps.front().kind == Step::DO) {
        const Step s = s_steps.front();
        s_steps.pop_front();
        s.fn();
    }
    if (s_steps.empty()) return;
    const Step s = s_steps.front();
    s_steps.pop_front();
    if (s.kind == Step::KEY) {
        UIINP::sScriptKey(s.key);
    } else {
        UIINP::sScriptMouse(1, s.x, s.y);
        UIINP::sScriptMouse(0, s.x, s.y);
    }
}

void ShellApp::SetUp() {
    s_handled.clear();
    s_steps.clear();
    _DTOP::s_fZoom = 0;
}

void ShellApp::TearDown() {
    UIVU::sDestroy(UIAPP::s_pSelf);
    UIINP::s_pfScriptIdle = nullptr;
    UIAPPF::s_pInitMenu = nullptr;
    UIAPPF::s_pInitStat = nullptr;
    UIAPPF::s_pfHandleKeyEvent = nullptr;
    _DTOP::s_fZoom = 0;
}

void ShellApp::Start(int w, int h) {
    UISCRN::sHeadless(w, h);
    UIINP::sTestReset(2);
    UIINP::s_pfScriptIdle = &ShellApp::Idle;
    UIAPPF::s_pInitMenu = MakeTestMenu();
    UIAPPF::s_pInitStat = MakeTestLabels();
    UIAPPF::s_pfHandleKeyEvent = &ShellApp::Handler;
    UIAPP::s_pSelf = new UIAPP;
    UIAPP::sInit();
}

void ShellApp::Script(std::initializer_list<Step> steps) {
    for (const Step& s : steps) s_steps.push_back(s);
}

void ShellApp::Run(std::initializer_list<Step> steps) {
    Script(steps);
    s_steps.push_back(Key(0x2D00));
    UIAPP::sRun();
}

}  // namespace shelltest
