// Key words named in words: the named keys, the Alt, Ctrl and character
// keys, the hexadecimal fallback, gtest's printing of KEYWORD, and that
// every word the decoder makes has a name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keydecode.h"
#include "screen/keys.h"

namespace {

TEST(KeyName, NamesKeyWordsInWords) {
    const struct {
        unsigned short key;
        const char* name;
    } cases[] = {
        {kbF3, "F3"},
        {kbF12, "F12"},
        {kbShiftF10, "Shift-F10"},
        {kbCtrlF1, "Ctrl-F1"},
        {kbAltF4, "Alt-F4"},
        {kbCtrlPgDn, "Ctrl-PgDn"},
        {kbCtrlPgUp, "Ctrl-PgUp"},
        {kbAltDel, "Alt-Del"},
        {kbShiftTab, "Shift-Tab"},
        {kbEsc, "Esc"},
        {kbEnter, "Enter"},
        {kbBack, "Backspace"},
        {kbSpace, "Space"},
        {kbAltSpace, "Alt-Space"},
        {kbAltX, "Alt-X"},
        {kbAltQ, "Alt-Q"},
        {kbAltM, "Alt-M"},
        {kbAlt1, "Alt-1"},
        {kbAlt0, "Alt-0"},
        {kbAltEqual, "Alt-="},
        {kbAltComma, "Alt-,"},
        {kbAltLeftBracket, "Alt-["},
        {kbCtrlA, "Ctrl-A"},
        {kbCtrlZ, "Ctrl-Z"},
        {kbCtrlJ, "Ctrl-J"},
        {kbCtrlAt, "Ctrl-@"},
        {Key_Char('a'), "'a'"},
        {Key_Char('A'), "'A'"},
        {Key_Char('~'), "'~'"},
        {0x0061, "'a' 0x0061"},  // a character without its key's scan code
        {0x1E64, "'d' 0x1E64"},
        {0x0082, "0x0082"},           // a character above ASCII
        {0xFE02, "0xFE02"},           // a command word: no key
        {0x3000 | 0x0005, "0x3005"},  // a control character with another letter's scan code
        {kbNoKey, "0x0000"},
    };
    for (const auto& c : cases) EXPECT_EQ(Key_Name(c.key), c.name) << std::hex << c.key;
}

TEST(KeyName, GtestPrintsKeyWordsByName) {
    EXPECT_EQ(::testing::PrintToString(kbCtrlPgDn), "Ctrl-PgDn");
    EXPECT_EQ(::testing::PrintToString(std::vector<KEYWORD>{kbF1, KEYWORD(0x1E61)}), "{ F1, 'a' }");
}

TEST(KeyName, CharWordsCarryTheirKeysScanCode) {
    EXPECT_EQ(Key_Char('a'), 0x1E61);
    EXPECT_EQ(Key_Char('Z'), 0x2C5A);
    EXPECT_EQ(Key_Char(' '), kbSpace);
    EXPECT_EQ(Key_Char('1'), 0x0231);
    EXPECT_EQ(Key_Char('\x1B'), kbNoKey);
    EXPECT_EQ(Key_Char('\x7F'), kbNoKey);
}

// Every word the decoder makes from a key has a name, so that a log or a
// failing test never shows a key as a bare number.
TEST(KeyName, EveryDecodedKeyHasAName) {
    std::vector<unsigned short> words;
    for (int c = 0; c < 0x80; ++c) {
        words.push_back(KeyDec_Ascii(static_cast<unsigned char>(c)));
        words.push_back(KeyDec_Alt(static_cast<unsigned char>(c)));
    }
    for (int n = 1; n <= 12; ++n)
        for (int mods : {0, int(KEYDEC_SHIFT), int(KEYDEC_ALT), int(KEYDEC_CTRL)})
            words.push_back(KeyDec_FKey(n, mods));
    for (const char* seq : {"\x1b[A", "\x1b[1;5B", "\x1b[1;3C", "\x1b[5;5~", "\x1b[6;3~", "\x1b[2;5~",
                            "\x1b[3;3~", "\x1b[Z", "\x1b\x7f", "\x1b\r"}) {
        KEYDEC_UNIT u;
        KeyDec_Next(reinterpret_cast<const unsigned char*>(seq), std::string(seq).size(), 1, 1, &u);
        words.push_back(u.key);
    }
    for (unsigned short w : words) {
        if (w == kbNoKey) continue;
        const std::string name = Key_Name(w);
        EXPECT_NE(name.rfind("0x", 0), 0u) << name << " names no key";
        EXPECT_EQ(name.find(" 0x"), std::string::npos) << name;
    }
}

}  // namespace
