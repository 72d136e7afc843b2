/*
 * Finds opaque rectangles greedily: alpha becomes a mask of set and clear cells, the largest
 * rectangle of set cells is taken and cleared, and the search runs again on what is left. The
 * clearing is what keeps the rectangles from sharing texels.
 */
#include "platform/render/opaque_area.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace mj {

namespace {

// The largest rectangle of set cells of a `width` × `height` mask.
TexelRect LargestIn(int width, int height, const std::vector<uint8_t>& mask) {
    TexelRect best;
    // Row by row from the bottom: how many set cells stand at each column
    // up to this row, and the largest rectangle under that skyline (a stack
    // of rising heights).
    std::vector<int> up(std::size_t(width), 0);
    std::vector<int> stack;
    long bestArea = 0;
    for (int row = 0; row < height; ++row) {
        const uint8_t* line = mask.data() + std::size_t(row) * std::size_t(width);
        for (int x = 0; x < width; ++x)
            up[std::size_t(x)] = line[std::size_t(x)] ? up[std::size_t(x)] + 1 : 0;
        stack.clear();
        for (int x = 0; x <= width; ++x) {
            // The extra column past the right edge has height 0, so every column still on the
            // stack is popped and measured.
            const int h = x < width ? up[std::size_t(x)] : 0;
            // Heights 2, 3, 1: at x = 2 the 3 is popped with area 3 × 1, then the 2 with left = 0
            // and area 2 × 2 = 4; the closing column measures the 1 as 1 × 3, so 4 wins.
            while (!stack.empty() && up[std::size_t(stack.back())] >= h) {
                const int top = up[std::size_t(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const long area = long(top) * (x - left);
                // Strictly greater, so among equal areas the one whose top row comes first stays.
                if (area > bestArea) {
                    bestArea = area;
                    best = {left, row - top + 1, x - left, top};
                }
            }
            stack.push_back(x);
        }
    }
    return best;
}

}  // namespace

std::vector<TexelRect> OpaqueRects(int width, int height, const std::vector<uint8_t>& rgba,
                                   int most, long least) {
    std::vector<TexelRect> found;
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4)
        return found;
    std::vector<uint8_t> mask(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = rgba[i * 4 + 3] == 255;
    while (int(found.size()) < most) {
        const TexelRect r = LargestIn(width, height, mask);
        // Clearing cells never makes a later rectangle larger, so the first one below the limit
        // ends the search.
        if (r.Empty() || long(r.w) * r.h < std::max(least, 1L)) break;
        found.push_back(r);
        for (int y = r.y; y < r.y + r.h; ++y)
            std::fill_n(mask.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(width) + r.x),
                        r.w, uint8_t(0));
    }
    return found;
}

TexelRect LargestOpaqueRect(int width, int height, const std::vector<uint8_t>& rgba) {
    const std::vector<TexelRect> one = OpaqueRects(width, height, rgba, 1, 1);
    return one.empty() ? TexelRect{} : one.front();
}

}  // namespace mj
