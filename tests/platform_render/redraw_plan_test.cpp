// Which boxes of the window a frame with a few changes draws again.
#include "platform/render/redraw_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace mj {
namespace {

TEST(RedrawPlanTest, ChangedAreasBecomeFewBoxesOrTheWholeWindow) {
    struct Case {
        std::string what;
        std::vector<PixelRect> areas;  // from the top-left
        bool joinAll;
        bool whole;
        std::vector<PixelBox> boxes;  // from the bottom-left
    };
    // A 640 x 960 window; boxes count from its bottom.
    const std::vector<Case> cases = {
        {"none: the whole window", {}, false, true, {}},
        {"one, rounded outwards", {{10.5f, 20.2f, 30, 40}}, false, false, {{10, 899, 31, 41}}},
        {"on whole pixels", {{10, 20, 30, 40}}, false, false, {{10, 900, 30, 40}}},
        {"cut to the window", {{-5, 950, 20, 30}}, false, false, {{0, 0, 15, 10}}},
        {"wholly off it", {{700, 20, 30, 40}}, false, false, {}},
        {"two far apart",
         {{0, 0, 100, 100}, {500, 800, 100, 100}},
         false,
         false,
         {{0, 860, 100, 100}, {500, 60, 100, 100}}},
        {"two that overlap, joined",
         {{0, 0, 100, 100}, {50, 50, 100, 100}},
         false,
         false,
         {{0, 810, 150, 150}}},
        {"two that overlap, cut apart",
         {{0, 0, 300, 300}, {200, 200, 300, 300}},
         false,
         false,
         {{0, 660, 300, 300}, {200, 460, 300, 200}, {300, 660, 200, 100}}},
        {"two close by",
         {{0, 0, 100, 100}, {110, 0, 100, 100}},
         false,
         false,
         {{0, 860, 210, 100}}},
        {"far apart, asked for one",
         {{0, 0, 50, 50}, {300, 300, 50, 50}},
         true,
         false,
         {{0, 610, 350, 350}}},
        {"far apart, their union half the window",
         {{0, 0, 100, 100}, {500, 800, 100, 100}},
         true,
         true,
         {}},
        {"half the window", {{0, 0, 640, 480}}, false, true, {}},
        {"just under half", {{0, 0, 640, 479}}, false, false, {{0, 481, 640, 479}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RedrawPlan plan = PlanRedraw(c.areas, {640, 960}, c.joinAll);
        EXPECT_EQ(plan.whole, c.whole);
        EXPECT_EQ(plan.boxes, c.boxes);
    }
}

// How many of `boxes` each pixel of a target of `size` is in, row by row
// from the bottom.
std::vector<int> TimesDrawn(std::span<const PixelBox> boxes, glm::ivec2 size) {
    std::vector<int> drawn(size_t(size.x) * size.y, 0);
    for (const PixelBox& b : boxes)
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) ++drawn[size_t(y) * size.x + x];
    return drawn;
}

// A frame of play: some 700 small areas in a few clusters (the letter, the
// goals, the gauge), laid out the same way each time.
std::vector<PixelRect> PlayLike() {
    std::vector<PixelRect> out;
    const PixelRect clusters[] = {{500, 900, 160, 160},
                                  {120, 300, 220, 120},
                                  {760, 300, 220, 120},
                                  {80, 1500, 900, 60},
                                  {440, 1200, 200, 300}};
    for (int i = 0; i < 700; ++i) {
        const PixelRect& c = clusters[i % 5];
        const float u = float((i * 37) % 101) / 100.0f, v = float((i * 53) % 97) / 96.0f;
        out.push_back(
            {c.x + u * c.w, c.y + v * c.h, float(4 + (i * 7) % 40), float(3 + (i * 11) % 30)});
    }
    return out;
}

TEST(RedrawPlanTest, NoTwoBoxesShareAPixelAndEveryAreaIsDrawn) {
    // A pass drawn twice over a pixel blends twice; one left out shows the
    // last frame. Areas that overlap each other in a chain, the fragments
    // of a mesh's place cut round the opaque parts of pictures, and a frame
    // of play's many joined in many steps.
    const std::vector<std::vector<PixelRect>> cases = {
        PlayLike(),
        {{0, 0, 300, 300}, {250, 0, 300, 300}, {100, 250, 400, 200}},
        {{165, 838, 248, 29},
         {165, 867, 7, 70},
         {165, 680, 12, 159},
         {165, 642, 146, 35},
         {442, 838, 196, 28},
         {667, 838, 248, 29},
         {908, 867, 7, 70},
         {903, 680, 12, 159},
         {770, 642, 146, 35},
         {166, 839, 248, 29},
         {903, 681, 12, 159}},
    };
    const glm::ivec2 window{1080, 1920};
    for (size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(n);
        const RedrawPlan plan = PlanRedraw(cases[n], window);
        ASSERT_FALSE(plan.whole);
        EXPECT_LE(plan.boxes.size(), size_t(RedrawPlan::MAX_BOXES));
        const std::vector<int> drawn = TimesDrawn(plan.boxes, window);
        EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), [](int d) { return d > 1; }), 0);
        for (const PixelRect& a : cases[n])
            for (int y = int(a.y); y < int(a.y + a.h); ++y)
                for (int x = int(a.x); x < int(a.x + a.w); ++x)
                    ASSERT_EQ(drawn[size_t(window.y - 1 - y) * window.x + x], 1) << x << " " << y;
    }
}

// `columns` x `rows` squares of `side` pixels, `gap` apart, from the top-left.
std::vector<PixelRect> Grid(int columns, int rows, float side, float gap) {
    std::vector<PixelRect> out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            out.push_back({float(c) * (side + gap), float(r) * (side + gap), side, side});
    return out;
}

TEST(RedrawPlanTest, ABoxCostsLessThanThePixelsItSaves) {
    // The title at rest: its goals bob behind the menu, and each shows in
    // slivers round the menu's opaque parts, last frame's and this one's.
    const std::vector<PixelRect> title = {
        {166, 838, 248, 29}, {166, 867, 7, 74},   {166, 680, 12, 159}, {166, 646, 145, 31},
        {166, 676, 12, 3},   {165, 838, 248, 29}, {165, 867, 7, 74},   {165, 680, 12, 159},
        {165, 646, 145, 31}, {165, 676, 12, 3},   {442, 838, 196, 29}, {503, 867, 74, 3},
        {442, 838, 196, 29}, {503, 867, 74, 3},   {667, 838, 248, 29}, {908, 867, 7, 74},
        {903, 680, 12, 159}, {770, 646, 145, 31}, {903, 676, 12, 3},   {667, 838, 248, 29},
        {908, 867, 7, 74},   {903, 680, 12, 159}, {770, 646, 145, 31}, {903, 676, 12, 3}};
    struct Case {
        std::string what;
        std::vector<PixelRect> areas;
        size_t boxes;
        long mostPixels;  // drawn by all the boxes
    };
    const std::vector<Case> cases = {
        // Joined whole, they drew 222,750 pixels, six times what changed.
        {"the title's slivers", title, 7, 45000},
        {"as many apart as pays", Grid(4, 4, 100, 100), size_t(RedrawPlan::MAX_BOXES), 160000},
        {"past it, the closest joined", Grid(3, 6, 100, 70), size_t(RedrawPlan::MAX_BOXES),
         180000 + 2 * 7000},
        {"close squares, one box", Grid(3, 3, 40, 10), 1, 140 * 140},
    };
    const glm::ivec2 window{1080, 1920};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RedrawPlan plan = PlanRedraw(c.areas, window);
        ASSERT_FALSE(plan.whole);
        EXPECT_EQ(plan.boxes.size(), c.boxes);
        long pixels = 0;
        for (const PixelBox& b : plan.boxes) pixels += b.Area();
        EXPECT_LE(pixels, c.mostPixels);
    }
}

TEST(RedrawPlanTest, TheSceneIsDrawnUnderABoxWithRoomForTheStretch) {
    struct Case {
        std::string what;
        PixelBox box;
        glm::ivec2 scene;
        PixelBox want;
    };
    const std::vector<Case> cases = {
        {"pixel for pixel", {100, 200, 10, 10}, {1000, 2000}, {100, 200, 10, 10}},
        {"half the pixels", {100, 200, 10, 10}, {500, 1000}, {48, 98, 9, 9}},
        {"on odd pixels", {101, 201, 9, 9}, {500, 1000}, {48, 98, 9, 9}},
        {"at the edges", {0, 0, 1000, 2000}, {500, 1000}, {0, 0, 500, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SceneBox(c.box, {1000, 2000}, c.scene), c.want);
    }
}

TEST(RedrawPlanTest, TheScenesBoxesDrawEachPixelOnceWhereMarginsMeet) {
    // Window boxes apart still share scene pixels through the stretch's
    // margins; drawn in both, a transparent surface there would blend twice.
    struct Case {
        std::string what;
        std::vector<PixelBox> boxes;
        glm::ivec2 scene;
    };
    const glm::ivec2 window{400, 600};
    const std::vector<Case> cases = {
        {"side by side, a pixel apart", {{10, 10, 50, 40}, {61, 10, 30, 40}}, {200, 300}},
        {"corner to corner", {{100, 100, 40, 40}, {141, 141, 40, 40}}, {200, 300}},
        {"one beside two", {{0, 0, 20, 600}, {21, 0, 40, 40}, {21, 560, 40, 40}}, {100, 150}},
        {"pixel for pixel", {{10, 10, 50, 40}, {60, 10, 30, 40}}, {400, 600}},
        {"far apart", {{0, 0, 10, 10}, {300, 500, 20, 20}}, {200, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<PixelBox> boxes = SceneBoxes(c.boxes, window, c.scene);
        const std::vector<int> drawn = TimesDrawn(boxes, c.scene);
        EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), [](int d) { return d > 1; }), 0);
        long needed = 0;
        std::vector<int> wanted(drawn.size(), 0);
        for (const PixelBox& box : c.boxes) {
            const PixelBox b = SceneBox(box, window, c.scene);
            for (int y = b.y; y < b.y + b.h; ++y)
                for (int x = b.x; x < b.x + b.w; ++x) wanted[size_t(y) * c.scene.x + x] = 1;
        }
        for (size_t i = 0; i < drawn.size(); ++i) {
            needed += wanted[i];
            ASSERT_EQ(drawn[i], wanted[i])
                << "pixel " << i % size_t(c.scene.x) << " " << i / size_t(c.scene.x);
        }
        EXPECT_GT(needed, 0);
    }
}

}  // namespace
}  // namespace mj
