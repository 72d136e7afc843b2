#pragma once
// A rectangle in GUI pixels, origin at the top-left of the screen, y growing
// downwards. A rectangle whose width or height is not positive is empty.
// Hit tests are half-open (left and top edges inside, right and bottom
// outside) so two rectangles that share an edge never both contain a point.

namespace mj {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;

    bool operator==(const Rect&) const = default;

    float Right() const { return x + w; }
    float Bottom() const { return y + h; }
    bool Empty() const { return !(w > 0 && h > 0); }
    bool Contains(float px, float py) const {
        return !Empty() && px >= x && px < Right() && py >= y && py < Bottom();
    }
    // True when `inner` lies wholly inside this rectangle (edges may touch).
    bool Encloses(const Rect& inner) const {
        return inner.x >= x && inner.y >= y && inner.Right() <= Right() &&
               inner.Bottom() <= Bottom();
    }
    Rect Offset(float dx, float dy) const { return {x + dx, y + dy, w, h}; }
};

// The overlap of two rectangles; empty (zero size) when they do not overlap.
inline Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = a.x > b.x ? a.x : b.x;
    float y0 = a.y > b.y ? a.y : b.y;
    float x1 = a.Right() < b.Right() ? a.Right() : b.Right();
    float y1 = a.Bottom() < b.Bottom() ? a.Bottom() : b.Bottom();
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace mj
