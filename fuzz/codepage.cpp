// Fuzz target of the code pages: the input's first byte picks a code page
// (0-10 a fixed one: UTF-8 and the multi-byte pages first; above, one of the
// chooser's list), the rest is table text. It is decoded, checking what the
// decoder promises: only appended, never more characters than bytes, every
// one a Unicode scalar value; a single-byte page gives one character per
// byte, each the byte's own; UTF-8 gives what the C library's converter
// gives whenever that one takes the whole input, and a U+FFFD whenever it
// does not; the UTF-8 test agrees with the converter; the double-byte pages
// (decoded through tables) give what the converter gives of the text
// walked a character at a time, with one U+FFFD for each byte that starts
// none. The same bytes are
// also read as a .cpg file's text and as a dBASE 7 language driver name.
#include <cstdint>
#include <cstring>
#include <string>

#include "must.h"

#include "data/codepage.h"
#include "platform/host_conv.h"

namespace {

// The fixed pages, with the converter's name of the double-byte ones.
const struct {
    const char* name;
    const char* conv;
} kFixed[] = {{"UTF-8", nullptr}, {"CP932", "CP932"},  {"CP936", "CP936"},   {"GB2312", "GBK"},
              {"CP949", "CP949"}, {"CP950", "CP950"},  {"GB18030", nullptr}, {"EUC-JP", nullptr},
              {"CP437", nullptr}, {"CP1252", nullptr}, {"CP866", nullptr}};
constexpr size_t kNumFixed = sizeof kFixed / sizeof kFixed[0];

bool scalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// The whole input through the C library's UTF-8 decoder; false when it
// refuses any of it.
bool referenceUtf8(const char* bytes, size_t n, std::u32string& out, int& result) {
    static PLAT_CONV* conv = Plat_ConvOpen("UTF-32LE", "UTF-8");
    MUST(conv != nullptr);
    out.assign(n + 1, 0);
    const char* in = bytes;
    size_t inLeft = n;
    char* o = reinterpret_cast<char*>(out.data());
    size_t oLeft = out.size() * sizeof(char32_t);
    const size_t room = oLeft;
    Plat_ConvReset(conv);
    result = Plat_Conv(conv, &in, &inLeft, &o, &oLeft);
    Plat_ConvReset(conv);
    out.resize((room - oLeft) / sizeof(char32_t));
    return result == PLAT_CONV_DONE;
}

// n bytes through the converter on their own: the one character they
// make, or what the converter said of them.
int convertAlone(PLAT_CONV* conv, const char* bytes, size_t n, char32_t& c) {
    char32_t buf[4];
    const char* in = bytes;
    size_t inLeft = n;
    char* o = reinterpret_cast<char*>(buf);
    size_t oLeft = sizeof buf;
    Plat_ConvReset(conv);
    const int r = Plat_Conv(conv, &in, &inLeft, &o, &oLeft);
    Plat_ConvReset(conv);
    if (r != PLAT_CONV_DONE) return r;
    if (sizeof buf - oLeft != sizeof(char32_t)) return PLAT_CONV_INVALID;
    c = buf[0];
    return PLAT_CONV_DONE;
}

// The text walked a character at a time through the converter: a byte it
// takes alone, else the byte with the next when it takes the pair, else
// one U+FFFD for the byte and the walk goes on at the next one; a lead
// byte cut off by the end is one U+FFFD. (Not the converter over the whole
// text: where it refuses a pair, some pages' converters tell the place
// after the pair, not the byte the walk must go on at.)
std::u32string referenceDouble(PLAT_CONV* conv, const char* bytes, size_t n) {
    std::u32string out;
    for (size_t i = 0; i < n;) {
        char32_t c = 0;
        const int one = convertAlone(conv, bytes + i, 1, c);
        if (one == PLAT_CONV_DONE) {
            out += c;
            ++i;
            continue;
        }
        if (one == PLAT_CONV_INCOMPLETE && i + 1 < n &&
            convertAlone(conv, bytes + i, 2, c) == PLAT_CONV_DONE) {
            out += c;
            i += 2;
            continue;
        }
        out += char32_t(0xFFFD);
        if (one == PLAT_CONV_INCOMPLETE && i + 1 == n) break;
        ++i;
    }
    return out;
}

void checkUtf8(const char* text, size_t n, const std::u32string& got) {
    std::u32string want;
    int result = PLAT_CONV_DONE;
    const bool whole = referenceUtf8(text, n, want, result);
    if (whole) MUST(got == want);
    if (!whole) MUST(got.find(char32_t(0xFFFD)) != std::u32string::npos);
    bool high = false;
    for (size_t i = 0; i < n; ++i) high |= static_cast<unsigned char>(text[i]) >= 0x80;
    const bool looks = CodePage_LooksUtf8(text, n);
    if (whole) MUST(looks == high);
    // A sample may stop inside a character; nothing else invalid passes.
    if (looks) MUST(whole || result == PLAT_CONV_INCOMPLETE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t n = size - 1;

    CODEPAGE cp;
    const size_t pick = data[0];
    if (pick < kNumFixed) {
        if (!cp.mSet(kFixed[pick].name)) return 0;  // a host without it
    } else if (CodePage_Count() > 0) {
        MUST(cp.mSet(CodePage_NameAt((pick - kNumFixed) % CodePage_Count())));
    }

    std::u32string out = U"|";
    cp.mDecode(text, n, out);
    MUST(!out.empty() && out[0] == U'|');
    const std::u32string got = out.substr(1);
    MUST(got.size() <= n);
    for (char32_t c : got) MUST(scalar(c));
    if (!cp.mIsMultiByte()) {
        MUST(got.size() == n);
        for (size_t i = 0; i < n && i < 64; ++i) {
            std::u32string one;
            cp.mDecode(text + i, 1, one);
            MUST(one.size() == 1 && one[0] == got[i]);
        }
    }
    if (cp.mIsUtf8()) checkUtf8(text, n, got);
    if (pick < kNumFixed && kFixed[pick].conv) {
        static PLAT_CONV* convs[kNumFixed] = {};
        if (!convs[pick]) convs[pick] = Plat_ConvOpen("UTF-32LE", kFixed[pick].conv);
        MUST(convs[pick] != nullptr);
        MUST(got == referenceDouble(convs[pick], text, n));
    }

    CODEPAGE fromCpg;
    if (CodePage_ParseCpg(text, n, fromCpg)) {
        CODEPAGE again;
        MUST(again.mSet(fromCpg.mName()) && again == fromCpg);
    }
    char name[32];
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, text, n < sizeof name ? n : sizeof name);
    const char* driver = CodePage_FromDriverName(name);
    if (driver) MUST(std::strlen(driver) > 0);
    return 0;
}
