// The one road by which the base layer and the layers above it report
// user-visible errors: Util_ErrBox hands its four arguments to a hook. The
// dialogs layer installs the real error box when the application starts;
// until then (and in programs without a screen) the default hook writes the
// box's two console lines and ends the program for the fatal codes.
#pragma once

#include <string>

typedef int (*P_ERRBOXFN)(int code, const char* message, const char* detail1, const char* detail2);

// Installs fn as the error box and answers the previous hook. A null fn puts
// the default hook back.
P_ERRBOXFN P_SetErrBoxHook(P_ERRBOXFN fn);

// Reports an error: passes the arguments unchanged to the installed hook and
// answers its result (0). Any text may be null.
int Util_ErrBox(int code, const char* message, const char* detail1, const char* detail2);

// Reports an error together with its reason in words: the host's text of
// a failed call ("No such file or directory") or why a file is not taken
// ("not a table: ..."). The reason reaches the hook through P_ErrBoxReason
// while the hook runs; message, detail1 and detail2 are as for Util_ErrBox.
// By convention the message of a report about a file is the file's name as
// the host has it (P_filShownName).
int Util_ErrBoxWhy(int code, const char* reason, const char* message, const char* detail1,
                   const char* detail2);
// The reason of the report the hook is showing; "" when it has none or no
// report is being shown.
const char* P_ErrBoxReason();
// The host's words for an error number (errno).
const char* P_ErrText(int err);
// The one-line form of a report, for standard error and the log:
// "MESSAGE: REASON, DETAILS (error CODE)", each part left out when it is
// empty, blanks around the texts removed, and every control character and
// every byte that starts no UTF-8 character shown as '?' (the line goes to a
// terminal, and names come from outside).
std::string P_ErrLine(int code, const char* message, const char* detail1, const char* detail2,
                      const char* reason);
// One text cleaned as P_ErrLine cleans its parts.
std::string P_ErrClean(const char* text);

// The default hook: writes "ERROR\n" and the code in decimal with "\n"
// through the console output; ends the program (status 255) at once for
// P_ERR_FATAL_NOBOX and after the lines for P_ERR_FATAL; otherwise answers 0.
int P_DefaultErrBox(int code, const char* message, const char* detail1, const char* detail2);

// The error codes: the number the box shows first. The default hook and the
// dialogs' box end the program for the two fatal codes.
enum P_ERRCODE {
    P_ERR_CREATE = 100,         // a file could not be created
    P_ERR_OPEN = 101,           // a file could not be opened (missing, or not a regular file)
    P_ERR_READ = 102,           // a read delivered fewer bytes than asked
    P_ERR_SEEK = 103,           // a seek failed (a record number outside the file)
    P_ERR_WRITE = 104,          // a file could not be written (a memo file's header, a saved export)
    P_ERR_TARGET = 105,         // a file chosen to write to may not be written: the table itself,
                                // its memo file, a directory or a device (the reason says which)
    P_ERR_ASSERT = 107,         // a failed assertion (the message names the condition)
    P_ERR_LOCK = 120,           // a range lock failed (details: errno)
    P_ERR_UNLOCK = 121,         // a range unlock failed
    P_ERR_FATAL_NOBOX = 140,    // fatal: ends the program without showing the box
    P_ERR_SELSET_MEMORY = 141,  // no memory to grow a record selection
    P_ERR_FATAL = 142,          // fatal: ends the program after the box
    P_ERR_NOT_TABLE = 200,      // the file is not a table (header too short or inconsistent,
                                // or a format the reader refuses: the details say which)
    P_ERR_HEADER_ODD = 210,     // the table opens, but its header has an oddity (details say which)
    P_ERR_RECORD_WIDE = 260,    // a record wider than the reader takes
    P_ERR_FIELD_NAME = 270,     // no field of that name (or no name given)
    P_ERR_MEMO_FOREIGN = 620,   // the memo file belongs to another table
    P_ERR_MEMO_TOO_LONG = 640,  // a memo block's length or text offset is corrupt
};
