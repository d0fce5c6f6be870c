// Ready-made boxes: the message box (a title, a text and up to four
// buttons) and the input box (a label, an input line, OK and Cancel). Each
// call builds its dialog, runs it modally and destroys it; the result is the
// key code that ended the run (kbEnter accepted, kbEsc cancelled).
#pragma once

#include "screen/geometry.h"

// Options of a message box.
enum : unsigned short {
    mfWarning = 0x0000,
    mfError = 0x0001,
    mfInformation = 0x0002,
    mfConfirmation = 0x0003,
    mfKindMask = 0x0003,  // the low bits choose the title
    mfYesButton = 0x0100,
    mfNoButton = 0x0200,
    mfOKButton = 0x0400,
    mfCancelButton = 0x0800,
};

struct MsgBoxText {
    static const char* yesText;
    static const char* noText;
    static const char* okText;
    static const char* cancelText;
    static const char* warningText;
    static const char* errorText;
    static const char* informationText;
    static const char* confirmText;
};

unsigned short messageBoxRect(const RECT& r, const char* msg, unsigned short options);
unsigned short messageBoxRect(const RECT& r, unsigned short options, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
unsigned short messageBox(const char* msg, unsigned short options);
unsigned short messageBox(unsigned short options, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// A message box of the usual size whose text is UTF-8 (any character, such
// as a text the user typed), wrapped whole over its lines.
unsigned short messageBoxUtf8(const char* msg, unsigned short options);

// s must hold at least limit bytes; it is changed only when the box is
// accepted.
unsigned short inputBoxRect(const RECT& r, const char* title, const char* label, char* s,
                            unsigned char limit);
unsigned short inputBox(const char* title, const char* label, char* s, unsigned char limit);
