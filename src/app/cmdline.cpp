// The program's command line (see cmdline.h):
//   tavo [FILE...]          open each table in a viewer window
//   tavo --print FILE...    write each table's printout to standard output
//                           (UTF-8 text; --raw: the stored bytes)
//   tavo --csv FILE...      write each table as CSV to standard output
//   tavo --json FILE...     write each table as JSON Lines
//                           (--deleted, --fields NAME,NAME with either)
//   tavo --codepage NAME    the code page of the tables named after it
//   tavo --help | --version
// --print never takes the screen: the printout goes to standard output with
// plain line feeds, and every report that would show in the error box goes
// to standard error as one line, so that standard output holds the
// printout alone.
#include "app/cmdline.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/errbox.h"
#include "data/codepage.h"
#include "data/dbfrdr.h"
#include "data/export.h"
#include "docs/dbfrdrdoc.h"
#include "platform/host_files.h"
#include "platform/host_proc.h"

namespace {

const char kTitle[] = "TAVO - Database Viewer v1.0b (BETA 1)";

const char kUsage[] =
    "Usage: tavo [FILE...]\n"
    "       tavo --print [--raw] FILE...\n"
    "       tavo --csv | --json [--deleted] [--fields NAME,...] FILE...\n"
    "       tavo --codepage list\n"
    "       tavo --help | --version\n"
    "\n"
    "Views dBASE tables (.DBF) in windows on the terminal.\n"
    "\n"
    "  FILE...          open each table in a viewer window, in order\n"
    "                   (without FILE the Open dialog asks for one)\n"
    "  -p, --print      write the printout of each FILE to standard output\n"
    "                   and exit (non-zero when a table cannot be opened);\n"
    "                   the printout is UTF-8 text, aligned as on the screen\n"
    "      --raw        with --print: the stored bytes of each table instead\n"
    "                   (no code page decoding)\n"
    "      --csv        write each FILE as CSV (RFC 4180: commas, CRLF, UTF-8)\n"
    "                   to standard output: a line of field names, then one\n"
    "                   line per record; tables are parted by a blank line\n"
    "      --json       write each FILE as JSON Lines: one object per record,\n"
    "                   keys the field names (and _table with several FILEs)\n"
    "      --deleted    with --csv or --json: the deleted records too, with a\n"
    "                   first column _deleted (true or false)\n"
    "      --fields NAME,NAME\n"
    "                   with --csv or --json: only these fields, in this order\n"
    "  -C, --codepage NAME\n"
    "                   read the tables named after it in code page NAME\n"
    "                   (CP1252, CP866, UTF-8, ...) instead of the one the\n"
    "                   table says; --codepage list shows the names\n"
    "  -h, --help       show this help and exit\n"
    "      --version    show the version and exit\n"
    "  --               end of options; later arguments are file names\n"
    "\n"
    "Environment: TAVO_PRN names the printer device (a file to append to,\n"
    "or |command to pipe the printout into); TAVO_LOG a debug log file.\n"
    "See tavo(1) for keys and mouse.\n";

// Copies of the names, so that they outlive whatever argv the caller had,
// each with the code page chosen for it ("" when none was).
struct NAMED {
    std::string file;
    std::string codePage;
};
std::vector<NAMED> g_files;
// --raw: the printout holds the stored bytes.
int g_raw = 0;

// --- tavo --print ----------------------------------------------------------

// Set by the report hook, so that a table which failed to open without a
// report of its own still gets one line.
int g_reported = 0;

// The error box of --print: one line on standard error.
// "tavo: NAME: REASON (error N)", the name as the host has it and the
// reason in words (P_ErrLine).
int PrintErrHook(int code, const char* message, const char* detail1, const char* detail2) {
    g_reported = 1;
    std::string line = "tavo: " + P_ErrLine(code, message, detail1, detail2, P_ErrBoxReason()) + "\n";
    std::fflush(stdout);
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    // The codes that end the program in the box end it here too.
    if (code == P_ERR_FATAL_NOBOX || code == P_ERR_FATAL) std::exit(255);
    return 0;
}

// The bytes of a UTF-8 sequence that starts with lead byte c (0 for a byte
// that starts none).
size_t Utf8Length(unsigned char c) {
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

// Standard output. Into a file or a pipe the printout goes byte for byte,
// as the printer gets it; onto a terminal, what the terminal would take as
// a control character (C0, DEL, C1) is shown as '?', so that a table cannot
// clear, retitle or reprogram the user's terminal. Line and form feeds of
// the printout itself pass. The raw printout is filtered byte by byte; the
// UTF-8 printout character by character (its C1 controls are two bytes,
// and the continuation bytes of other characters must pass), a byte that
// starts no whole sequence shown as '?'.
class STDOUTSINK : public PRINTOUT {
public:
    // crPasses: carriage returns pass too (the CSV's line ends).
    explicit STDOUTSINK(bool raw, bool crPasses = false)
        : m_tty(Plat_FdIsTerminal(1) == 1), m_raw(raw), m_cr(crPasses) {}
    void write(const char* s, size_t n) override {
        if (!m_tty) {
            std::fwrite(s, 1, n, stdout);
            return;
        }
        for (size_t i = 0; i < n;) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (m_raw || c < 0x80) {
                const bool control =
                    (c < 0x20 && c != '\n' && c != '\f' && !(m_cr && c == '\r')) || (c >= 0x7F && c < 0xA0);
                std::fputc(control ? '?' : c, stdout);
                ++i;
                continue;
            }
            size_t len = Utf8Length(c);
            for (size_t k = 1; len && k < len; ++k)
                if (i + k >= n || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) len = 0;
            const bool c1 = c == 0xC2 && len == 2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;
            if (!len || c1) {
                std::fputc('?', stdout);
                i += len ? len : 1;
                continue;
            }
            std::fwrite(s + i, 1, len, stdout);
            i += len;
        }
    }

private:
    bool m_tty;
    bool m_raw;
    bool m_cr;
};

// `tavo --codepage list`: the code pages by name, one a line.
int ListCodePages() {
    for (size_t i = 0; i < CodePage_Count(); ++i) std::printf("%s\n", CodePage_LabelAt(i));
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int PrintTables() {
    P_ERRBOXFN old = P_SetErrBoxHook(PrintErrHook);
    int status = 0;
    for (const NAMED& named : g_files) {
        const char* name = named.file.c_str();
        g_reported = 0;
        DBFRDRDOC* doc = new (std::nothrow) DBFRDRDOC();
        if (!doc) {
            std::fprintf(stderr, "tavo: out of memory\n");
            status = 1;
            continue;
        }
        doc->mSetRaw(g_raw != 0);
        doc->mSetChosenCodePage(named.codePage.c_str());
        // The printout reads every record itself.
        doc->mSetSelectOnOpen(false);
        doc->mOpen(name);
        if (!doc->mIsOpen()) {
            if (!g_reported) {
                const std::string line = "tavo: " + P_ErrClean(doc->m_szName[0] ? doc->m_szName : name) +
                                         ": not a table: the header describes no fields";
                std::fprintf(stderr, "%s\n", line.c_str());
            }
            status = 1;
        } else {
            STDOUTSINK out(g_raw != 0);
            if (doc->mPrintTable(out) < 0) {
                std::fprintf(stderr, "tavo: out of memory\n");
                status = 1;
            }
        }
        delete doc;
    }
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        // The host's words where the failed write left them.
        const int err = errno;
        std::fprintf(stderr, "tavo: error writing standard output%s%s\n", err ? ": " : "",
                     err ? P_ErrText(err) : "");
        status = 1;
    }
    P_SetErrBoxHook(old);
    return status;
}

// --- tavo --csv / --json ---------------------------------------------------

int g_export = 0;  // 0, or 1 + the EXPORTFORMAT
int g_deleted = 0;
std::string g_fieldList;
int g_haveFields = 0;

// Standard output of the exports. Into a file or a pipe the text goes in
// the exporter's large blocks, one write each; onto a terminal it passes
// the printout's filter. A reader that stopped reading (EPIPE) ends the
// export quietly; any other failure is kept for the one report.
class EXPORTOUT : public EXPORTSINK {
public:
    EXPORTOUT() : m_tty(Plat_FdIsTerminal(1) == 1), m_filter(false, true) {}
    bool write(const char* s, size_t n) override {
        if (m_tty) {
            m_filter.write(s, n);
            return true;
        }
        errno = 0;
        if (Plat_FdWriteAll(1, s, n) == 0) return true;
        m_error = errno ? errno : EIO;
        return false;
    }
    int m_error = 0;  // errno of the failed write

private:
    bool m_tty;
    STDOUTSINK m_filter;
};

int ExportTables() {
    P_ERRBOXFN old = P_SetErrBoxHook(PrintErrHook);
    Plat_PipeSignalIgnore();
    std::fflush(stdout);
    EXPORTOUT out;
    int status = 0, written = 0;
    for (const NAMED& named : g_files) {
        const char* name = named.file.c_str();
        g_reported = 0;
        std::unique_ptr<DBFRDR> r(new (std::nothrow) DBFRDR());
        if (!r) {
            std::fprintf(stderr, "tavo: out of memory\n");
            status = 1;
            continue;
        }
        r->mSetChosenCodePage(named.codePage.c_str());
        // The export reads every record itself.
        r->mSetSelectOnOpen(false);
        r->mOpen(name, P_FIL_RDONLY);
        if (r->m_hFile == -1) {
            if (!g_reported) {
                const std::string line = "tavo: " + P_ErrClean(r->m_szName[0] ? r->m_szName : name) +
                                         ": not a table: the header describes no fields";
                std::fprintf(stderr, "%s\n", line.c_str());
            }
            status = 1;
            continue;
        }
        EXPORTOPTIONS options;
        options.format = g_export == 1 + EXPORT_JSON ? EXPORT_JSON : EXPORT_CSV;
        options.deleted = g_deleted != 0;
        if (g_files.size() > 1 && options.format == EXPORT_JSON) options.table = named.file;
        std::string unknown;
        if (g_haveFields && !Export_Fields(*r, g_fieldList, options.fields, unknown)) {
            const std::string line = "tavo: " + P_ErrClean(r->m_szName[0] ? r->m_szName : name) +
                                     ": no field named " + P_ErrClean(unknown.c_str());
            std::fprintf(stderr, "%s\n%s", line.c_str(), kUsage);
            status = 2;
            break;
        }
        // Tables of a CSV stand apart by a blank line.
        if (written++ && options.format == EXPORT_CSV && !out.write("\r\n", 2)) break;
        const int rc = Export_Table(*r, options, out);
        if (rc == EXPORT_STOPPED) break;
        if (rc == EXPORT_NOMEM) std::fprintf(stderr, "tavo: out of memory\n");
        if (rc != EXPORT_OK) status = status ? status : 1;
    }
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) out.m_error = errno ? errno : EIO;
    // A reader that went away before the end is no failure of the export.
    if (out.m_error && out.m_error != EPIPE) {
        std::fprintf(stderr, "tavo: error writing standard output: %s\n", P_ErrText(out.m_error));
        status = status ? status : 1;
    }
    Plat_PipeSignalRelease();
    P_SetErrBoxHook(old);
    return status;
}

}  // namespace

int CmdLine_Preflight(int argc, char** argv) {
    g_files.clear();
    g_raw = 0;
    g_export = g_deleted = g_haveFields = 0;
    g_fieldList.clear();
    std::string codePage;
    int help = 0, version = 0, print = 0, list = 0, options = 1;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (options && a[0] == '-' && a[1] != '\0') {
            const char* cp = nullptr;
            if (std::strcmp(a, "--codepage") == 0 || std::strcmp(a, "-C") == 0) {
                if (i + 1 >= argc) {
                    const std::string line = "tavo: option needs a code page name: " + P_ErrClean(a);
                    std::fprintf(stderr, "%s\n%s", line.c_str(), kUsage);
                    return 2;
                }
                cp = argv[++i];
            } else if (std::strncmp(a, "--codepage=", 11) == 0) {
                cp = a + 11;
            }
            if (cp) {
                CODEPAGE page;
                if (std::strcmp(cp, "list") == 0) {
                    list = 1;
                } else if (!page.mSet(cp)) {
                    const std::string line = "tavo: unknown code page: " + P_ErrClean(cp);
                    std::fprintf(stderr,
                                 "%s\n(tavo --codepage list shows the code pages this system can read;\n"
                                 "see also tavo(1))\n",
                                 line.c_str());
                    return 2;
                } else {
                    codePage = page.mName();
                }
                continue;
            }
            if (std::strcmp(a, "--") == 0)
                options = 0;
            else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0)
                help = 1;
            else if (std::strcmp(a, "--version") == 0)
                version = 1;
            else if (std::strcmp(a, "--print") == 0 || std::strcmp(a, "-p") == 0)
                print = 1;
            else if (std::strcmp(a, "--raw") == 0)
                g_raw = 1;
            else if (std::strcmp(a, "--csv") == 0)
                g_export = 1 + EXPORT_CSV;
            else if (std::strcmp(a, "--json") == 0)
                g_export = 1 + EXPORT_JSON;
            else if (std::strcmp(a, "--deleted") == 0)
                g_deleted = 1;
            else if (std::strcmp(a, "--fields") == 0 || std::strncmp(a, "--fields=", 9) == 0) {
                if (a[8] == '=') {
                    g_fieldList = a + 9;
                } else if (i + 1 < argc) {
                    g_fieldList = argv[++i];
                } else {
                    std::fprintf(stderr, "tavo: --fields needs a list of field names\n%s", kUsage);
                    return 2;
                }
                g_haveFields = 1;
            } else {
                const std::string line = "tavo: unknown option: " + P_ErrClean(a);
                std::fprintf(stderr, "%s\n%s", line.c_str(), kUsage);
                return 2;
            }
            continue;
        }
        g_files.push_back({a, codePage});
    }
    if (help) {
        std::printf("%s\n\n%s", kTitle, kUsage);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (version) {
        std::printf("%s\n", kTitle);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (list) return ListCodePages();
    if (g_raw && !print) {
        std::fprintf(stderr, "tavo: --raw goes with --print\n%s", kUsage);
        return 2;
    }
    if ((g_deleted || g_haveFields) && !g_export) {
        std::fprintf(stderr, "tavo: --deleted and --fields go with --csv or --json\n%s", kUsage);
        return 2;
    }
    if (g_export && print) {
        std::fprintf(stderr, "tavo: --print, --csv and --json go one at a time\n%s", kUsage);
        return 2;
    }
    if (g_export) {
        if (g_files.empty()) {
            std::fprintf(stderr, "tavo: %s needs at least one table\n%s",
                         g_export == 1 + EXPORT_JSON ? "--json" : "--csv", kUsage);
            return 2;
        }
        return ExportTables();
    }
    if (print) {
        if (g_files.empty()) {
            std::fprintf(stderr, "tavo: --print needs at least one table\n%s", kUsage);
            return 2;
        }
        return PrintTables();
    }
    return -1;
}

int CmdLine_Count() { return static_cast<int>(g_files.size()); }

const char* CmdLine_File(int i) {
    if (i < 0 || i >= CmdLine_Count()) return nullptr;
    return g_files[static_cast<size_t>(i)].file.c_str();
}

const char* CmdLine_CodePage(int i) {
    if (i < 0 || i >= CmdLine_Count()) return nullptr;
    return g_files[static_cast<size_t>(i)].codePage.c_str();
}
