// The control base: every control of a dialog or a window (buttons, input
// lines, static texts, clusters, list viewers, scroll bars) is a TWIDGET. It
// redraws itself when a focus change is announced and can show a help line
// on the top screen row while it is focused.
#ifndef TAVO_VIEWS_TWIDGET_H
#define TAVO_VIEWS_TWIDGET_H

#include "screen/event.h"
#include "screen/geometry.h"
#include "views/uivu.h"

// The kinds of control TWIDGET::sNew makes: text is the label (buttons,
// static text), value the command of a button.
enum : unsigned short {
    UIWK_BUTTON = 1,          // a push button
    UIWK_DEFAULT_BUTTON = 2,  // the dialog's default button (UIBF_DEFAULT)
    UIWK_STATIC = 3,          // static text
    UIWK_INPUT = 4,           // an input line of 63 characters
    UIWK_VBAR = 5,            // a vertical scroll bar
};

class TWIDGET : public UIVU {
public:
    // text and value are for the derived controls; the base ignores them.
    TWIDGET(const RECT& r, const char* text = nullptr, unsigned short value = 0);

    // On UIBC_FOCUSED/UIBC_UNFOCUSED redraws the control; anything else is left uncleared.
    void vHandleBrdcastEvent(UIEVENT& e) override;

    // When the control has a visible owner, is itself focused and visible
    // and the application exists: blanks the top screen row in UICLR_HELPLINE and
    // writes text (if not null) there, tildes as they stand.
    void mHelpLine(const char* text);
    // The help line last shown ("" when none), kept so that the application
    // can show it again when it draws the whole screen anew (after a
    // resize) while a dialog runs; forgotten when the dialog's run ends.
    static const char* sHelpLine();
    static void sForgetHelpLine();

    // Makes a control by kind code (UIWK_, below). Defined by the dialogs
    // layer. Null when out of memory or for an unknown kind.
    static TWIDGET* sNew(unsigned short kind, const RECT& r, const char* text, unsigned short value);
};

#endif
