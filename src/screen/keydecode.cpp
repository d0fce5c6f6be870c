// The terminal input decoder; see keydecode.h. Everything is driven by
// tables: the editing and cursor keys with their Ctrl and Alt forms here,
// the scan codes of a US keyboard and the function keys in keys.h.
#include "screen/keydecode.h"

#include "base/utf8.h"
#include "screen/cp437.h"
#include "screen/keys.h"

namespace {

const unsigned char ESC = 0x1B;

// The cursor and editing keys: plain, Ctrl and Alt key words.
enum { K_UP, K_DOWN, K_RIGHT, K_LEFT, K_HOME, K_END, K_PGUP, K_PGDN, K_INS, K_DEL, K_COUNT };
const unsigned short kEdit[K_COUNT][3] = {
    {kbUp, kbCtrlUp, kbAltUp},       {kbDown, kbCtrlDown, kbAltDown}, {kbRight, kbCtrlRight, kbAltRight},
    {kbLeft, kbCtrlLeft, kbAltLeft}, {kbHome, kbCtrlHome, kbAltHome}, {kbEnd, kbCtrlEnd, kbAltEnd},
    {kbPgUp, kbCtrlPgUp, kbAltPgUp}, {kbPgDn, kbCtrlPgDn, kbAltPgDn}, {kbIns, kbCtrlIns, kbAltIns},
    {kbDel, kbCtrlDel, kbAltDel},
};

// "CSI n ~" numbers: the editing key or function key each stands for.
// Entries: number, kind (0 editing key, 1 function key), index, shift.
struct Tilde {
    unsigned char num, fkey, index, shift;
};
const Tilde kTilde[] = {
    {1, 0, K_HOME, 0},
    {2, 0, K_INS, 0},
    {3, 0, K_DEL, 0},
    {4, 0, K_END, 0},
    {5, 0, K_PGUP, 0},
    {6, 0, K_PGDN, 0},
    {7, 0, K_HOME, 0},
    {8, 0, K_END, 0},
    {11, 1, 1, 0},
    {12, 1, 2, 0},
    {13, 1, 3, 0},
    {14, 1, 4, 0},
    {15, 1, 5, 0},
    {17, 1, 6, 0},
    {18, 1, 7, 0},
    {19, 1, 8, 0},
    {20, 1, 9, 0},
    {21, 1, 10, 0},
    {23, 1, 11, 0},
    {24, 1, 12, 0},
    // rxvt and the Linux console: Shift-F3 to Shift-F10 as F13 to F20.
    {25, 1, 3, 1},
    {26, 1, 4, 1},
    {28, 1, 5, 1},
    {29, 1, 6, 1},
    {31, 1, 7, 1},
    {32, 1, 8, 1},
    {33, 1, 9, 1},
    {34, 1, 10, 1},
};

// The KEYDEC_ modifier bits of a terminal's modifier parameter, which is
// one more than its bits 1 shift, 2 alt, 4 ctrl and 8 meta (taken as alt).
int modsOf(int param) {
    if (param < 2) return 0;
    const int m = param - 1;
    return ((m & 1) ? KEYDEC_SHIFT : 0) | ((m & 2) ? KEYDEC_ALT : 0) | ((m & 4) ? KEYDEC_CTRL : 0) |
           ((m & 8) ? KEYDEC_ALT : 0);
}

unsigned short editKey(int k, int mods) {
    if (mods & KEYDEC_CTRL) return kEdit[k][1];
    if (mods & KEYDEC_ALT) return kEdit[k][2];
    return kEdit[k][0];
}

// A parsed control sequence: up to 4 numeric parameters, a private marker
// ('<', '?', '>' or '='), intermediates and the final byte.
struct Seq {
    int params[4];
    int count;
    unsigned char marker;
    unsigned char inter;
    unsigned char final;
    int malformed;  // bytes out of the order of a control sequence: no key
};

// Parses from p[start]: parameters, intermediates, final. Returns the index
// after the final byte, 0 when more bytes are needed, or -(index) of the
// first byte that cannot belong to a sequence (broken: drop up to there).
long parseSeq(const unsigned char* p, size_t n, size_t start, Seq* s) {
    s->count = 0;
    s->marker = 0;
    s->inter = 0;
    s->final = 0;
    s->malformed = 0;
    for (int& v : s->params) v = -1;
    size_t i = start;
    int cur = -1;
    for (; i < n; ++i) {
        const unsigned char c = p[i];
        if (c >= '0' && c <= '9') {
            // A parameter after an intermediate byte is out of order; the
            // sequence still runs to its final byte and is dropped whole.
            if (s->inter) s->malformed = 1;
            cur = (cur < 0 ? 0 : cur) * 10 + (c - '0');
            if (cur > 100000) cur = 100000;
        } else if (c == ';' || c == ':') {
            if (s->inter) s->malformed = 1;
            if (s->count < 4) s->params[s->count] = cur;
            ++s->count;
            cur = -1;
        } else if (c >= 0x3C && c <= 0x3F) {
            // A private marker anywhere but first makes a sequence no key
            // is sent as.
            if (i != start || s->inter) s->malformed = 1;
            s->marker = c;
        } else if (c >= 0x20 && c <= 0x2F) {
            s->inter = c;
        } else if (c >= 0x40 && c <= 0x7E) {
            if (s->count < 4) s->params[s->count] = cur;
            if (cur >= 0 || s->count > 0) ++s->count;
            s->final = c;
            return static_cast<long>(i + 1);
        } else {
            return -static_cast<long>(i);
        }
    }
    return 0;
}

int param(const Seq& s, int i, int dflt) {
    if (i >= s.count || i >= 4 || s.params[i] < 0) return dflt;
    return s.params[i];
}

void key(KEYDEC_UNIT* out, unsigned short k) {
    out->kind = k ? KEYDEC_KEY : KEYDEC_NONE;
    out->key = k;
}

// A character key with modifiers (from the "CSI 27;m;code~" and
// "CSI code;m u" forms).
unsigned short charWithMods(int code, int mods) {
    if (code == 0x7F) code = 0x08;
    if (code <= 0 || code > 0x7E) return 0;
    const unsigned char c = static_cast<unsigned char>(code);
    if (mods & KEYDEC_ALT) {
        // Alt with Enter and Backspace as their Esc-prefixed forms give them.
        if (c == 0x0D) return kbAltEnter;
        if (c == 0x08) return kbAltBack;
        return KeyDec_Alt(c);
    }
    if ((mods & KEYDEC_CTRL) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
        return KeyDec_Ascii(static_cast<unsigned char>(c & 0x1F));
    if (code == 9 && (mods & KEYDEC_SHIFT)) return kbShiftTab;
    return KeyDec_Ascii(c);
}

// The cursor keys, Home, End and F1-F4, which CSI and SS3 sequences share
// with the same final letters; rxvt's lower-case arrows carry the modifier
// rxvtMods. 0 when `final` is none of them.
unsigned short cursorOrPfKey(unsigned char final, int mods, int rxvtMods) {
    switch (final) {
        case 'A':
            return editKey(K_UP, mods);
        case 'B':
            return editKey(K_DOWN, mods);
        case 'C':
            return editKey(K_RIGHT, mods);
        case 'D':
            return editKey(K_LEFT, mods);
        case 'H':
            return editKey(K_HOME, mods);
        case 'F':
            return editKey(K_END, mods);
        case 'a':
            return editKey(K_UP, rxvtMods);
        case 'b':
            return editKey(K_DOWN, rxvtMods);
        case 'c':
            return editKey(K_RIGHT, rxvtMods);
        case 'd':
            return editKey(K_LEFT, rxvtMods);
        case 'P':
            return KeyDec_FKey(1, mods);
        case 'Q':
            return KeyDec_FKey(2, mods);
        case 'R':
            return KeyDec_FKey(3, mods);
        case 'S':
            return KeyDec_FKey(4, mods);
        default:
            return 0;
    }
}

// The marks of a bracketed paste, "CSI 200 ~" and "CSI 201 ~".
struct PasteMark {
    int num, start;
};
const PasteMark kPasteMarks[] = {{200, 1}, {201, 0}};

// The key of a CSI sequence; 0 for none.
unsigned short csiKey(const Seq& s) {
    if (s.marker || s.malformed) return 0;  // replies and private reports: not keys
    const int mods = modsOf(param(s, 1, 1));
    if (const unsigned short k = cursorOrPfKey(s.final, mods, KEYDEC_SHIFT)) return k;  // rxvt: Shift-arrows
    switch (s.final) {
        case 'Z':
            return kbShiftTab;
        case 'u':
            return charWithMods(param(s, 0, 0), mods);
        case '~':
        case '^':
        case '$':
        case '@': {
            const int num = param(s, 0, 0);
            if (num == 27) return charWithMods(param(s, 2, 0), modsOf(param(s, 1, 1)));
            int m = mods;
            if (s.final == '^') m |= KEYDEC_CTRL;
            if (s.final == '$') m |= KEYDEC_SHIFT;
            if (s.final == '@') m |= KEYDEC_CTRL | KEYDEC_SHIFT;
            for (const Tilde& t : kTilde) {
                if (t.num != num) continue;
                if (!t.fkey) return editKey(t.index, m);
                return KeyDec_FKey(t.index, m | (t.shift ? KEYDEC_SHIFT : 0));
            }
            return 0;
        }
        default:
            return 0;
    }
}

// The key of an SS3 sequence (ESC O x); 0 for none.
unsigned short ss3Key(const Seq& s) {
    // Old VTE and Konsole put the modifier into SS3 itself: ESC O 1;2 P or
    // ESC O 2 P.
    if (s.marker || s.malformed) return 0;
    int mods = modsOf(param(s, s.count > 1 ? 1 : 0, 1));
    if (const unsigned short k = cursorOrPfKey(s.final, mods, KEYDEC_CTRL)) return k;  // rxvt: Ctrl-arrows
    switch (s.final) {
        case 'M':
            return kbEnter;  // keypad Enter
        case 'j':
            return KeyDec_Ascii('*');
        case 'k':
            return KeyDec_Ascii('+');
        case 'l':
            return KeyDec_Ascii(',');
        case 'm':
            return KeyDec_Ascii('-');
        case 'n':
            return KeyDec_Ascii('.');
        case 'o':
            return KeyDec_Ascii('/');
        case 'X':
            return KeyDec_Ascii('=');
        default:
            if (s.final >= 'p' && s.final <= 'y')
                return KeyDec_Ascii(static_cast<unsigned char>('0' + (s.final - 'p')));
            return 0;
    }
}

// The button code of a mouse report (SGR's first parameter, the legacy
// form's first byte less 32): bits 0-1 and 6-7 the button, 4 Shift, 8 Meta,
// 16 Ctrl, 32 motion.
enum { MB_SHIFT = 4, MB_MODS = 4 | 8 | 16, MB_MOTION = 32 };

// The buttons of the low two bits (3: none, a legacy release or a move
// with no button held).
const unsigned kButton[4] = {UIMB_LEFT, UIMB_MIDDLE, UIMB_RIGHT, UIMB_NONE};

// The wheel "buttons" 4 to 7 (codes 64 to 67): the direction of a notch,
// plain and with Shift (which turns the vertical wheel sideways).
struct Wheel {
    unsigned char code;
    unsigned short plain, shifted;
};
const Wheel kWheel[] = {
    {64, UIWHEEL_UP, UIWHEEL_LEFT},
    {65, UIWHEEL_DOWN, UIWHEEL_RIGHT},
    {66, UIWHEEL_LEFT, UIWHEEL_LEFT},
    {67, UIWHEEL_RIGHT, UIWHEEL_RIGHT},
};

// Fills `out` from a report's button code, press flag and 0-based cell;
// leaves it empty for what is no press, release, move or notch (the extra
// buttons 8 to 11, a wheel "release", a release report of a move).
void mouseUnit(int code, int press, int x, int y, KEYDEC_UNIT* out) {
    if (code < 0 || x < 0 || y < 0) return;
    const int b = code & ~MB_MODS;
    if (b & 128) return;
    if (b & 64) {
        if (!press || (b & MB_MOTION)) return;
        for (const Wheel& w : kWheel) {
            if (w.code != b) continue;
            out->kind = KEYDEC_WHEEL;
            out->wheel = (code & MB_SHIFT) ? w.shifted : w.plain;
            out->x = x;
            out->y = y;
        }
        return;
    }
    if ((b & MB_MOTION) && !press) return;
    out->kind = KEYDEC_MOUSE;
    out->button = kButton[b & 3];
    out->motion = (b & MB_MOTION) != 0;
    out->press = out->motion || (press && (b & 3) != 3);
    out->x = x;
    out->y = y;
}

size_t mouseSgr(const Seq& s, size_t used, KEYDEC_UNIT* out) {
    if (s.malformed) return used;
    const int b = param(s, 0, -1), x = param(s, 1, -1), y = param(s, 2, -1);
    if (b < 0 || x < 1 || y < 1 || (s.final != 'M' && s.final != 'm')) return used;
    // SGR names the button of a release too; "every button" (3) is only
    // for a move with none held.
    if ((b & 3) == 3 && !(b & (MB_MOTION | 64))) return used;
    mouseUnit(b, s.final == 'M', x - 1, y - 1, out);
    return used;
}

// The modifiers a CSI or SS3 key was sent with: the modifier parameter,
// and the forms that stand for a modifier themselves (rxvt's lower-case
// arrows: Shift with CSI, Ctrl with SS3; the '^', '$' and '@' finals).
int seqMods(unsigned char intro, const Seq& s) {
    int m = modsOf(param(s, intro == 'O' && s.count <= 1 ? 0 : 1, 1));
    if (s.final >= 'a' && s.final <= 'd') m |= intro == '[' ? KEYDEC_SHIFT : KEYDEC_CTRL;
    if (s.final == '^' || s.final == '@') m |= KEYDEC_CTRL;
    if (s.final == '$' || s.final == '@') m |= KEYDEC_SHIFT;
    return m;
}

size_t decodeUtf8(const unsigned char* p, size_t n, int settled, KEYDEC_UNIT* out) {
    char32_t cp;
    size_t len;
    const int r = P_Utf8Next(p, n, &cp, &len);
    if (r == P_UTF8_CUT) return settled ? len : 0;
    if (r == P_UTF8_INVALID) return len;  // a stray byte or a broken sequence: dropped
    const unsigned char c = Cp437_FromUnicode(cp);
    key(out, c >= 0x80 ? c : c ? KeyDec_Ascii(c) : static_cast<unsigned short>(kbUnicode));
    out->ch = cp;
    return len;
}

}  // namespace

size_t KeyDec_Pasted(const unsigned char* p, size_t n, int settled, int utf8, KEYDEC_UNIT* out) {
    *out = KEYDEC_UNIT();
    if (n == 0) return 0;
    static const unsigned char kEnd[] = {ESC, '[', '2', '0', '1', '~'};
    if (p[0] == ESC) {
        size_t i = 0;
        while (i < n && i < sizeof kEnd && p[i] == kEnd[i]) ++i;
        if (i == sizeof kEnd) {
            out->kind = KEYDEC_PASTE;
            return i;
        }
        if (i == n && !settled) return 0;
        return 1;  // an Esc inside pasted text: dropped
    }
    if (p[0] < 0x80) {
        if (p[0] >= 0x20 && p[0] < 0x7F) key(out, KeyDec_Ascii(p[0]));
        return 1;
    }
    if (!utf8) return 1;
    return decodeUtf8(p, n, settled, out);
}

unsigned short KeyDec_Ascii(unsigned char c) {
    if (c >= 0x20 && c <= 0x7E) return Key_Char(static_cast<char>(c));
    switch (c) {
        case 0x00:
            return kbCtrlAt;
        case 0x08:
            return kbBack;
        case 0x09:
            return kbTab;
        case 0x0A:
            return kbCtrlJ;
        case 0x0D:
            return kbEnter;
        case 0x1B:
            return kbEsc;
        case 0x1C:
            return kbCtrlBackslash;
        case 0x1D:
            return kbCtrlRightBracket;
        case 0x1E:
            return kbCtrlCaret;
        case 0x1F:
            return kbCtrlUnderscore;
        case 0x7F:
            return kbBack;
        default:
            break;
    }
    if (c >= 0x01 && c <= 0x1A) return static_cast<unsigned short>(kKeyScan['a' + c - 1 - 0x20] << 8 | c);
    return 0;
}

unsigned short KeyDec_Alt(unsigned char c) {
    if (c == ' ') return kbSpace;
    if (c < 0x20 || c > 0x7E) return 0;
    const unsigned scan = kKeyScan[c - 0x20];
    if (scan >= 0x02 && scan <= 0x0D) return static_cast<unsigned short>((0x76 + scan) << 8);
    return static_cast<unsigned short>(scan << 8);
}

unsigned short KeyDec_FKey(int n, int mods) {
    if (n < 1 || n > 12) return 0;
    int col = 0;
    if (mods & KEYDEC_ALT) {
        col = 3;
    } else if (mods & KEYDEC_CTRL) {
        col = 2;
    } else if (mods & KEYDEC_SHIFT) {
        col = 1;
    }
    return kKeyFn[n - 1][col];
}

size_t KeyDec_Next(const unsigned char* p, size_t n, int settled, int utf8, KEYDEC_UNIT* out) {
    *out = KEYDEC_UNIT();
    if (n == 0) return 0;
    const unsigned char b = p[0];
    if (b != ESC) {
        if (b < 0x80) {
            key(out, KeyDec_Ascii(b));
            return 1;
        }
        if (utf8) return decodeUtf8(p, n, settled, out);
        key(out, KeyDec_Alt(b & 0x7F));
        return 1;
    }
    if (n == 1) {
        if (!settled) return 0;
        key(out, kbEsc);
        return 1;
    }
    const unsigned char c = p[1];
    if (c == '[' || c == 'O') {
        if (n == 2) {
            if (!settled) return 0;
            key(out, KeyDec_Alt(c));  // Esc then '[' or 'O' typed by hand
            return 2;
        }
        if (c == '[' && p[2] == '[') {
            // Linux console F1-F5: ESC [ [ A .. E
            if (n == 3) return settled ? 3 : 0;
            if (p[3] >= 'A' && p[3] <= 'E') key(out, KeyDec_FKey(p[3] - 'A' + 1, 0));
            return 4;
        }
        if (c == '[' && p[2] == 'M') {
            // Legacy mouse report: three bytes of button, column, row + 32.
            if (n < 6) return settled ? n : 0;
            // A release names no button (3); a move or notch is a "press".
            const int cb = p[3] - 32, x = p[4] - 33, y = p[5] - 33;
            mouseUnit(cb, 1, x, y, out);
            return 6;
        }
        Seq s;
        const long r = parseSeq(p, n, 2, &s);
        if (r == 0) return settled ? n : 0;
        if (r < 0) return static_cast<size_t>(-r);  // broken: dropped up to the bad byte
        const size_t used = static_cast<size_t>(r);
        if (c == '[' && s.marker == '<') return mouseSgr(s, used, out);
        if (c == '[' && !s.marker && !s.malformed && s.final == '~' && s.count == 1) {
            for (const PasteMark& m : kPasteMarks) {
                if (param(s, 0, 0) != m.num) continue;
                out->kind = KEYDEC_PASTE;
                out->press = m.start;
                return used;
            }
        }
        key(out, c == '[' ? csiKey(s) : ss3Key(s));
        if (out->kind == KEYDEC_KEY && !s.marker && !s.malformed) out->mods = seqMods(c, s);
        return used;
    }
    if (c >= '0' && c <= '9') {
        key(out, KeyDec_FKey(c == '0' ? 10 : c - '0', 0));
        return 2;
    }
    if (c > 0x20 && c <= 0x7E) {
        key(out, KeyDec_Alt(c));
        return 2;
    }
    switch (c) {
        case ' ':
            key(out, kbSpace);
            return 2;
        case 0x09:
            key(out, kbShiftTab);
            return 2;  // Linux console Shift-Tab
        case 0x7F:
        case 0x08:
            key(out, kbAltBack);
            return 2;  // Alt-Backspace
        case 0x0D:
            key(out, kbAltEnter);
            return 2;  // Alt-Enter
        default:
            break;
    }
    // Esc before another control byte or Esc: the Esc key, and the next
    // byte is decoded on its own.
    key(out, kbEsc);
    return 1;
}
