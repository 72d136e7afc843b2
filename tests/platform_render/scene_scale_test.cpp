/*
 * Checks how the scene's scale is picked, turned into a pixel size and read from text. With no
 * scale chosen, For derives one from the window's pixel count; a chosen one is only held within
 * its range. SizeAt then applies a scale to each side. The tests share no state, so they can run
 * in any order.
 */
#include "platform/render/scene_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace mj {
namespace {

TEST(SceneScaleTest, AutoKeepsSmallWindowsWholeAndScalesLargeOnesToABudget) {
    struct Case {
        glm::ivec2 drawable;
        float want;
    };
    // The scale applies to both sides, hence the square root: 1080 x 1920 at 2/3 is 720 x 1280,
    // the 921,600 pixels of the budget.
    const Case cases[] = {
        {{640, 960}, 1.0f},                                              // below the budget
        {{720, 1280}, 1.0f},                                             // exactly the budget
        {{1080, 1920}, float(std::sqrt(921600.0 / (1080.0 * 1920.0)))},  // about 2/3
        {{1440, 3200}, 0.5f},  // the budget asks for 0.447: held at the floor
        {{8000, 8000}, 0.5f},
        {{0, 0}, 1.0f},  // a minimised window draws nothing either way
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SceneScale{}.For(c.drawable), c.want, 1e-4)
            << c.drawable.x << " x " << c.drawable.y;
    }
}

TEST(SceneScaleTest, AChosenScaleHoldsAtAnySizeWithinItsRange) {
    EXPECT_FLOAT_EQ(SceneScale{0.75f}.For({640, 960}), 0.75f);
    EXPECT_FLOAT_EQ(SceneScale{0.75f}.For({1440, 3200}), 0.75f);
    EXPECT_FLOAT_EQ(SceneScale{1.0f}.For({1440, 3200}), 1.0f);
    // Out of range values are clamped here, while ParseSceneScale refuses them as text.
    EXPECT_FLOAT_EQ(SceneScale{0.01f}.For({1080, 1920}), SceneScale::MIN);
    EXPECT_FLOAT_EQ(SceneScale{3.0f}.For({1080, 1920}), 1.0f);
}

TEST(SceneScaleTest, TargetSizeRoundsAndNeverVanishes) {
    EXPECT_EQ(SceneScale::SizeAt({1080, 1920}, 0.5f), glm::ivec2(540, 960));
    EXPECT_EQ(SceneScale::SizeAt({1081, 1919}, 0.5f), glm::ivec2(541, 960));  // halves round up
    // A quarter of a pixel would round to 0, so each side is held at 1.
    EXPECT_EQ(SceneScale::SizeAt({1, 1}, 0.25f), glm::ivec2(1, 1));
}

TEST(SceneScaleTest, ParsesAutoAndNumbersInRangeOnly) {
    struct Case {
        const char* text;
        bool ok;
        // 0 stands for automatic when ok is true, and is mere filler otherwise.
        float chosen;
    };
    const Case cases[] = {
        {"auto", true, 0.0f},  {"1", true, 1.0f}, {"0.5", true, 0.5f}, {".75", true, 0.75f},
        {"0.25", true, 0.25f}, {"0.2", false, 0}, {"1.01", false, 0},  {"0", false, 0},
        {"-0.5", false, 0},    {"", false, 0},    {"half", false, 0},  {"0.5x", false, 0},
        {" 0.5", false, 0},    {"nan", false, 0}, {"inf", false, 0},   {"AUTO", false, 0},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseSceneScale(c.text);
        EXPECT_EQ(parsed.has_value(), c.ok) << '"' << c.text << '"';
        // EXPECT_EQ does not stop the test, so parsed may still be empty here.
        if (parsed && c.ok) {
            EXPECT_FLOAT_EQ(parsed->chosen, c.chosen) << c.text;
        }
    }
}

}  // namespace
}  // namespace mj
