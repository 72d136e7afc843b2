#include "platform/render/scene_layout.h"

#include <gtest/gtest.h>

#include <cmath>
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

// The texels window pixel `x` reads along one axis when a scene of `scene`
// texels is laid over `window` pixels: those either side of its sample, as
// smooth sampling reads them (nearest reads one of the two), clamped.
std::pair<int, int> TexelsRead(int x, int window, int scene) {
    const double at = (x + 0.5) * scene / window - 0.5;
    const int below = static_cast<int>(std::floor(at));
    return {std::max(below, 0), std::min(below + 1, scene - 1)};
}

// What is left out of the 3D pass under an opaque picture: no window pixel
// outside the picture reads a texel of it, and it is most of the picture.
// Every pixel of the window is checked against every box.
TEST(SceneLayoutTest, HiddenSceneIsReadByNoPixelOutsideTheCovers) {
    struct Case {
        const char* name;
        glm::ivec2 window, scene;
        std::vector<Edges> covers;
    };
    const Case cases[] = {
        {"title's buttons, scaled 2/3",
         {1080, 1920},
         {720, 1280},
         {{146, 672, 934, 833}, {146, 865, 528, 1022}, {552, 865, 934, 1022}}},
        {"odd sizes", {1001, 1501}, {501, 750}, {{13, 7, 400, 333}, {600, 1000, 999, 1499}}},
        {"pixel for pixel", {640, 960}, {640, 960}, {{100, 100, 300, 200}}},
        {"at the window's edges",
         {720, 1280},
         {480, 853},
         {{0, 0, 720, 200}, {0, 1100, 300, 1280}}},
    };
    for (const Case& c : cases) {
        const std::vector<PixelBox> hidden = HiddenScene(c.covers, c.window, c.scene);
        auto covered = [&](int x, int y) {
            for (const Edges& e : c.covers)
                if (x >= e.x0 && x < e.x1 && y >= e.y0 && y < e.y1) return true;
            return false;
        };
        long readHidden = 0;
        for (int y = 0; y < c.window.y; ++y) {
            // GL's rows run from the bottom.
            const auto rows = TexelsRead(c.window.y - 1 - y, c.window.y, c.scene.y);
            for (int x = 0; x < c.window.x; ++x) {
                if (covered(x, y)) continue;
                const auto cols = TexelsRead(x, c.window.x, c.scene.x);
                for (const PixelBox& b : hidden)
                    if (cols.second >= b.x && cols.first < b.x + b.w && rows.second >= b.y &&
                        rows.first < b.y + b.h)
                        ++readHidden;
            }
        }
        EXPECT_EQ(readHidden, 0) << c.name;
        long kept = 0, scaled = 0;
        for (const PixelBox& b : hidden) {
            kept += b.Area();
            EXPECT_GE(b.x, 0) << c.name;
            EXPECT_GE(b.y, 0) << c.name;
            EXPECT_LE(b.x + b.w, c.scene.x) << c.name;
            EXPECT_LE(b.y + b.h, c.scene.y) << c.name;
        }
        const double k = double(c.scene.x) / c.window.x * c.scene.y / c.window.y;
        for (const Edges& e : c.covers) scaled += long(e.Area() * k);
        // Four texels round each side at most are given up.
        long lost = 0;
        for (const Edges& e : c.covers)
            lost += long(8 * ((e.x1 - e.x0) * c.scene.x / c.window.x +
                              (e.y1 - e.y0) * c.scene.y / c.window.y));
        EXPECT_GE(kept, scaled - lost) << c.name << ": " << Text(hidden);
    }
    EXPECT_TRUE(HiddenScene({}, {1080, 1920}, {720, 1280}).empty());
    EXPECT_TRUE(
        HiddenScene(std::vector<Edges>{{500, 500, 504, 900}}, {1080, 1920}, {720, 1280}).empty());
    EXPECT_TRUE(HiddenScene(std::vector<Edges>{{0, 0, 10, 10}}, {0, 0}, {0, 0}).empty());
}

}  // namespace
}  // namespace mj
