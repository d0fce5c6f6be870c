// The desktop: the group of document windows between the menu bar and the
// speed bar. It tiles its windows whenever one comes or goes (or, in zoom
// mode, gives the current window the whole area) and shades the area where
// no window lies.
#ifndef TAVO_SHELL_DESKTOP_H
#define TAVO_SHELL_DESKTOP_H

#include "screen/event.h"
#include "screen/geometry.h"
#include "views/uigrp.h"

// The command that makes the desktop select its next window, as Shift-Tab
// does in a window.
enum : unsigned short { DTOP_CMD_SELECTNEXT = 0xFF06 };

class _DTOP : public UISEL1GRP {
public:
    // Builds the group over r and makes it visible.
    explicit _DTOP(const RECT& r);

    void vHandleEvent(UIEVENT& ev) override;
    void vDraw() override;
    void vShutDown() override;
    void vInsertView(UIVU* view, UIVU* before) override;
    void vRemoveChild(UIVU* view) override;
    void vSetCurChild(UIVU* view) override;
    // Windows may overlap (moved or sized by hand, tiles held at their
    // minimum size, the zoomed one over the tiles): when another window
    // drew where the current one lies, the current one is drawn again.
    void vChildDrawn(UIVU* view) override;
    ~_DTOP() override;

    // Re-arranges all windows: tiles, or the current one zoomed.
    void mArrange();
    // Gives the current window the desktop's whole extent.
    void mZoomCurChild();
    // The window drawn on top where the press `ev` lands, or null.
    UIVU* mTopChildAt(const UIEVENT& ev);
    // The window drawn where a press below the desktop lands (a tile held
    // at its minimum height reaches over the speed bar's row), or null.
    UIVU* mWindowBelowAt(const UIEVENT& ev);
    // Whether `w` shares a cell with another visible window.
    bool mOverlapsOthers(UIVU* w) const;

    // Zoom mode, shared by all desktops (the program has one): 0 tiles.
    static short s_fZoom;

private:
    // Windows held at their minimum size can reach below the desktop and
    // draw over the speed bar. Once the arrangement changes, what they drew
    // there may lie where no window is now: the speed bar is drawn again,
    // then (tiling) the windows that still reach below, so they overlap it
    // as before.
    void mMendRowsBelow();
    bool m_fPastBottom = false;  // windows reached below at the last look
};

// The square root of n, truncated toward zero (0 for n <= 0).
short iSqr(short n);
// a + k * (b - a) / n, the product in 32 bits, truncated toward zero.
int dividerLoc(int a, int b, int n, int k);

// The tile of window i (0 = top-left) among n windows on a desktop extent
// of w x h cells, as the arrangement hands it out (exclusive corner b).
// Returns 0 when the desktop is too small to hold the grid (no window is
// moved then), else 1.
int Dtop_TileRect(int n, int i, int w, int h, RECT& tile);

#endif
