// The program's command line (see cmdline.h):
//   tavo [FILE...]          open each table in a viewer window
//   tavo --print FILE...    write each table's printout to standard output
//                           (UTF-8 text; --raw: the stored bytes)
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
#include <new>
#include <string>
#include <vector>

#include "base/errbox.h"
#include "data/codepage.h"
#include "docs/dbfrdrdoc.h"
#include "platform/host_files.h"

namespace {

const char kTitle[] = "TAVO - Database Viewer v1.0b (BETA 1)";

const char kUsage[] =
    "Usage: tavo [FILE...]\n"
    "       tavo --print [--raw] FILE...\n"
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
    explicit STDOUTSINK(bool raw) : m_tty(Plat_FdIsTerminal(1) == 1), m_raw(raw) {}
    void write(const char* s, size_t n) override {
        if (!m_tty) {
            std::fwrite(s, 1, n, stdout);
            return;
        }
        for (size_t i = 0; i < n;) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (m_raw || c < 0x80) {
                const bool control = (c < 0x20 && c != '\n' && c != '\f') || (c >= 0x7F && c < 0xA0);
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
            if (doc->mPrintTo(out, 0) < 0) {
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

}  // namespace

int CmdLine_Preflight(int argc, char** argv) {
    g_files.clear();
    g_raw = 0;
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
            else {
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
