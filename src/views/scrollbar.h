// Scroll bars: a value within a range shown as a thumb between two arrows,
// changed by arrow, track and thumb clicks and by the bar's own keys. The
// owner is told by broadcast before the bar acts (UIBC_BARACTING) and after
// the value changed (UIBC_BARCHANGED). Values, ranges and steps are 32-bit
// so that a document of millions of lines can be scrolled to its end; the
// thumb arithmetic is done in 64 bits.
#ifndef TAVO_VIEWS_SCROLLBAR_H
#define TAVO_VIEWS_SCROLLBAR_H

#include <cstdint>

#include "screen/event.h"
#include "screen/geometry.h"
#include "views/twidget.h"

// Character tables: decrease arrow, increase arrow, track, thumb, unused.
extern const char _hChars[5];
extern const char _vChars[5];

// Part codes of a press or key: 0-3 horizontal, 4-7 vertical (bit 1 page
// step, bit 0 increasing), 8 the thumb, -1 outside.
enum : short {
    UIBAR_LEFTARROW = 0,
    UIBAR_RIGHTARROW = 1,
    UIBAR_PAGELEFT = 2,
    UIBAR_PAGERIGHT = 3,
    UIBAR_UPARROW = 4,
    UIBAR_DOWNARROW = 5,
    UIBAR_PAGEUP = 6,
    UIBAR_PAGEDOWN = 7,
    UIBAR_THUMB = 8,
    UIBAR_OUTSIDE = -1,
};

// The lines (or columns) one notch of the mouse wheel scrolls.
enum : short { UIBAR_WHEELLINES = 3 };

class UIW_BAR : public TWIDGET {
public:
    // Value, minimum and maximum 0, both steps 1.
    explicit UIW_BAR(const RECT& r);

    int32_t m_Value;
    char m_Chars[5];
    int32_t m_Min;
    int32_t m_Max;
    int32_t m_PgStep;
    int32_t m_ArStep;

    // Length along the bar (height when one column wide, else width), at
    // least 3.
    short getSize() const;
    // Thumb position: 1 for value = minimum ... length - 2 for the maximum;
    // 1 when the range is empty.
    short getPos() const;

    // Clamps and stores; redraws and reports (scrollDraw) a changed value.
    // The steps are stored in every case.
    void setParams(int32_t value, int32_t min, int32_t max, int32_t pgStep, int32_t arStep);
    void setRange(int32_t min, int32_t max);
    void setStep(int32_t pgStep, int32_t arStep);
    void setValue(int32_t value);

    // The part code of a press at screen position `where` (-1 outside the
    // extent enlarged by one cell on each side).
    short mPartAt(POINT where);

    void vDraw() override;
    void vHandleMouseEvent(UIEVENT& e) override;
    void vHandleBrdcastEvent(UIEVENT& e) override;
    // A notch along the bar moves it by mWheel.
    void vHandleWheelEvent(UIEVENT& e) override;

    // A wheel notch (UIWHEEL_ direction): one along the bar (up or down on
    // a vertical bar, left or right on a horizontal one) steps the value
    // by UIBAR_WHEELLINES arrow steps (told as any change, but not
    // announced as acting: the wheel takes no focus); 1 when the direction
    // is the bar's, else 0 and nothing happens.
    int mWheel(unsigned short dir);
    // The thumb to the cell of `where` along the bar (held within the
    // track) and the value it stands for.
    void mThumbTo(POINT where);
    // Asks the owner (UIBC_BARTOEND) before the bar goes to its end by a
    // key or by the thumb left in the last cell: false when the owner
    // wants it kept where it is. The owner may change the range meanwhile.
    bool mMayGoToEnd();

    // --- new virtual operations, in slot order ---
    // Tells the owner the value changed (broadcast UIBC_BARCHANGED, sender the bar).
    virtual void scrollDraw();
    // Page step for bit 1 of part, else arrow step; positive for bit 0.
    virtual int32_t scrollStep(short part);
    // Draws the bar with the thumb at pos (the base draws nothing).
    virtual void vDrawPos(short pos);
};

class UIW_HBAR : public UIW_BAR {
public:
    explicit UIW_HBAR(const RECT& r);

    // Left, Right, Ctrl-Left, Ctrl-Right, Home, End.
    void vHandleKeyEvent(UIEVENT& e) override;
    void vDrawPos(short pos) override;
    virtual ~UIW_HBAR();
};

class UIW_VBAR : public UIW_BAR {
public:
    explicit UIW_VBAR(const RECT& r);

    // Up, Down, PgUp, PgDn; Ctrl-PgUp and Ctrl-Home to the start, Ctrl-PgDn
    // and Ctrl-End to the end.
    void vHandleKeyEvent(UIEVENT& e) override;
    void vDrawPos(short pos) override;
    virtual ~UIW_VBAR();
};

#endif
