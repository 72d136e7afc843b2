#include "platform/render/scene_layout.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace mj {
namespace {

std::string Text(const PixelBox& b) {
    std::ostringstream out;
    out << "(" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << ")";
    return out.str();
}

std::string Text(const std::vector<PixelBox>& boxes) {
    std::string out;
    for (const PixelBox& b : boxes) out += Text(b) + " ";
    return out;
}

// Camera rects as the game fits them to its 2:3 logical screen, and odd
// ones: where the scene lands, and the bars round it, with every pixel of
// the window in exactly one of them.
TEST(SceneLayoutTest, TheSceneCoversWhatItsCamerasReachAndBarsTheRest) {
    struct Case {
        const char* name;
        glm::ivec2 window, scene;
        std::vector<PixelRect> cameras;
        PixelBox wantScene;
        std::vector<PixelBox> wantBars;
    };
    const Case cases[] = {
        // Taller than 2:3 at the automatic 2/3 scale: bars above and below,
        // less the texel of smooth scaling at each edge of the viewport.
        {"1080 x 1920 scaled",
         {1080, 1920},
         {720, 1280},
         {{0, 150, 1080, 1620}},
         {0, 148, 1080, 1624},
         {{0, 0, 1080, 148}, {0, 1772, 1080, 148}}},
        // Wider, pixel for pixel: bars left and right, the viewport exactly.
        {"1536 x 2048 whole",
         {1536, 2048},
         {1536, 2048},
         {{85.333f, 0, 1365.333f, 2048}},
         {85, 0, 1365, 2048},
         {{0, 0, 85, 2048}, {1450, 0, 86, 2048}}},
        {"exact fit", {640, 960}, {640, 960}, {{0, 0, 640, 960}}, {0, 0, 640, 960}, {}},
        {"no rect is the whole window", {640, 960}, {320, 480}, {{}}, {0, 0, 640, 960}, {}},
        {"nothing in 3D", {640, 960}, {320, 480}, {}, {}, {{0, 0, 640, 960}}},
        // Two cameras: everything between them is laid too (it is the clear colour).
        {"two cameras",
         {100, 100},
         {100, 100},
         {{10, 10, 20, 20}, {50, 60, 30, 10}},
         {10, 10, 70, 60},
         {{0, 0, 100, 10}, {0, 70, 100, 30}, {0, 10, 10, 60}, {80, 10, 20, 60}}},
        {"a rect past the window",
         {100, 100},
         {50, 50},
         {{-10, -10, 120, 120}},
         {0, 0, 100, 100},
         {}},
    };
    for (const Case& c : cases) {
        std::vector<PixelBox> viewports;
        for (const PixelRect& r : c.cameras)
            viewports.push_back(SceneViewport(r, c.window, c.scene));
        const SceneLayout got = LayScene(viewports, c.window, c.scene);
        EXPECT_EQ(got.scene, c.wantScene) << c.name << ": " << Text(got.scene);
        EXPECT_EQ(got.bars, c.wantBars) << c.name << ": " << Text(got.bars);
        long area = got.scene.Empty() ? 0 : long(got.scene.w) * got.scene.h;
        for (const PixelBox& b : got.bars) area += long(b.w) * b.h;
        EXPECT_EQ(area, long(c.window.x) * c.window.y) << c.name;
    }
}

// The viewport scales each way by its own ratio, so a framebuffer whose
// size was rounded still puts the window's edges on its own.
TEST(SceneLayoutTest, ViewportsScaleEachWayByTheirOwnRatio) {
    EXPECT_EQ(SceneViewport({0, 150, 1080, 1620}, {1080, 1920}, {720, 1280}),
              (PixelBox{0, 100, 720, 1080}));
    EXPECT_EQ(SceneViewport({0, 0, 1001, 1501}, {1001, 1501}, {501, 750}),
              (PixelBox{0, 0, 501, 750}));
    EXPECT_EQ(SceneViewport({}, {1001, 1501}, {501, 750}), (PixelBox{0, 0, 501, 750}));
}

}  // namespace
}  // namespace mj
