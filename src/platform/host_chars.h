// Character widths on a terminal, from the C library's tables: how many
// columns a Unicode character takes. The answer does not depend on the
// program's locale (which the program never sets): the widths are those of
// a UTF-8 locale, so that the screen lays text out the same way whatever
// LANG says; only the bytes sent to the terminal depend on it.
#ifndef TAVO_PLATFORM_HOST_CHARS_H
#define TAVO_PLATFORM_HOST_CHARS_H

// Columns character c takes: 2 for East Asian wide characters and most
// emoji, 1 for other printable characters, 0 for combining marks and other
// zero-width characters, -1 for control, unassigned and unprintable ones
// (and anything beyond Unicode). When the host has no UTF-8 locale at all,
// every character from U+00A0 up counts one column.
int Plat_CharWidth(char32_t c);

// The character c stands for when case is ignored: its lower case after its
// upper case (so that Greek final and plain sigma, or the two cases of a
// title-case letter, fold together), from the C library's towupper and
// towlower under the same UTF-8 locale. A character beyond ASCII never folds
// into ASCII (the Turkish dotted capital I, the Kelvin sign stay what they
// are), so that ASCII text matches only ASCII text; ASCII letters fold to
// their lower case. Without a UTF-8 locale only ASCII folds.
char32_t Plat_CharFold(char32_t c);

#endif
