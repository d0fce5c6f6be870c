// Lists of key words for comparisons in tests: a KeyWords list prints each
// word by name in a failure message ("{ Ctrl-PgDn }", not "{ 30208 }").
// Commands that travel as key words are listed the same way.
#pragma once

#include <initializer_list>
#include <vector>

#include "screen/keys.h"

using KeyWords = std::vector<KEYWORD>;

inline KeyWords Keys(std::initializer_list<unsigned short> words) {
    KeyWords out;
    for (unsigned short w : words) out.push_back(static_cast<KEYWORD>(w));
    return out;
}
inline KeyWords Keys(const std::vector<unsigned short>& words) {
    KeyWords out;
    for (unsigned short w : words) out.push_back(static_cast<KEYWORD>(w));
    return out;
}
