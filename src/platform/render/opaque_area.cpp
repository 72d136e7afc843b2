#include "platform/render/opaque_area.h"

#include <cstddef>
#include <vector>

namespace mj {

TexelRect LargestOpaqueRect(int width, int height, const std::vector<uint8_t>& rgba) {
    TexelRect best;
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4)
        return best;
    // Row by row from the bottom: how many opaque texels stand at each
    // column up to this row, and the largest rectangle under that skyline
    // (a stack of rising heights).
    std::vector<int> up(std::size_t(width), 0);
    std::vector<int> stack;
    long bestArea = 0;
    for (int row = 0; row < height; ++row) {
        const uint8_t* line = rgba.data() + std::size_t(row) * std::size_t(width) * 4;
        for (int x = 0; x < width; ++x)
            up[std::size_t(x)] = line[std::size_t(x) * 4 + 3] == 255 ? up[std::size_t(x)] + 1 : 0;
        stack.clear();
        for (int x = 0; x <= width; ++x) {
            const int h = x < width ? up[std::size_t(x)] : 0;
            while (!stack.empty() && up[std::size_t(stack.back())] >= h) {
                const int top = up[std::size_t(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const long area = long(top) * (x - left);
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

}  // namespace mj
