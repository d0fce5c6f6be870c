// The dialog box UIDLG and the basic controls that live in it: the push
// button UIW_BTN, the single-line input line UIW_INPLN and the static text
// UIW_STAT. A dialog is a framed group centred on the screen that draws over
// whatever is there (saving the cells it covers at its first draw and putting
// them back when it shuts down) and runs its own modal loop until Enter or Esc.
#pragma once

#include "screen/geometry.h"
#include "screen/event.h"
#include "views/uigrp.h"
#include "views/twidget.h"

class UIDLG : public UISEL1GRP {
public:
    UIDLG(const RECT& r, const char* title);

    // Makes a control by kind (TWIDGET::sNew) and inserts it at the front.
    TWIDGET* mNewWidget(unsigned short kind, const RECT& r, const char* text, unsigned short value);

    // Copies record into the dialog, shows and runs it, copies the controls
    // back out unless the run was cancelled, destroys the dialog and answers
    // the key code that ended the run.
    static unsigned short sExecTemplate(UIDLG* dlg, void* record);

    unsigned short vExecModal() override;
    void vDraw() override;
    void vHandleKeyEvent(UIEVENT& e) override;
    void vHandleMouseEvent(UIEVENT& e) override;
    // A scroll bar's broadcasts (it is about to act, its value changed)
    // go on to the other controls, so that a list follows its own bar.
    void vHandleBrdcastEvent(UIEVENT& e) override;
    void vShutDown() override;

    virtual int valid(unsigned short command);

    const char* mTitle() const { return m_pszTitle; }
    // The saved screen area (null before the first draw), for the
    // application to refresh it when the screen is redrawn beneath.
    unsigned char* mSavedArea() const { return m_pSaved; }
    // Puts back the screen area saved at the first draw, once.
    void mRestoreArea();

protected:
    const char* m_pszTitle;   // kept by the caller for the dialog's lifetime
    unsigned char* m_pSaved;  // screen cells under the dialog, from the first draw
};

// Services the dialogs need from the application above them (blank the menu
// row and the speed bar while a dialog runs, show the dialog's key labels,
// bring the menu and the program's labels back afterwards; the program's
// title; what follows an accepted colour choice). The application installs
// them at start-up; without them a dialog runs on its own and none of these
// happens.
struct DLG_SPEEDLABEL {
    const char* text;
    unsigned short key;
};
struct DLG_SHELLSVC {
    void (*deActivate)();
    void (*setSpeedbar)(const DLG_SPEEDLABEL* labels, int count);
    void (*reActivate)();
    const char* (*appTitle)();
    void (*paletteChosen)();
};
// Installs svc (kept by pointer; null removes) and answers the previous one.
const DLG_SHELLSVC* Dlg_SetShellServices(const DLG_SHELLSVC* svc);
const DLG_SHELLSVC* Dlg_ShellServices();

// Marker characters drawn on the monochrome display: pairs for the focused
// control (» «), a default or selected one (→ ←), and blanks.
extern const char _specialChars[6];
extern const char _markers[2];

// Flags of a push button.
enum : unsigned short {
    UIBF_NORMAL = 0x00,  // a plain button: centred label, not the default
    // The dialog's default button: it has the default look, and so takes the
    // dialog's default press, except while another button is focused.
    UIBF_DEFAULT = 0x01,
    UIBF_LEFTJUST = 0x02,  // the label starts at column 1 instead of being centred
};

class UIW_BTN : public TWIDGET {
public:
    UIW_BTN(const RECT& r, const char* label, unsigned short command, unsigned short flags);

    virtual void press();
    void drawState(int down);
    void makeDefault(int on);

    void vSetState(unsigned short bits, int on) override;
    void vDraw() override;
    void vHandleKeyEvent(UIEVENT& e) override;
    void vHandleMouseEvent(UIEVENT& e) override;
    void vHandleBrdcastEvent(UIEVENT& e) override;
    void vShutDown() override;

    const char* mLabel() const { return m_pszLabel; }
    unsigned short mCommand() const { return m_Command; }
    unsigned char mFlags() const { return m_Flags; }
    unsigned short mDefaultLook() const { return m_fDefault; }

protected:
    char* m_pszLabel;
    unsigned short m_Command;
    unsigned char m_Flags;
    unsigned short m_fDefault;
};

// The text is UTF-8: any character the terminal sends can be typed (or
// pasted) into it, and it shows in the terminal's characters.
class UIW_INPLN : public TWIDGET {
public:
    static const char rightArrow = 0x10;
    static const char leftArrow = 0x11;

    UIW_INPLN(const RECT& r, int size);

    int canScroll(int delta);
    void mSetCaret(short x, short y, int, int);
    int mousePos(UIEVENT& e);

    void vSetState(unsigned short bits, int on) override;
    unsigned short vDataSize() override;
    void vGetData(void* record) override;
    void vSetData(void* record) override;
    void vDraw() override;
    void vHandleKeyEvent(UIEVENT& e) override;
    void vHandleMouseEvent(UIEVENT& e) override;
    void vShutDown() override;

    // The text (never null once constructed; empty when the buffer could
    // not be had) and the editing state, for owners and tests.
    const char* mText() const { return m_pData ? m_pData : ""; }
    // Replaces the text: the caret goes to its end, the line shows it from
    // its start.
    void mSetText(const char* s);
    // Whether the whole text is selected (the next character typed
    // replaces it).
    int mSelected() const { return m_fSelected; }
    short mCaret() const { return m_Caret; }
    short mFirst() const { return m_First; }
    short mCapacity() const { return m_Capacity; }
    int mInsertMode() const { return m_fInsert; }

protected:
    void mShowCursorShape();
    // Scrolls the line so that its caret is in sight.
    void mCaretInSight();
    // After the whole text was replaced: caret at its end, shown from its
    // start.
    void mTextReplaced();

    char* m_pData;
    short m_Capacity;
    short m_Caret;
    short m_First;
    unsigned short m_fInsert;
    // Set by lines whose text is selected whenever they take the focus.
    unsigned char m_fSelectOnFocus = 0;
    unsigned char m_fSelected = 0;
};

class UIW_STAT : public TWIDGET {
public:
    UIW_STAT(const RECT& r, const char* text);

    virtual void vGetText(char* dest);
    void vDraw() override;
    void vShutDown() override;

protected:
    char* m_pszText;
};
