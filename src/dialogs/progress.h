// The progress box of a long task that the user may stop: a line that says
// what is being done, a count of how far it has gone ("1,200 of 50,000
// records") and a Cancel button. The task polls the box between pieces of
// its work; the box only shows once the task has run for a while, so that
// quick tasks never flash one.
#pragma once

#include <string>

class UIDLG;
class _PROGRESSTEXT;

class PROGRESSBOX {
public:
    // title: the box's title; text: the line that says what is done
    // (UTF-8, shortened from the left when it does not fit); unit: what is
    // counted ("records"). Nothing shows yet.
    PROGRESSBOX(const char* title, const char* text, const char* unit);
    // Removes the box, the screen beneath put back.
    ~PROGRESSBOX();
    PROGRESSBOX(const PROGRESSBOX&) = delete;
    PROGRESSBOX& operator=(const PROGRESSBOX&) = delete;

    // The task has done `done` of `total`. Once s_DelayMs have passed since
    // the box was made, it shows (and then shows the count); while it shows,
    // the input is read once: every event goes to the box alone, so the
    // rest of the screen takes none while the task runs. Answers false once
    // the user asked to stop (Esc, or the Cancel button), true otherwise;
    // without memory for the box the task goes on unseen.
    bool mUpdate(long long done, long long total);
    // Whether the box is on the screen.
    bool mShown() const { return m_pDlg != nullptr; }

    // The box on the screen, if any (one at a time): the application draws
    // it again over a screen that a resize redrew.
    static UIDLG* sShown();
    // How long a task runs before its box shows, in milliseconds of the
    // input's clock (tests set it to 0).
    static unsigned s_DelayMs;
    // Called at each poll while a box shows, once it drew the count and
    // before it reads the input (tests look at the box there and put their
    // keys in); null by default.
    static void (*s_pfPolling)();

private:
    std::string m_Title, m_Text, m_Unit;
    unsigned long long m_Start;
    UIDLG* m_pDlg = nullptr;
    _PROGRESSTEXT* m_pCount = nullptr;
    bool m_fCancelled = false;
    bool m_fFailed = false;  // no memory for the box: none is tried again
};
