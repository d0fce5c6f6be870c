// A small generator of .DBF tables and .DBT memo files for tests and the
// sample tables: fields, records with deletion flags, memo blocks in the
// plain and the marked form, and knobs for malformed headers. Files are
// built in memory as byte strings, which tests may alter before writing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavo_test {

struct DbfField {
    std::string name;
    char type;
    int width;
    int decimals;
    int flags;  // descriptor byte 18 (Visual FoxPro field flags)
};

class DbfWriter {
public:
    DbfWriter& version(unsigned char v);
    // A field; a 'C' field may be up to 65,535 wide (stored over bytes 16-17).
    DbfWriter& field(const std::string& name, char type, int width, int decimals = 0, int flags = 0);
    // The dBASE 7 layout: a 68-byte header holding the language driver name
    // at bytes 32-63 and 48-byte descriptors with 32-byte names (set the
    // version byte, 0x04 or 0x8C, apart).
    DbfWriter& dbase7(const std::string& driverName = "DBWINUS0");
    // Visual FoxPro's 263-byte backlink after the terminator (zeros: a free
    // table), counted in the header length.
    DbfWriter& backlink();
    // The language driver id at header byte 29.
    DbfWriter& languageId(unsigned char id);
    // A record: each value is cut or padded to its field's width, numbers
    // and memo block numbers ('N', 'F', 'M') right-aligned, others left.
    // Missing values are blank.
    DbfWriter& record(const std::vector<std::string>& values, bool deleted = false);
    // A record given as its raw bytes after the deletion flag.
    DbfWriter& rawRecord(const std::string& bytes, bool deleted = false);
    // The record count stored in the header (default: the real count).
    DbfWriter& headerCount(int32_t n);
    // The header length stored in the header (default: 32 + 32 * fields + 1
    // + the extra header bytes).
    DbfWriter& headerLength(uint32_t n);
    // Bytes written after the terminator, within the header.
    DbfWriter& headerExtra(const std::string& bytes);
    // Leaves out the 0x0D after the descriptors.
    DbfWriter& noTerminator();
    // Ends the file with 0x1A (default on).
    DbfWriter& eofMarker(bool on);

    int recordLength() const;
    uint32_t headerLen() const;
    std::string bytes() const;
    bool write(const std::string& path) const;

    const std::vector<DbfField>& fields() const { return m_fields; }

private:
    unsigned char m_version = 0x03;
    std::vector<DbfField> m_fields;
    std::vector<std::string> m_records;  // flag byte + field bytes
    bool m_countSet = false;
    int32_t m_count = 0;
    bool m_lenSet = false;
    uint32_t m_hdrLen = 0;
    std::string m_extra;
    bool m_terminator = true;
    bool m_eof = true;
    bool m_dbase7 = false;
    std::string m_driverName;
    bool m_backlink = false;
    unsigned char m_langId = 0;
};

// A memo file: block 0 is the header, memo blocks follow.
class DbtWriter {
public:
    explicit DbtWriter(int blockLen = 512);
    // The table name stored in the header (bytes 8-15) together with 0x0102
    // and the block length; without one the header holds only the next free
    // block, as plain memo files do.
    DbtWriter& tableName(const std::string& base);
    // A plain memo: the text, 0x1A 0x1A, padding to whole blocks. Answers
    // its block number.
    int32_t plain(const std::string& text);
    // A marked memo: FF FF, offset, length (default offset 8 and length
    // 8 + text size), the text, padding. Answers its block number.
    static constexpr int64_t kLengthOfText = INT64_MIN;
    int32_t marked(const std::string& text, int offset = 8, int64_t length = kLengthOfText);
    // Raw bytes padded to whole blocks.
    int32_t raw(const std::string& bytes);

    std::string bytes() const;
    bool write(const std::string& path) const;

private:
    int m_blockLen;
    std::string m_name;
    std::string m_body;  // whole blocks after the header block
};

bool WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// A fresh folder that is removed with everything in it at destruction.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "t");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace tavo_test
