#include "platform/render/visible_area.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace mj {
namespace {

// Past a picture's edge the edge texels repeat: a side that reaches it
// reaches as far as any rect can go.
constexpr float ENDLESS = 1e9f;

// Narrows [*a, *b], a span of the screen along one axis whose start shows
// picture coordinate `from` and whose end (`length` on) shows `to`, to where
// it shows coordinates lo to hi. False when nothing of it is left.
bool Narrow(float start, float length, float from, float to, float lo, float hi, float* a,
            float* b) {
    if (from == to) return from >= lo && from <= hi;  // one line of texels, stretched
    float p = start + (lo - from) / (to - from) * length;
    float q = start + (hi - from) / (to - from) * length;
    if (p > q) std::swap(p, q);
    *a = std::max(*a, p);
    *b = std::min(*b, q);
    return *a < *b;
}

}  // namespace

TexelRect VisibleTexels(int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0) return {};
    if (rgba.size() != std::size_t(width) * std::size_t(height) * 4) return {0, 0, width, height};
    const auto shows = [&](int x, int y) {
        return rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + 3] != 0;
    };
    const auto rowShows = [&](int y) {
        for (int x = 0; x < width; ++x)
            if (shows(x, y)) return true;
        return false;
    };
    int y0 = 0;
    while (y0 < height && !rowShows(y0)) ++y0;
    if (y0 == height) return {};
    int y1 = height - 1;
    while (!rowShows(y1)) --y1;
    // Each row is read from either end only as far as the columns found so far.
    int x0 = width, x1 = -1;
    for (int y = y0; y <= y1; ++y) {
        for (int x = 0; x < x0; ++x)
            if (shows(x, y)) {
                x0 = x;
                break;
            }
        for (int x = width - 1; x > x1; --x)
            if (shows(x, y)) {
                x1 = x;
                break;
            }
    }
    x0 = std::max(x0 - 1, 0);
    y0 = std::max(y0 - 1, 0);
    x1 = std::min(x1 + 1, width - 1);
    y1 = std::min(y1 + 1, height - 1);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

std::optional<PixelRect> VisiblePart(const PixelRect& rect, glm::vec4 uv, glm::ivec2 size,
                                     const TexelRect& visible) {
    if (visible.Empty() || size.x <= 0 || size.y <= 0) return std::nullopt;
    const float W = float(size.x), H = float(size.y);
    const float u0 = visible.x == 0 ? -ENDLESS : visible.x / W;
    const float u1 = visible.x + visible.w >= size.x ? ENDLESS : (visible.x + visible.w) / W;
    const float v0 = visible.y == 0 ? -ENDLESS : visible.y / H;
    const float v1 = visible.y + visible.h >= size.y ? ENDLESS : (visible.y + visible.h) / H;
    float x0 = rect.x, x1 = rect.x + rect.w, y0 = rect.y, y1 = rect.y + rect.h;
    // The rect's top edge shows the part's top, v1; its bottom shows v0.
    if (!Narrow(rect.x, rect.w, uv.x, uv.z, u0, u1, &x0, &x1) ||
        !Narrow(rect.y, rect.h, uv.w, uv.y, v0, v1, &y0, &y1))
        return std::nullopt;
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace mj
