// A running application on a headless 80 x 25 screen for the shell's tests:
// scripted steps (keys and clicks) are fed one at a time whenever the input
// runs dry, so that keys and mouse presses arrive in the order written, and
// every key that reaches the program's command handler is recorded.
#ifndef TAVO_TESTS_SHELL_FIXTURE_H
#define TAVO_TESTS_SHELL_FIXTURE_H

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "shell/desktop.h"
#include "shell/menus.h"
#include "shell/speedbar.h"
#include "shell/uiapp.h"
#include "support/key_words.h"
#include "support/screen_probe.h"

namespace shelltest {

// One scripted input step: a key word, or a left click at a screen cell.
// A Do step runs a check (or any action) at that point of the script, for
// example while a pull-down is open.
struct Step {
    enum Kind { KEY, CLICK, DO } kind;
    unsigned short key;
    short x, y;
    std::function<void()> fn;
};
inline Step Key(unsigned short k) { return Step{Step::KEY, k, 0, 0, {}}; }
inline Step Click(int x, int y) {
    return Step{Step::CLICK, 0, static_cast<short>(x), static_cast<short>(y), {}};
}
inline Step Do(std::function<void()> fn) { return Step{Step::DO, 0, 0, 0, std::move(fn)}; }

// Screen cells through the screen probe (support/screen_probe.h), which
// also compares whole pictures: the characters of screen row y from
// column x, n cells, and one cell's character and attribute.
inline std::string Row(int y, int x = 0, int n = -1) { return tavo_test::ScreenBytes(y, x, n); }
inline unsigned char CharAt(int x, int y) { return tavo_test::CellChar(x, y); }
inline unsigned char AttrAt(int x, int y) { return tavo_test::CellAttr(x, y); }
inline unsigned char Attr(int colorIndex) { return UISCRN::sAttr(static_cast<unsigned char>(colorIndex)); }

// Builds pull-downs for tests (entries: text, command; a null text is a
// separator).
struct EntryDef {
    const char* text;
    unsigned short command;
};
UIPULLDN* MakePulldown(const char* title, unsigned short hotKey, std::initializer_list<EntryDef> entries);
// The program's own Help commands, which the test menu posts like the program.
enum : unsigned short { TEST_CMD_OVERVIEW = 0xFE02, TEST_CMD_FEEDBACK = 0xFE04 };
// A menu like the program's: File (Open, Print, separator, Exit) + Windows + Help.
UIPULLDN* MakeTestMenu();
// The program's six speed-bar labels.
UISPEEDITEM_LLE* MakeTestLabels();

class ShellApp : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the application over a headless w x h screen and runs its
    // start-up (sInit).
    void Start(int w = 80, int h = 25);
    // Feeds the steps, then Alt-X, and runs the main loop to its end.
    void Run(std::initializer_list<Step> steps);
    // Feeds the steps; the caller reads events itself.
    void Script(std::initializer_list<Step> steps);

    // Keys that reached the program's command handler, start-up command included.
    static KeyWords s_handled;
    static std::deque<Step> s_steps;
    static void Handler(UIEVENT& ev);
    static void Idle();
};

}  // namespace shelltest

#endif
