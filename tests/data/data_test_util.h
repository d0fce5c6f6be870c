// Helpers of the table data tests: a recorder of error reports that stands
// in for the error box, a sink that keeps an export's output, and UTF-8 of
// shown texts.
#pragma once

#include <string>
#include <vector>

#include "base/errbox.h"
#include "base/files.h"
#include "base/memory.h"
#include "base/utf8.h"
#include "data/export.h"

namespace tavo_test {

struct ErrReport {
    int code;
    std::string message, detail1, detail2;
    std::string reason;  // P_ErrBoxReason while the report was shown
};

// Records every Util_ErrBox call while it lives (nothing is shown, nothing
// ends the program) and puts the previous hook back afterwards.
class ErrRecorder {
public:
    ErrRecorder() {
        s_reports().clear();
        m_prev = P_SetErrBoxHook(&record);
    }
    ~ErrRecorder() {
        P_SetErrBoxHook(m_prev);
        P_TestFileReset();
        P_TestAllocReset();
    }
    const std::vector<ErrReport>& reports() const { return s_reports(); }
    std::vector<int> codes() const {
        std::vector<int> c;
        for (const ErrReport& r : s_reports()) c.push_back(r.code);
        return c;
    }
    void clear() { s_reports().clear(); }

private:
    static std::vector<ErrReport>& s_reports() {
        static std::vector<ErrReport> v;
        return v;
    }
    static int record(int code, const char* m, const char* d1, const char* d2) {
        s_reports().push_back({code, m ? m : "", d1 ? d1 : "", d2 ? d2 : "", P_ErrBoxReason()});
        return 0;
    }
    P_ERRBOXFN m_prev;
};

// An export's output kept whole, to compare.
class StringSink : public EXPORTSINK {
public:
    bool write(const char* s, size_t n) override {
        text.append(s, n);
        return true;
    }
    std::string text;
};

// A text of Unicode characters (as DBFRDR::mFieldShown hands them out) in
// UTF-8, to compare with what tables and expectations hold.
inline std::string Utf8Of(const std::u32string& s) {
    std::string o;
    char buf[4];
    for (char32_t c : s) o.append(buf, static_cast<size_t>(P_Utf8Encode(c, buf)));
    return o;
}

}  // namespace tavo_test
