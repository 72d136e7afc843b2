#pragma once
// A box of whole window pixels in GL's units: from the bottom-left, as
// glScissor, glViewport and glBlitFramebuffer take them. The float rects
// laid out from the top-left are PixelRect (camera.h).

namespace mj {

struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
    long Area() const { return Empty() ? 0 : long(w) * h; }
    bool Empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelBox&) const = default;
};

}  // namespace mj
