// The printer device "PRN" on the host. The environment variable TAVO_PRN
// names it: a value starting with '|' is a command (run by /bin/sh -c) that
// receives the printout on its standard input; any other value is a file
// the printout is appended to. Without TAVO_PRN the system's print spooler
// command `lp` is used when it is on the PATH. The device is in text mode:
// every line feed goes out as carriage return and line feed.
//
// A device that stops taking the printout (a command that reads nothing, a
// FIFO whose reader stalls) must not freeze the program: writes never block,
// and while the device is full the print box is asked whether the user has
// cancelled; a cancelled print abandons the device and ends its command.
#pragma once

#include <cstddef>

#include "docs/ramdoc.h"

class PRNDEV : public PRINTOUT {
public:
    PRNDEV() = default;
    ~PRNDEV();
    PRNDEV(const PRNDEV&) = delete;
    PRNDEV& operator=(const PRNDEV&) = delete;

    // Opens the device for writing; 1 on success, 0 when there is none or
    // it cannot be opened.
    int mOpen();
    // Closes the device; for a command, waits for it to finish.
    void mClose();
    int mIsOpen() const { return m_Fd >= 0; }

    void write(const char* s, size_t n) override;
    int mQryAbandoned() override { return m_fAbandoned; }
    // The user cancelled the print: mClose ends a command at once instead
    // of waiting for it to finish.
    void mAbandon() { m_fAbandoned = 1; }
    // After a failed mOpen: 1 when no device is set up at all (no TAVO_PRN
    // and no lp on the PATH), 0 when the one named could not be opened.
    int mQryNoDevice() const { return m_fNoDevice; }

private:
    int m_Fd = -1;
    long m_Child = -1;           // the command's process id
    bool m_PipeIgnored = false;  // broken pipes ignored while the device is open
    int m_fAbandoned = 0;
    int m_fNoDevice = 0;

    // Waits until the device can take more, asking the print box meanwhile;
    // 0 when the user cancelled (the device is then abandoned).
    int mWaitWritable();

    int mOpenDevice();
    // Ends the command's process group: asked first, then outright.
    void mEndCommand();
    int mOpenCommand(const char* path, char* const argv[]);
    void mWriteRaw(const char* s, size_t n);
};

// Finds an executable named `name` on the PATH; writes its path into `out`
// (of `cap` bytes) and returns 1, or returns 0 when there is none.
int PrnDev_FindOnPath(const char* name, char* out, size_t cap);
