// The one road by which the base layer and the layers above it report
// user-visible errors: Util_ErrBox hands its four arguments to a hook. The
// dialogs layer installs the real error box when the application starts;
// until then (and in programs without a screen) the default hook writes the
// box's two console lines and ends the program for the fatal codes.
#pragma once

typedef int (*P_ERRBOXFN)(int code, const char* message, const char* detail1, const char* detail2);

// Installs fn as the error box and answers the previous hook. A null fn puts
// the default hook back.
P_ERRBOXFN P_SetErrBoxHook(P_ERRBOXFN fn);

// Reports an error: passes the arguments unchanged to the installed hook and
// answers its result (0). Any text may be null.
int Util_ErrBox(int code, const char* message, const char* detail1, const char* detail2);

// The default hook: writes "ERROR\n" and the code in decimal with "\n"
// through the console output; ends the program (status 255) at once for code
// 140 and after the lines for code 142; otherwise answers 0.
int P_DefaultErrBox(int code, const char* message, const char* detail1, const char* detail2);

// Codes that end the program in the error box.
enum { P_ERR_FATAL_NOBOX = 140, P_ERR_FATAL = 142 };
