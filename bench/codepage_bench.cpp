// Benchmarks of decoding table text: one 200 x 60 window's worth of field
// bytes per iteration (so the time shown is the time per screen), as whole
// 200-byte rows and as ten 20-byte fields per row, for UTF-8 CJK text, the
// same text in Shift-JIS (through iconv) and Western text in CP1252 (through
// the byte table). A full redraw must decode a screen well within 200
// microseconds.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "data/codepage.h"

namespace {

constexpr int kRows = 60;
constexpr int kCols = 200;  // bytes of field text per row

// Rows of kCols bytes built by repeating a piece of text, each row starting
// at another place in it so that no two are alike; a multi-byte character
// never straddles a row's end (the rest is blank-padded, as fields are).
std::vector<std::string> MakeRows(const std::string& piece, size_t unit) {
    std::vector<std::string> rows;
    for (int r = 0; r < kRows; ++r) {
        std::string row;
        size_t at = (size_t(r) * unit) % piece.size();
        while (row.size() + unit <= size_t(kCols)) {
            row.append(piece, at, unit);
            at = (at + unit) % piece.size();
        }
        row.resize(size_t(kCols), ' ');
        rows.push_back(row);
    }
    return rows;
}

void DecodeScreen(benchmark::State& state, const char* page, const std::vector<std::string>& rows) {
    CODEPAGE cp;
    if (!cp.mSet(page)) {
        state.SkipWithError("code page not available");
        return;
    }
    const size_t field = size_t(state.range(0));  // bytes decoded per call
    std::u32string out;
    size_t chars = 0;
    for (auto _ : state) {
        chars = 0;
        for (const std::string& row : rows) {
            for (size_t at = 0; at < row.size(); at += field) {
                out.clear();
                cp.mDecode(row.data() + at, std::min(field, row.size() - at), out);
                chars += out.size();
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["chars/screen"] = double(chars);
    state.SetBytesProcessed(int64_t(state.iterations()) * kRows * kCols);
}

// 3-byte UTF-8 characters (and 2-byte Shift-JIS ones) in 20-byte fields:
// six characters and the blanks of the rest.
const std::string kCjkUtf8 =
    "\xE6\x9D\xB1\xE4\xBA\xAC\xE5\xA4\xA7\xE9\x98\xAA\xE5\x90\x8D\xE5\x8F\xA4\xE5\xB1\x8B"  // 東京大阪名古屋
    "\xE6\x9C\xAD\xE5\xB9\x8C\xE7\xA6\x8F\xE5\xB2\xA1\xE4\xBA\xAC\xE9\x83\xBD";  // 札幌福岡京都
const std::string kCjkSjis =
    "\x93\x8C\x8B\x9E\x91\xE5\x8D\xE3\x96\xBC\x8C\xC3\x89\xAE"
    "\x8E\x44\x96\x79\x95\x9F\x89\xAA\x8B\x9E\x93\x73";  // the same
const std::string kWestern =
    "S\xE3o Paulo Bras\xEDlia M\xFCnchen Z\xFCrich K\xF8"
    "benhavn Mal\xE1ga \x80 12,50 Li\xE8ge ";

void BM_DecodeUtf8Cjk(benchmark::State& state) {
    static const auto rows = MakeRows(kCjkUtf8, 3);
    DecodeScreen(state, "UTF-8", rows);
}
void BM_DecodeShiftJis(benchmark::State& state) {
    static const auto rows = MakeRows(kCjkSjis, 2);
    DecodeScreen(state, "CP932", rows);
}
void BM_DecodeCp1252(benchmark::State& state) {
    static const auto rows = MakeRows(kWestern, 1);
    DecodeScreen(state, "CP1252", rows);
}

// Argument: bytes per call (a whole row, or one 20-byte field).
BENCHMARK(BM_DecodeUtf8Cjk)->Arg(kCols)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeShiftJis)->Arg(kCols)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeCp1252)->Arg(kCols)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
