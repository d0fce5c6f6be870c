// Scroll bars: the thumb arithmetic, the value and range with their
// notifications, drawing, and the keys and presses that move the value.
// All value arithmetic is done in 64 bits so that ranges of millions keep
// their meaning; the result is limited to the 32-bit range before it is
// stored.
#include "views/scrollbar.h"

#include <cstdint>

#include "screen/uiinp.h"
#include "screen/uiscrn.h"
#include "views/uigrp.h"
#include "screen/keys.h"

// Keeps a value within a range, shows it as a thumb cell, and turns keys, presses and wheel
// notches into new values. Each of these inputs ends in setValue and so in setParams, which
// clamps, stores, redraws and tells the owner. getPos maps the value to a cell and mThumbTo maps a
// cell back. Keys and presses are announced to the owner first, and a move to the end also needs
// its consent through mMayGoToEnd. The two derived bars supply characters, keys and drawing.
const char _hChars[5] = {'\x11', '\x10', '\xB1', '\xFE', '\xB2'};
const char _vChars[5] = {'\x1E', '\x1F', '\xB1', '\xFE', '\xB2'};

namespace {
// Keeps a step past the limit from wrapping: INT32_MAX plus 1 stays INT32_MAX instead of turning
// negative and landing at the minimum.
int32_t clamp32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}
}  // namespace

// ------------------------------------------------------------- UIW_BAR

UIW_BAR::UIW_BAR(const RECT& r)
    : TWIDGET(r),
      m_Value(0),
      m_Chars{' ', ' ', ' ', ' ', ' '},
      m_Min(0),
      m_Max(0),
      m_PgStep(1),
      m_ArStep(1) {}

short UIW_BAR::getSize() const {
    short len = (size.x == 1) ? size.y : size.x;
    // The floor of 3 keeps the track length, getSize() - 3, from going negative in getPos and
    // mThumbTo.
    return len < 3 ? 3 : len;
}

short UIW_BAR::getPos() const {
    // An empty range would divide by zero below.
    if (m_Max == m_Min) return 1;
    const int64_t span = static_cast<int64_t>(m_Max) - m_Min;
    const int64_t track = getSize() - 3;
    // Adding span / 2 rounds to the nearest cell. With size 13 and range 0..100 the track is 10,
    // so value 50 gives (500 + 50) / 100 + 1 = 6, and 100 gives 11, the last cell before the
    // arrow.
    const int64_t pos = (track * (static_cast<int64_t>(m_Value) - m_Min) + span / 2) / span + 1;
    return static_cast<short>(pos);
}

void UIW_BAR::setParams(int32_t value, int32_t min, int32_t max, int32_t pgStep, int32_t arStep) {
    // The range is put in order before the value is clamped: min 10, max 4 and value 7 end as 10,
    // 10 and 10.
    if (max < min) max = min;
    if (value < min) value = min;
    if (value > max) value = max;
    // An unchanged call draws and sends nothing, so an owner that answers the broadcast by setting
    // the same value causes no endless exchange.
    if (value != m_Value || min != m_Min || max != m_Max) {
        const bool valueChanged = value != m_Value;
        m_Value = value;
        m_Min = min;
        m_Max = max;
        drawView();
        if (valueChanged)
            scrollDraw();
        else
            mMendAbove();  // the owner mends after a move; a new range alone needs it here
    }
    // Stored after the broadcast, so an owner reading the steps in its handler still gets the
    // previous ones.
    m_PgStep = pgStep;
    m_ArStep = arStep;
}

void UIW_BAR::setRange(int32_t min, int32_t max) { setParams(m_Value, min, max, m_PgStep, m_ArStep); }

void UIW_BAR::setStep(int32_t pgStep, int32_t arStep) { setParams(m_Value, m_Min, m_Max, pgStep, arStep); }

void UIW_BAR::setValue(int32_t value) { setParams(value, m_Min, m_Max, m_PgStep, m_ArStep); }

void UIW_BAR::scrollDraw() { message(owner, UIEV_BROADCAST, UIBC_BARCHANGED, this); }

int32_t UIW_BAR::scrollStep(short part) {
    // The vertical codes are the horizontal ones plus 4, so the low two bits mean the same for
    // both: 7 is a page forward, 4 an arrow step back. The thumb code 8 would read as an arrow
    // step, so callers handle it beforehand.
    const int32_t step = (part & 2) ? m_PgStep : m_ArStep;
    return (part & 1) ? step : -step;
}

void UIW_BAR::vDrawPos(short) {}

void UIW_BAR::vDraw() {
    // sWriteChar takes no view, so the target must be set before vDrawPos writes.
    UISCRN::sSetForView(this);
    vDrawPos(getPos());
}

void UIW_BAR::vHandleBrdcastEvent(UIEVENT&) {}

int UIW_BAR::mWheel(unsigned short dir) {
    const bool vertical = size.x == 1;
    int sign;
    if (dir == (vertical ? UIWHEEL_UP : UIWHEEL_LEFT))
        sign = -1;
    else if (dir == (vertical ? UIWHEEL_DOWN : UIWHEEL_RIGHT))
        sign = 1;
    else
        return 0;
    // Not announced as acting: the wheel scrolls without taking the focus.
    setValue(
        clamp32(static_cast<int64_t>(m_Value) + static_cast<int64_t>(sign) * UIBAR_WHEELLINES * m_ArStep));
    // Also answered at the end of the range, where the value stays put, so the notch counts as
    // used.
    return 1;
}

void UIW_BAR::vHandleWheelEvent(UIEVENT& e) {
    if (mWheel(e.m_Code)) clearEvent(e);
}

short UIW_BAR::mPartAt(POINT where) {
    const POINT p = makeLocal(where);
    // One cell of margin is accepted on each side; beyond the ends of the bar it counts as the
    // nearer arrow.
    if (p.x < -1 || p.x > size.x || p.y < -1 || p.y > size.y) return UIBAR_OUTSIDE;
    const bool vertical = size.x == 1;
    const short c = vertical ? p.y : p.x;
    const short pos = getPos();
    const short lastPos = static_cast<short>(getSize() - 1);
    short part;
    // Tested first, as the thumb lies within the track. With size 13 and the thumb at 6, cells 1
    // to 5 page back, 7 to 11 page forward, and 0 and 12 are the arrows.
    if (c == pos)
        return UIBAR_THUMB;
    else if (c <= 0)
        part = UIBAR_LEFTARROW;
    else if (c < pos)
        part = UIBAR_PAGELEFT;
    else if (c < lastPos)
        part = UIBAR_PAGERIGHT;
    else
        part = UIBAR_RIGHTARROW;
    return vertical ? static_cast<short>(part + 4) : part;
}

void UIW_BAR::mThumbTo(POINT where) {
    const POINT p = makeLocal(where);
    const short len = getSize();
    short c = (size.x == 1) ? p.y : p.x;
    if (c < 1) c = 1;
    if (c > len - 2) c = static_cast<short>(len - 2);
    // Drawn at once because setValue redraws only on a changed value, and in a short range several
    // neighbouring cells stand for the same value.
    if (c != getPos()) {
        UISCRN::sSetForView(this);
        vDrawPos(c);
    }
    const int64_t track = len - 3;
    // A bar of length 3 has a single thumb cell, so there is nothing to choose and the division is
    // skipped.
    if (track > 0) {
        const int64_t span = static_cast<int64_t>(m_Max) - m_Min;
        // The inverse of getPos, also rounded: with size 13 and range 0..100, cell 6 gives (100 *
        // 5 + 5) / 10 = 50.
        setValue(clamp32(m_Min + (span * (c - 1) + track / 2) / track));
    }
}

bool UIW_BAR::mMayGoToEnd() {
    if (!owner) return true;
    UIEVENT q;
    q.m_What = UIEV_BROADCAST;
    q.m_Code = UIBC_BARTOEND;
    q.m_pInfo = this;
    owner->vHandleEvent(q);
    // The owner refuses by clearing the event; one that ignores the question thereby agrees.
    return q.m_What != UIEV_NOTHING;
}

void UIW_BAR::vHandleMouseEvent(UIEVENT& e) {
    if (e.m_What != UIEV_MOUSE) return;
    message(owner, UIEV_BROADCAST, UIBC_BARACTING, this);
    const short part = mPartAt(e.m_Where);
    if (part == UIBAR_THUMB) {
        // A press alone can shift the value to the one its cell stands for: 47 in 0..100 on a bar
        // of size 13 shows in cell 6 and becomes 50. A press in the margin waits for the tracking
        // below.
        if (mouseInView(e.m_Where)) mThumbTo(e.m_Where);
        // Dragged, the thumb follows the pointer along the bar, wherever
        // it is across, until the button comes up.
        // The release counts too, for terminals that report no moves.
        UIEVENT m;
        int more;
        do {
            more = UIINP::sTrackMouse(m);
            if (m.m_What == UIEV_MOUSE) mThumbTo(m.m_Where);
        } while (more);
        // Left in the track's last cell, the thumb stands for the end,
        // which the owner may have to make known first; the range may be
        // larger then.
        if (getSize() > 3 && getPos() == getSize() - 2 && mMayGoToEnd()) setValue(m_Max);
    } else if (part != UIBAR_OUTSIDE) {
        setValue(clamp32(static_cast<int64_t>(m_Value) + scrollStep(part)));
    }
    // The press is used up in every case, even when it hit no part.
    clearEvent(e);
}

// -------------------------------------------------------- UIW_HBAR / VBAR

namespace {
// The action of a bar key: a part code to step by, or an end to go to.
enum KeyAction { kNone, kStep, kToMin, kToMax };

void barKey(UIW_BAR& bar, UIEVENT& e, KeyAction act, short part) {
    // Returns before the announcement and leaves the event uncleared, so a key that is not the
    // bar's can still go elsewhere.
    if (act == kNone) return;
    message(bar.owner, UIEV_BROADCAST, UIBC_BARACTING, &bar);
    if (act == kToMax && !bar.mMayGoToEnd()) {
        // A refused move to the end still uses up the key.
        bar.clearEvent(e);
        return;
    }
    // The limits are read only now, since the owner may have changed the range while being asked.
    int64_t v;
    if (act == kToMin)
        v = bar.m_Min;
    else if (act == kToMax)
        v = bar.m_Max;
    else
        v = static_cast<int64_t>(bar.m_Value) + bar.scrollStep(part);
    bar.setValue(clamp32(v));
    bar.clearEvent(e);
}
}  // namespace

UIW_HBAR::UIW_HBAR(const RECT& r) : UIW_BAR(r) {
    for (int i = 0; i < 5; ++i) m_Chars[i] = _hChars[i];
}

UIW_HBAR::~UIW_HBAR() = default;

void UIW_HBAR::vHandleKeyEvent(UIEVENT& e) {
    // Stepping is the default, so those keys set only part; for the two ends part is not used.
    KeyAction act = kStep;
    short part = 0;
    switch (e.m_Code) {
        case kbLeft:
            part = UIBAR_LEFTARROW;
            break;
        case kbRight:
            part = UIBAR_RIGHTARROW;
            break;
        case kbCtrlLeft:
            part = UIBAR_PAGELEFT;
            break;
        case kbCtrlRight:
            part = UIBAR_PAGERIGHT;
            break;
        case kbHome:
            act = kToMin;
            break;
        case kbEnd:
            act = kToMax;
            break;
        default:
            act = kNone;
            break;
    }
    barKey(*this, e, act, part);
}

void UIW_HBAR::vDrawPos(short pos) {
    const short len = getSize();
    UISCRN::sWriteChar(0, 0, m_Chars[0], UICLR_SCROLL_ARROWS, 1);
    // The track covers the thumb's cell too, so the thumb must be written after it.
    UISCRN::sWriteChar(1, 0, m_Chars[2], UICLR_SCROLL_PAGE, static_cast<short>(len - 2));
    if (m_Max != m_Min) UISCRN::sWriteChar(pos, 0, m_Chars[3], UICLR_SCROLL_THUMB, 1);
    UISCRN::sWriteChar(static_cast<short>(len - 1), 0, m_Chars[1], UICLR_SCROLL_ARROWS, 1);
}

UIW_VBAR::UIW_VBAR(const RECT& r) : UIW_BAR(r) {
    for (int i = 0; i < 5; ++i) m_Chars[i] = _vChars[i];
}

UIW_VBAR::~UIW_VBAR() = default;

void UIW_VBAR::vHandleKeyEvent(UIEVENT& e) {
    KeyAction act = kStep;
    short part = 0;
    switch (e.m_Code) {
        case kbUp:
            part = UIBAR_UPARROW;
            break;
        case kbDown:
            part = UIBAR_DOWNARROW;
            break;
        case kbPgUp:
            part = UIBAR_PAGEUP;
            break;
        case kbPgDn:
            part = UIBAR_PAGEDOWN;
            break;
        // Plain Home and End are not taken here; the horizontal bar uses them.
        case kbCtrlPgUp:
        case kbCtrlHome:
            act = kToMin;
            break;
        case kbCtrlPgDn:
        case kbCtrlEnd:
            act = kToMax;
            break;
        default:
            act = kNone;
            break;
    }
    barKey(*this, e, act, part);
}

void UIW_VBAR::vDrawPos(short pos) {
    const short len = getSize();
    UISCRN::sWriteChar(0, 0, m_Chars[0], UICLR_SCROLL_ARROWS, 1);
    // The count of sWriteChar runs along a row, so a vertical track is written cell by cell.
    for (short y = 1; y < len - 1; ++y) UISCRN::sWriteChar(0, y, m_Chars[2], UICLR_SCROLL_PAGE, 1);
    if (m_Max != m_Min) UISCRN::sWriteChar(0, pos, m_Chars[3], UICLR_SCROLL_THUMB, 1);
    UISCRN::sWriteChar(0, static_cast<short>(len - 1), m_Chars[1], UICLR_SCROLL_ARROWS, 1);
}
