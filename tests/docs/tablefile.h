// A small writer of dBASE tables for the document tests: fields, records
// (with deletion marks) and the file, written to the test folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct TF_FIELD {
    std::string name;
    char type;
    int width;
    int decimals = 0;
};

struct TF_TABLE {
    std::vector<TF_FIELD> fields;
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> deleted;

    // Adds a record; each text is cut or padded with blanks to its field's
    // width (numbers right-aligned when `right` is set for that field type).
    void add(const std::vector<std::string>& values, bool isDeleted = false) {
        rows.push_back(values);
        deleted.push_back(isDeleted);
    }

    int recLen() const {
        int n = 1;
        for (const auto& f : fields) n += f.width;
        return n;
    }

    // Writes the table to `path`; returns the path.
    std::string write(const std::string& path) const {
        std::string out;
        const int hdrLen = 32 + 32 * static_cast<int>(fields.size()) + 1;
        out.push_back(0x03);
        out.push_back(126);
        out.push_back(12);
        out.push_back(20);
        const uint32_t n = static_cast<uint32_t>(rows.size());
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
        out.push_back(static_cast<char>(hdrLen & 0xFF));
        out.push_back(static_cast<char>(hdrLen >> 8));
        const int rl = recLen();
        out.push_back(static_cast<char>(rl & 0xFF));
        out.push_back(static_cast<char>(rl >> 8));
        out.append(20, '\0');
        for (const auto& f : fields) {
            std::string d(32, '\0');
            for (size_t i = 0; i < f.name.size() && i < 10; ++i) d[i] = f.name[i];
            d[11] = f.type;
            if (f.type == 'C') {
                d[16] = static_cast<char>(f.width & 0xFF);
                d[17] = static_cast<char>((f.width >> 8) & 0xFF);
            } else {
                d[16] = static_cast<char>(f.width);
                d[17] = static_cast<char>(f.decimals);
            }
            out += d;
        }
        out.push_back(0x0D);
        for (size_t r = 0; r < rows.size(); ++r) {
            out.push_back(deleted[r] ? '*' : ' ');
            for (size_t k = 0; k < fields.size(); ++k) {
                std::string v = k < rows[r].size() ? rows[r][k] : "";
                const size_t w = static_cast<size_t>(fields[k].width);
                if (v.size() > w) v.resize(w);
                if (fields[k].type == 'N' || fields[k].type == 'F')
                    v = std::string(w - v.size(), ' ') + v;
                else
                    v.resize(w, ' ');
                out += v;
            }
        }
        out.push_back(0x1A);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f) {
            std::fwrite(out.data(), 1, out.size(), f);
            std::fclose(f);
        }
        return path;
    }
};

inline std::string TF_Path(const std::string& name) { return std::string(TAVO_TEST_TMP) + "/" + name; }

// The people table: NAME (C 20), AGE (N 3), BORN (D 8).
inline TF_TABLE TF_People() {
    TF_TABLE t;
    t.fields = {{"NAME", 'C', 20}, {"AGE", 'N', 3}, {"BORN", 'D', 8}};
    t.add({"Ada Lovelace", "36", "18151210"});
    t.add({"Charles Babbage", "79", "17911226"});
    t.add({"Grace Hopper", "85", "19061209"});
    return t;
}
