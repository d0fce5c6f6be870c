// Exports of a table for other tools: CSV (comma, CRLF, fields quoted when
// they need it) and JSON Lines (one object a record), both UTF-8, the values
// decoded by type and code page. The table is read in large blocks and the
// text handed to the sink in large pieces, so that an export costs about
// what a sequential read of the file does and holds the same memory
// whatever the table's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DBFRDR;

// Where an export's text goes. write answers false when the text can go no
// further (a reader that stopped reading): the export then ends at once.
class EXPORTSINK {
public:
    virtual ~EXPORTSINK() = default;
    virtual bool write(const char* s, size_t n) = 0;
};

enum EXPORTFORMAT { EXPORT_CSV, EXPORT_JSON };

struct EXPORTOPTIONS {
    EXPORTFORMAT format = EXPORT_CSV;
    // The deleted records too, with a first column _deleted (true/false).
    bool deleted = false;
    // The indices of the fields to write, in order; empty: every shown field.
    std::vector<int> fields;
    // JSON: the value of a first key _table ("" for none).
    std::string table;
    // Called on the calling thread after each block of records it took,
    // and while it waits for a slow one (never while it decodes a record),
    // with the records gone through so far (never going back) and all that
    // the table holds, so that the caller can show how far the export is
    // and let the user stop it: answering false ends the export at once
    // with EXPORT_STOPPED. The reader may be used meanwhile (a window drawn
    // again). Empty: not called.
    std::function<bool(int32_t done, int32_t total)> progress;
};

// The results of Export_Table.
enum {
    EXPORT_OK = 0,
    EXPORT_STOPPED = -1,  // the sink took no more, or progress answered false
    EXPORT_READ = -2,     // a record could not be read (reported)
    EXPORT_NOMEM = -3,    // no room for the read block
};

// Writes the open table r to sink. Answers an EXPORT_* code.
int Export_Table(DBFRDR& r, const EXPORTOPTIONS& options, EXPORTSINK& sink);

// The indices of the shown fields named in a comma-separated list (names
// compared without regard to ASCII case), in the list's order, into out.
// True, or false with the first name the table lacks in unknown.
bool Export_Fields(DBFRDR& r, const std::string& names, std::vector<int>& out, std::string& unknown);

// One CSV field: the UTF-8 text s, quoted (quotes doubled) when it holds a
// comma, a quote, a carriage return or a line feed; appended to out.
void Export_CsvField(std::string& out, const char* s, size_t n);
// One JSON string: s in quotes, the quote, the backslash and the controls
// below U+0020 escaped; appended to out.
void Export_JsonString(std::string& out, const char* s, size_t n);
// The JSON form of a stored number (trimmed), appended to out: true; false
// (out untouched) when the text is no number ("****", "1,5").
bool Export_JsonNumber(std::string& out, const char* s, size_t n);
