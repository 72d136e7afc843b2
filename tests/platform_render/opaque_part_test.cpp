#include "platform/render/opaque_part.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace mj {

void PrintTo(const Edges& e, std::ostream* out) {
    *out << "{" << e.x0 << ", " << e.y0 << ", " << e.x1 << ", " << e.y1 << "}";
}

namespace {

// A sheet of two buttons, 40 × 20 texels each, side by side; each button's
// opaque texels are x 4..33 and y 2..15 of its own.
const glm::ivec2 SHEET{80, 20};
const std::vector<TexelRect> BUTTONS{{4, 2, 30, 14}, {44, 2, 30, 14}};
const glm::vec4 LEFT{0.0f, 0.0f, 0.5f, 1.0f}, RIGHT{0.5f, 0.0f, 1.0f, 1.0f};
constexpr Edges EVERYWHERE{-1e6f, -1e6f, 1e6f, 1e6f};

TEST(OpaquePartTest, TheMiddleReadsOnlyOpaqueTexelsInWholePixels) {
    struct Case {
        const char* what;
        PixelRect rect;
        glm::vec4 uv;
        std::vector<TexelRect> opaque;
        Edges within;
        std::optional<Edges> middle;
    };
    // Four pixels a texel: texels 5..32 across (one in from each side of the
    // opaque ones) are pixels 20..132; texels 3..14 up, pixels 20..68 down
    // from the top of 80.
    const Case cases[] = {
        {"one button", {0, 0, 160, 80}, LEFT, BUTTONS, EVERYWHERE, Edges{20, 20, 132, 68}},
        {"the other button, its own texels", {0, 0, 160, 80}, RIGHT, BUTTONS, EVERYWHERE,
         Edges{20, 20, 132, 68}},
        {"off whole pixels, rounded inwards", {0.5f, 0.25f, 160, 80}, LEFT, BUTTONS, EVERYWHERE,
         Edges{21, 21, 132, 68}},
        {"cut to what is drawn", {0, 0, 160, 80}, LEFT, BUTTONS, {0, 0, 150, 60.99f},
         Edges{20, 20, 132, 60}},
        {"a sheet wholly opaque keeps off its edges", {0, 0, 320, 80}, {0, 0, 1, 1},
         {{0, 0, 80, 20}}, EVERYWHERE, Edges{4, 4, 316, 76}},
        {"the largest of two", {0, 0, 320, 80}, {0, 0, 1, 1}, BUTTONS, EVERYWHERE,
         Edges{20, 20, 132, 68}},
        {"too small to pay for its rim", {0, 0, 40, 20}, LEFT, BUTTONS, EVERYWHERE, std::nullopt},
        {"what is drawn misses it", {0, 0, 160, 80}, LEFT, BUTTONS, {140, 0, 160, 80},
         std::nullopt},
        {"one texel thick has no middle", {0, 0, 320, 80}, {0, 0, 1, 1}, {{10, 0, 2, 20}},
         EVERYWHERE, std::nullopt},
        {"no opaque texels", {0, 0, 160, 80}, LEFT, {}, EVERYWHERE, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OpaquePart(c.rect, c.uv, SHEET, c.opaque, c.within), c.middle);
    }
}

TEST(OpaquePartTest, TheRimAndTheHoleCoverEachPixelOnce) {
    struct Case {
        const char* what;
        Edges hole;
        int pieces;
    };
    const Edges from{0, 0, 12, 10};
    const Case cases[] = {
        {"in the middle", {3, 2, 9, 7}, 4},
        {"in a corner", {0, 0, 5, 5}, 2},
        {"across the whole width", {0, 4, 12, 6}, 2},
        {"along one side", {0, 2, 4, 8}, 3},
        {"all of it", from, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<Edges, 4> rim;
        const int n = AroundHole(from, c.hole, rim);
        EXPECT_EQ(n, c.pieces);
        for (float y = 0.5f; y < from.y1; y += 1.0f)
            for (float x = 0.5f; x < from.x1; x += 1.0f) {
                auto in = [&](const Edges& e) {
                    return x > e.x0 && x < e.x1 && y > e.y0 && y < e.y1;
                };
                int covers = in(c.hole);
                for (int i = 0; i < n; ++i) covers += in(rim[size_t(i)]);
                EXPECT_EQ(covers, 1) << "pixel " << x << ", " << y;
            }
    }
}

}  // namespace
}  // namespace mj
