// TmuxTerm: drives a program in a real terminal emulator (tmux) for
// end-to-end tests, and reads its screen back.
//
// Each TmuxTerm starts its own tmux server on a private socket
// (tmux -L <unique> -f /dev/null), with one detached session of the given
// size running the program, so tests never share or disturb a tmux the user
// runs. The destructor kills that server.
//
//   TmuxTerm::Options o;
//   o.program = TAVO_BINARY;
//   o.args = {"customer.dbf"};
//   o.env = {{"NO_COLOR", "1"}};
//   o.cols = 80; o.rows = 25;
//   TmuxTerm t(o);
//   ASSERT_TRUE(t.started());
//   ASSERT_TRUE(t.waitForText("TAVO"));            // polls, never sleeps blindly
//   t.sendBytes("\r");                              // raw bytes, as typed
//   t.sendBytes(TmuxTerm::kF3);
//   t.click(10, 0);                                 // left press + release, 0-based cell
//   EXPECT_EQ(t.row(0).substr(0, 4), " \u2261  ");  // text rows are UTF-8
//   auto cells = t.cells();                         // characters with colours
//   EXPECT_EQ(cells[1][0].bg, TmuxTerm::Colour::rgb(0xAA, 0xAA, 0xAA));
//   t.resize(100, 30);
//   int status = -1;
//   ASSERT_TRUE(t.waitExit(&status));                // exit status (128 + n: signal n)
//   EXPECT_FALSE(t.alternateScreen());               // terminal handed back
//
// The program runs under `sh -c`, in `cwd` when given, with TERM set to
// `term` (default xterm-256color) and the extra environment variables
// applied; after it ends the shell records its status and keeps the pane
// open (the last screen stays readable and the tmux server alive).
#ifndef TAVO_TESTS_SUPPORT_TMUX_TERM_H
#define TAVO_TESTS_SUPPORT_TMUX_TERM_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TmuxTerm {
public:
    struct Options {
        std::string program;                                   // path of the program
        std::vector<std::string> args;                         // its arguments
        std::vector<std::pair<std::string, std::string>> env;  // extra environment
        std::vector<std::string> unsetEnv;                     // variables to remove
        int cols = 80;
        int rows = 25;
        std::string term = "xterm-256color";  // TERM inside the pane
        std::string cwd;                      // working folder ("" = inherit)
    };

    // A colour as tmux reports it: the terminal default, an index of the
    // 256-colour palette (0-15 being the ANSI colours), or 24-bit RGB.
    struct Colour {
        enum Kind { Default, Indexed, Rgb } kind = Default;
        int value = 0;  // index, or 0xRRGGBB
        static Colour rgb(int r, int g, int b) { return Colour{Rgb, r << 16 | g << 8 | b}; }
        static Colour index(int i) { return Colour{Indexed, i}; }
        bool operator==(const Colour& o) const { return kind == o.kind && value == o.value; }
        bool operator!=(const Colour& o) const { return !(*this == o); }
        std::string str() const;  // "default", "idx 4", "#AA5500"
    };

    struct Cell {
        // The character, UTF-8; characters of the DEC line-drawing set are
        // given as their Unicode box-drawing equivalents.
        std::string text;
        Colour fg, bg;
        bool bold = false, underline = false, reverse = false, blink = false;
    };

    explicit TmuxTerm(const Options& options);
    ~TmuxTerm();
    TmuxTerm(const TmuxTerm&) = delete;
    TmuxTerm& operator=(const TmuxTerm&) = delete;

    // True when the tmux session came up.
    bool started() const { return m_started; }
    // Why the session did not come up (tmux's own reports), for the test's
    // failure message.
    const std::string& startError() const { return m_startError; }

    // --- input ---
    // Sends bytes to the program exactly as a terminal would (send-keys -H).
    bool sendBytes(const std::string& bytes);
    // A left-button click (SGR press and release) on the 0-based cell;
    // button 0 left, 1 middle, 2 right.
    bool click(int x, int y, int button = 0);
    bool mousePress(int x, int y, int button = 0);
    bool mouseRelease(int x, int y, int button = 0);

    // Common key sequences as xterm sends them.
    static const char* const kEnter;
    static const char* const kEsc;
    static const char* const kTab;
    static const char* const kShiftTab;
    static const char* const kUp;
    static const char* const kDown;
    static const char* const kLeft;
    static const char* const kRight;
    static const char* const kHome;
    static const char* const kEnd;
    static const char* const kPgUp;
    static const char* const kPgDn;
    static const char* const kCtrlPgDn;
    // F1-F12 (index 1-12; index 0 is "").
    static const char* const kF[13];
    // Alt + letter: ESC followed by the letter.
    static std::string alt(char c) { return std::string("\x1b") + c; }

    // --- screen ---
    // The visible rows as UTF-8 text (trailing blanks kept, rows of the
    // pane's width).
    std::vector<std::string> rows();
    // One row, or "" when out of range.
    std::string row(int y);
    // The visible cells with their colours and attributes.
    std::vector<std::vector<Cell>> cells();
    // The whole screen as one text, rows joined by '\n'.
    std::string text();

    // Polls (every 25 ms) until pred holds or timeoutMs passes; true when
    // it held. The predicate may call rows()/cells().
    bool waitFor(const std::function<bool(TmuxTerm&)>& pred, int timeoutMs = 5000);
    // Waits until `s` appears anywhere on the screen.
    bool waitForText(const std::string& s, int timeoutMs = 5000);
    // Waits until the screen stops changing for `quietMs` (for a redraw to
    // finish before a capture); false on time-out.
    bool waitStable(int quietMs = 150, int timeoutMs = 5000);

    // Resizes the window (the program receives SIGWINCH).
    bool resize(int cols, int rows);

    // Waits until the program has ended; its status (exit code, or 128 + the
    // signal number when a signal ended it) goes to *status.
    bool waitExit(int* status, int timeoutMs = 10000);
    // True while the program runs.
    bool running();
    // Sends a signal to the program (by its process id).
    bool signal(int sig);

    // --- terminal state ---
    bool alternateScreen();  // the pane shows its alternate screen
    bool cursorVisible();    // the pane's cursor is shown
    // Cursor position (0-based) in the pane.
    std::pair<int, int> cursor();
    // A tmux format evaluated for the pane, e.g. "#{pane_width}".
    std::string query(const std::string& format);

    // Runs tmux with these arguments against this server; its standard
    // output in *out and its standard error in *err. Returns the exit
    // status (128 + n when signal n ended it).
    int tmux(const std::vector<std::string>& args, std::string* out = nullptr, std::string* err = nullptr);

private:
    std::string m_socket;
    std::string m_dir;  // private folder: status and pid files
    std::string m_startError;
    int m_cols = 80, m_rows = 25;
    bool m_started = false;
};

#endif
