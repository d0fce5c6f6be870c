// Code pages of table text: which one a table is in (chosen by the user, a
// .cpg file beside the table, the header's language driver, or a guess from
// the text) and the decoding of its bytes into Unicode characters.
//
// Decoding goes through the C library's iconv, reached through the platform
// layer (platform/host_conv.h): iconv_open loads the host's conversion
// modules, so what can be decoded is a property of the host. A single-byte
// code page is decoded through a 256-entry table that iconv fills once per
// code page; the double-byte Asian pages (CP932, CP936, GB2312, CP949,
// CP950) through the same byte table and, for each lead byte met, a table of
// its 256 trail bytes that iconv fills when the lead byte is first seen;
// GB18030 and EUC-JP, whose sequences run longer, through one iconv
// descriptor per code page, opened once and kept; UTF-8 through a validating
// decoder of its own (UTF-8 is an algorithm, not a table). A redraw then
// costs a table look-up per character, and no descriptor is ever opened per
// call.
#pragma once

#include <cstddef>
#include <string>

// A code page, as a small value (copy it freely). The default is CP437, the
// code page of the tables this viewer was first made for.
class CODEPAGE {
public:
    CODEPAGE() = default;

    // Takes a code page by any of the names users and .cpg files give it:
    // "UTF-8", "utf8", "65001", "1252", "CP1252", "ANSI 1252",
    // "WINDOWS-1252", "ISO-8859-1", "8859-1", "88591", "GB2312", "CP866",
    // "OEM 866", "437", "Shift_JIS", "Big5", ... (case, blanks, '-', '_' and
    // '.' do not matter). False, leaving this unchanged, for a name that is
    // unknown or that this host's iconv cannot decode.
    bool mSet(const char* name);
    // The canonical name: "CP437", "CP1252", "ISO-8859-1", "UTF-8", ...
    const char* mName() const;
    // True for UTF-8 and the Asian code pages, where one character may take
    // several bytes.
    bool mIsMultiByte() const;
    bool mIsUtf8() const;

    // Appends to out the characters that bytes[0..n) hold. A byte or a
    // sequence that cannot be decoded (also one cut short at the end) gives
    // one U+FFFD. Control bytes give their own code points (U+0000-U+001F,
    // U+007F): the screen shows them as glyphs. Never reads past n. At most
    // n characters are appended.
    void mDecode(const char* bytes, size_t n, std::u32string& out) const;
    // Makes the page's tables now, which the first decoding does otherwise:
    // it loads the C library's converter, mapping its files, which threads
    // that are busy with the memory map (a table's count) would hold up.
    void mPrepare() const;

    bool operator==(const CODEPAGE& o) const { return m_Index == o.m_Index; }

private:
    unsigned char m_Index = 0;  // into the table of known code pages
};

// Where a table's code page came from, in the order they are asked.
enum CPSOURCE {
    CPSRC_DEFAULT,  // nothing said or suggested one: CP437
    CPSRC_CHOSEN,   // the user's choice (the chooser, --codepage)
    CPSRC_CPG,      // a .cpg file beside the table
    CPSRC_DRIVER,   // the header's language driver id or name
    CPSRC_GUESSED,  // the table's text was tested
};
// "default", "chosen", ".cpg file", "language driver", "guessed".
const char* CodePage_SourceName(CPSOURCE src);

// The code page of a dBASE/FoxPro language driver id (header byte 29), by
// canonical name; null for 0 (none declared) and unknown ids.
const char* CodePage_FromDriver(unsigned char id);
// The code page of a dBASE 7 language driver name (header bytes 32-63, e.g.
// "DBWINUS0", "DB437US0", "DB866RU0"); at most 32 bytes are read, up to a
// zero; trailing blanks do not matter. Null when unknown (or name is null).
const char* CodePage_FromDriverName(const char* name);
// The code page named by a .cpg file's text (n bytes): its first line,
// without a UTF-8 byte order mark and surrounding blanks. False, out
// unchanged, when it names none that can be decoded.
bool CodePage_ParseCpg(const char* text, size_t n, CODEPAGE& out);
// True when bytes[0..n) are valid UTF-8 holding at least one multi-byte
// sequence. A sequence cut short by the very end is allowed: a sample may
// stop anywhere.
bool CodePage_LooksUtf8(const char* bytes, size_t n);

// The code page of a table, and where it came from: the chosen name (when
// given and known); else a .cpg file beside the table (tablePath with the
// extension .cpg or .CPG; a regular file of at most a few hundred bytes,
// naming a known code page); else the language driver id, then the driver
// name (may be null); else the sample of the table's text tested: UTF-8 when
// it looks like UTF-8, otherwise CP437. A source that names an unknown code
// page is passed over. out is always set. When cpgUnknown is given, it gets
// the first line of a .cpg file that was read but names no known code page,
// cleaned for a report (printable ASCII, "(nothing)" when empty), and is
// left empty otherwise.
CPSOURCE CodePage_ForTable(const char* tablePath, unsigned char driverId, const char* driverName,
                           const char* sample, size_t sampleLen, const char* chosen, CODEPAGE& out,
                           std::string* cpgUnknown = nullptr);

// The code pages this host can decode, for a chooser: canonical names
// (CodePage_NameAt, taken by CODEPAGE::mSet) and labels such as
// "CP437 (DOS US)", "CP1252 (Windows Western)", "UTF-8". Null past the end.
size_t CodePage_Count();
const char* CodePage_NameAt(size_t i);
const char* CodePage_LabelAt(size_t i);
