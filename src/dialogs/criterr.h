// The critical-error handler: device errors that the host reports inside a
// file operation of the base layer come here and are answered through a
// Retry/Abort/Fail dialog titled "Critical Error": Enter retries, Esc aborts
// the program, the Fail button (Alt-F) fails the one operation.
#pragma once

class CRITERR_HANDLER {
public:
    // Installs the handler as the base layer's critical-error hook and
    // remembers the previous one; sDeInstall puts that one back (a fatal
    // assertion when nothing was installed).
    static void sInstall();
    static void sDeInstall();

    // The handler itself: code is the DOS critical-error code (0 to
    // P_CRIT_LAST have a message; above it the call fails without a dialog).
    // Answers P_CRIT_RETRY, P_CRIT_ABORT (the base layer then ends the
    // program with status 255) or P_CRIT_FAIL (also when the dialog cannot be
    // made).
    static int Handler24(int code);

    // The message shown for a code, or null above P_CRIT_LAST.
    static const char* sMessage(int code);

    // The handler's dialog without ending the program: answers P_CRIT_RETRY,
    // P_CRIT_ABORT, or P_CRIT_FAIL (the Fail button, no dialog could be made,
    // or the code is above P_CRIT_LAST).
    static int sAsk(int code);
};
