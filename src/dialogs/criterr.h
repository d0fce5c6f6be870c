// The critical-error handler: device errors that the host reports inside a
// file operation of the base layer come here and are answered through a
// Retry/Abort dialog titled "Critical Error".
#pragma once

class CRITERR_HANDLER {
public:
    // Installs the handler as the base layer's critical-error hook and
    // remembers the previous one; sDeInstall puts that one back (a fatal
    // assertion when nothing was installed).
    static void sInstall();
    static void sDeInstall();

    // The handler itself: code is the DOS critical-error code (0 to 15 have
    // a message; above 15 the call fails without a dialog). Answers 1 retry,
    // 2 abort (the base layer then ends the program with status 255), 3 fail
    // (also when the dialog cannot be made).
    static int Handler24(int code);

    // The message shown for a code, or null above 15.
    static const char* sMessage(int code);

    // The handler's dialog without ending the program: answers 1 for retry,
    // 2 for abort, 3 when no dialog could be made or the code is above 15.
    static int sAsk(int code);
};
