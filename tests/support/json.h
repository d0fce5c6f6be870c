// A tiny JSON reader for the corpus expectation files: objects, arrays,
// strings (escapes decoded to UTF-8), numbers, true, false and null.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavo_test {

class Json {
public:
    enum Kind { Null, Bool, Number, String, Array, Object };

    // Parses text; on a syntax error answers false and sets *error.
    static bool parse(const std::string& text, Json* out, std::string* error);
    // Reads and parses a file.
    static bool parseFile(const std::string& path, Json* out, std::string* error);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Null; }
    bool boolean() const { return m_bool; }
    double number() const { return m_number; }
    long long integer() const { return static_cast<long long>(m_number); }
    // The string in UTF-8.
    const std::string& str() const { return m_string; }
    // The string with every code point below 256 as one byte (the corpus
    // texts are latin-1 bytes decoded); false when a code point is larger.
    bool latin1(std::string* out) const;

    size_t size() const;
    const Json& operator[](size_t i) const;
    // A member; a null value when absent.
    const Json& operator[](const std::string& key) const;
    bool has(const std::string& key) const;
    const std::map<std::string, Json>& members() const { return m_object; }
    const std::vector<Json>& items() const { return m_array; }

private:
    friend class JsonParser;
    Kind m_kind = Null;
    bool m_bool = false;
    double m_number = 0;
    std::string m_string;
    std::vector<Json> m_array;
    std::map<std::string, Json> m_object;
};

}  // namespace tavo_test
