/*
 * Checks how a picture on the screen is cut into pieces drawn opaque or blended, and how pixels
 * under opaque covers are left out of what lies below them. OpaquePart finds one opaque middle,
 * OpaqueParts returns several middles followed by the blended rest, AroundHole gives the rim round
 * a hole, and Uncovered gives what remains of an area under its covers. Single middles are
 * compared edge by edge. The cuts are also checked by brute force: each pixel centre is tested
 * against the pieces, which finds gaps and overlaps alike.
 */
#include "platform/render/opaque_part.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace mj {

// gtest looks this up in the namespace of the type it prints, so it sits in mj, outside the
// unnamed namespace below.
void PrintTo(const Edges& e, std::ostream* out) {
    *out << "{" << e.x0 << ", " << e.y0 << ", " << e.x1 << ", " << e.y1 << "}";
}

namespace {

// A sheet of two buttons, 40 × 20 texels each, side by side; each button's
// opaque texels are x 4..33 and y 2..15 of its own.
const glm::ivec2 SHEET{80, 20};
// Given as x, y, width, height: 30 texels from 4 reach 33, and the second button's 44 is its own 4
// plus the 40 of the first.
const std::vector<TexelRect> BUTTONS{{4, 2, 30, 14}, {44, 2, 30, 14}};
// Left, bottom, right and top as fractions of the sheet: 0.5 of its 80 texels is 40, where the
// second button starts.
const glm::vec4 LEFT{0.0f, 0.0f, 0.5f, 1.0f}, RIGHT{0.5f, 0.0f, 1.0f, 1.0f};
constexpr Edges EVERYWHERE{-1e6f, -1e6f, 1e6f, 1e6f};

TEST(OpaquePartTest, TheMiddleReadsOnlyOpaqueTexelsInWholePixels) {
    struct Case {
        const char* what;
        PixelRect rect;
        glm::vec4 uv;
        std::vector<TexelRect> opaque;
        Edges within;
        // Far edges are exclusive, and fractions round towards the inside: a rect at x 0.5 puts
        // the middle at 20.5..132.5, which becomes 21..132. Where both buttons are equally large,
        // the first in the list is expected.
        std::optional<Edges> middle;
    };
    // Four pixels a texel: texels 5..32 across (one in from each side of the
    // opaque ones) are pixels 20..132; texels 3..14 up, pixels 20..68 down
    // from the top of 80.
    const Case cases[] = {
        {"one button", {0, 0, 160, 80}, LEFT, BUTTONS, EVERYWHERE, Edges{20, 20, 132, 68}},
        {"the other button, its own texels",
         {0, 0, 160, 80},
         RIGHT,
         BUTTONS,
         EVERYWHERE,
         Edges{20, 20, 132, 68}},
        {"off whole pixels, rounded inwards",
         {0.5f, 0.25f, 160, 80},
         LEFT,
         BUTTONS,
         EVERYWHERE,
         Edges{21, 21, 132, 68}},
        {"cut to what is drawn",
         {0, 0, 160, 80},
         LEFT,
         BUTTONS,
         {0, 0, 150, 60.99f},
         Edges{20, 20, 132, 60}},
        {"a sheet wholly opaque keeps off its edges",
         {0, 0, 320, 80},
         {0, 0, 1, 1},
         {{0, 0, 80, 20}},
         EVERYWHERE,
         Edges{4, 4, 316, 76}},
        {"the largest of two",
         {0, 0, 320, 80},
         {0, 0, 1, 1},
         BUTTONS,
         EVERYWHERE,
         Edges{20, 20, 132, 68}},
        {"too small to pay for its rim", {0, 0, 40, 20}, LEFT, BUTTONS, EVERYWHERE, std::nullopt},
        {"what is drawn misses it",
         {0, 0, 160, 80},
         LEFT,
         BUTTONS,
         {140, 0, 160, 80},
         std::nullopt},
        {"one texel thick has no middle",
         {0, 0, 320, 80},
         {0, 0, 1, 1},
         {{10, 0, 2, 20}},
         EVERYWHERE,
         std::nullopt},
        {"no opaque texels", {0, 0, 160, 80}, LEFT, {}, EVERYWHERE, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OpaquePart(c.rect, c.uv, SHEET, c.opaque, c.within), c.middle);
    }
}

// Cuts `within` of a picture shown in `rect` and checks its middles (in any
// order; past MOST_MIDDLES bits, only how many) and that the pieces cover
// each pixel once, the middles first.
void ExpectParts(const PixelRect& rect, glm::vec4 uv, const std::vector<TexelRect>& opaque,
                 const Edges& within, std::vector<Edges> want) {
    const std::vector<PicturePiece> pieces = OpaqueParts(rect, uv, SHEET, opaque, within);
    std::vector<Edges> middles;
    bool middlesFirst = true, blended = false;
    for (const PicturePiece& p : pieces) {
        if (p.opaque) {
            middles.push_back(p.edges);
            // Relies on `blended` still describing the pieces before this one, so it has to come
            // before the update below. One opaque piece after a blended one makes it false for
            // good.
            middlesFirst = middlesFirst && !blended;
        }
        blended = blended || !p.opaque;
    }
    EXPECT_TRUE(middlesFirst);
    // Compares left edges only, and std::sort may swap equals, so the middles of a case need
    // different x0 values.
    const auto byLeft = [](const Edges& a, const Edges& b) { return a.x0 < b.x0; };
    std::sort(middles.begin(), middles.end(), byLeft);
    std::sort(want.begin(), want.end(), byLeft);
    if (opaque.size() > MOST_MIDDLES)
        EXPECT_EQ(middles.size(), MOST_MIDDLES);
    else
        EXPECT_EQ(middles, want);
    if (want.size() == 1) {
        // A piece with one middle is cut as it was before a second was looked for.
        std::array<Edges, 4> rim;
        const int n = AroundHole(within, want[0], rim);
        // Guards the indexing below: the middle is piece 0 and the rim follows in AroundHole's own
        // order. A failure leaves this helper at once, without the pixel count, but the calling
        // test goes on.
        ASSERT_EQ(pieces.size(), size_t(n) + 1);
        for (int i = 0; i < n; ++i) EXPECT_EQ(pieces[size_t(i) + 1].edges, rim[size_t(i)]);
    }
    // Summed so that a bad cut gives one failure rather than one for each pixel. Centres lie at .5
    // and the edges on whole pixels, so the strict comparisons never meet a tie: 20..132 holds
    // centres 20.5 to 131.5, 112 columns.
    int wrong = 0;
    for (float y = within.y0 + 0.5f; y < within.y1; y += 1.0f)
        for (float x = within.x0 + 0.5f; x < within.x1; x += 1.0f)
            wrong +=
                std::count_if(pieces.begin(), pieces.end(), [&](const PicturePiece& p) {
                    return x > p.edges.x0 && x < p.edges.x1 && y > p.edges.y0 && y < p.edges.y1;
                }) != 1;
    EXPECT_EQ(wrong, 0) << "pixels drawn other than once";
}

TEST(OpaquePartTest, EachOpaquePartOfAPieceIsDrawnOpaqueTheRestBlended) {
    // The sheet at 8 pixels a texel: each button's middle is pixels 40..264
    // or 360..584 across, 40..136 down.
    const glm::vec4 whole{0, 0, 1, 1};
    const PixelRect sheet{0, 0, 640, 160};
    {
        SCOPED_TRACE("both buttons of a sheet shown as one piece");
        ExpectParts(sheet, whole, BUTTONS, {0, 0, 640, 160},
                    {{40, 40, 264, 136}, {360, 40, 584, 136}});
    }
    {
        SCOPED_TRACE("one button: its middle and its rim, as ever");
        ExpectParts({0, 0, 160, 80}, LEFT, BUTTONS, {0, 0, 160, 80}, {{20, 20, 132, 68}});
    }
    {
        SCOPED_TRACE("the second button cut by what is drawn");
        ExpectParts(sheet, whole, BUTTONS, {0, 0, 560, 160},
                    {{40, 40, 264, 136}, {360, 40, 560, 136}});
    }
    {
        SCOPED_TRACE("a further middle too small to pay for the pieces it cuts");
        // Cut at 500, the second middle would be 140 × 96 pixels and stays blended; cut at 560
        // above, it is 200 × 96 and is kept. A first middle has a lower bar: the single button
        // gets one of only 112 × 48.
        ExpectParts(sheet, whole, BUTTONS, {0, 0, 500, 160}, {{40, 40, 264, 136}});
    }
    {
        SCOPED_TRACE("no opaque texels: one blended piece");
        ExpectParts({0, 0, 160, 80}, LEFT, {}, {0, 0, 160, 80}, {});
    }
    {
        SCOPED_TRACE("past the most middles, the rest is blended");
        // Ten bits 6 texels wide, 2 between: at 32 pixels a texel each is
        // well past the least further middle.
        std::vector<TexelRect> bits;
        // Less one texel each side, a bit keeps 4 × 14 texels, or 128 × 448 pixels.
        for (int i = 0; i < 10; ++i) bits.push_back({8 * i, 2, 6, 16});
        ExpectParts({0, 0, 2560, 640}, whole, bits, {0, 0, 2560, 640}, {});
    }
}

TEST(OpaquePartTest, TheRimAndTheHoleCoverEachPixelOnce) {
    struct Case {
        const char* what;
        Edges hole;
        // One piece for each side where the hole stops short of the outer edge: {0, 2, 4, 8}
        // touches only the left, so 3.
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
                // The hole counts as a cover too, so a rim piece reaching into it gives 2 and a
                // gap gives 0.
                int covers = in(c.hole);
                for (int i = 0; i < n; ++i) covers += in(rim[size_t(i)]);
                EXPECT_EQ(covers, 1) << "pixel " << x << ", " << y;
            }
    }
}

TEST(OpaquePartTest, WhatOpaqueCoversHideIsLeftOutOfWhatIsUnder) {
    struct Case {
        const char* what;
        std::vector<PixelRect> covers;
        // Pixels of the area left out: those wholly under a large enough cover.
        std::vector<Edges> hidden;
    };
    // Starts at y 10, not 0, so a cover's own top and the area's top can differ.
    const Edges area{0, 10, 200, 210};
    std::vector<PixelRect> many;
    for (int i = 0; i < int(MOST_HOLES) + 2; ++i) many.push_back({float(20 * i), 10, 12, 200});
    // The largest comes last: 200 × 80 pixels against 12 × 200 for a strip. Taking simply the
    // first MOST_HOLES covers would miss it.
    many.push_back({0, 100, 200, 80});
    // Covers are cut to the area and rounded inwards: 49.5 to 150.4 across hides 50..150. A 70 ×
    // 70 cover is cut out, a 60 × 60 one is not. A band along a whole edge goes even when 2 pixels
    // thick, since what is left is still one rectangle.
    const Case cases[] = {
        {"nothing over it", {}, {}},
        {"a panel in the middle", {{50, 60, 100, 70}}, {{50, 60, 150, 130}}},
        {"off whole pixels: only the pixels it covers whole",
         {{49.5f, 59.7f, 100.9f, 70.2f}},
         {{50, 60, 150, 129}}},
        {"reaching past the area", {{-10, 0, 100, 100}}, {{0, 10, 90, 100}}},
        {"two that overlap",
         {{20, 20, 100, 100}, {70, 70, 100, 100}},
         {{20, 20, 120, 120}, {70, 70, 170, 170}}},
        {"too small to cut out", {{10, 20, 70, 70}, {100, 100, 60, 60}}, {{10, 20, 80, 90}}},
        {"all of it", {{0, 0, 300, 300}}, {{0, 10, 200, 210}}},
        // The first of the many takes a band off the left edge.
        {"past the most, the largest", many, {{0, 100, 200, 180}, {0, 10, 12, 210}}},
        {"a thin band along an edge, whatever its size; a small piece at an edge is none",
         {{-5, 0, 300, 12}, {198, 50, 10, 20}},
         {{0, 10, 200, 12}}},
        {"a thin strip across the middle is too small", {{-5, 100, 300, 3}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Edges> pieces = Uncovered(area, c.covers);
        // However many covers there are, the number of pieces to draw stays bounded.
        EXPECT_LE(pieces.size(), 4 * MOST_HOLES + 1);
        int wrong = 0;
        for (float y = area.y0 + 0.5f; y < area.y1; y += 1.0f)
            for (float x = area.x0 + 0.5f; x < area.x1; x += 1.0f) {
                auto in = [&](const Edges& e) {
                    return x > e.x0 && x < e.x1 && y > e.y0 && y < e.y1;
                };
                const bool hidden = std::any_of(c.hidden.begin(), c.hidden.end(), in);
                const long drawn = std::count_if(pieces.begin(), pieces.end(), in);
                // Errors both ways count: a hidden pixel still drawn, and one under a cover too
                // small to cut out that is drawn by no piece.
                wrong += drawn != (hidden ? 0 : 1);
            }
        EXPECT_EQ(wrong, 0) << "pixels drawn other than once, or under a cover";
    }
}

}  // namespace
}  // namespace mj
