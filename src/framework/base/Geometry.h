// CPoint, CSize and CRect: integer geometry, laid out like the platform's POINT, SIZE and RECT.
#pragma once

#include <algorithm>

#include "framework/base/Types.h"

// The C classes below add methods only, no data, to these plain structs. A CRect can therefore be
// passed wherever an NUV_RECT is taken, as IntersectRect and UnionRect do.
struct NUV_POINT
{
    LONG x;
    LONG y;
};

struct NUV_SIZE
{
    LONG cx;
    LONG cy;
};

struct NUV_RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

class CSize : public NUV_SIZE
{
public:
    CSize() : NUV_SIZE{0, 0} {}
    CSize(int nCX, int nCY) : NUV_SIZE{nCX, nCY} {}
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const CSize& o) const { return !(*this == o); }
    CSize operator+(const CSize& o) const { return CSize(cx + o.cx, cy + o.cy); }
    CSize operator-(const CSize& o) const { return CSize(cx - o.cx, cy - o.cy); }
};

class CPoint : public NUV_POINT
{
public:
    CPoint() : NUV_POINT{0, 0} {}
    CPoint(int nX, int nY) : NUV_POINT{nX, nY} {}
    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(const CSize& sz) { Offset(sz.cx, sz.cy); }
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
    CPoint operator+(const CSize& sz) const { return CPoint(x + sz.cx, y + sz.cy); }
    CPoint operator-(const CSize& sz) const { return CPoint(x - sz.cx, y - sz.cy); }
    // Subtracting two points gives the CSize between them, so p + (q - p) equals q.
    CSize operator-(const CPoint& o) const { return CSize(x - o.x, y - o.y); }
    CPoint& operator+=(const CSize& sz) { Offset(sz); return *this; }
};

class CRect : public NUV_RECT
{
public:
    CRect() : NUV_RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : NUV_RECT{l, t, r, b} {}
    CRect(const NUV_RECT& rc) : NUV_RECT(rc) {}
    // The size is added to the top-left corner. Point (10, 20) with size (5, 8) gives right 15 and
    // bottom 28.
    CRect(const CPoint& pt, const CSize& sz) : NUV_RECT{pt.x, pt.y, pt.x + sz.cx, pt.y + sz.cy} {}
    CRect(const CPoint& ptTopLeft, const CPoint& ptBottomRight)
        : NUV_RECT{ptTopLeft.x, ptTopLeft.y, ptBottomRight.x, ptBottomRight.y} {}

    // Width and Height are signed and turn negative for a rectangle that has not been normalized.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division truncates toward zero: left -3 and right 0 give a center x of -1, not -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // Empty: no area (width or height not positive).
    BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    // Null is a stricter test than empty: (5, 5, 5, 5) is empty but not null.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // The right and bottom edges are outside the rectangle.
    BOOL PtInRect(const CPoint& pt) const { return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom; }

    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(const CPoint& pt) { OffsetRect(pt.x, pt.y); }
    void OffsetRect(const CSize& sz) { OffsetRect(sz.cx, sz.cy); }
    // Each side moves outward by the given amount, and negative amounts move it inward, which is
    // how DeflateRect works. Deflating (0, 0, 10, 10) by 2, 2 gives (2, 2, 8, 8).
    void InflateRect(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void NormalizeRect()
    {
        // Each pair of edges is swapped on its own, so corners given in any order become a valid
        // rectangle: (10, 0, 0, 5) becomes (0, 0, 10, 5).
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // The overlap of the two rectangles; FALSE (and an empty rectangle) when they do not overlap.
    BOOL IntersectRect(const NUV_RECT& a, const NUV_RECT& b)
    {
        // All four values are computed before anything is written. Example: (0, 0, 10, 10) and (5,
        // 5, 20, 20) overlap in (5, 5, 10, 10). Rectangles that only share an edge give a width of
        // 0, which counts as no overlap.
        SetRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom));
        if (IsRectEmpty())
        {
            SetRectEmpty();
            return FALSE;
        }
        return TRUE;
    }
    // The smallest rectangle holding both; an empty rectangle does not count.
    BOOL UnionRect(const NUV_RECT& a, const NUV_RECT& b)
    {
        const CRect ra(a), rb(b);
        // An empty operand is skipped entirely, so its corners never stretch the result. When both
        // are empty the result is b and FALSE is returned.
        if (ra.IsRectEmpty())
            *this = rb;
        else if (rb.IsRectEmpty())
            *this = ra;
        else
            SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom));
        return !IsRectEmpty();
    }

    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CRect& o) const { return !(*this == o); }
};
