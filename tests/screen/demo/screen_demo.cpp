// A program on the screen layer alone, for the end-to-end tests and for
// trying a terminal by hand. It draws a frame and title in each of the four
// palettes, all 256 cell characters, the 16 x 8 colour table, a line of
// Unicode text (wide, combining, emoji, a control character) with a bar in
// column 40 after it to show that the columns stay in place, and echoes
// the last key words, mouse presses and the screen size.
//
// Keys: q ends normally (status 0); a fails an assertion (status 255);
// s crashes (a write to a read-only page: SIGSEGV from the processor);
// c shows the cursor as a block at the echo line, u as an underline,
// h hides it; m switches to the monochrome mode 7, n back to mode 3;
// w writes the line "HELD LINE" to standard output (held while the screen
// owns the terminal that standard output is).
#include <sys/mman.h>

#include <cstdio>
#include <cstring>

#include "base/assert.h"
#include "platform/console_out.h"
#include "screen/cp437.h"
#include "screen/uiinp.h"
#include "screen/uiscrn.h"

// The program's screen and input objects, as the application has them.
static UISCRN s_screen;
static UIINP s_input;

namespace {

char g_keys[8][8];
int g_keyCount = 0;
char g_mouse[40] = "MOUSE -";
// Count and order-sensitive sum of the characters of all keys, so that a
// long paste can be checked whole.
unsigned g_count = 0, g_sum = 0;

void area(int x, int y, int w, int h) {
    UISCRN::sSetForArea(POINT(x, y), RECT(0, 0, w - 1, h - 1), POINT(w, h));
}

void draw() {
    const int W = UISCRN::s_Wid, H = UISCRN::s_Hgt;
    const unsigned short keep = UISCRN::s_Palette;
    area(0, 0, W, H);
    UISCRN::sFill(UICLR_BACKGROUND);
    area(0, 0, W, 1);
    UISCRN::sFill(UICLR_MENU);
    UISCRN::sWriteCStr(1, 0, "~S~creen demo", UICLR_MENU);
    // A window in each palette: frame, title, a line of text, a hot key.
    static const char* const names[4] = {"colour", "subdued", "black+white", "mono"};
    for (int p = 0; p < 4; ++p) {
        UISCRN::s_Palette = static_cast<unsigned short>(p);
        area(1 + p * 19, 1, 18, 5);
        UISCRN::sFill(UICLR_TABLE_ROWS);
        UISCRN::sWriteFrame(UICLR_WINDOW_ACTIVE, 2);
        UISCRN::sWriteTitle(UICLR_WINDOW_ACTIVE, names[p]);
        UISCRN::sWriteStr(1, 1, "text", UICLR_TABLE_ROWS);
        UISCRN::sWriteCStr(1, 2, "~H~ot key", UICLR_MENU);
        UISCRN::sWriteStr(1, 3, "button", UICLR_BUTTON);
    }
    UISCRN::s_Palette = keep;
    // Every cell character, 32 to a row; then the colour table.
    for (int c = 0; c < 256; ++c) {
        const int x = 1 + c % 32, y = 7 + c / 32;
        if (x < W && y < H)
            UISCRN::s_pBuf[y * W + x] = Scell(Cp437_Unicode(static_cast<unsigned char>(c)), 0x07);
    }
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg) {
            const int x = 35 + fg, y = 7 + bg;
            if (x < W && y < H)
                UISCRN::s_pBuf[y * W + x] = Scell(U'#', static_cast<unsigned char>(fg | bg << 4));
        }
    // Unicode text, then the bar at its own column.
    static const char32_t unicode[] =
        U"Unicode: S\u00E3o \u041C\u043E\u0441\u043A\u0432\u0430 \u65E5\u672C\u8A9E "
        U"e\u0301 \U0001F600 \x01";
    area(0, 15, W, 1);
    UISCRN::sWriteUStr(1, 0, unicode, sizeof unicode / sizeof unicode[0] - 1, UICLR_BACKGROUND, 38);
    UISCRN::sWriteStr(40, 0, "|", UICLR_BACKGROUND);
    // The echo lines.
    char line[128];
    std::snprintf(line, sizeof line, "SIZE %dx%d MODE %03X COUNT %u SUM %08X", W, H, UISCRN::s_Mode, g_count,
                  g_sum);
    area(0, 16, W, 3);
    UISCRN::sWriteStr(1, 0, line, UICLR_BACKGROUND);
    std::strcpy(line, "KEYS");
    for (int i = 0; i < g_keyCount; ++i) {
        std::strcat(line, " ");
        std::strcat(line, g_keys[i]);
    }
    UISCRN::sWriteStr(1, 1, line, UICLR_BACKGROUND);
    UISCRN::sWriteStr(1, 2, g_mouse, UICLR_BACKGROUND);
    // A frame around the whole screen shows that a resize is followed.
    area(0, 0, W, H);
    UISCRN::sWriteChar(0, static_cast<short>(H - 1), static_cast<char>(0xC0), UICLR_MENU, 1);
    UISCRN::sWriteChar(static_cast<short>(W - 1), static_cast<short>(H - 1), static_cast<char>(0xD9),
                       UICLR_MENU, 1);
}

void resized() {
    UIINP::sMouseSetRange(static_cast<unsigned short>(UISCRN::s_Wid - 1),
                          static_cast<unsigned short>(UISCRN::s_Hgt - 1));
    draw();
}

}  // namespace

int main() {
    UISCRN::sSetMode(UISCRN_MODE_TALL);
    UISCRN::s_pfResized = resized;
    draw();
    for (;;) {
        UIEVENT e;
        UIINP::sGetEvent(e);
        if (e.m_What == UIEV_MOUSE) {
            std::snprintf(g_mouse, sizeof g_mouse, "MOUSE %d %d %d %d", e.m_Buttons, e.m_Where.x, e.m_Where.y,
                          e.m_fDouble);
        } else if (e.m_What == UIEV_KEY) {
            if (g_keyCount == 8) {
                std::memmove(g_keys[0], g_keys[1], sizeof g_keys - sizeof g_keys[0]);
                --g_keyCount;
            }
            std::snprintf(g_keys[g_keyCount++], sizeof g_keys[0], "%04X", e.m_Code);
            ++g_count;
            g_sum = g_sum * 31 + (e.m_Code & 0xFF);
            switch (e.m_Code & 0xFF) {
                case 'q':
                    return 0;
                case 'a':
                    P_ASSERT(e.m_Code == 0);
                    break;
                case 's': {
                    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                    if (page != MAP_FAILED) *static_cast<volatile int*>(page) = 1;
                    break;
                }
                case 'c':
                    UISCRN::sSetCursorType(UISCRN_CURSOR_BLOCK);
                    UISCRN::sSetCursorPos(5, 17);
                    break;
                case 'u':
                    UISCRN::sSetCursorType(UISCRN_CURSOR_UNDERLINE);
                    UISCRN::sSetCursorPos(6, 17);
                    break;
                case 'h':
                    UISCRN::sSetCursorType(UISCRN_CURSOR_HIDDEN);
                    break;
                case 'm':
                    UISCRN::sSetMode(UISCRN_MODE_MONO);
                    break;
                case 'n':
                    UISCRN::sSetMode(UISCRN_MODE_CO80);
                    break;
                case 'w':
                    Plat_ConsoleWrite("HELD LINE\n", 10);
                    break;
                default:
                    break;
            }
        }
        draw();
    }
}
