// Character-cell geometry shared by the whole framework: POINT (a column and
// a row) and RECT (two corners). Coordinates are signed 16-bit cells.
//
// Two rectangle conventions are in use and every operation says which:
// half-open (b is one past the last column and row, size = b - a) for the
// rectangles handed to views, and inclusive (b is the last column and row)
// for bounds, clip rectangles and saved screen areas.
#ifndef TAVO_SCREEN_GEOMETRY_H
#define TAVO_SCREEN_GEOMETRY_H

struct POINT {
    short x;
    short y;

    constexpr POINT() : x(0), y(0) {}
    // Takes ints so that callers can pass arithmetic results without casts;
    // the values are cells on a screen of at most 255 x 255 and fit.
    constexpr POINT(int ax, int ay) : x(static_cast<short>(ax)), y(static_cast<short>(ay)) {}
};

// Per-coordinate arithmetic; comparisons give int as the rest of the system
// expects (1 true, 0 false).
constexpr POINT operator+(const POINT& p, const POINT& q) { return POINT(p.x + q.x, p.y + q.y); }
constexpr POINT operator-(const POINT& p, const POINT& q) { return POINT(p.x - q.x, p.y - q.y); }
constexpr int operator==(const POINT& p, const POINT& q) { return p.x == q.x && p.y == q.y; }
constexpr int operator!=(const POINT& p, const POINT& q) { return p.x != q.x || p.y != q.y; }

struct RECT {
    POINT a;  // top-left corner
    POINT b;  // bottom-right corner: exclusive or inclusive, as the user states

    constexpr RECT() : a(), b() {}
    constexpr RECT(POINT pa, POINT pb) : a(pa), b(pb) {}
    constexpr RECT(int ax, int ay, int bx, int by) : a(ax, ay), b(bx, by) {}
};

constexpr int operator==(const RECT& r, const RECT& s) { return r.a == s.a && r.b == s.b; }
constexpr int operator!=(const RECT& r, const RECT& s) { return r.a != s.a || r.b != s.b; }

#endif
