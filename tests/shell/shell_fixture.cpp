// The shell tests' application fixture (see shell_fixture.h).
#include "shell_fixture.h"

#include <new>
#include "screen/keys.h"

namespace shelltest {

// Runs the application on a headless screen with scripted input. Tests queue steps in one static
// deque, and the idle hook that Start installs takes from it, running callbacks in place and
// turning keys and clicks into scripted input. Handler logs the key codes it gets, so a test can
// compare them afterwards. Start must come before Run, which uses the application object made
// there.
KeyWords ShellApp::s_handled;
std::deque<Step> ShellApp::s_steps;

UIPULLDN* MakePulldown(const char* title, unsigned short hotKey, std::initializer_list<EntryDef> entries) {
    UIPULLDN* p = new UIPULLDN(title, hotKey);
    // The sum is discarded, so this relies on + appending to p itself.
    for (const EntryDef& e : entries) *p + *new UIMENUITEM_LLE(e.text, e.command);
    return p;
}

UIPULLDN* MakeTestMenu() {
    UIPULLDN* file = MakePulldown(
        "~F~ile", kbAltF,
        {{"~O~pen...\tF3", kbF3}, {"~P~rint...\tAlt-P", kbAltP}, {nullptr, 0}, {"E~x~it\tAlt-X", kbAltX}});
    UIPULLDN* help = MakePulldown("~H~elp", kbAltH,
                                  {{"~O~verview...", TEST_CMD_OVERVIEW},
                                   {"~B~asics...\tF1", kbF1},
                                   {"~F~eedback...", TEST_CMD_FEEDBACK},
                                   {"~A~bout...", UIAPP_CMD_ABOUT}});
    return &(*file + *P_MenuWin() + *help);
}

UISPEEDITEM_LLE* MakeTestLabels() {
    UISPEEDITEM_LLE* first = new UISPEEDITEM_LLE("~F1~ Help", kbF1);
    *first + *new UISPEEDITEM_LLE("~F3~ Open", kbF3) + *new UISPEEDITEM_LLE("~Alt-P~ Print", kbAltP) +
        *new UISPEEDITEM_LLE("~Shift-Tab~ Next window", kbShiftTab) +
        *new UISPEEDITEM_LLE("~Alt-X~ Exit", kbAltX) + *new UISPEEDITEM_LLE("~F10~ Menu", kbF10);
    return first;
}

void ShellApp::Handler(UIEVENT& ev) { s_handled.push_back(static_cast<KEYWORD>(ev.m_Code)); }

void ShellApp::Idle() {
    // Callbacks run back to back until an input step or the end of the queue; DO, DO, KEY takes
    // one call.
    while (!s_steps.empty() && s_steps.front().kind == Step::DO) {
        const Step s = s_steps.front();
        // Popped before it runs, so a callback sees only the steps still to come; the copy
        // outlives the pop.
        s_steps.pop_front();
        s.fn();
    }
    if (s_steps.empty()) return;
    const Step s = s_steps.front();
    s_steps.pop_front();
    if (s.kind == Step::KEY) {
        UIINP::sScriptKey(s.key);
    } else {
        // A click is a press and a release at the same cell.
        UIINP::sScriptMouse(UIMB_LEFT, s.x, s.y);
        UIINP::sScriptMouse(UIMB_NONE, s.x, s.y);
    }
}

void ShellApp::SetUp() {
    s_handled.clear();
    s_steps.clear();
    _DTOP::s_fZoom = 0;
}

void ShellApp::TearDown() {
    UIVU::sDestroy(UIAPP::s_pSelf);
    // These hooks are static and would otherwise carry over into the next test.
    UIINP::s_pfScriptIdle = nullptr;
    UIAPPF::s_pInitMenu = nullptr;
    UIAPPF::s_pInitStat = nullptr;
    UIAPPF::s_pfHandleKeyEvent = nullptr;
    UIAPPF::s_pfWoken = nullptr;
    _DTOP::s_fZoom = 0;
}

void ShellApp::Start(int w, int h) {
    UISCRN::sHeadless(w, h);
    UIINP::sTestReset(2);
    UIINP::s_pfScriptIdle = &ShellApp::Idle;
    // Menu, labels and handler are set before the application is constructed and initialised.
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
    // Alt-X goes after every queued step, including those from earlier Script calls.
    s_steps.push_back(Key(kbAltX));
    UIAPP::sRun();
}

}  // namespace shelltest
