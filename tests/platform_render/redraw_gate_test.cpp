// The gate in front of the renderer: a frame that would look like the last
// one drawn is not handed on; any change to what it shows is, and so is the
// frame after Invalidate. No GL here: the renderer behind it only counts.
#include "platform/render/redraw_gate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "platform/render/shapes.h"

namespace mj {
namespace {

// Counts the frames it is asked to draw and keeps what the last one held.
class CountingRenderer : public IRenderer {
  public:
    struct Frame {
        glm::vec4 clear{0.0f};
        std::vector<const Mesh*> meshes;
        std::vector<const Mesh*> backdrops;  // also in meshes
        std::vector<glm::vec4> meshColors;
        std::vector<const Texture*> pictures;
    };
    int frames = 0;
    int screenshots = 0;
    Frame last, current;

    void SetLight(const DirectionalLight&) override {}
    void BeginFrame(glm::vec4 clear) override { current = {clear, {}, {}, {}, {}}; }
    void DrawMesh(const std::shared_ptr<Mesh>& mesh, const glm::mat4&,
                  std::span<const Material> materials, const CameraParams&) override {
        current.meshes.push_back(mesh.get());
        current.meshColors.push_back(materials.empty() ? glm::vec4(-1) : materials[0].color);
    }
    void DrawBackdrop(const std::shared_ptr<Mesh>& mesh, const glm::mat4& world,
                      std::span<const Material> materials, const CameraParams& camera) override {
        current.backdrops.push_back(mesh.get());
        DrawMesh(mesh, world, materials, camera);
    }
    void DrawPicture(const std::shared_ptr<Texture>& picture, const PixelRect&,
                     const std::optional<PixelRect>&, glm::vec4, glm::vec4) override {
        current.pictures.push_back(picture.get());
    }
    void EndFrame() override {
        ++frames;
        last = current;
    }
    bool Screenshot(const std::filesystem::path&) override {
        ++screenshots;
        return true;
    }
};

std::shared_ptr<Texture> SmallPicture() {
    return std::make_shared<Texture>(ImageRgba{2, 2, std::vector<uint8_t>(16, 200)},
                                     Texture::Wrap::ClampToEdge);
}

// What a frame of the fixture shows; each case changes one thing.
struct Scene {
    glm::vec4 clear{0.2f, 0.3f, 0.4f, 1.0f};
    DirectionalLight light;
    std::shared_ptr<Mesh> box = MakeBox();
    glm::mat4 world = glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 5.0f});
    Material material;
    CameraParams camera;
    std::shared_ptr<Texture> picture = SmallPicture();
    PixelRect rect{10, 20, 30, 40};
    std::optional<PixelRect> clip;
    glm::vec4 color{1.0f};
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    bool withPicture = true;
    bool backdrop = false;

    void DrawThrough(RedrawGate& gate) const {
        gate.SetScreenSize({640, 960});
        gate.SetLight(light);
        gate.BeginFrame(clear);
        if (backdrop)
            gate.DrawBackdrop(box, world, std::span(&material, 1), camera);
        else
            gate.DrawMesh(box, world, std::span(&material, 1), camera);
        if (withPicture) gate.DrawPicture(picture, rect, clip, color, uv);
        gate.EndFrame();
    }
};

struct Change {
    std::string what;
    std::function<void(Scene&)> apply;
};

// A gate in front of a counting renderer.
struct Gated {
    Gated() {
        auto counting = std::make_unique<CountingRenderer>();
        inner = counting.get();
        gate = std::make_unique<RedrawGate>(std::move(counting));
    }
    CountingRenderer* inner;
    std::unique_ptr<RedrawGate> gate;
};

class RedrawGateTest : public ::testing::Test, public Gated {};

TEST_F(RedrawGateTest, AFrameLikeTheLastIsNotDrawnAnyChangeIs) {
    const std::vector<Change> changes = {
        {"clear colour", [](Scene& s) { s.clear.g = 0.31f; }},
        {"light", [](Scene& s) { s.light.intensity = 0.9f; }},
        {"a mesh moved a little", [](Scene& s) { s.world[3].y += 0.001f; }},
        {"another mesh", [](Scene& s) { s.box = MakeSphere(); }},
        {"material colour", [](Scene& s) { s.material.color.a = 0.5f; }},
        {"material texture", [](Scene& s) { s.material.mainTexture = SmallPicture(); }},
        {"texture offset", [](Scene& s) { s.material.mainTextureOffset.x = 0.25f; }},
        {"transparency", [](Scene& s) { s.material.transparent = true; }},
        {"camera turned", [](Scene& s) { s.camera.fovYDeg = 61.0f; }},
        {"camera rect", [](Scene& s) { s.camera.rect.w = 100.0f; }},
        {"another picture", [](Scene& s) { s.picture = SmallPicture(); }},
        {"picture moved", [](Scene& s) { s.rect.x = 11.0f; }},
        {"picture clipped",
         [](Scene& s) {
             s.clip = PixelRect{0, 0, 20, 20};
         }},
        {"picture colour", [](Scene& s) { s.color.a = 0.9f; }},
        {"picture part", [](Scene& s) { s.uv.z = 0.5f; }},
        {"a picture less", [](Scene& s) { s.withPicture = false; }},
        {"the mesh drawn as a backdrop", [](Scene& s) { s.backdrop = true; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Gated fresh;
        Scene scene;
        scene.DrawThrough(*fresh.gate);
        EXPECT_TRUE(fresh.gate->Drawn()) << "the first frame is always drawn";
        scene.DrawThrough(*fresh.gate);
        scene.DrawThrough(*fresh.gate);
        EXPECT_FALSE(fresh.gate->Drawn());
        EXPECT_EQ(fresh.inner->frames, 1);
        change.apply(scene);
        scene.DrawThrough(*fresh.gate);
        EXPECT_TRUE(fresh.gate->Drawn());
        EXPECT_EQ(fresh.inner->frames, 2);
        scene.DrawThrough(*fresh.gate);
        EXPECT_FALSE(fresh.gate->Drawn()) << "the changed frame is the new rest";
        EXPECT_EQ(fresh.gate->FramesDrawn(), 2);
        EXPECT_EQ(fresh.gate->FramesEnded(), 5);
    }
}

TEST_F(RedrawGateTest, InvalidateDrawsTheNextFrameOnly) {
    Scene scene;
    scene.DrawThrough(*gate);
    scene.DrawThrough(*gate);
    gate->Invalidate();
    scene.DrawThrough(*gate);
    EXPECT_TRUE(gate->Drawn());
    scene.DrawThrough(*gate);
    EXPECT_FALSE(gate->Drawn());
    EXPECT_EQ(inner->frames, 2);
}

TEST_F(RedrawGateTest, AScreenshotOfAnUndrawnFrameDrawsItFirst) {
    Scene scene;
    scene.DrawThrough(*gate);
    scene.DrawThrough(*gate);
    ASSERT_FALSE(gate->Drawn());
    EXPECT_TRUE(gate->Screenshot("shot.png"));
    EXPECT_EQ(inner->screenshots, 1);
    EXPECT_EQ(inner->frames, 2);
    EXPECT_TRUE(gate->Drawn()) << "what was drawn for the picture is to be shown too";
    // The frame drawn again is the frame itself, call for call.
    EXPECT_EQ(inner->last.clear, scene.clear);
    EXPECT_EQ(inner->last.meshes, std::vector<const Mesh*>{scene.box.get()});
    EXPECT_TRUE(inner->last.backdrops.empty());
    EXPECT_EQ(inner->last.meshColors, std::vector<glm::vec4>{scene.material.color});
    EXPECT_EQ(inner->last.pictures, std::vector<const Texture*>{scene.picture.get()});
    // A drawn frame is not drawn twice for its screenshot.
    scene.clear.r = 0.9f;
    scene.DrawThrough(*gate);
    EXPECT_TRUE(gate->Screenshot("shot.png"));
    EXPECT_EQ(inner->frames, 3);
}

// A backdrop reaches the renderer as a backdrop, also when a recorded
// frame is drawn again for its screenshot.
TEST_F(RedrawGateTest, ABackdropIsHandedOnAsABackdrop) {
    Scene scene;
    scene.backdrop = true;
    scene.DrawThrough(*gate);
    EXPECT_EQ(inner->last.backdrops, std::vector<const Mesh*>{scene.box.get()});
    scene.DrawThrough(*gate);
    ASSERT_FALSE(gate->Drawn());
    inner->last = {};
    EXPECT_TRUE(gate->Screenshot("shot.png"));
    EXPECT_EQ(inner->last.backdrops, std::vector<const Mesh*>{scene.box.get()});
}

TEST_F(RedrawGateTest, AnEndedFrameHoldsNothingAlive) {
    Scene scene;
    std::weak_ptr<Mesh> box = scene.box;
    std::weak_ptr<Texture> picture = scene.picture;
    scene.DrawThrough(*gate);
    scene.box.reset();
    scene.picture.reset();
    EXPECT_TRUE(box.expired());
    EXPECT_TRUE(picture.expired());
}

TEST_F(RedrawGateTest, AFrameWhoseAssetsAreGoneIsNeverTakenForTheLast) {
    // A new picture made after the old one is freed often takes its
    // address; it is drawn all the same.
    Scene scene;
    scene.DrawThrough(*gate);
    scene.picture.reset();
    scene.picture = SmallPicture();
    scene.DrawThrough(*gate);
    EXPECT_TRUE(gate->Drawn());
    EXPECT_EQ(inner->last.pictures, std::vector<const Texture*>{scene.picture.get()});
}

TEST_F(RedrawGateTest, TheReplayLeavesOutWhatIsGone) {
    Scene scene;
    scene.DrawThrough(*gate);
    scene.DrawThrough(*gate);
    ASSERT_FALSE(gate->Drawn());
    scene.picture.reset();
    scene.box.reset();
    EXPECT_TRUE(gate->Screenshot("shot.png"));
    EXPECT_EQ(inner->frames, 2);
    EXPECT_TRUE(inner->last.meshes.empty());
    EXPECT_TRUE(inner->last.pictures.empty()) << "a picture that is gone is not a blank rectangle";
}

// A box 5 units in front of a camera that sees the whole 640 x 960 window,
// and a picture over the middle of the window: the box sits well inside it.
struct Hiding {
    std::shared_ptr<Mesh> box = MakeBox();
    Material material;
    CameraParams camera;
    std::shared_ptr<Texture> cover;
    PixelRect coverRect{100, 200, 440, 560};
    glm::vec4 coverColor{1.0f};
    glm::vec3 at{0.0f, 0.0f, -5.0f};

    explicit Hiding(std::shared_ptr<Texture> picture) : cover(std::move(picture)) {
        camera.aspect = 640.0f / 960.0f;
        camera.rect = {0, 0, 640, 960};
    }
    void DrawThrough(RedrawGate& gate) const {
        gate.SetScreenSize({640, 960});
        gate.BeginFrame({0, 0, 0, 1});
        gate.DrawMesh(box, glm::translate(glm::mat4(1.0f), at), std::span(&material, 1), camera);
        gate.DrawPicture(cover, coverRect, std::nullopt, coverColor);
        gate.EndFrame();
    }
};

std::shared_ptr<Texture> Filled(int size, uint8_t alpha, int holeFrom = 0, int holeTo = 0) {
    ImageRgba image{size, size, std::vector<uint8_t>(size_t(size) * size * 4, 255)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool hole = x >= holeFrom && x < holeTo && y >= holeFrom && y < holeTo;
            image.pixels[(size_t(y) * size + x) * 4 + 3] = hole ? 0 : alpha;
        }
    return std::make_shared<Texture>(std::move(image), Texture::Wrap::ClampToEdge);
}

TEST(RedrawGateHiding, AMeshThatMovesOnlyBehindAnOpaquePictureIsNotDrawn) {
    struct Case {
        std::string what;
        std::function<void(Hiding&)> setUp;  // before the first frame
        std::function<void(Hiding&)> change;
        bool drawn;
    };
    const auto opaque = [] { return Filled(16, 255); };
    const std::vector<Case> cases = {
        {"moved behind an opaque picture", [](Hiding&) {}, [](Hiding& h) { h.at.x += 0.2f; },
         false},
        {"recoloured behind it", [](Hiding&) {},
         [](Hiding& h) {
             h.material.color = {1, 0, 0, 1};
         },
         false},
        {"moved partly out from under it", [](Hiding&) {}, [](Hiding& h) { h.at.x += 1.6f; }, true},
        {"behind a picture drawn see-through", [](Hiding& h) { h.coverColor.a = 0.99f; },
         [](Hiding& h) { h.at.x += 0.2f; }, true},
        {"behind a hole in the picture", [](Hiding& h) { h.cover = Filled(16, 255, 6, 10); },
         [](Hiding& h) { h.at.x += 0.2f; }, true},
        {"behind a picture with no opaque texel", [](Hiding& h) { h.cover = Filled(16, 254); },
         [](Hiding& h) { h.at.x += 0.2f; }, true},
        {"reaching behind the camera", [](Hiding&) {}, [](Hiding& h) { h.at.z = 0.2f; }, true},
        {"through another camera", [](Hiding&) {}, [](Hiding& h) { h.camera.fovYDeg = 59.0f; },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gated g;
        Hiding h(opaque());
        c.setUp(h);
        h.DrawThrough(*g.gate);
        c.change(h);
        h.DrawThrough(*g.gate);
        EXPECT_EQ(g.gate->Drawn(), c.drawn);
    }
}

TEST(RedrawGateHiding, HiddenStepsAreMeasuredFromTheFrameOnTheScreen) {
    // Each step stays behind the picture as seen from the one before; the
    // frame that leaves the picture is drawn even though its own step is small.
    Gated g;
    Hiding h(Filled(16, 255));
    h.DrawThrough(*g.gate);
    int drawnAt = -1;
    for (int step = 1; step <= 20 && drawnAt < 0; ++step) {
        h.at.x += 0.1f;
        h.DrawThrough(*g.gate);
        if (g.gate->Drawn()) drawnAt = step;
    }
    // A step is about 18 pixels; the box's near face, 92 pixels from its
    // middle, with its 8 to spare, leaves the picture's opaque part (one of
    // its 16 texels in from the edge, 192 pixels from the middle) at about
    // the 5th step.
    EXPECT_GT(drawnAt, 3);
    EXPECT_LT(drawnAt, 12);
    EXPECT_EQ(g.inner->frames, 2);
}

TEST(RedrawGateSlightMoves, SlightStepsAddUpUntilHalfAPixelOfThe3DPass) {
    // A renderer whose 3D pass has pixels of `scenePixel` window pixels.
    struct Scaled : CountingRenderer {
        float scenePixel = 1.0f;
        float ScenePixel(glm::ivec2) const override { return scenePixel; }
    };
    struct Case {
        float scenePixel;
        float step;  // window pixels the box moves each frame
    };
    const std::vector<Case> cases = {{1.0f, 0.1f}, {1.0f, 0.04f}, {1.5f, 0.1f}, {2.0f, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scenePixel) + " window pixels a scene pixel, steps of " +
                     std::to_string(c.step));
        auto scaled = std::make_unique<Scaled>();
        scaled->scenePixel = c.scenePixel;
        Scaled& inner = *scaled;
        RedrawGate gate(std::move(scaled));
        Hiding h(SmallPicture());
        h.coverRect = {0, 0, 4, 4};  // in a corner, away from the box
        // The box's nearest corner moves the most: its pixels a unit.
        const Bounds& b = h.box->GetBounds();
        const glm::vec3 corner(b.max.x, b.max.y, b.max.z);
        const float perUnit = WorldToScreen(h.camera, corner + h.at + glm::vec3(1, 0, 0)).x -
                              WorldToScreen(h.camera, corner + h.at).x;
        const float unit = c.step / perUnit;
        h.DrawThrough(gate);
        std::vector<int> drawnAt;
        for (int step = 1; step <= 60; ++step) {
            h.at.x += unit;
            h.DrawThrough(gate);
            if (gate.Drawn()) drawnAt.push_back(step);
        }
        // Drawn once the box is half a scene pixel from where the screen
        // shows it, then measured from there again.
        const float half = 0.5f * c.scenePixel;
        const int every = int(std::ceil(half / c.step - 1e-3f));
        ASSERT_FALSE(drawnAt.empty());
        EXPECT_NEAR(drawnAt.front(), every, 1);
        for (size_t i = 1; i < drawnAt.size(); ++i)
            EXPECT_NEAR(drawnAt[i] - drawnAt[i - 1], every, 1) << "after step " << drawnAt[i - 1];
        EXPECT_EQ(inner.frames, 1 + int(drawnAt.size()));
    }
}

TEST(OpaqueAreaTest, TheLargestRectangleOfOpaqueTexels) {
    struct Case {
        std::string what;
        int w, h;
        std::vector<std::string> rows;  // top row first; '#' opaque, '.' not
        TexelRect want;                 // from the bottom-left
    };
    const std::vector<Case> cases = {
        {"all opaque", 3, 2, {"###", "###"}, {0, 0, 3, 2}},
        {"none", 2, 2, {"..", ".."}, {}},
        {"rounded corners", 4, 3, {".##.", "####", ".##."}, {1, 0, 2, 3}},
        {"a hole in the middle", 5, 3, {"#####", "##.##", "#####"}, {0, 0, 2, 3}},
        {"a wide strip wins", 6, 3, {"######", "######", "..#..."}, {0, 1, 6, 2}},
        {"a bar on the left", 3, 3, {"#..", "#..", "#.#"}, {0, 0, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> rgba;
        for (int y = c.h - 1; y >= 0; --y)  // rows bottom first
            for (char texel : c.rows[size_t(y)])
                rgba.insert(rgba.end(), {9, 9, 9, uint8_t(texel == '#' ? 255 : 128)});
        EXPECT_EQ(LargestOpaqueRect(c.w, c.h, rgba), c.want);
    }
    EXPECT_TRUE(LargestOpaqueRect(4, 4, std::vector<uint8_t>(12, 255)).Empty())
        << "pixels that do not match the size";
}

TEST(OpaqueAreaTest, SeveralRectanglesOfOpaqueTexelsThatShareNone) {
    struct Case {
        std::string what;
        std::vector<std::string> rows;  // top row first; '#' opaque, '.' not
        int most;
        long least;
        std::vector<TexelRect> want;  // from the bottom-left
    };
    const std::vector<Case> cases = {
        {"two buttons and a gap", {"###.##", "###.##"}, 8, 1, {{0, 0, 3, 2}, {4, 0, 2, 2}}},
        {"an L: the long bar, then the rest",
         {"#...", "#...", "####"},
         8,
         1,
         {{0, 0, 4, 1}, {0, 1, 1, 2}}},
        {"no more than asked", {"#.#.#", "#.#.#"}, 2, 1, {{0, 0, 1, 2}, {2, 0, 1, 2}}},
        {"none smaller than asked", {"###.#", "###.."}, 8, 2, {{0, 0, 3, 2}}},
        {"none opaque", {"..", ".."}, 8, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int w = int(c.rows[0].size()), h = int(c.rows.size());
        std::vector<uint8_t> rgba;
        for (int y = h - 1; y >= 0; --y)  // rows bottom first
            for (char texel : c.rows[size_t(y)])
                rgba.insert(rgba.end(), {9, 9, 9, uint8_t(texel == '#' ? 255 : 0)});
        EXPECT_EQ(OpaqueRects(w, h, rgba, c.most, c.least), c.want);
    }
}

}  // namespace
}  // namespace mj

namespace mj {
namespace {

// Two frames of a 640 x 960 window made by one recipe, the second changed:
// the parts of the window the second must draw again.
struct Framed {
    glm::ivec2 screen{640, 960};
    glm::vec4 clear{0, 0, 0, 1};
    DirectionalLight light;
    std::shared_ptr<Mesh> box = MakeBox();
    glm::vec3 at{0.0f, 0.0f, -5.0f};
    bool backdrop = false;
    bool withBox = true;
    CameraParams camera;
    std::shared_ptr<Texture> picture = SmallPicture();
    PixelRect rect{10, 20, 30, 40};
    std::optional<PixelRect> clip;
    bool withPicture = true;
    std::shared_ptr<Texture> cover;  // drawn last, over the middle, when set
    PixelRect coverRect{100, 200, 440, 560};
    float scenePixel = 1.0f;  // window pixels a pixel of the 3D pass spans

    Framed() {
        camera.aspect = 640.0f / 960.0f;
        camera.rect = {0, 0, 640, 960};
    }
    FrameRecord Record() const {
        FrameRecord r;
        r.Begin(screen, clear, light, scenePixel);
        Material material;
        if (withBox)
            r.AddMesh(box, glm::translate(glm::mat4(1.0f), at), std::span(&material, 1), camera,
                      backdrop);
        if (withPicture) r.AddPicture(picture, rect, clip, glm::vec4(1.0f), {0, 0, 1, 1});
        if (cover) r.AddPicture(cover, coverRect, std::nullopt, glm::vec4(1.0f), {0, 0, 1, 1});
        return r;
    }
    // Where the box's corners land, in window pixels from the top-left.
    PixelRect BoxOnScreen() const {
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        const Bounds& b = box->GetBounds();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                                   i & 4 ? b.max.z : b.min.z);
            const glm::vec3 p = WorldToScreen(camera, corner + at);
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, 960.0f - p.y);
            y1 = std::max(y1, 960.0f - p.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

bool Contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool Overlaps(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(FrameChangeTest, WhatChangedIsWhereTheOldAndNewDrawsLand) {
    struct Case {
        std::string what;
        std::function<void(Framed&)> setUp;   // both frames
        std::function<void(Framed&)> change;  // the second only
        bool whole;
        // Rectangles the change must cover (worked out from the frames),
        // and how many areas at most.
        std::function<std::vector<PixelRect>(const Framed& before, const Framed& after)> covers;
        size_t most;
    };
    const auto none = [](const Framed&, const Framed&) { return std::vector<PixelRect>{}; };
    const auto boxes = [](const Framed& a, const Framed& b) {
        return std::vector<PixelRect>{a.BoxOnScreen(), b.BoxOnScreen()};
    };
    const auto same = [](Framed&) {};
    const std::vector<Case> cases = {
        {"nothing", same, same, false, none, 0},
        {"picture moved", same, [](Framed& f) { f.rect.x = 300; }, false,
         [](const Framed&, const Framed&) {
             return std::vector<PixelRect>{{10, 20, 30, 40}, {300, 20, 30, 40}};
         },
         2},
        {"picture clipped", same,
         [](Framed& f) {
             f.clip = PixelRect{0, 0, 25, 30};
         },
         false,
         [](const Framed&, const Framed&) {
             return std::vector<PixelRect>{{10, 20, 30, 40}};
         },
         2},
        {"picture gone", same, [](Framed& f) { f.withPicture = false; }, false,
         [](const Framed&, const Framed&) {
             return std::vector<PixelRect>{{10, 20, 30, 40}};
         },
         1},
        {"mesh moved", same, [](Framed& f) { f.at.x += 0.5f; }, false, boxes, 2},
        {"mesh moved a little", same, [](Framed& f) { f.at.x += 0.01f; }, false, boxes, 2},
        {"mesh moved less than a pixel can show", same, [](Framed& f) { f.at.x += 1e-6f; }, false,
         none, 0},
        // The box's near face is some 185 pixels a unit across.
        {"mesh moved a third of a pixel", same, [](Framed& f) { f.at.x += 0.002f; }, false, none,
         0},
        {"mesh moved most of a pixel", same, [](Framed& f) { f.at.x += 0.005f; }, false, boxes, 2},
        {"so, in a 3D pass of half the window's pixels each way, half of one of its own",
         [](Framed& f) { f.scenePixel = 2.0f; }, [](Framed& f) { f.at.x += 0.005f; }, false, none,
         0},
        {"3D pass drawn at another scale", same, [](Framed& f) { f.scenePixel = 1.5f; }, true, none,
         0},
        {"so, with a picture moved, both drawn", same,
         [](Framed& f) {
             f.at.x += 1e-6f;
             f.rect.x = 300;
         },
         false,
         [](const Framed& a, const Framed& b) {
             return std::vector<PixelRect>{{300, 20, 30, 40}, a.BoxOnScreen(), b.BoxOnScreen()};
         },
         4},
        {"mesh added", [](Framed& f) { f.withBox = false; }, [](Framed& f) { f.withBox = true; },
         false,
         [](const Framed&, const Framed& b) { return std::vector<PixelRect>{b.BoxOnScreen()}; }, 1},
        {"mesh moved behind an opaque picture", [](Framed& f) { f.cover = Filled(16, 255); },
         [](Framed& f) { f.at.x += 0.2f; }, false, none, 0},
        {"mesh moved partly out from under it", [](Framed& f) { f.cover = Filled(16, 255); },
         [](Framed& f) { f.at.x += 1.6f; }, false, none, 4},
        {"mesh moved behind a see-through picture", [](Framed& f) { f.cover = Filled(16, 200); },
         [](Framed& f) { f.at.x += 0.2f; }, false, boxes, 2},
        {"mesh crossing the near plane", same, [](Framed& f) { f.at.z = -0.5f; }, true, none, 0},
        {"mesh behind the camera", same, [](Framed& f) { f.at.z = 3.0f; }, true, none, 0},
        {"backdrop moved", [](Framed& f) { f.backdrop = true; }, [](Framed& f) { f.at.x += 0.1f; },
         true, none, 0},
        {"camera turned", same, [](Framed& f) { f.camera.fovYDeg = 50.0f; }, true, none, 0},
        {"light", same, [](Framed& f) { f.light.intensity = 0.5f; }, true, none, 0},
        {"clear colour", same, [](Framed& f) { f.clear.r = 0.5f; }, true, none, 0},
        {"window size", same,
         [](Framed& f) {
             f.screen = {641, 960};
         },
         true, none, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Framed before;
        c.setUp(before);
        Framed after = before;
        c.change(after);
        const FrameRecord shown = before.Record();
        const FrameRecord::Change change = after.Record().ChangeFrom(shown);
        EXPECT_EQ(change.whole, c.whole);
        if (c.whole) continue;
        EXPECT_LE(change.areas.size(), c.most);
        for (const PixelRect& must : c.covers(before, after)) {
            // Each changed draw lies within one area, with at most the
            // margin for a scaled 3D pass (8 pixels) each side to spare.
            const auto holds = [&](const PixelRect& a) { return Contains(a, must); };
            const auto it = std::find_if(change.areas.begin(), change.areas.end(), holds);
            ASSERT_NE(it, change.areas.end()) << must.x << " " << must.y;
            EXPECT_LE(it->w, must.w + 17.0f);
            EXPECT_LE(it->h, must.h + 17.0f);
        }
    }
}

TEST(FrameChangeTest, WhatAnOpaquePictureHidesIsLeftOut) {
    // The box leaves the cover on its right: what is left to draw is right
    // of the cover's opaque part and still covers the box where it shows.
    Framed before;
    before.cover = Filled(16, 255);
    Framed after = before;
    after.at.x += 1.6f;
    const FrameRecord::Change change = after.Record().ChangeFrom(before.Record());
    ASSERT_FALSE(change.whole);
    ASSERT_FALSE(change.areas.empty());
    // The opaque texels one in from the cover's edges, on the screen.
    const float texel = 440.0f / 16.0f;
    const PixelRect opaque{100 + texel, 200 + 560.0f / 16.0f, 440 - 2 * texel,
                           560 - 2 * 560.0f / 16.0f};
    const PixelRect box = after.BoxOnScreen();
    float reach = 0.0f;
    for (const PixelRect& a : change.areas) {
        EXPECT_FALSE(Overlaps(a, {opaque.x + 1, opaque.y + 1, opaque.w - 2, opaque.h - 2}))
            << a.x << " " << a.y << " " << a.w << " " << a.h;
        reach = std::max(reach, a.x + a.w);
    }
    EXPECT_GE(reach, std::min(box.x + box.w, 640.0f)) << "the part of the box that shows is drawn";
}

// A frame changed whole (here its camera turned) still shows what it
// showed under the opaque parts of pictures drawn as they were, less what
// a picture drawn differently touches; not when the window's size changed.
// A picture's own edges need no texel to spare where what lies past them is
// opaque again (clamped, or wholly opaque); a translucent column does.
TEST(FrameChangeTest, AWholeChangeSaysWhereOpaquePicturesStayTheSame) {
    const auto repeating = [] {
        return std::make_shared<Texture>(ImageRgba{4, 4, std::vector<uint8_t>(64, 255)},
                                         Texture::Wrap::Repeat);
    };
    // 16 texels of 27.5 x 35 pixels; the left column translucent.
    ImageRgba columned{16, 16, std::vector<uint8_t>(16 * 16 * 4, 255)};
    for (int y = 0; y < 16; ++y) columned.pixels[size_t(y) * 16 * 4 + 3] = 100;
    const auto column = std::make_shared<Texture>(columned, Texture::Wrap::ClampToEdge);
    const PixelRect cover{100, 200, 440, 560};
    struct Case {
        std::string what;
        std::shared_ptr<Texture> cover;
        std::function<void(Framed&)> change;
        PixelRect within;  // what is the same lies inside it...
        float area;        // ...and is this large
    };
    const auto turned = [](Framed& f) {
        f.camera.world = glm::rotate(glm::mat4(1.0f), 0.05f, {0.0f, 1.0f, 0.0f});
    };
    const std::vector<Case> cases = {
        {"clamped, wholly opaque", Filled(16, 255), turned, cover, 440 * 560},
        {"repeating, wholly opaque", repeating(), turned, cover, 440 * 560},
        {"a translucent column on the left",
         column,
         turned,
         {100 + 2 * 27.5f, 200, 440 - 2 * 27.5f, 560},
         (440 - 2 * 27.5f) * 560},
        {"a picture moved onto it", Filled(16, 255),
         [&](Framed& f) {
             turned(f);
             f.rect = {300, 400, 30, 40};
         },
         cover, 440 * 560 - 30 * 40},
        {"the window resized",
         Filled(16, 255),
         [&](Framed& f) {
             turned(f);
             f.screen = {600, 960};
         },
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Framed before;
        before.cover = c.cover;
        Framed after = before;
        c.change(after);
        const FrameRecord::Change change = after.Record().ChangeFrom(before.Record());
        ASSERT_TRUE(change.whole);
        float got = 0.0f;
        for (const PixelRect& a : change.same) {
            got += a.w * a.h;
            EXPECT_TRUE(Contains(c.within, a));
            EXPECT_FALSE(Overlaps(a, after.rect)) << "the moved picture touches it";
        }
        EXPECT_NEAR(got, c.area, 0.5f);
    }
}

TEST_F(RedrawGateTest, TheRendererIsToldWhereAFrameChanged) {
    struct Limits : CountingRenderer {
        std::vector<std::optional<std::vector<PixelRect>>> told;  // per frame drawn
        std::optional<std::vector<PixelRect>> pending;
        void LimitNextFrame(std::span<const PixelRect> areas) override {
            pending.emplace(areas.begin(), areas.end());
        }
        void EndFrame() override {
            CountingRenderer::EndFrame();
            told.push_back(pending);
            pending.reset();
        }
    };
    auto limits = std::make_unique<Limits>();
    Limits& inner = *limits;
    RedrawGate g(std::move(limits));
    Scene scene;
    scene.DrawThrough(g);  // the first: whole
    scene.rect.x = 200;
    scene.DrawThrough(g);  // the picture moved: its two places
    g.DrawNext();
    scene.DrawThrough(g);  // nothing changed, drawn all the same: nowhere
    g.Invalidate();
    scene.DrawThrough(g);  // whole
    ASSERT_EQ(inner.told.size(), 4u);
    EXPECT_FALSE(inner.told[0]);
    ASSERT_TRUE(inner.told[1]);
    EXPECT_EQ(*inner.told[1], (std::vector<PixelRect>{{200, 20, 30, 40}, {10, 20, 30, 40}}));
    ASSERT_TRUE(inner.told[2]);
    EXPECT_TRUE(inner.told[2]->empty());
    EXPECT_FALSE(inner.told[3]);
    EXPECT_TRUE(g.Drawn());
}

}  // namespace
}  // namespace mj
