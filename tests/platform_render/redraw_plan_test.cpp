// Which boxes of the window a frame with a few changes draws again.
#include "platform/render/redraw_plan.h"

#include <gtest/gtest.h>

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
        std::vector<ScissorBox> boxes;  // from the bottom-left
    };
    // A 640 x 960 window; boxes count from its bottom.
    const std::vector<Case> cases = {
        {"none: the whole window", {}, false, true, {}},
        {"one, rounded outwards", {{10.5f, 20.2f, 30, 40}}, false, false, {{10, 899, 31, 41}}},
        {"on whole pixels", {{10, 20, 30, 40}}, false, false, {{10, 900, 30, 40}}},
        {"cut to the window", {{-5, 950, 20, 30}}, false, false, {{0, 0, 15, 10}}},
        {"wholly off it", {{700, 20, 30, 40}}, false, false, {}},
        {"two far apart", {{0, 0, 100, 100}, {500, 800, 100, 100}}, false, false,
         {{0, 860, 100, 100}, {500, 60, 100, 100}}},
        {"two that overlap", {{0, 0, 100, 100}, {50, 50, 100, 100}}, false, false,
         {{0, 810, 150, 150}}},
        {"two close by", {{0, 0, 100, 100}, {110, 0, 100, 100}}, false, false,
         {{0, 860, 210, 100}}},
        {"far apart, asked for one", {{0, 0, 50, 50}, {300, 300, 50, 50}}, true, false,
         {{0, 610, 350, 350}}},
        {"far apart, their union half the window", {{0, 0, 100, 100}, {500, 800, 100, 100}},
         true, true, {}},
        {"too many", {{0, 0, 60, 60}, {150, 0, 60, 60}, {300, 0, 60, 60}, {0, 150, 60, 60},
                      {300, 150, 60, 60}},
         false, false, {{0, 750, 360, 210}}},
        {"as many as are drawn apart", {{0, 0, 60, 60}, {150, 0, 60, 60}, {300, 0, 60, 60},
                                        {0, 150, 60, 60}},
         false, false, {{0, 900, 60, 60}, {150, 900, 60, 60}, {300, 900, 60, 60},
                        {0, 750, 60, 60}}},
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

TEST(RedrawPlanTest, NoTwoBoxesShareAPixel) {
    // Boxes that would overlap only once others are joined are joined too:
    // a pass drawn twice over a pixel blends twice.
    const std::vector<PixelRect> areas = {
        {0, 0, 100, 100}, {300, 0, 100, 100}, {90, 90, 220, 20}, {600, 900, 10, 10}};
    const RedrawPlan plan = PlanRedraw(areas, {640, 960});
    ASSERT_FALSE(plan.whole);
    for (size_t i = 0; i < plan.boxes.size(); ++i)
        for (size_t j = i + 1; j < plan.boxes.size(); ++j) {
            const ScissorBox& a = plan.boxes[i];
            const ScissorBox& b = plan.boxes[j];
            EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                << i << " and " << j;
        }
    EXPECT_EQ(plan.boxes.size(), 2u);
}

TEST(RedrawPlanTest, TheSceneIsDrawnUnderABoxWithRoomForTheStretch) {
    struct Case {
        std::string what;
        ScissorBox box;
        glm::ivec2 scene;
        ScissorBox want;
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

}  // namespace
}  // namespace mj
