// The input service: the posted events, the mouse (a driver emulation fed by
// the terminal's mouse reports, with the driver's callback, its ring
// queue of 16 states and the press and double-click logic), the keyboard
// (terminal bytes decoded into key words), the timer tick, and the wait.
// Headless, a scripted terminal stands for the real one: reads that arrive
// at chosen times of the scripted clock, and a wait that moves that clock.
#include "screen/uiinp.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "base/assert.h"
#include "platform/host_clock.h"
#include "platform/debug_log.h"
#include "platform/host_files.h"
#include "platform/host_wake.h"
#include "screen/keydecode.h"
#include "screen/keys.h"
#include "screen/scrnhost.h"
#include "screen/uiscrn.h"

short UIINP::mouseReverse = 0;
unsigned short UIINP::doubleDelay = 8;
void (*UIINP::s_pfScriptIdle)() = nullptr;
int UIINP::s_HeadlessWakeWaitMs = 0;

namespace {

// All state is plain data, ready before any static constructor runs.

// --- posted events: a ring, oldest at g_postHead ---
UIEVENT g_posted[UIINP_POSTED_MAX];
int g_postHead = 0;
int g_postCount = 0;

// --- clock ---
int g_clockScripted = 0;
unsigned long long g_clockMs = 0;

// --- keyboard: undecoded terminal bytes, then decoded key words ---
const size_t kInCap = 1 << 16;
unsigned char g_in[kInCap];
size_t g_inStart = 0, g_inEnd = 0;
// The bytes left undecoded are the start of a sequence, waiting since the
// last read that added to them: the escape delay counts from the last byte
// that came, not from the Esc, so a sequence the terminal hands over in
// pieces is still one key.
unsigned long long g_incompleteSince = 0;
int g_incomplete = 0;
// How long a lone Esc (or a sequence cut short) waits for the rest: 25 ms,
// or the ESCDELAY of the environment (in ms, as curses programs read it,
// 0 for no wait), for users who type Esc and a digit by hand for a
// function key. A value out of range or not a number is not used.
const unsigned kEscDelayDefault = 25, kEscDelayMax = 5000;
long g_escDelayMs = -1;  // -1: the environment not read yet
unsigned escDelayMs() {
    if (g_escDelayMs < 0) {
        g_escDelayMs = kEscDelayDefault;
        const char* v = Plat_Env("ESCDELAY");
        char* end = nullptr;
        const long ms = v ? std::strtol(v, &end, 10) : -1;
        if (v && end != v && ms >= 0 && ms <= static_cast<long>(kEscDelayMax)) g_escDelayMs = ms;
    }
    return static_cast<unsigned>(g_escDelayMs);
}

// --- the scripted terminal (headless) ---
struct ScriptRead {
    unsigned long long at;  // when it arrives, on the scripted clock
    std::string bytes;
};
std::deque<ScriptRead>& scriptReads() {
    static std::deque<ScriptRead> reads;  // made on first use, after start-up
    return reads;
}
const int kWaitLogCap = 16;
int g_waitLog[kWaitLogCap];
int g_waitCount = 0;

const int kKeyCap = 256;
unsigned short g_keys[kKeyCap];
unsigned char g_keyMods[kKeyCap];  // the modifiers each key came with
unsigned g_lastMods = 0;           // those of the key read last
char32_t g_keyChars[kKeyCap];      // the character of each key beyond ASCII
int g_inPaste = 0;                 // within a bracketed paste
int g_keyHead = 0, g_keyCount = 0;

// --- mouse driver ---
int g_drvButtonsCount = 0;     // buttons the driver reported at reset; 0 no mouse
int g_scriptMouseButtons = 0;  // headless: the pretended driver
unsigned g_drvButtons = 0;     // buttons down now, as the driver knows them
short g_drvX = 0, g_drvY = 0;
unsigned short g_rangeX = 0xFFFF, g_rangeY = 0xFFFF;
unsigned g_handlerMask = 0;
void (*g_handler)() = nullptr;
int g_cursorShown = 0;
// The registers the driver hands its callback.
unsigned g_cbCond = 0, g_cbButtons = 0;
short g_cbX = 0, g_cbY = 0;

// --- the wheel: notches not taken yet, oldest first ---
struct WheelNotch {
    unsigned short dir;
    short x, y;
};
const int kWheelCap = 16;
WheelNotch g_wheel[kWheelCap];
int g_wheelHead = 0, g_wheelCount = 0;

// --- mouse service ---
UIEVENT g_current, g_previous, g_lastPress;
unsigned short g_lastPressTime = 0;
UIEVENT g_queue[16];
int g_qRead = 0, g_qWrite = 0, g_qCount = 0;
int g_registered = 0;
int g_enabled = 0;

// --- the wake-up: signalled and drained, not yet handed out as an event ---
int g_woken = 0;
int realTerminal() { return !UISCRN::sIsHeadless() && UISCRN::sOwnsTerminal(); }

// The callback the driver calls for the events in its mask: remember the
// state being replaced. It touches nothing but the queue and the current
// state, as a callback that may come at any moment must.
void mouseCallback() {
    UIEVENT next;
    next.m_What = 0;
    next.m_Buttons = static_cast<unsigned char>(g_cbButtons);
    next.m_fDouble = 0;
    next.m_Where = POINT(g_cbX, g_cbY);
    // A move while a button is held keeps the state it leaves too, so that
    // a press is seen where it was made and not where the drag went: one
    // state for each run of moves (the newest queued one already holds
    // these buttons otherwise), so a long drag cannot fill the queue.
    const bool buttonChange =
        (g_cbCond & (UIMOUSE_LEFT_DOWN | UIMOUSE_LEFT_UP | UIMOUSE_RIGHT_DOWN | UIMOUSE_RIGHT_UP)) != 0;
    const bool heldMove = !buttonChange && (g_cbCond & UIMOUSE_MOVED) && g_current.m_Buttons &&
                          (g_qCount == 0 || g_queue[(g_qWrite + 15) % 16].m_Buttons != g_current.m_Buttons);
    if ((buttonChange || heldMove) && g_qCount < 16) {
        g_queue[g_qWrite] = g_current;
        g_queue[g_qWrite].m_What = static_cast<unsigned short>(UIINP::sQryTicks());
        g_qWrite = (g_qWrite + 1) % 16;
        ++g_qCount;
    }
    g_current = next;
}

void keyPush(unsigned short k, int mods = 0, char32_t ch = 0) {
    if (!k || g_keyCount >= kKeyCap) return;
    g_keyMods[(g_keyHead + g_keyCount) % kKeyCap] = static_cast<unsigned char>(mods);
    g_keys[(g_keyHead + g_keyCount) % kKeyCap] = k;
    g_keyChars[(g_keyHead + g_keyCount) % kKeyCap] = ch;
    ++g_keyCount;
}

void bytesIn(const char* b, size_t n) {
    // New bytes: a waiting prefix gets the whole delay again from now.
    if (n > 0) g_incomplete = 0;
    if (g_inStart > 0 && g_inEnd + n > kInCap) {
        std::memmove(g_in, g_in + g_inStart, g_inEnd - g_inStart);
        g_inEnd -= g_inStart;
        g_inStart = 0;
    }
    if (n > kInCap - g_inEnd) n = kInCap - g_inEnd;
    std::memcpy(g_in + g_inEnd, b, n);
    g_inEnd += n;
}

// Decodes waiting bytes into keys and mouse reports, in order, until the
// key buffer is full or the rest is an incomplete sequence that is still
// within the escape delay; once the delay has passed it is settled.
void decode() {
    const int utf8 = UISCRN::sIsHeadless() ? 1 : (ScrnHost_Caps() ? ScrnHost_Caps()->utf8 : 1);
    while (g_inStart < g_inEnd && g_keyCount < kKeyCap) {
        const unsigned char* p = g_in + g_inStart;
        const size_t n = g_inEnd - g_inStart;
        KEYDEC_UNIT u;
        // Pasted text is characters only, up to the paste's end mark.
        auto next = g_inPaste ? &KeyDec_Pasted : &KeyDec_Next;
        size_t used = next(p, n, 0, utf8, &u);
        if (used == 0) {
            const unsigned long long now = UIINP::sQryMillis();
            if (!g_incomplete) {
                g_incomplete = 1;
                g_incompleteSince = now;
            }
            if (now - g_incompleteSince < escDelayMs()) return;
            used = next(p, n, 1, utf8, &u);
        }
        g_incomplete = 0;
        g_inStart += used;
        if (u.kind == KEYDEC_KEY) {
            Plat_Log("key %s", Key_Name(u.key).c_str());
            keyPush(u.key, u.mods, u.ch);
        } else if (u.kind == KEYDEC_PASTE) {
            g_inPaste = u.press;
        } else if (u.kind == KEYDEC_WHEEL) {
            UIINP::sWheelReport(u.wheel, static_cast<short>(u.x > 0x7FFF ? 0x7FFF : u.x),
                                static_cast<short>(u.y > 0x7FFF ? 0x7FFF : u.y));
        } else if (u.kind == KEYDEC_MOUSE) {
            // A move keeps the buttons as the driver knows them.
            unsigned now = u.motion  ? g_drvButtons
                           : u.press ? (g_drvButtons | u.button)
                                     : (u.button ? g_drvButtons & ~u.button : 0u);
            unsigned cond = 0;
            const unsigned changed = now ^ g_drvButtons;
            if (changed & UIMB_LEFT) cond |= now & UIMB_LEFT ? UIMOUSE_LEFT_DOWN : UIMOUSE_LEFT_UP;
            if (changed & UIMB_RIGHT) cond |= now & UIMB_RIGHT ? UIMOUSE_RIGHT_DOWN : UIMOUSE_RIGHT_UP;
            if (changed & UIMB_MIDDLE) cond |= now & UIMB_MIDDLE ? UIMOUSE_MIDDLE_DOWN : UIMOUSE_MIDDLE_UP;
            if (!cond) cond = UIMOUSE_MOVED;
            UIINP::sMouseReport(cond, now, static_cast<short>(u.x > 0x7FFF ? 0x7FFF : u.x),
                                static_cast<short>(u.y > 0x7FFF ? 0x7FFF : u.y));
        }
    }
    if (g_inStart == g_inEnd) g_inStart = g_inEnd = 0;
}

// How long the wait may block: for ever (-1) unless a sequence is waiting
// for its rest, then until its escape delay is over.
int waitTimeoutMs() {
    if (!g_incomplete) return -1;
    const unsigned long long waited = UIINP::sQryMillis() - g_incompleteSince;
    return waited >= escDelayMs() ? 0 : static_cast<int>(escDelayMs() - waited);
}

// Headless: the scripted reads whose time has come reach the decoder, each
// as one read.
void scriptedReadsIn() {
    std::deque<ScriptRead>& reads = scriptReads();
    while (!reads.empty() && reads.front().at <= UIINP::sQryMillis()) {
        bytesIn(reads.front().bytes.data(), reads.front().bytes.size());
        reads.pop_front();
    }
}

// Headless stand-in for the terminal wait: the scripted clock moves on to
// the next scripted read or to the time-out, whichever comes first. 0 when
// the wait would block for ever (nothing scripted and no time-out).
int scriptedWait(int timeoutMs) {
    if (g_waitCount < kWaitLogCap) g_waitLog[g_waitCount] = timeoutMs;
    ++g_waitCount;
    const unsigned long long now = UIINP::sQryMillis();
    const std::deque<ScriptRead>& reads = scriptReads();
    if (!reads.empty() && (timeoutMs < 0 || reads.front().at <= now + static_cast<unsigned>(timeoutMs))) {
        UIINP::sScriptMillis(reads.front().at > now ? reads.front().at : now);
        return 1;
    }
    if (timeoutMs < 0) return 0;
    UIINP::sScriptMillis(now + static_cast<unsigned>(timeoutMs));
    return 1;
}

// One step of a scripted wait: the clock moves on (scriptedWait), or, when
// the wait would block for ever, the test's idle hook is asked once for
// more. 0 when neither can bring input.
int scriptedStep(int timeoutMs, int& idleCalled) {
    if (scriptedWait(timeoutMs)) return 1;
    if (idleCalled || !UIINP::s_pfScriptIdle) return 0;
    idleCalled = 1;
    UIINP::s_pfScriptIdle();
    return 1;
}

// Takes in what the terminal has, notes a resize and a wake-up, and decodes.
void pump() {
    if (Plat_WakeDrain()) g_woken = 1;
    if (realTerminal()) {
        if (ScrnHost_TakeResize()) {
            UISCRN::sCheckResize();
            UIINP::sMouseSetRange(static_cast<unsigned short>(UISCRN::s_Wid - 1),
                                  static_cast<unsigned short>(UISCRN::s_Hgt - 1));
        }
        char buf[4096];
        while (g_inEnd - g_inStart < kInCap - sizeof buf) {
            const long n = ScrnHost_Read(buf, sizeof buf);
            if (n <= 0) break;
            bytesIn(buf, static_cast<size_t>(n));
        }
    } else {
        scriptedReadsIn();
    }
    decode();
}

// Taking the next mouse state (the queue first, else the current state).
UIEVENT nextState() {
    UIEVENT s;
    if (g_qCount == 0) {
        s = g_current;
        s.m_What = static_cast<unsigned short>(UIINP::sQryTicks());
    } else {
        s = g_queue[g_qRead];
        g_qRead = (g_qRead + 1) % 16;
        --g_qCount;
    }
    if (UIINP::mouseReverse && (s.m_Buttons == UIMB_LEFT || s.m_Buttons == UIMB_RIGHT))
        s.m_Buttons = s.m_Buttons == UIMB_LEFT ? UIMB_RIGHT : UIMB_LEFT;
    return s;
}

int anythingWaiting() {
    return g_postCount > 0 || g_keyCount > 0 || g_inStart < g_inEnd || g_qCount > 0 || g_wheelCount > 0 ||
           !scriptReads().empty() || (g_enabled && g_current.m_Buttons && !g_previous.m_Buttons);
}

}  // namespace

UIINP::UIINP() {
    sMouseResume();
    resume();
}

UIINP::~UIINP() {
    sMouseHide();
    sMouseSuspend();
}

void UIINP::resume() {
    if (!g_drvButtonsCount) sMouseResume();
    if (!g_drvButtonsCount) return;
    g_current = UIEVENT();
    g_current.m_Buttons = static_cast<unsigned char>(g_drvButtons);
    g_current.m_Where = POINT(g_drvX, g_drvY);
    g_current.m_fDouble = 0;
    g_previous = g_current;
    sMouseRegHandler(UIMOUSE_LEFT_DOWN | UIMOUSE_LEFT_UP | UIMOUSE_MOVED, mouseCallback);
    g_registered = 1;
    g_enabled = 1;
    sMouseShow();
    sMouseSetRange(static_cast<unsigned short>(UISCRN::s_Wid ? UISCRN::s_Wid - 1 : 0),
                   static_cast<unsigned short>(UISCRN::s_Hgt ? UISCRN::s_Hgt - 1 : 0));
}

void UIINP::suspend() { sMouseSuspend(); }

void UIINP::sPostEvent(const UIEVENT& e) {
    if (e.m_What == UIEV_NOTHING || g_postCount == UIINP_POSTED_MAX) return;
    g_posted[(g_postHead + g_postCount) % UIINP_POSTED_MAX] = e;
    ++g_postCount;
}

int UIINP::sPostedCount() { return g_postCount; }

const UIEVENT* UIINP::sPostedFirst() { return g_postCount > 0 ? &g_posted[g_postHead] : nullptr; }

bool UIINP::sTakePosted(UIEVENT& e) {
    if (g_postCount == 0) return false;
    e = g_posted[g_postHead];
    g_postHead = (g_postHead + 1) % UIINP_POSTED_MAX;
    --g_postCount;
    return true;
}

void UIINP::sClearPosted() { g_postHead = g_postCount = 0; }

void UIINP::sPeekEvent(UIEVENT& e) {
    // Input first: a resize noticed here redraws before the presentation.
    pump();
    UISCRN::sPresent();
    if (sTakePosted(e)) return;
    getMouseEvent(e);
    if (e.m_What == UIEV_NOTHING) getWheelEvent(e);
    if (e.m_What == UIEV_NOTHING) e.getKeyEvent();
}

int UIINP::sTrackMouse(UIEVENT& e) {
    e = UIEVENT();
    if (!g_enabled || !g_previous.m_Buttons) return 0;
    const POINT from = g_previous.m_Where;
    int idleCalled = 0;
    for (;;) {
        pump();
        UISCRN::sPresent();
        for (;;) {
            const int fromQueue = g_qCount > 0;
            UIEVENT s = nextState();
            if (!s.m_Buttons) {
                // Released: the state stays the previous one, so a press
                // that follows is a press.
                g_previous = s;
                e = s;
                e.m_What = UIEV_MOUSE;
                return 0;
            }
            if (s.m_Buttons != g_previous.m_Buttons) {
                // Another button came down meanwhile: the drag ends (and
                // that is no press, as with any press while one is held).
                g_previous = s;
                return 0;
            }
            g_previous = s;
            if (!(s.m_Where == from)) {
                e = s;
                e.m_What = UIEV_MOUSE;
                return 1;
            }
            if (!fromQueue) break;
        }
        // A key ends the drag; it is read after it, as usual.
        if (g_keyCount > 0 || g_postCount > 0) return 0;
        const int timeout = waitTimeoutMs();
        if (UISCRN::sIsHeadless() || !UISCRN::sOwnsTerminal()) {
            if (scriptedStep(timeout, idleCalled)) continue;
            return 0;  // the script holds nothing more: as if released
        }
        if (ScrnHost_Wait(timeout) & SCRNHOST_WAIT_GONE) return 0;  // hung up: sGetEvent ends it
    }
}

void UIINP::getWheelEvent(UIEVENT& e) {
    e = UIEVENT();
    if (!g_enabled || g_wheelCount == 0) return;
    const WheelNotch& n = g_wheel[g_wheelHead];
    g_wheelHead = (g_wheelHead + 1) % kWheelCap;
    --g_wheelCount;
    e.m_What = UIEV_WHEEL;
    e.m_Code = n.dir;
    e.m_Where = POINT(n.x, n.y);
}

void UIINP::sWheelReport(unsigned short dir, short x, short y) {
    if (!g_drvButtonsCount || dir < UIWHEEL_UP || dir > UIWHEEL_RIGHT) return;
    // Clamped as the driver's reports are; notches beyond the queue are
    // lost, as a wheel spun while the program is busy would be.
    int maxX = UISCRN::s_Wid ? UISCRN::s_Wid - 1 : 0, maxY = UISCRN::s_Hgt ? UISCRN::s_Hgt - 1 : 0;
    if (g_rangeX < maxX) maxX = g_rangeX;
    if (g_rangeY < maxY) maxY = g_rangeY;
    if (g_wheelCount >= kWheelCap) return;
    WheelNotch& n = g_wheel[(g_wheelHead + g_wheelCount) % kWheelCap];
    n.dir = dir;
    n.x = static_cast<short>(x < 0 ? 0 : x > maxX ? maxX : x);
    n.y = static_cast<short>(y < 0 ? 0 : y > maxY ? maxY : y);
    ++g_wheelCount;
}

void UIINP::sGetEvent(UIEVENT& e) {
    if (!UISCRN::sIsHeadless() && !UISCRN::sOwnsTerminal()) UISCRN::sTakeTerminal();
    sMouseShow();
    int idleCalled = 0;
    for (;;) {
        sPeekEvent(e);
        if (e.m_What != UIEV_NOTHING) break;
        if (g_woken) {
            // After the input that was there: a key typed while work goes on
            // behind the screen is not held up by it.
            g_woken = 0;
            e = UIEVENT();
            e.m_What = UIEV_WOKEN;
            break;
        }
        const int timeout = waitTimeoutMs();
        if (UISCRN::sIsHeadless() || !UISCRN::sOwnsTerminal()) {
            // Scripted input: the time passes to the next scripted read or
            // the time-out. A wait for ever asks the test for more once,
            // then gives up loudly rather than hang.
            if (scriptedStep(timeout, idleCalled)) continue;
            if (anythingWaiting()) continue;
            if (s_HeadlessWakeWaitMs > 0 && Plat_WakeWait(s_HeadlessWakeWaitMs)) continue;
            P_AssertFail("scripted input ran out", __FILE__, __LINE__);
        }
        idleCalled = 0;
        // Whatever was drawn since the peek goes out before the wait.
        UISCRN::sPresent();
        if (ScrnHost_Wait(timeout) & SCRNHOST_WAIT_GONE) {
            // The terminal hung up (and the hang-up signal is ignored):
            // once its last input is read there is nothing to wait for, and
            // polling it would only spin.
            pump();
            if (!anythingWaiting()) std::exit(128 + SIGHUP);
        }
    }
    sMouseHide();
}

void UIINP::getMouseEvent(UIEVENT& e) {
    if (!g_enabled) {
        e.m_What = UIEV_NOTHING;
        return;
    }
    // Queued states that are not presses are passed over at once, as a
    // polling wait would have passed them between two events; so a press
    // that is waiting comes before a key that is waiting too.
    for (;;) {
        const int fromQueue = g_qCount > 0;
        UIEVENT s = nextState();
        if (s.m_Buttons != 0 && g_previous.m_Buttons == 0) {
            const unsigned short time = s.m_What;
            if (s.m_Buttons == g_lastPress.m_Buttons && s.m_Where == g_lastPress.m_Where &&
                static_cast<unsigned short>(time - g_lastPressTime) <= doubleDelay)
                s.m_fDouble = 1;
            g_lastPress = s;
            g_lastPressTime = time;
            s.m_What = UIEV_MOUSE;
            g_previous = s;
            e = s;
            return;
        }
        g_previous = s;
        if (!fromQueue) break;
    }
    e.m_What = UIEV_NOTHING;
}

void UIINP::sMouseResume() {
    if (UISCRN::sIsHeadless()) {
        g_drvButtonsCount = g_scriptMouseButtons;
    } else {
        const SCRNHOST_CAPS* caps = ScrnHost_Caps();
        g_drvButtonsCount = caps && caps->mouse ? 3 : 0;
    }
    if (!g_drvButtonsCount) return;
    g_drvX = 0;
    g_drvY = 0;
    sMouseShow();
}

void UIINP::sMouseSuspend() {
    if (!g_drvButtonsCount) return;
    sMouseHide();
    sMouseRegHandler(0, nullptr);
    g_registered = 0;
    g_enabled = 0;
    g_drvButtonsCount = 0;
}

void UIINP::sMouseShow() {
    if (g_drvButtonsCount) g_cursorShown = 1;
}

void UIINP::sMouseHide() {
    if (g_drvButtonsCount) g_cursorShown = 0;
}

void UIINP::sMouseSetRange(unsigned short maxX, unsigned short maxY) {
    if (!g_drvButtonsCount) return;
    g_rangeX = maxX;
    g_rangeY = maxY;
}

void UIINP::sMouseRegHandler(unsigned mask, void (*handler)()) {
    if (!g_drvButtonsCount) return;
    g_handlerMask = handler ? mask : 0;
    g_handler = handler;
}

int UIINP::sMouseQryPresent() { return g_drvButtonsCount != 0; }

void UIINP::sMouseReport(unsigned condition, unsigned buttons, short x, short y) {
    if (!g_drvButtonsCount) return;
    // Reports are clamped to the driver's range and to the screen.
    int maxX = UISCRN::s_Wid ? UISCRN::s_Wid - 1 : 0, maxY = UISCRN::s_Hgt ? UISCRN::s_Hgt - 1 : 0;
    if (g_rangeX < maxX) maxX = g_rangeX;
    if (g_rangeY < maxY) maxY = g_rangeY;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x > maxX) x = static_cast<short>(maxX);
    if (y > maxY) y = static_cast<short>(maxY);
    g_drvButtons = buttons & UIMB_ALL;
    g_drvX = x;
    g_drvY = y;
    if (g_handler && (condition & g_handlerMask)) {
        g_cbCond = condition;
        g_cbButtons = g_drvButtons;
        g_cbX = x;
        g_cbY = y;
        g_handler();
    }
}

unsigned long long UIINP::sQryMillis() {
    if (g_clockScripted) return g_clockMs;
    return static_cast<unsigned long long>(Plat_ClockMillis());
}

unsigned long UIINP::sQryTicks() {
    // 18.2 ticks per second = 91 ticks in 5000 ms.
    return static_cast<unsigned long>(sQryMillis() * 91ULL / 5000ULL);
}

int UIINP::sKeyWaiting() {
    if (g_keyCount == 0) decode();
    return g_keyCount > 0;
}

unsigned short UIINP::sReadKey(char32_t* ch) {
    if (ch) *ch = 0;
    if (!sKeyWaiting()) return 0;
    const unsigned short k = g_keys[g_keyHead];
    g_lastMods = g_keyMods[g_keyHead];
    if (ch) *ch = g_keyChars[g_keyHead];
    g_keyHead = (g_keyHead + 1) % kKeyCap;
    --g_keyCount;
    return k;
}

void UIINP::sFeedBytes(const char* bytes, size_t n) {
    while (n > 0) {
        size_t room = kInCap - (g_inEnd - g_inStart);
        if (room == 0) {
            // Make room by decoding what is already there; keys that do not
            // fit any more are dropped rather than the order broken.
            decode();
            room = kInCap - (g_inEnd - g_inStart);
            if (room == 0) return;
        }
        const size_t k = n < room ? n : room;
        bytesIn(bytes, k);
        bytes += k;
        n -= k;
    }
}

void UIINP::sTestReset(int mouseButtons) {
    sClearPosted();
    g_inStart = g_inEnd = 0;
    g_incomplete = 0;
    g_escDelayMs = -1;
    scriptReads().clear();
    g_waitCount = 0;
    g_keyHead = g_keyCount = 0;
    g_lastMods = 0;
    g_inPaste = 0;
    g_qRead = g_qWrite = g_qCount = 0;
    g_wheelHead = g_wheelCount = 0;
    g_current = g_previous = g_lastPress = UIEVENT();
    g_lastPressTime = 0;
    g_drvButtons = 0;
    g_drvX = g_drvY = 0;
    g_rangeX = g_rangeY = 0xFFFF;
    g_handler = nullptr;
    g_handlerMask = 0;
    g_registered = 0;
    g_enabled = 0;
    g_drvButtonsCount = 0;
    mouseReverse = 0;
    doubleDelay = 8;
    s_pfScriptIdle = nullptr;
    s_HeadlessWakeWaitMs = 0;
    Plat_WakeDrain();
    g_woken = 0;
    g_clockScripted = 1;
    g_clockMs = 0;
    g_scriptMouseButtons = mouseButtons > 0 ? mouseButtons : 0;
    resume();
}

unsigned UIINP::sKeyMods() { return g_lastMods; }

void UIINP::sScriptKey(unsigned short key) { keyPush(key); }

void UIINP::sScriptKeys(const unsigned short* keys, int n) {
    for (int i = 0; i < n; ++i) keyPush(keys[i]);
}

void UIINP::sScriptBytes(const char* bytes, size_t n) { sFeedBytes(bytes, n); }

void UIINP::sScriptRead(unsigned long long atMs, const char* bytes, size_t n) {
    // Kept in the order of their times; reads due at the same time keep
    // the order they were scripted in.
    std::deque<ScriptRead>& reads = scriptReads();
    auto at = reads.end();
    while (at != reads.begin() && (at - 1)->at > atMs) --at;
    reads.insert(at, ScriptRead{atMs, std::string(bytes, n)});
}

int UIINP::sTestWaits(int* timeouts, int cap) {
    for (int i = 0; i < cap && i < g_waitCount && i < kWaitLogCap; ++i) timeouts[i] = g_waitLog[i];
    return g_waitCount;
}

void UIINP::sScriptMouse(unsigned buttons, short x, short y) {
    buttons &= UIMB_ALL;
    const unsigned changed = buttons ^ g_drvButtons;
    unsigned cond = 0;
    if (changed & UIMB_LEFT) cond |= buttons & UIMB_LEFT ? UIMOUSE_LEFT_DOWN : UIMOUSE_LEFT_UP;
    if (changed & UIMB_RIGHT) cond |= buttons & UIMB_RIGHT ? UIMOUSE_RIGHT_DOWN : UIMOUSE_RIGHT_UP;
    if (changed & UIMB_MIDDLE) cond |= buttons & UIMB_MIDDLE ? UIMOUSE_MIDDLE_DOWN : UIMOUSE_MIDDLE_UP;
    if (!cond) cond = UIMOUSE_MOVED;
    sMouseReport(cond, buttons, x, y);
}

void UIINP::sScriptMillis(unsigned long long ms) {
    g_clockScripted = 1;
    g_clockMs = ms;
}

void UIINP::sScriptTicks(unsigned long ticks) {
    // The smallest time at which the tick count reads `ticks`.
    sScriptMillis((static_cast<unsigned long long>(ticks) * 5000ULL + 90ULL) / 91ULL);
}

void UIINP::sRealClock() { g_clockScripted = 0; }

void UIEVENT::getKeyEvent() {
    if (UIINP::sKeyWaiting()) {
        m_What = UIEV_KEY;
        m_Code = UIINP::sReadKey(&m_Char);
    } else {
        m_What = UIEV_NOTHING;
    }
}
