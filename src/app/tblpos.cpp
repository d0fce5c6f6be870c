// The position text of a table window (see tblpos.h).
#include "app/tblpos.h"

#include <cstdio>

namespace {

std::string digits(int64_t n) { return std::to_string(n < 0 ? 0 : n); }

// The number with a comma between each group of three digits.
std::string grouped(int64_t n) {
    const std::string d = digits(n);
    std::string out;
    for (size_t i = 0; i < d.size(); ++i) {
        if (i > 0 && (d.size() - i) % 3 == 0) out += ',';
        out += d[i];
    }
    return out;
}

enum Form { kWithDeleted, kGrouped, kPlain, kShort, kCurrentOnly, kForms };

// The current number of `form` for the number n (as the current record).
std::string currentPart(Form form, int64_t n) { return form <= kGrouped ? grouped(n) : digits(n); }

// What follows the current number in `form`.
std::string restPart(Form form, const TABLE_POS& p) {
    if (p.counting >= 0) {
        // How many there are is not known yet: how far the count is.
        const std::string pct = std::to_string(p.counting > 100 ? 100 : p.counting) + "%";
        switch (form) {
            case kWithDeleted:
            case kGrouped:
                return " / counting " + pct;
            case kPlain:
                return "/counting " + pct;
            case kShort:
                return "/" + pct;
            default:
                return "";
        }
    }
    switch (form) {
        case kWithDeleted:
            return " / " + grouped(p.shown) + " incl. " + grouped(p.deleted) + " deleted";
        case kGrouped:
            return " / " + grouped(p.shown);
        case kPlain:
            return "/" + digits(p.shown);
        case kShort:
            return "/" + TablePos_Short(p.shown);
        default:
            return "";
    }
}

}  // namespace

std::string TablePos_Short(int64_t n) {
    if (n < 10000) return digits(n);
    const struct {
        int64_t unit;
        char suffix;
    } units[] = {{1000, 'K'}, {1000000, 'M'}, {1000000000, 'G'}};
    for (const auto& u : units) {
        if (n >= 1000 * u.unit && u.suffix != 'G') continue;
        const int64_t whole = n / u.unit;
        std::string s = std::to_string(whole);
        const int64_t tenth = (n % u.unit) * 10 / u.unit;
        if (whole < 10 && tenth > 0) s += "." + std::to_string(tenth);
        return s + u.suffix;
    }
    return digits(n);  // not reached
}

std::string TablePos_Text(const TABLE_POS& p, int width) {
    const int64_t widest = p.widest > p.current ? p.widest : p.current;
    for (int f = p.withDeleted ? kWithDeleted : kGrouped; f < kForms; ++f) {
        const Form form = static_cast<Form>(f);
        const std::string rest = restPart(form, p);
        const size_t cur = currentPart(form, widest).size();
        if (cur + rest.size() > size_t(width < 0 ? 0 : width)) continue;
        const std::string now = currentPart(form, p.current);
        return std::string(cur - now.size(), ' ') + now + rest;
    }
    return "";
}
