#include "platform/render/shelf_packer.h"

#include <gtest/gtest.h>

#include <vector>

namespace mj {
namespace {

struct Box {
    int x, y, w, h;
};

bool Overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Whatever comes, in whatever order, lands inside the square and on no other.
TEST(ShelfPackerTest, PlacesStayInsideAndNeverOverlap) {
    const std::vector<std::vector<std::pair<int, int>>> orders = {
        {{30, 10}, {10, 30}, {25, 25}, {5, 5}, {40, 8}, {8, 40}, {12, 12}, {50, 3}},
        {{64, 64}, {1, 1}, {63, 2}, {2, 63}, {32, 32}, {32, 32}},
        {{7, 9}, {7, 9}, {7, 9}, {7, 9}, {7, 9}, {7, 9}, {7, 9}, {7, 9}, {7, 9}, {7, 9}},
    };
    for (const auto& order : orders) {
        ShelfPacker packer(64);
        std::vector<Box> placed;
        for (auto [w, h] : order) {
            const auto at = packer.Place(w, h);
            if (!at) continue;
            const Box box{at->x, at->y, w, h};
            EXPECT_GE(box.x, 0);
            EXPECT_GE(box.y, 0);
            EXPECT_LE(box.x + w, 64);
            EXPECT_LE(box.y + h, 64);
            for (const Box& other : placed) EXPECT_FALSE(Overlap(box, other));
            placed.push_back(box);
        }
        EXPECT_FALSE(placed.empty());
    }
}

TEST(ShelfPackerTest, RefusesWhatCannotFit) {
    ShelfPacker packer(16);
    EXPECT_FALSE(packer.Place(17, 1));
    EXPECT_FALSE(packer.Place(0, 4));
    EXPECT_TRUE(packer.Place(16, 16));
    EXPECT_FALSE(packer.Place(1, 1));  // full
}

// Short rectangles do not take up a tall shelf's height when there is room
// for a shelf of their own, and do fill it once there is not.
TEST(ShelfPackerTest, ShortRectanglesOpenTheirOwnShelf) {
    ShelfPacker packer(32);
    EXPECT_EQ(packer.Place(16, 20), glm::ivec2(0, 0));
    EXPECT_EQ(packer.Place(16, 4), glm::ivec2(0, 20));
    EXPECT_EQ(packer.Place(16, 8), glm::ivec2(0, 24));
    EXPECT_EQ(packer.Place(16, 8), glm::ivec2(16, 24));
    EXPECT_EQ(packer.Place(16, 8), glm::ivec2(16, 0));  // no room above: onto the tall shelf
}

}  // namespace
}  // namespace mj
