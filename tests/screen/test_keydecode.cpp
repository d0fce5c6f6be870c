// Terminal input decoding: the byte sequences of xterm, VTE, tmux, GNU
// screen, rxvt and the Linux console become the PC keyboard's key words;
// broken and unknown sequences vanish whole.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "screen/keydecode.h"
#include "screen/keys.h"
#include "support/case_name.h"

namespace {

// Marks a mouse report in a list of decoded units: kMouse, then button,
// press, x and y; kMotion the same for a move; kWheel, then the direction,
// x and y.
constexpr unsigned kMouse = 0xFFFFu;
constexpr unsigned kMotion = 0xFFFEu;
constexpr unsigned kWheel = 0xFFFDu;

// The key word of a code page 437 character above ASCII: the character with
// no scan code.
constexpr unsigned Char437(unsigned char c) { return c; }

// Decodes all of `bytes` as if the escape delay passed at the end, giving
// the key words, and mouse reports as kMouse followed by button, press, x, y.
std::vector<unsigned> decodeAll(const std::string& bytes, int utf8 = 1) {
    std::vector<unsigned> out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    while (n > 0) {
        KEYDEC_UNIT u;
        size_t used = KeyDec_Next(p, n, 0, utf8, &u);
        if (used == 0) used = KeyDec_Next(p, n, 1, utf8, &u);
        if (used == 0) {
            ADD_FAILURE() << "settled decode took nothing";
            break;
        }
        if (u.kind == KEYDEC_KEY) out.push_back(u.key);
        if (u.kind == KEYDEC_MOUSE) {
            out.push_back(u.motion ? kMotion : kMouse);
            out.push_back(u.button);
            out.push_back(static_cast<unsigned>(u.press));
            out.push_back(static_cast<unsigned>(u.x));
            out.push_back(static_cast<unsigned>(u.y));
        }
        if (u.kind == KEYDEC_WHEEL) {
            out.push_back(kWheel);
            out.push_back(u.wheel);
            out.push_back(static_cast<unsigned>(u.x));
            out.push_back(static_cast<unsigned>(u.y));
        }
        p += used;
        n -= used;
    }
    return out;
}

// The units in words, for failure messages: keys by name, mouse reports as
// "mouse BUTTON PRESS X Y".
std::vector<std::string> Named(const std::vector<unsigned>& units) {
    std::vector<std::string> out;
    for (size_t i = 0; i < units.size(); ++i) {
        if ((units[i] == kMouse || units[i] == kMotion) && i + 4 < units.size()) {
            out.push_back((units[i] == kMotion ? "move " : "mouse ") + std::to_string(units[i + 1]) + " " +
                          std::to_string(units[i + 2]) + " " + std::to_string(units[i + 3]) + " " +
                          std::to_string(units[i + 4]));
            i += 4;
        } else if (units[i] == kWheel && i + 3 < units.size()) {
            static const char* const kDir[] = {"?", "up", "down", "left", "right"};
            out.push_back(std::string("wheel ") + kDir[units[i + 1] <= 4 ? units[i + 1] : 0] + " " +
                          std::to_string(units[i + 2]) + " " + std::to_string(units[i + 3]));
            i += 3;
        } else {
            out.push_back(Key_Name(static_cast<unsigned short>(units[i])));
        }
    }
    return out;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<unsigned> keys;
};

// A case prints as its name in test listings and failures.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Decode : public ::testing::TestWithParam<Case> {};

TEST_P(Decode, GivesTheKeyWords) {
    EXPECT_EQ(Named(decodeAll(GetParam().bytes)), Named(GetParam().keys)) << GetParam().name;
}

const Case kCases[] = {
    // Printable ASCII with US scan codes, Ctrl letters, the special keys.
    {"letters", "aA z", {Key_Char('a'), Key_Char('A'), kbSpace, Key_Char('z')}},
    {"digits and symbols",
     "1!0)-=[~",
     {Key_Char('1'), Key_Char('!'), Key_Char('0'), Key_Char(')'), Key_Char('-'), Key_Char('='), Key_Char('['),
      Key_Char('~')}},
    {"ctrl letters", "\x01\x03\x1a", {kbCtrlA, kbCtrlC, kbCtrlZ}},
    {"enter tab backspace", "\r\t\x7f\x08", {kbEnter, kbTab, kbBack, kbBack}},
    {"lone esc", "\x1b", {kbEsc}},
    {"esc esc", "\x1b\x1b", {kbEsc, kbEsc}},
    // Alt from the ESC prefix; Esc + digit is a function key.
    {"alt letters",
     "\x1bx\x1b"
     "f\x1bX",
     {kbAltX, kbAltF, kbAltX}},
    {"esc digit",
     "\x1b"
     "1\x1b"
     "3\x1b"
     "9\x1b"
     "0",
     {kbF1, kbF3, kbF9, kbF10}},
    {"alt punctuation", "\x1b-\x1b=\x1b,", {kbAltMinus, kbAltEqual, kbAltComma}},
    {"alt backspace enter", "\x1b\x7f\x1b\r", {kbAltBack, kbAltEnter}},
    {"modified other keys",
     "\x1b[27;3;49~\x1b[27;3;13~\x1b[127;3u\x1b[97;5u\x1b[27;5;9~",
     {kbAlt1, kbAltEnter, kbAltBack, kbCtrlA, kbTab}},
    // Function keys: xterm/VTE/tmux, rxvt, the Linux console.
    {"F1-F4 ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {kbF1, kbF2, kbF3, kbF4}},
    {"F5-F12",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {kbF5, kbF6, kbF7, kbF8, kbF9, kbF10, kbF11, kbF12}},
    {"rxvt F1-F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {kbF1, kbF2, kbF3, kbF4}},
    {"linux F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {kbF1, kbF2, kbF3, kbF4, kbF5}},
    {"shift F", "\x1b[1;2P\x1b[15;2~\x1b[21;2~\x1b[24;2~", {kbShiftF1, kbShiftF5, kbShiftF10, kbShiftF12}},
    {"ctrl F", "\x1b[1;5Q\x1b[20;5~\x1b[23;5~", {kbCtrlF2, kbCtrlF9, kbCtrlF11}},
    {"alt F", "\x1b[1;3S\x1b[21;3~\x1b[24;3~", {kbAltF4, kbAltF10, kbAltF12}},
    {"old vte shift F", "\x1bO1;2P\x1bO2Q", {kbShiftF1, kbShiftF2}},
    {"rxvt shift F3-F10", "\x1b[25~\x1b[34~", {kbShiftF3, kbShiftF10}},
    {"rxvt ctrl F1", "\x1b[11^", {kbCtrlF1}},
    // Cursor and editing keys in both cursor modes, with modifiers.
    {"arrows csi", "\x1b[A\x1b[B\x1b[C\x1b[D", {kbUp, kbDown, kbRight, kbLeft}},
    {"arrows ss3", "\x1bOA\x1bOB\x1bOC\x1bOD", {kbUp, kbDown, kbRight, kbLeft}},
    {"home end forms",
     "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
     {kbHome, kbEnd, kbHome, kbEnd, kbHome, kbEnd, kbHome, kbEnd}},
    {"editing pad", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {kbIns, kbDel, kbPgUp, kbPgDn}},
    {"ctrl arrows", "\x1b[1;5A\x1b[1;5B\x1b[1;5C\x1b[1;5D", {kbCtrlUp, kbCtrlDown, kbCtrlRight, kbCtrlLeft}},
    {"ctrl home end pages",
     "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
     {kbCtrlHome, kbCtrlEnd, kbCtrlPgUp, kbCtrlPgDn}},
    {"ctrl ins del", "\x1b[2;5~\x1b[3;5~", {kbCtrlIns, kbCtrlDel}},
    {"alt arrows", "\x1b[1;3A\x1b[1;3D", {kbAltUp, kbAltLeft}},
    {"shift arrows are arrows", "\x1b[1;2A\x1b[a", {kbUp, kbUp}},
    {"rxvt ctrl arrows", "\x1bOd\x1bOc", {kbCtrlLeft, kbCtrlRight}},
    {"rxvt ctrl pgdn", "\x1b[6^", {kbCtrlPgDn}},
    {"shift tab", "\x1b[Z\x1b\t", {kbShiftTab, kbShiftTab}},
    {"keypad enter", "\x1bOM", {kbEnter}},
    // Mouse reports, SGR and legacy.
    {"sgr left press release",
     "\x1b[<0;10;5M\x1b[<0;10;5m",
     {kMouse, UIMB_LEFT, 1, 9, 4, kMouse, UIMB_LEFT, 0, 9, 4}},
    {"sgr right and wide", "\x1b[<2;300;2M", {kMouse, UIMB_RIGHT, 1, 299, 1}},
    {"legacy press release", "\x1b[M !!\x1b[M#!!", {kMouse, UIMB_LEFT, 1, 0, 0, kMouse, UIMB_NONE, 0, 0, 0}},
    // The wheel: buttons 4 and 5 up and down, 6 and 7 sideways, Shift
    // turning the vertical wheel sideways; Ctrl and Meta change nothing.
    {"sgr wheel up down",
     "\x1b[<64;10;5M\x1b[<65;1;1M",
     {kWheel, UIWHEEL_UP, 9, 4, kWheel, UIWHEEL_DOWN, 0, 0}},
    {"sgr horizontal wheel",
     "\x1b[<66;3;2M\x1b[<67;3;2M",
     {kWheel, UIWHEEL_LEFT, 2, 1, kWheel, UIWHEEL_RIGHT, 2, 1}},
    {"sgr shift wheel is sideways",
     "\x1b[<68;1;1M\x1b[<69;1;1M",
     {kWheel, UIWHEEL_LEFT, 0, 0, kWheel, UIWHEEL_RIGHT, 0, 0}},
    {"sgr ctrl and meta wheel",
     "\x1b[<80;1;1M\x1b[<73;1;1M",
     {kWheel, UIWHEEL_UP, 0, 0, kWheel, UIWHEEL_DOWN, 0, 0}},
    {"sgr wheel release and extra buttons dropped",
     "\x1b[<64;1;1m\x1b[<128;1;1M\x1b[<96;1;1Mq",
     {Key_Char('q')}},
    {"legacy wheel",
     "\x1b[M`!!\x1b[Ma\"#\x1b[Md!!",
     {kWheel, UIWHEEL_UP, 0, 0, kWheel, UIWHEEL_DOWN, 1, 2, kWheel, UIWHEEL_LEFT, 0, 0}},
    // Moves while a button is held (button-event tracking), and with none.
    {"sgr drag",
     "\x1b[<32;3;3M\x1b[<34;4;3M\x1b[<35;5;3M",
     {kMotion, UIMB_LEFT, 1, 2, 2, kMotion, UIMB_RIGHT, 1, 3, 2, kMotion, UIMB_NONE, 1, 4, 2}},
    {"sgr move release dropped", "\x1b[<32;3;3mq", {Key_Char('q')}},
    {"legacy drag", "\x1b[M@$!", {kMotion, UIMB_LEFT, 1, 3, 0}},
    // Broken and unknown sequences vanish whole; the rest survives.
    {"unknown csi", "\x1b[99~a", {Key_Char('a')}},
    {"unknown final", "\x1b[1;5Xb", {Key_Char('b')}},
    {"focus reports", "\x1b[I\x1b[Oc", {Key_Char('c')}},
    {"private reply", "\x1b[?1;2cd", {Key_Char('d')}},
    {"broken by control byte", "\x1b[1;\x03x", {kbCtrlC, Key_Char('x')}},
    {"bytes out of order",
     "\x1b[1?5~a\x1b[1 2qb\x1bO1<Pc\x1b[<0;1<;1Md",
     {Key_Char('a'), Key_Char('b'), Key_Char('c'), Key_Char('d')}},
    {"cut short at the end", "a\x1b[1;5", {Key_Char('a')}},
    {"overlong", "\x1b[" + std::string(100, '1') + "~z", {Key_Char('z')}},
    {"typed esc bracket", "\x1b[", {kbAltLeftBracket}},
    // UTF-8 text becomes code page 437 characters, or kbUnicode for those
    // that code page lacks (the unit carries the code point of each).
    {"utf8 latin", "\xc3\xa9\xc3\x84", {Char437(0x82), Char437(0x8E)}},
    {"utf8 box", "\xe2\x94\x80", {Char437(0xC4)}},
    {"utf8 none",
     "\xe2\x82\xac"
     "a",
     {kbUnicode, Key_Char('a')}},
    {"utf8 surrogate", "\xed\xa0\x80z", {Key_Char('z')}},
    {"utf8 broken",
     "\xc3"
     "a\x80"
     "b",
     {Key_Char('a'), Key_Char('b')}},
    // An overlong form is no character: not the e-acute it would spell.
    {"utf8 overlong form",
     "\xe0\x83\xa9"
     "a",
     {Key_Char('a')}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, Decode, ::testing::ValuesIn(kCases), tavo_test::ByCaseName());

TEST(DecodeTiming, PrefixesWaitUntilSettled) {
    const std::string prefixes[] = {"\x1b", "\x1b[", "\x1bO", "\x1b[1;5", "\x1b[<0;1", "\xc3", "\x1b[M!"};
    for (const std::string& p : prefixes) {
        KEYDEC_UNIT u;
        EXPECT_EQ(KeyDec_Next(reinterpret_cast<const unsigned char*>(p.data()), p.size(), 0, 1, &u), 0u)
            << p.size();
        EXPECT_GT(KeyDec_Next(reinterpret_cast<const unsigned char*>(p.data()), p.size(), 1, 1, &u), 0u);
    }
}

TEST(DecodeMeta, HighBytesAreAltWithoutUtf8) {
    EXPECT_EQ(Named(decodeAll("\xe1\xf8", 0)), Named({kbAltA, kbAltX}));
}

TEST(DecodeTables, EveryControlByteAndPrintableHasAKey) {
    for (int c = 0; c < 0x80; ++c) {
        if (c == 0x1B) continue;
        EXPECT_NE(KeyDec_Ascii(static_cast<unsigned char>(c)), 0) << c;
        if (c >= 0x20 && c < 0x7F) {
            EXPECT_EQ(KeyDec_Ascii(static_cast<unsigned char>(c)) & 0xFF, c);
        }
    }
    EXPECT_EQ(KEYWORD(KeyDec_Alt('1')), kbAlt1);
    EXPECT_EQ(KEYWORD(KeyDec_Alt('0')), kbAlt0);
    EXPECT_EQ(KEYWORD(KeyDec_FKey(10, KEYDEC_CTRL)), kbCtrlF10);
    EXPECT_EQ(KeyDec_FKey(13, 0), 0);
}

}  // namespace

// A character beyond ASCII carries its code point beside its key word.
TEST(Decode, CharactersBeyondAsciiCarryTheirCodePoint) {
    const struct {
        const char* bytes;
        unsigned short key;
        char32_t ch;
    } cases[] = {
        {"\xc3\xa9", Char437(0x82), U'\u00e9'},
        {"\xe2\x82\xac", kbUnicode, U'\u20ac'},
        {"\xe6\x9d\xb1", kbUnicode, U'\u6771'},
        {"\xf0\x9f\x98\x80", kbUnicode, U'\U0001F600'},
        {"a", Key_Char('a'), 0},
    };
    for (const auto& c : cases) {
        KEYDEC_UNIT u;
        const size_t n = std::strlen(c.bytes);
        EXPECT_EQ(KeyDec_Next(reinterpret_cast<const unsigned char*>(c.bytes), n, 0, 1, &u), n) << c.bytes;
        EXPECT_EQ(u.kind, KEYDEC_KEY) << c.bytes;
        EXPECT_EQ(KEYWORD(u.key), KEYWORD(c.key)) << c.bytes;
        EXPECT_EQ(static_cast<unsigned>(u.ch), static_cast<unsigned>(c.ch)) << c.bytes;
    }
}

// Bracketed paste: the marks are units of their own; between them every
// byte is text (control characters and Esc dropped), up to the end mark.
TEST(Decode, BracketedPaste) {
    auto next = [](const std::string& b, int settled, KEYDEC_UNIT* u, bool pasted) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(b.data());
        return pasted ? KeyDec_Pasted(p, b.size(), settled, 1, u) : KeyDec_Next(p, b.size(), settled, 1, u);
    };
    KEYDEC_UNIT u;
    EXPECT_EQ(next("\x1b[200~", 0, &u, false), 6u);
    EXPECT_EQ(u.kind, KEYDEC_PASTE);
    EXPECT_EQ(u.press, 1);
    EXPECT_EQ(next("\x1b[201~", 0, &u, false), 6u);
    EXPECT_EQ(u.kind, KEYDEC_PASTE);
    EXPECT_EQ(u.press, 0);

    std::string text = "a\r\n\t\x1b[Ab\xc3\xa9\x1b[201~c";
    std::vector<unsigned> keys;
    size_t used;
    while (!text.empty() && (used = next(text, 0, &u, true)) > 0) {
        if (u.kind == KEYDEC_PASTE) break;
        if (u.kind == KEYDEC_KEY) keys.push_back(u.key);
        text.erase(0, used);
    }
    EXPECT_EQ(u.kind, KEYDEC_PASTE);
    EXPECT_EQ(u.press, 0);
    EXPECT_EQ(keys, (std::vector<unsigned>{Key_Char('a'), Key_Char('['), Key_Char('A'), Key_Char('b'),
                                           Char437(0x82)}));
    // An end mark cut short waits for its rest, unless settled.
    EXPECT_EQ(next("\x1b[20", 0, &u, true), 0u);
    EXPECT_EQ(next("\x1b[20", 1, &u, true), 1u);
    EXPECT_EQ(u.kind, KEYDEC_NONE);
}
