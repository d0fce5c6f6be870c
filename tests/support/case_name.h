// Readable names for parameterised tests. A table of cases names each case
// in words ("utf8 broken"); CaseName makes of them the test's name
// (Utf8Broken), so that gtest and CTest list what a case is, not the bytes
// of its parameter. Use: INSTANTIATE_TEST_SUITE_P(P, T, ValuesIn(kCases),
// tavo_test::ByCaseName()) with cases that have a `name` member.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace tavo_test {

// The words run together, each begun with a capital; whatever is not a
// letter or a digit separates words. gtest refuses duplicate names, so two
// cases cannot share one.
inline std::string CaseName(std::string_view words) {
    std::string out;
    bool start = true;
    for (char ch : words) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (!std::isalnum(c) || c > 0x7F) {
            start = true;
            continue;
        }
        out += start ? static_cast<char>(std::toupper(c)) : ch;
        start = false;
    }
    return out.empty() ? "Unnamed" : out;
}

struct ByCaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return CaseName(info.param.name);
    }
};

}  // namespace tavo_test
