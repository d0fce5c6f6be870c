// Assertion reports: "text=expr (file:line)" composed in a 181-character
// heap buffer and shown through the error box (P_ERR_ASSERT).
#include "base/assert.h"

#include "base/errbox.h"

#include <cstdio>
#include <cstdlib>

namespace {
const int REPORT_SIZE = 181;
// Set while a report is being shown: an assertion that fails inside the
// error box itself is reported on the console instead of opening the box
// again without end.
bool s_inReport = false;
}  // namespace

void P_Fassert(const char* text, const char* expr, const char* file, int line) {
    // Plain allocation: the report must not depend on the checked heap path.
    char* buf = static_cast<char*>(std::malloc(REPORT_SIZE));
    if (!buf) std::exit(255);  // nothing can be shown
    // A report longer than the buffer is cut at 180 characters.
    std::snprintf(buf, REPORT_SIZE, "%s=%s (%s:%d)", text ? text : "", expr ? expr : "", file ? file : "",
                  line);
    if (s_inReport) {
        P_DefaultErrBox(P_ERR_ASSERT, buf, nullptr, nullptr);
    } else {
        s_inReport = true;
        Util_ErrBox(P_ERR_ASSERT, buf, nullptr, nullptr);
        s_inReport = false;
    }
    std::free(buf);
}

void P_AssertFail(const char* expr, const char* file, int line) {
    P_Fassert("FAILED ASSERTION", expr, file, line);
    std::exit(255);
}

int P_CheckFail(const char* expr, const char* file, int line) {
    P_Fassert("FAILED ASSERTION", expr, file, line);
    return 0;
}
