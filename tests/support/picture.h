// Text pictures of a screen for tests: rows of UTF-8 glyphs, one string a
// row, compared whole; on a difference the failure message shows the
// expected and the shown picture, each row between bars with its screen row
// number, '>' marking the rows that differ. The screen probe (headless
// screen) and the end-to-end fixture (tmux) read their screens into such
// pictures.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tavo_test {

// A picture as the failure message shows it, its first row being screen
// row y0.
inline std::string ShowPicture(const std::vector<std::string>& rows, int y0,
                               const std::vector<bool>& differs = {}) {
    std::ostringstream out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int y = y0 + static_cast<int>(i);
        out << (i < differs.size() && differs[i] ? "> " : "  ") << (y < 10 ? " " : "") << y << " |" << rows[i]
            << "|\n";
    }
    return out.str();
}

// The shown picture, read at column x from row y, equals the expected one.
inline ::testing::AssertionResult SamePicture(const std::vector<std::string>& expected,
                                              const std::vector<std::string>& shown, int x, int y) {
    std::vector<bool> differs;
    bool any = expected.size() != shown.size();
    for (size_t i = 0; i < expected.size(); ++i) {
        differs.push_back(i >= shown.size() || shown[i] != expected[i]);
        any = any || differs.back();
    }
    if (!any) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the screen at column " << x << ", row " << y << " differs\n"
                                         << "expected:\n"
                                         << ShowPicture(expected, y, differs) << "shown:\n"
                                         << ShowPicture(shown, y, differs);
}

}  // namespace tavo_test
