#pragma once
// Places rectangles in a square, shelf by shelf: a shelf is a row as high as
// the first rectangle put on it, filled left to right; a new shelf opens above
// the last when no open one suits. Nothing is ever taken out again: the atlas
// that uses this throws a whole page away once none of its pictures is left.
#include <glm/vec2.hpp>
#include <optional>
#include <vector>

namespace mj {

class ShelfPacker {
  public:
    explicit ShelfPacker(int size) : size_(size) {}

    // The bottom-left corner of a free w × h area, or none when the square
    // has no room for it.
    std::optional<glm::ivec2> Place(int w, int h);

  private:
    struct Shelf {
        int y, height, usedWidth;
    };
    int size_;
    int top_ = 0;  // where the next shelf starts
    std::vector<Shelf> shelves_;
};

}  // namespace mj
