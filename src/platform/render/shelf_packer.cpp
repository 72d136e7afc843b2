#include "platform/render/shelf_packer.h"

namespace mj {

std::optional<glm::ivec2> ShelfPacker::Place(int w, int h) {
    if (w <= 0 || h <= 0 || w > size_ || h > size_) return std::nullopt;
    // The lowest open shelf it fits on wastes the least height.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_)
        if (h <= s.height && s.usedWidth + w <= size_ && (!best || s.height < best->height))
            best = &s;
    // A shelf more than twice as high as the rectangle would waste more than
    // it holds; a new one is better while the square has room for it.
    const bool roomAbove = top_ + h <= size_;
    if (!best || (best->height > 2 * h && roomAbove)) {
        if (!roomAbove) return std::nullopt;
        shelves_.push_back({top_, h, 0});
        top_ += h;
        best = &shelves_.back();
    }
    const glm::ivec2 at(best->usedWidth, best->y);
    best->usedWidth += w;
    return at;
}

}  // namespace mj
