#pragma once
// A box of whole window pixels in GL's units: from the bottom-left, as
// glScissor, glViewport and glBlitFramebuffer take them. The float rects
// laid out from the top-left are PixelRect (camera.h).
#include <algorithm>

namespace mj {

struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
    long Area() const { return Empty() ? 0 : long(w) * h; }
    bool Empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelBox&) const = default;
};

// The smallest box holding both.
inline PixelBox Union(const PixelBox& a, const PixelBox& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// What both hold; an empty box when they do not meet.
inline PixelBox Intersection(const PixelBox& a, const PixelBox& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace mj
