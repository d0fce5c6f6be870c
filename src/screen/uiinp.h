// The input service: keyboard and mouse turned into UIEVENT records, the
// events the application posts for itself (sPostEvent), and the timer tick.
// Four sources are asked in a fixed order every time: the posted events, the
// mouse, the wheel, the keyboard. All members are static; the single UIINP object of the
// program module exists so that its constructor and destructor run.
//
// On a real terminal, the terminal's bytes are decoded into the PC
// keyboard's 16-bit key words (scan code << 8 | character) and SGR mouse
// reports stand for the mouse driver. sGetEvent presents the screen and then
// blocks until something arrives; sPeekEvent presents and never blocks.
//
// Headless (tests): keys, raw terminal bytes, mouse reports and the clock are
// scripted through the seams at the end of the class. Terminal bytes keep
// their timing there too: a sequence cut short waits for its rest until the
// escape delay has passed on the scripted clock, as on a real terminal, and
// sGetEvent's wait moves that clock on to the next scripted read or to the
// end of the escape delay.
#ifndef TAVO_SCREEN_UIINP_H
#define TAVO_SCREEN_UIINP_H

#include <cstddef>

#include "screen/event.h"
#include "screen/geometry.h"

// Mouse driver event condition bits (what the callback is told happened).
enum : unsigned {
    UIMOUSE_MOVED = 0x01,
    UIMOUSE_LEFT_DOWN = 0x02,
    UIMOUSE_LEFT_UP = 0x04,
    UIMOUSE_RIGHT_DOWN = 0x08,
    UIMOUSE_RIGHT_UP = 0x10,
    UIMOUSE_MIDDLE_DOWN = 0x20,
    UIMOUSE_MIDDLE_UP = 0x40,
};

// The most posted events that wait at once.
constexpr int UIINP_POSTED_MAX = 16;

class UIINP {
public:
    // sMouseResume, then resume.
    UIINP();
    // sMouseHide, then sMouseSuspend.
    ~UIINP();

    static short mouseReverse;          // nonzero: buttons 1 and 2 are swapped
    static unsigned short doubleDelay;  // longest gap in ticks for a double click (8)

    // ---- posted events ----
    // The application's own events (a command a button or a menu chose, a
    // window's request to close another later) wait in the order posted and
    // come before any input, one at each sPeekEvent; none overwrites
    // another. An event of kind 0 is not posted, nor one past the
    // UIINP_POSTED_MAX that may wait at once.
    static void sPostEvent(const UIEVENT& e);
    // How many posted events wait.
    static int sPostedCount();
    // The oldest posted event still waiting, or null.
    static const UIEVENT* sPostedFirst();
    // Takes the oldest posted event out into e; false (e untouched) when
    // none waits.
    static bool sTakePosted(UIEVENT& e);
    // Forgets every posted event.
    static void sClearPosted();

    static void resume();
    static void suspend();

    // Presents the screen, then waits until an event is there. The wait
    // also ends on the main loop's wake-up (platform/host_wake.h): once no
    // input is waiting, a wake-up signalled since the last one is an event
    // of kind UIEV_WOKEN. Headless, see s_HeadlessWakeWaitMs.
    static void sGetEvent(UIEVENT& e);
    // Presents the screen; the next event or kind 0. Never blocks, and never
    // gives UIEV_WOKEN: a wake-up it notices waits for sGetEvent.
    static void sPeekEvent(UIEVENT& e);
    // The mouse step of sPeekEvent.
    static void getMouseEvent(UIEVENT& e);
    // Following a drag: while the buttons of the last press stay down,
    // presents the screen and waits until the mouse moves to another cell;
    // 1 with e the state there (kind UIEV_MOUSE, the cell and the buttons).
    // 0 once they are released (e where that happened), another button
    // comes down, a key waits (it is read afterwards as usual), and always
    // without a mouse or a press being held.
    static int sTrackMouse(UIEVENT& e);
    // The wheel step of sPeekEvent, after the mouse and before the
    // keyboard: the oldest wheel notch as a UIEV_WHEEL event, or kind 0.
    static void getWheelEvent(UIEVENT& e);

    // Mouse driver services; each does nothing when no mouse is known.
    static void sMouseResume();
    static void sMouseSuspend();
    static void sMouseShow();
    static void sMouseHide();
    static void sMouseSetRange(unsigned short maxX, unsigned short maxY);
    static void sMouseRegHandler(unsigned mask, void (*handler)());
    static int sMouseQryPresent();

    // The timer tick count, 18.2 per second from a monotonic clock; the low
    // 16 bits wrap.
    static unsigned long sQryTicks();
    // Milliseconds of the monotonic clock (or of the scripted clock).
    static unsigned long long sQryMillis();

    // 1 when a key is waiting in the keyboard buffer (decoded, not removed).
    static int sKeyWaiting();
    // Removes and returns the next key word; 0 when none is waiting. ch
    // (when given) gets the character of a key beyond ASCII, else 0.
    static unsigned short sReadKey(char32_t* ch = nullptr);
    // The shift state of the key sReadKey gave last: the KEYDEC_ modifier
    // bits (screen/keydecode.h) the terminal sent with it, for keys whose
    // word is the same with Shift (the arrows); 0 for scripted key words.
    static unsigned sKeyMods();

    // --- host side: the terminal backend reports into these ---
    // Decodes terminal input bytes into keys and mouse reports.
    static void sFeedBytes(const char* bytes, size_t n);
    // The mouse driver saw a change: condition bits (UIMOUSE_*), the buttons
    // now down (1 left, 2 right, 4 middle) and the cell. The position is
    // clamped to the screen. Calls the registered handler when the
    // condition is in its mask.
    static void sMouseReport(unsigned condition, unsigned buttons, short x, short y);
    // A notch of the wheel (UIWHEEL_ direction) at a cell, clamped like the
    // mouse reports; kept in order until sPeekEvent takes it. Nothing
    // without a mouse.
    static void sWheelReport(unsigned short dir, short x, short y);

    // --- test seams (headless) ---
    // Forgets every input state (posted events, keys, undecoded bytes and
    // scripted reads, a wake-up not handed out yet, mouse queue and states,
    // scripted clock, the escape delay, which ESCDELAY gives again on next
    // use), then pretends a mouse
    // driver with `mouseButtons` buttons (0: no mouse) and runs resume().
    static void sTestReset(int mouseButtons = 2);
    // Appends key words to the keyboard buffer.
    static void sScriptKey(unsigned short key);
    static void sScriptKeys(const unsigned short* keys, int n);
    // Raw terminal bytes through the decoder, as one read arriving now. A
    // sequence left incomplete at the end waits for the rest until the
    // escape delay (ESCDELAY) has passed after this read.
    static void sScriptBytes(const char* bytes, size_t n);
    // A terminal read that arrives when the scripted clock reads `atMs`:
    // the keyboard takes it in once the clock is there, and sGetEvent's
    // wait moves the clock there (or to the end of the escape delay, if
    // that comes first).
    static void sScriptRead(unsigned long long atMs, const char* bytes, size_t n);
    // The time-outs sGetEvent's headless wait was given since sTestReset
    // (ms; -1 for a wait for ever), up to `cap` of them; returns how many
    // waits there were.
    static int sTestWaits(int* timeouts, int cap);
    // A mouse driver report built from the change of buttons: the condition
    // bits are derived from the buttons before and now.
    static void sScriptMouse(unsigned buttons, short x, short y);
    // Scripted clock: from now on the clock reads `ms` (or `ticks`) until
    // changed again. sRealClock() goes back to the monotonic clock.
    static void sScriptMillis(unsigned long long ms);
    static void sScriptTicks(unsigned long ticks);
    static void sRealClock();
    // Headless: sGetEvent calls this when nothing is waiting, so a test can
    // feed more input; if there is still nothing afterwards the scripted
    // input has run out, which is a fatal assertion instead of a hang.
    static void (*s_pfScriptIdle)();
    // Headless: how long (ms) a wait that the script cannot end waits for
    // the wake-up of work running behind the screen before the script
    // counts as run out; 0 (the default, and after sTestReset): not at all.
    static int s_HeadlessWakeWaitMs;
};

#endif
