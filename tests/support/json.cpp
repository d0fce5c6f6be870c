// The JSON reader of the tests: a recursive-descent parser.
#include "support/json.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/utf8.h"

namespace tavo_test {

// Parses JSON text into a tree of Json values and answers lookups on that tree. Json::parse hands
// the text to a JsonParser, whose document reads one value and then demands the end of the text;
// value calls itself for members and elements and writes straight into the parent's node. The
// parsing methods share one read position, m_p. A method that fails leaves its message in m_error
// and returns false, which its callers pass up at once.
class JsonParser {
public:
    explicit JsonParser(const std::string& t) : m_t(t) {}

    bool document(Json* out) {
        if (!value(out, 0)) return false;
        skip();
        return m_p == m_t.size() || fail("text after the value");
    }

    std::string m_error;

private:
    // Only a reference is held, so the text has to outlive the parser.
    const std::string& m_t;
    // Never goes past the end of the text; compare() would throw std::out_of_range if it did.
    size_t m_p = 0;

    bool fail(const char* what) {
        m_error = std::string(what) + " at offset " + std::to_string(m_p);
        return false;
    }

    void skip() {
        while (m_p < m_t.size() &&
               (m_t[m_p] == ' ' || m_t[m_p] == '\n' || m_t[m_p] == '\r' || m_t[m_p] == '\t'))
            ++m_p;
    }

    bool literal(const char* word) {
        const std::string w(word);
        // Near the end compare() takes only the characters that are left, so a cut-off "tru"
        // simply differs from "true".
        if (m_t.compare(m_p, w.size(), w) != 0) return fail("bad literal");
        m_p += w.size();
        return true;
    }

    static void utf8(std::string& s, unsigned cp) {
        char buf[4];
        // The buffer has no terminating zero, so the length that the encoder returns decides how
        // much is appended.
        s.append(buf, static_cast<size_t>(P_Utf8Encode(cp, buf)));
    }

    bool hex4(unsigned* cp) {
        if (m_p + 4 > m_t.size()) return fail("short escape");
        const std::string h = m_t.substr(m_p, 4);
        char* end = nullptr;
        *cp = unsigned(std::strtoul(h.c_str(), &end, 16));
        // strtoul stops at the first character that is no hex digit: for "12G4" end is two
        // characters in, and the escape is refused.
        if (end != h.c_str() + 4) return fail("bad escape");
        m_p += 4;
        return true;
    }

    bool string(std::string* out) {
        ++m_p;  // the opening quote
        while (m_p < m_t.size() && m_t[m_p] != '"') {
            char c = m_t[m_p++];
            if (c != '\\') {
                *out += c;
                continue;
            }
            if (m_p >= m_t.size()) return fail("unterminated string");
            c = m_t[m_p++];
            switch (c) {
                case '"':
                    *out += '"';
                    break;
                case '\\':
                    *out += '\\';
                    break;
                case '/':
                    *out += '/';
                    break;
                case 'b':
                    *out += '\b';
                    break;
                case 'f':
                    *out += '\f';
                    break;
                case 'n':
                    *out += '\n';
                    break;
                case 'r':
                    *out += '\r';
                    break;
                case 't':
                    *out += '\t';
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(&cp)) return false;
                    // Code points above FFFF come as two escapes, a high and a low surrogate, and
                    // must be joined before they are encoded.
                    if (cp >= 0xD800 && cp < 0xDC00 && m_t.compare(m_p, 2, "\\u") == 0) {
                        m_p += 2;
                        unsigned lo = 0;
                        if (!hex4(&lo)) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    }
                    utf8(*out, cp);
                    break;
                }
                default:
                    return fail("bad escape");
            }
        }
        if (m_p >= m_t.size()) return fail("unterminated string");
        ++m_p;
        return true;
    }

    bool value(Json* out, int depth) {
        // The outermost value has depth 0, so depth 200 is still read and 201 refused. The limit
        // keeps deeply nested input from using up the call stack.
        if (depth > 200) return fail("nested too deeply");
        skip();
        if (m_p >= m_t.size()) return fail("value expected");
        const char c = m_t[m_p];
        if (c == '{') {
            out->m_kind = Json::Object;
            ++m_p;
            skip();
            if (m_p < m_t.size() && m_t[m_p] == '}') {
                ++m_p;
                return true;
            }
            for (;;) {
                skip();
                // A comma leads back here, so a name has to follow it and {"a":1,} is refused.
                if (m_p >= m_t.size() || m_t[m_p] != '"') return fail("member name expected");
                std::string key;
                if (!string(&key)) return false;
                skip();
                if (m_p >= m_t.size() || m_t[m_p] != ':') return fail("':' expected");
                ++m_p;
                if (!value(&out->m_object[key], depth + 1)) return false;
                skip();
                if (m_p < m_t.size() && m_t[m_p] == ',') {
                    ++m_p;
                    continue;
                }
                if (m_p < m_t.size() && m_t[m_p] == '}') {
                    ++m_p;
                    return true;
                }
                return fail("',' or '}' expected");
            }
        }
        if (c == '[') {
            out->m_kind = Json::Array;
            ++m_p;
            skip();
            if (m_p < m_t.size() && m_t[m_p] == ']') {
                ++m_p;
                return true;
            }
            for (;;) {
                // The element is added first and filled in place. The pointer to it stays valid
                // because nested values grow only their own containers.
                out->m_array.emplace_back();
                if (!value(&out->m_array.back(), depth + 1)) return false;
                skip();
                if (m_p < m_t.size() && m_t[m_p] == ',') {
                    ++m_p;
                    continue;
                }
                if (m_p < m_t.size() && m_t[m_p] == ']') {
                    ++m_p;
                    return true;
                }
                return fail("',' or ']' expected");
            }
        }
        if (c == '"') {
            out->m_kind = Json::String;
            return string(&out->m_string);
        }
        if (c == 't') {
            out->m_kind = Json::Bool;
            out->m_bool = true;
            return literal("true");
        }
        if (c == 'f') {
            out->m_kind = Json::Bool;
            return literal("false");
        }
        // The kind is not set here: out is expected to be a fresh value, which is Null already.
        if (c == 'n') return literal("null");
        const char* start = m_t.c_str() + m_p;
        char* end = nullptr;
        out->m_number = std::strtod(start, &end);
        if (end == start) return fail("value expected");
        out->m_kind = Json::Number;
        // The number is as long as the distance end has moved: for "-2.5e1," that is 6, which
        // leaves m_p on the comma.
        m_p += size_t(end - start);
        return true;
    }
};

// Whatever *out held is dropped first. After a failure it may hold the part read before the error,
// so callers should go by the result. error may be null.
bool Json::parse(const std::string& text, Json* out, std::string* error) {
    *out = Json();
    JsonParser p(text);
    if (p.document(out)) return true;
    if (error) *error = p.m_error;
    return false;
}

bool Json::parseFile(const std::string& path, Json* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    // An empty file gives an empty text, which parse refuses with "value expected at offset 0".
    return parse(s.str(), out, error);
}

bool Json::latin1(std::string* out) const {
    out->clear();
    const std::string& s = m_string;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        unsigned cp = 0;
        size_t n = 0;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
            // "é" is C3 A9: the low five bits of C3 give 3, shifted to C0, and the low six of A9
            // give 29, together E9.
            cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            n = 2;
        } else {
            // Longer sequences stand for code points from 800 hex up, which no single byte can
            // hold; a sequence cut off at the end lands here too.
            return false;
        }
        // Two bytes can carry values up to 7FF hex, so the limit has to be tested apart. On false,
        // *out keeps the characters converted so far.
        if (cp > 0xFF) return false;
        *out += char(cp);
        i += n;
    }
    return true;
}

size_t Json::size() const {
    return m_kind == Array ? m_array.size() : m_kind == Object ? m_object.size() : 0;
}

namespace {
// Handed out by reference for whatever is absent. Its own lookups give it again, so a chain such
// as j["a"][3]["b"] needs no check at each step.
const Json kNull;
}

const Json& Json::operator[](size_t i) const {
    return m_kind == Array && i < m_array.size() ? m_array[i] : kNull;
}

const Json& Json::operator[](const std::string& key) const {
    if (m_kind != Object) return kNull;
    // find() is used because the map's own [] would add the missing member, which a const object
    // does not allow.
    auto it = m_object.find(key);
    return it == m_object.end() ? kNull : it->second;
}

// Tells a member that holds null from one that is absent; operator[] gives a null value for both.
bool Json::has(const std::string& key) const { return m_kind == Object && m_object.count(key); }

}  // namespace tavo_test
