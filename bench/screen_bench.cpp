// Presentation and input decoding costs: the bytes written and the CPU time
// for a full change of a 255 x 255 screen, a one-line change and no change
// of a 200 x 60 screen, and decoding a 100 KB paste. Unicode text: drawing
// a 200 x 60 window of CJK table text through sWriteUStr, and presenting
// such a screen in full.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen/colour_roles.h"
#include "screen/keydecode.h"
#include "screen/termout.h"
#include "screen/uiscrn.h"

namespace {

// A cell written as code page 437 byte | attribute << 8.
SCELL c437(unsigned v) {
    return Scell(Cp437_Unicode(static_cast<unsigned char>(v & 0xFF)), static_cast<unsigned char>(v >> 8));
}

TERMOUT_CONF rgbUtf8() {
    TERMOUT_CONF c;
    c.colours = 256;
    c.utf8 = 1;
    return c;
}

// Two screens that differ in every cell (characters and colours).
void fullScreens(int w, int h, std::vector<SCELL>* a, std::vector<SCELL>* b) {
    a->resize(static_cast<size_t>(w) * h);
    b->resize(a->size());
    for (size_t i = 0; i < a->size(); ++i) {
        (*a)[i] = c437(static_cast<unsigned>((i % 95 + 32) | 0x1E00));
        (*b)[i] = c437(static_cast<unsigned>(((i + 7) % 256) | 0x7100));
    }
}

void BM_PresentFullChange255(benchmark::State& state) {
    std::vector<SCELL> a, b;
    fullScreens(255, 255, &a, &b);
    TERMOUT t;
    t.configure(rgbUtf8());
    std::string out;
    t.present(a.data(), 255, 255, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
    size_t bytes = 0, n = 0;
    bool flip = false;
    for (auto _ : state) {
        out.clear();
        t.present(flip ? a.data() : b.data(), 255, 255, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
        flip = !flip;
        bytes += out.size();
        ++n;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_per_present"] = static_cast<double>(bytes) / static_cast<double>(n);
}
BENCHMARK(BM_PresentFullChange255);

void BM_PresentOneLine200x60(benchmark::State& state) {
    std::vector<SCELL> cells(200 * 60, c437(0x7120));
    TERMOUT t;
    t.configure(rgbUtf8());
    std::string out;
    t.present(cells.data(), 200, 60, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
    size_t bytes = 0, n = 0;
    int round = 0;
    for (auto _ : state) {
        // A status line of text rewritten in one colour.
        for (int x = 0; x < 200; ++x)
            cells[59 * 200 + x] = c437(static_cast<unsigned>(('a' + (x + round) % 26) | 0x7000));
        ++round;
        out.clear();
        t.present(cells.data(), 200, 60, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
        bytes += out.size();
        ++n;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_per_present"] = static_cast<double>(bytes) / static_cast<double>(n);
}
BENCHMARK(BM_PresentOneLine200x60);

void BM_PresentNothingChanged200x60(benchmark::State& state) {
    std::vector<SCELL> cells(200 * 60, c437(0x7120));
    TERMOUT t;
    t.configure(rgbUtf8());
    std::string out;
    t.present(cells.data(), 200, 60, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
    size_t bytes = 0;
    for (auto _ : state) {
        out.clear();
        t.present(cells.data(), 200, 60, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
        bytes += out.size();
    }
    state.counters["bytes_total"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PresentNothingChanged200x60);

// A 200 x 60 window drawn as a table of ten 20-cell columns per row, each
// cell CJK text with some ASCII (names, places, numbers), cut to its
// column: the cells of a full redraw of a table window.
void drawCjkWindow() {
    static const std::u32string texts[] = {U"東京都千代田区丸の内", U"株式会社 山田商事 42",
                                           U"北京市朝阳区 100020",  U"김철수 서울특별시",
                                           U"大阪府 06-1234-5678",  U"名古屋 Nagoya 3.5"};
    for (short y = 0; y < 60; ++y)
        for (short col = 0; col < 10; ++col) {
            const std::u32string& t = texts[(y + col) % 6];
            UISCRN::sWriteUStr(static_cast<short>(col * 20), y, t.data(), t.size(), UICLR_TABLE_ROWS, 19);
        }
}

void BM_DrawCjkWindow200x60(benchmark::State& state) {
    UISCRN::sHeadless(200, 60);
    for (auto _ : state) {
        drawCjkWindow();
        benchmark::DoNotOptimize(UISCRN::s_pBuf);
    }
    // The time per iteration is the time of one full redraw.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 200 * 60);
}
BENCHMARK(BM_DrawCjkWindow200x60);

void BM_PresentCjkFullChange200x60(benchmark::State& state) {
    UISCRN::sHeadless(200, 60);
    drawCjkWindow();
    const std::vector<SCELL> cjk(UISCRN::s_pBuf, UISCRN::s_pBuf + 200 * 60);
    const std::vector<SCELL> blank(200 * 60, Scell(U' ', 0x07));
    TERMOUT t;
    t.configure(rgbUtf8());
    std::string out;
    t.present(blank.data(), 200, 60, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
    size_t bytes = 0, n = 0;
    bool flip = false;
    for (auto _ : state) {
        out.clear();
        t.present(flip ? blank.data() : cjk.data(), 200, 60, 0, 0, 0, UISCRN_CURSOR_HIDDEN, out);
        flip = !flip;
        bytes += out.size();
        ++n;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_per_present"] = static_cast<double>(bytes) / static_cast<double>(n);
}
BENCHMARK(BM_PresentCjkFullChange200x60);

void BM_DecodePaste100K(benchmark::State& state) {
    std::string paste;
    while (paste.size() < 100 * 1024) paste += "Some pasted text, \x1b[A arrows \x1b[6;5~ and \xc3\xa9\r";
    const unsigned char* p = reinterpret_cast<const unsigned char*>(paste.data());
    for (auto _ : state) {
        size_t at = 0, keys = 0;
        while (at < paste.size()) {
            KEYDEC_UNIT u;
            const size_t used = KeyDec_Next(p + at, paste.size() - at, 1, 1, &u);
            at += used;
            keys += u.kind == KEYDEC_KEY;
        }
        benchmark::DoNotOptimize(keys);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(paste.size()));
}
BENCHMARK(BM_DecodePaste100K);

}  // namespace
