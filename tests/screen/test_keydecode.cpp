// Terminal input decoding: the byte sequences of xterm, VTE, tmux, GNU
// screen, rxvt and the Linux console become the PC keyboard's key words;
// broken and unknown sequences vanish whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keydecode.h"

namespace {

// Decodes all of `bytes` as if the escape delay passed at the end, giving
// the key words, and mouse reports as 0xFFFF followed by button, press, x, y.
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
            out.push_back(0xFFFF);
            out.push_back(u.button);
            out.push_back(static_cast<unsigned>(u.press));
            out.push_back(static_cast<unsigned>(u.x));
            out.push_back(static_cast<unsigned>(u.y));
        }
        p += used;
        n -= used;
    }
    return out;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<unsigned> keys;
};

class Decode : public ::testing::TestWithParam<Case> {};

TEST_P(Decode, GivesTheKeyWords) {
    EXPECT_EQ(decodeAll(GetParam().bytes), GetParam().keys) << GetParam().name;
}

const Case kCases[] = {
    // Printable ASCII with US scan codes, Ctrl letters, the special keys.
    {"letters", "aA z", {0x1E61, 0x1E41, 0x3920, 0x2C7A}},
    {"digits and symbols", "1!0)-=[~", {0x0231, 0x0221, 0x0B30, 0x0B29, 0x0C2D, 0x0D3D, 0x1A5B, 0x297E}},
    {"ctrl letters", "\x01\x03\x1a", {0x1E01, 0x2E03, 0x2C1A}},
    {"enter tab backspace", "\r\t\x7f\x08", {0x1C0D, 0x0F09, 0x0E08, 0x0E08}},
    {"lone esc", "\x1b", {0x011B}},
    {"esc esc", "\x1b\x1b", {0x011B, 0x011B}},
    // Alt from the ESC prefix; Esc + digit is a function key.
    {"alt letters",
     "\x1bx\x1b"
     "f\x1bX",
     {0x2D00, 0x2100, 0x2D00}},
    {"esc digit",
     "\x1b"
     "1\x1b"
     "3\x1b"
     "9\x1b"
     "0",
     {0x3B00, 0x3D00, 0x4300, 0x4400}},
    {"alt punctuation", "\x1b-\x1b=\x1b,", {0x8200, 0x8300, 0x3300}},
    {"alt backspace enter", "\x1b\x7f\x1b\r", {0x0E00, 0x1C00}},
    {"modified other keys",
     "\x1b[27;3;49~\x1b[27;3;13~\x1b[127;3u\x1b[97;5u\x1b[27;5;9~",
     {0x7800, 0x1C00, 0x0E00, 0x1E01, 0x0F09}},
    // Function keys: xterm/VTE/tmux, rxvt, the Linux console.
    {"F1-F4 ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
    {"F5-F12",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {0x3F00, 0x4000, 0x4100, 0x4200, 0x4300, 0x4400, 0x8500, 0x8600}},
    {"rxvt F1-F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
    {"linux F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
    {"shift F", "\x1b[1;2P\x1b[15;2~\x1b[21;2~\x1b[24;2~", {0x5400, 0x5800, 0x5D00, 0x8800}},
    {"ctrl F", "\x1b[1;5Q\x1b[20;5~\x1b[23;5~", {0x5F00, 0x6600, 0x8900}},
    {"alt F", "\x1b[1;3S\x1b[21;3~\x1b[24;3~", {0x6B00, 0x7100, 0x8C00}},
    {"old vte shift F", "\x1bO1;2P\x1bO2Q", {0x5400, 0x5500}},
    {"rxvt shift F3-F10", "\x1b[25~\x1b[34~", {0x5600, 0x5D00}},
    {"rxvt ctrl F1", "\x1b[11^", {0x5E00}},
    // Cursor and editing keys in both cursor modes, with modifiers.
    {"arrows csi", "\x1b[A\x1b[B\x1b[C\x1b[D", {0x4800, 0x5000, 0x4D00, 0x4B00}},
    {"arrows ss3", "\x1bOA\x1bOB\x1bOC\x1bOD", {0x4800, 0x5000, 0x4D00, 0x4B00}},
    {"home end forms",
     "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
     {0x4700, 0x4F00, 0x4700, 0x4F00, 0x4700, 0x4F00, 0x4700, 0x4F00}},
    {"editing pad", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0x5200, 0x5300, 0x4900, 0x5100}},
    {"ctrl arrows", "\x1b[1;5A\x1b[1;5B\x1b[1;5C\x1b[1;5D", {0x8D00, 0x9100, 0x7400, 0x7300}},
    {"ctrl home end pages", "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~", {0x7700, 0x7500, 0x8400, 0x7600}},
    {"ctrl ins del", "\x1b[2;5~\x1b[3;5~", {0x9200, 0x9300}},
    {"alt arrows", "\x1b[1;3A\x1b[1;3D", {0x9800, 0x9B00}},
    {"shift arrows are arrows", "\x1b[1;2A\x1b[a", {0x4800, 0x4800}},
    {"rxvt ctrl arrows", "\x1bOd\x1bOc", {0x7300, 0x7400}},
    {"rxvt ctrl pgdn", "\x1b[6^", {0x7600}},
    {"shift tab", "\x1b[Z\x1b\t", {0x0F00, 0x0F00}},
    {"keypad enter", "\x1bOM", {0x1C0D}},
    // Mouse reports, SGR and legacy.
    {"sgr left press release", "\x1b[<0;10;5M\x1b[<0;10;5m", {0xFFFF, 1, 1, 9, 4, 0xFFFF, 1, 0, 9, 4}},
    {"sgr right and wide", "\x1b[<2;300;2M", {0xFFFF, 2, 1, 299, 1}},
    {"sgr wheel and motion dropped", "\x1b[<64;1;1M\x1b[<32;3;3Mq", {0x1071}},
    {"legacy press release", "\x1b[M !!\x1b[M#!!", {0xFFFF, 1, 1, 0, 0, 0xFFFF, 0, 0, 0, 0}},
    // Broken and unknown sequences vanish whole; the rest survives.
    {"unknown csi", "\x1b[99~a", {0x1E61}},
    {"unknown final", "\x1b[1;5Xb", {0x3062}},
    {"focus reports", "\x1b[I\x1b[Oc", {0x2E63}},
    {"private reply", "\x1b[?1;2cd", {0x2064}},
    {"broken by control byte", "\x1b[1;\x03x", {0x2E03, 0x2D78}},
    {"bytes out of order", "\x1b[1?5~a\x1b[1 2qb\x1bO1<Pc\x1b[<0;1<;1Md", {0x1E61, 0x3062, 0x2E63, 0x2064}},
    {"cut short at the end", "a\x1b[1;5", {0x1E61}},
    {"overlong", "\x1b[" + std::string(100, '1') + "~z", {0x2C7A}},
    {"typed esc bracket", "\x1b[", {0x1A00}},
    // UTF-8 text becomes code page 437 characters; unknown ones vanish.
    {"utf8 latin", "\xc3\xa9\xc3\x84", {0x0082, 0x008E}},
    {"utf8 box", "\xe2\x94\x80", {0x00C4}},
    {"utf8 none",
     "\xe2\x82\xac"
     "a",
     {0x1E61}},
    {"utf8 broken",
     "\xc3"
     "a\x80"
     "b",
     {0x1E61, 0x3062}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, Decode, ::testing::ValuesIn(kCases));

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
    EXPECT_EQ(decodeAll("\xe1\xf8", 0), (std::vector<unsigned>{0x1E00, 0x2D00}));
}

TEST(DecodeTables, EveryControlByteAndPrintableHasAKey) {
    for (int c = 0; c < 0x80; ++c) {
        if (c == 0x1B) continue;
        EXPECT_NE(KeyDec_Ascii(static_cast<unsigned char>(c)), 0) << c;
        if (c >= 0x20 && c < 0x7F) {
            EXPECT_EQ(KeyDec_Ascii(static_cast<unsigned char>(c)) & 0xFF, c);
        }
    }
    EXPECT_EQ(KeyDec_Alt('1'), 0x7800);
    EXPECT_EQ(KeyDec_Alt('0'), 0x8100);
    EXPECT_EQ(KeyDec_FKey(10, 4), 0x6700);
    EXPECT_EQ(KeyDec_FKey(13, 0), 0);
}

}  // namespace
