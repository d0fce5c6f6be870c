// The table and memo file generator of the tests.
#include "support/dbf_writer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tavo_test {

namespace {

// Low byte first, as the DBF format stores numbers: 0x0102 becomes 02 01. Higher bits are dropped,
// and the string must already reach past `at + 1`.
void put16(std::string& s, size_t at, uint32_t v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char((v >> 8) & 0xFF);
}

void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 0xFF);
}

// `right` matters only for padding. A value that is too long loses its end either way: "12345" in
// width 3 gives "123", while "7" gives "  7" or "7  ".
std::string fit(const std::string& v, int width, bool right) {
    const size_t w = size_t(width);
    if (v.size() >= w) return v.substr(0, w);
    const std::string pad(w - v.size(), ' ');
    return right ? pad + v : v + pad;
}

}  // namespace

DbfWriter& DbfWriter::version(unsigned char v) {
    m_version = v;
    return *this;
}

// Declare all fields before the first record(): records are laid out with the fields known at that
// moment, while the header counts those present when bytes() runs.
DbfWriter& DbfWriter::field(const std::string& name, char type, int width, int decimals, int flags) {
    m_fields.push_back({name, type, width, decimals, flags});
    return *this;
}

// Changes the layout only; the version byte stays as it was.
DbfWriter& DbfWriter::dbase7(const std::string& driverName) {
    m_dbase7 = true;
    m_driverName = driverName;
    return *this;
}

DbfWriter& DbfWriter::backlink() {
    m_backlink = true;
    return *this;
}

DbfWriter& DbfWriter::languageId(unsigned char id) {
    m_langId = id;
    return *this;
}

// Values beyond the last field are ignored. With a 'C' field of 4 and an 'N' field of 3, {"ab",
// "7"} gives "ab    7".
DbfWriter& DbfWriter::record(const std::vector<std::string>& values, bool deleted) {
    std::string r;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const DbfField& f = m_fields[i];
        const bool right = f.type == 'N' || f.type == 'F' || f.type == 'M';
        r += fit(i < values.size() ? values[i] : "", f.width, right);
    }
    return rawRecord(r, deleted);
}

// The length is not checked against the fields, so a test can store a record shorter or longer
// than the header says.
DbfWriter& DbfWriter::rawRecord(const std::string& bytes, bool deleted) {
    m_records.push_back(std::string(1, deleted ? '*' : ' ') + bytes);
    return *this;
}

// A separate flag marks the override, so that 0 and negative counts can be stored too.
DbfWriter& DbfWriter::headerCount(int32_t n) {
    m_countSet = true;
    m_count = n;
    return *this;
}

// The value also sets the real length: bytes() cuts or pads the header to it, so a small value
// removes descriptors.
DbfWriter& DbfWriter::headerLength(uint32_t n) {
    m_lenSet = true;
    m_hdrLen = n;
    return *this;
}

DbfWriter& DbfWriter::headerExtra(const std::string& bytes) {
    m_extra = bytes;
    return *this;
}

DbfWriter& DbfWriter::noTerminator() {
    m_terminator = false;
    return *this;
}

DbfWriter& DbfWriter::eofMarker(bool on) {
    m_eof = on;
    return *this;
}

// Starts at 1 for the deletion flag: fields of 10 and 5 give 16.
int DbfWriter::recordLength() const {
    int n = 1;
    for (const DbfField& f : m_fields) n += f.width;
    return n;
}

// Must add up the same parts that bytes() appends. Two fields give 32 + 2 * 32 + 1 = 97, or 68 + 2
// * 48 + 1 = 165 in the dBASE 7 layout.
uint32_t DbfWriter::headerLen() const {
    if (m_lenSet) return m_hdrLen;
    const size_t desc = m_dbase7 ? 48 : 32;
    return uint32_t((m_dbase7 ? 68 : 32) + desc * m_fields.size() + (m_terminator ? 1 : 0) +
                    (m_backlink ? 263 : 0) + m_extra.size());
}

std::string DbfWriter::bytes() const {
    std::string h(32, '\0');
    h[0] = char(m_version);
    h[1] = char(93);  // last update 1993-04-15
    h[2] = char(4);
    h[3] = char(15);
    put32(h, 4, uint32_t(m_countSet ? m_count : int32_t(m_records.size())));
    put16(h, 8, headerLen() & 0xFFFF);
    put16(h, 10, uint32_t(recordLength()) & 0xFFFF);
    h[29] = char(m_langId);
    if (m_dbase7) {
        // 32 bytes for the driver name and 4 zero bytes bring the header from 32 to 68.
        std::string lang(36, '\0');
        for (size_t i = 0; i < m_driverName.size() && i < 32; ++i) lang[i] = m_driverName[i];
        h += lang;
        for (const DbfField& f : m_fields) {
            std::string d(48, '\0');
            for (size_t i = 0; i < f.name.size() && i < 32; ++i) d[i] = f.name[i];
            d[32] = f.type;
            d[33] = char(f.width & 0xFF);
            d[34] = char(f.decimals & 0xFF);
            h += d;
        }
    }
    for (const DbfField& f : m_fields) {
        // The dBASE 7 descriptors are already written above.
        if (m_dbase7) break;
        std::string d(32, '\0');
        // A name of 11 characters fills its place without a closing zero.
        for (size_t i = 0; i < f.name.size() && i < 11; ++i) d[i] = f.name[i];
        d[11] = f.type;
        // The width takes both bytes, 300 as 2C 01, so a 'C' field's decimals are not stored.
        if (f.type == 'C') {
            put16(d, 16, uint32_t(f.width));
        } else {
            d[16] = char(f.width & 0xFF);
            d[17] = char(f.decimals & 0xFF);
        }
        d[18] = char(f.flags & 0xFF);
        h += d;
    }
    if (m_terminator) h += '\x0D';
    if (m_backlink) h += std::string(263, '\0');
    h += m_extra;
    // The header as long as it says: cut, or padded with zeros.
    h.resize(headerLen(), '\0');
    // Appended after the resize, so a false header length never cuts into the records.
    for (const std::string& r : m_records) h += r;
    if (m_eof) h += '\x1A';
    return h;
}

bool DbfWriter::write(const std::string& path) const { return WriteFile(path, bytes()); }

// The block length must be above zero, as raw() and bytes() divide by it.
DbtWriter::DbtWriter(int blockLen) : m_blockLen(blockLen) {}

DbtWriter& DbtWriter::tableName(const std::string& base) {
    m_name = base;
    return *this;
}

// The number is taken before the bytes are added; m_body always holds whole blocks, so the
// division is exact. With blocks of 512, a first memo of 600 bytes is block 1 and fills two, so
// the next is block 3. Empty input adds nothing, and the next memo gets the same number.
int32_t DbtWriter::raw(const std::string& bytes) {
    const int32_t block = int32_t(1 + m_body.size() / size_t(m_blockLen));
    m_body += bytes;
    const size_t rest = m_body.size() % size_t(m_blockLen);
    if (rest) m_body.append(size_t(m_blockLen) - rest, '\0');
    return block;
}

// The two end marks count towards the size: with blocks of 512, 510 characters fill one block and
// 511 need two.
int32_t DbtWriter::plain(const std::string& text) { return raw(text + "\x1A\x1A"); }

// The default length leaves out any gap: "hello" at offset 20 gets 12 zero bytes before it, yet
// length 13. An offset below 8 is stored as given, but the text still starts at byte 8.
int32_t DbtWriter::marked(const std::string& text, int offset, int64_t length) {
    std::string b(8, '\0');
    b[0] = b[1] = char(0xFF);
    put16(b, 2, uint32_t(offset));
    put32(b, 4, uint32_t(length == kLengthOfText ? int64_t(8 + text.size()) : length));
    if (offset > 8) b.append(size_t(offset - 8), '\0');
    return raw(b + text);
}

// The header fills one block, which must hold at least 22 bytes when a table name is set. The next
// free block is one past the last: 3 when two blocks are in use.
std::string DbtWriter::bytes() const {
    std::string h(size_t(m_blockLen), '\0');
    put32(h, 0, uint32_t(1 + m_body.size() / size_t(m_blockLen)));
    if (!m_name.empty()) {
        for (size_t i = 0; i < m_name.size() && i < 8; ++i) h[8 + i] = m_name[i];
        put16(h, 18, 0x0102);
        put16(h, 20, uint32_t(m_blockLen));
    }
    return h + m_body;
}

bool DbtWriter::write(const std::string& path) const { return WriteFile(path, bytes()); }

// The folder must exist. A file that cannot be opened gives false, since writing to a failed
// stream does nothing.
bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

// A missing file gives an empty string, as an empty file does.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TempDir::TempDir(const std::string& tag) {
    const std::string root = std::filesystem::temp_directory_path().string();
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    std::string templ = root + "/" + tag + "-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable buffer that ends in a
    // zero. If it fails, m_path stays empty.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data())) m_path = buf.data();
}

TempDir::~TempDir() {
    // No folder was made, so there is nothing to remove.
    if (m_path.empty()) return;
    std::error_code ec;
    // Tests may leave read-only files behind; make them removable first.
    for (auto& e : std::filesystem::recursive_directory_iterator(m_path, ec))
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    // Errors go into `ec` and are ignored: a folder that cannot be removed stays behind without
    // failing the test.
    std::filesystem::remove_all(m_path, ec);
}

}  // namespace tavo_test
