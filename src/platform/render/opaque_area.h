#pragma once
// The largest rectangle of a picture's texels that are all fully opaque:
// what a picture surely hides of whatever is drawn under it. Texels are RGBA,
// rows bottom first (texture.h); the rectangle counts from the bottom-left.
#include <cstdint>
#include <vector>

namespace mj {

struct TexelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    bool operator==(const TexelRect&) const = default;
};

// Of several of the same area, the lowest, then the leftmost. Empty when no
// texel is opaque or the pixels do not match the size.
TexelRect LargestOpaqueRect(int width, int height, const std::vector<uint8_t>& rgba);

// Rectangles of opaque texels that share none: the largest, then the
// largest of the texels left, and so on, up to `most` and none of fewer
// than `least` texels (a picture of buttons has one for each). None when
// the pixels do not match the size.
std::vector<TexelRect> OpaqueRects(int width, int height, const std::vector<uint8_t>& rgba,
                                   int most, long least);

}  // namespace mj
