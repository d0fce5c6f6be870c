// Case folding of characters for searches: both cases of letters in many
// scripts fold together, and nothing beyond ASCII folds into ASCII.
#include <gtest/gtest.h>

#include "platform/host_chars.h"

namespace {

TEST(CharFold, BothCasesFoldTogetherAndNothingFoldsIntoAscii) {
    const struct {
        char32_t a, b;
        bool same;
    } cases[] = {
        {U'A', U'a', true},   {U'z', U'Z', true},  {U'@', U'`', false},  // not letters
        {U'Ü', U'ü', true},   {U'Ж', U'ж', true},  {U'Ї', U'ї', true},
        {U'Σ', U'ς', true},   {U'σ', U'ς', true},  {U'ǅ', U'ǆ', true},        // title case
        {U'東', U'東', true}, {U'İ', U'i', false}, {U'\u212A', U'k', false},  // Kelvin sign
        {U'ı', U'I', false},  {U'ſ', U's', false}, {U'1', U'!', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << uint32_t(c.a) << " " << uint32_t(c.b));
        EXPECT_EQ(Plat_CharFold(c.a) == Plat_CharFold(c.b), c.same);
        if (c.a >= 0x80) {
            EXPECT_GE(uint32_t(Plat_CharFold(c.a)), 0x80u);
        }
    }
    EXPECT_EQ(Plat_CharFold(0x110000), char32_t(0x110000));
}

}  // namespace
