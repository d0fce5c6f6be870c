// Common dialogs of the framework: the error box, the About box, the colour
// scheme dialog, the file open dialog and the print progress box. All of them
// are static operations of UICDLG; each builds its dialog, runs or shows it,
// and destroys it again.
#pragma once

class UIDLG;

class UICDLG {
public:
    // The error box behind Util_ErrBox: writes "ERROR" and the code to
    // standard output, ends the program at once for P_ERR_FATAL_NOBOX and
    // after the box for P_ERR_FATAL. Always answers 0.
    static int sError(int code, const char* message, const char* detail1, const char* detail2);

    // Makes sError the box of every Util_ErrBox report (the application
    // calls it when it starts); sRemoveErrBox puts the previous hook back.
    static void sInstallErrBox();
    static void sRemoveErrBox();

    // The About box: the application's title and the project's notice.
    static void sAbout();

    // The colour scheme dialog: on acceptance the palette changes, the
    // configuration is saved and the whole screen is drawn again.
    static void sColorsCfg();

    // The file open dialog. fileName holds a wildcard (or nothing) on entry
    // and the chosen path on exit; size is its size in bytes (at least 80).
    // Host paths can be long: a buffer of FILDLG_PATHMAX bytes keeps any
    // path whole; a path that does not fit in size is not returned (the
    // answer is then 0, as for a cancelled dialog).
    // Answers 1 when a name was chosen, 0 when the dialog was cancelled.
    static int sOpenFile(const char* wildcard, char* fileName, const char* title, unsigned size = 80);
    // Its save form: the list shows the files that match wildcard (those a
    // new file might replace), and the name line starts with the name in
    // fileName (a name, not a wildcard), which the user may change or type
    // anew. fileName holds the chosen path on exit, as for sOpenFile; a
    // typed name without an extension takes the wildcard's.
    static int sSaveFile(const char* wildcard, char* fileName, const char* title, unsigned size = 80);

    // The print progress box: shown without a modal run while a document
    // prints; sPrintQryCancelled polls the input once and answers 1 when the
    // user asked to stop (Esc or the Cancel button).
    static void sPrintOpen();
    static unsigned short sPrintQryCancelled();
    static void sPrintRemove();
    // The print box while it shows, else null (the application draws it
    // again over a screen that a resize redrew). Other long tasks show
    // their progress in PROGRESSBOX (dialogs/progress.h).
    static UIDLG* sPrintBox();
};

// Size of a result buffer that holds every path the file dialog can build.
enum { FILDLG_PATHMAX = 4096 };
