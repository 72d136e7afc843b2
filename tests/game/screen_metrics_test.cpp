// Fitting the 640 x 960 logical screen to devices of any shape.
#include "app/value_holder.h"
#include "game_fixture.h"

class ScreenMetricsTest : public GameFixture {};

TEST_F(ScreenMetricsTest, FitsEveryShape) {
    struct Case {
        int w, h, tateyoko;
        float hi, offsetX, offsetY, bottomLine, rightLine;
    };
    const Case cases[] = {
        {1080, 1920, 1, 1.6875f, 0, 150, 1770, 1080},
        {1536, 2048, 2, 2048.0f / 960, 85.3333f, 0, 2048, 1450.6667f},
        {640, 960, 0, 1.0f, 0, 0, 960, 640},
        {1280, 1920, 0, 2.0f, 0, 0, 1920, 1280},
        {2048, 1536, 2, 1.6f, 512, 0, 1536, 1536},
    };
    for (auto& c : cases) {
        options.screenW = c.w;
        options.screenH = c.h;
        Launch();
        // Fetched anew after each Launch(), since the holder belongs to the run just started.
        auto& vh = ValueHolder();
        EXPECT_EQ(vh.tateyoko, c.tateyoko) << c.w << "x" << c.h;
        EXPECT_NEAR(vh.Hi_w, c.hi, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(vh.Hi_h, c.hi, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(vh.offsetX, c.offsetX, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(vh.offsetY, c.offsetY, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(vh.bottomLine, c.bottomLine, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(vh.rightLine, c.rightLine, 1e-3) << c.w << "x" << c.h;
    }
}

TEST_F(ScreenMetricsTest, ShapeChangeIsNoticedOnceOnTheNextFrame) {
    Launch();
    Frames(3);
    auto count = [&] {
        int n = 0;
        for (auto& l : Events("log")) n += l["text"] == "ASPECT HAS BEEN CHANGED";
        return n;
    };
    // The first frames must not report a change, so the start-up shape does not count as one.
    EXPECT_EQ(count(), 0);
    Engine().SetScreenSize(1080, 1920);
    // Three frames run but one line is expected: the new shape has to be remembered once it has
    // been reported.
    Frames(3);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(ValueHolder().tateyoko, 1);
    EXPECT_NEAR(ValueHolder().offsetY, 150, 1e-3);
}

#include <stb/stb_image_write.h>

#include "platform/gui/gui.h"

TEST_F(ScreenMetricsTest, MaskCoversTheBarsInFrontOfEverything) {
    std::filesystem::path mask = dir / "content" / "GUI" / "common" / "Mask.png";
    std::filesystem::create_directories(mask.parent_path());
    const unsigned char px[4] = {10, 20, 30, 255};
    ASSERT_TRUE(stbi_write_png(mask.c_str(), 1, 1, 4, px, 4));
    options.contentDir = (dir / "content").string();
    struct Case {
        int w, h;
        std::vector<std::array<float, 4>> rects;
    };
    // The bars fill exactly what the logical screen leaves free: above 150 and below 1770 on the
    // tall screen, left and right on the wide one. An exact 2:3 screen has no bars, so no mask is
    // drawn. The order matters, because the draw items are compared by index: top before bottom,
    // left before right.
    const Case cases[] = {
        {1080, 1920, {{0, 0, 1080, 150}, {0, 1770, 1080, 150}}},
        {1536, 2048, {{0, 0, 85.3333f, 2048}, {1450.6667f, 0, 85.3333f, 2048}}},
        {640, 960, {}},
    };
    for (auto& c : cases) {
        options.screenW = c.w;
        options.screenH = c.h;
        Launch();
        Frames(2);
        std::vector<mj::DrawItem> masks;
        for (auto& item : Engine().GetService<mj::Gui>()->DrawList())
            if (item.path == "GUI/common/Mask") masks.push_back(item);
        // Stops here on a different count, as the loop below indexes c.rects by the number of
        // masks.
        ASSERT_EQ(masks.size(), c.rects.size()) << c.w << "x" << c.h;
        for (size_t i = 0; i < masks.size(); ++i) {
            EXPECT_EQ(masks[i].depth, 0);
            EXPECT_NEAR(masks[i].rect.x, c.rects[i][0], 1e-2);
            EXPECT_NEAR(masks[i].rect.y, c.rects[i][1], 1e-2);
            EXPECT_NEAR(masks[i].rect.w, c.rects[i][2], 1e-2);
            EXPECT_NEAR(masks[i].rect.h, c.rects[i][3], 1e-2);
        }
    }
}

#include "platform/scene/camera.h"

TEST_F(ScreenMetricsTest, CameraRendersIntoTheLogicalScreenOnly) {
    struct Case {
        int w, h;
        mj::PixelRect rect;
    };
    const Case cases[] = {
        {1080, 1920, {0, 150, 1080, 1620}},
        {1536, 2048, {85.3333f, 0, 1365.3333f, 2048}},
        {640, 960, {0, 0, 640, 960}},
    };
    for (auto& c : cases) {
        options.screenW = c.w;
        options.screenH = c.h;
        Launch();
        Frames(1);
        mj::Camera* cam = Engine().FindByName("Main Camera")->Get<mj::Camera>();
        ASSERT_NE(cam, nullptr);
        // The same 2:3 in each case, because the camera's rectangle is the fitted 640 x 960 area
        // and not the whole window.
        EXPECT_FLOAT_EQ(cam->aspect, 2.0f / 3.0f);
        EXPECT_NEAR(cam->pixelRect.x, c.rect.x, 1e-2) << c.w;
        EXPECT_NEAR(cam->pixelRect.y, c.rect.y, 1e-2) << c.w;
        EXPECT_NEAR(cam->pixelRect.w, c.rect.w, 1e-2) << c.w;
        EXPECT_NEAR(cam->pixelRect.h, c.rect.h, 1e-2) << c.w;
    }
    // A window can change shape at any time: the camera follows on the next frame.
    Engine().SetScreenSize(1080, 1920);
    Frames(1);
    const mj::PixelRect r = Engine().FindByName("Main Camera")->Get<mj::Camera>()->pixelRect;
    EXPECT_NEAR(r.y, 150, 1e-2);
    EXPECT_NEAR(r.w, 1080, 1e-2);
    EXPECT_NEAR(r.h, 1620, 1e-2);
}

#include "platform/scene/camera.h"

namespace {

// Holds copies, not references, so a fit taken in one run can still be compared after the next
// Launch() has replaced the engine.
struct Fit {
    int tateyoko;
    float hiW, hiH, offsetX, offsetY, bottomLine, rightLine;
    mj::PixelRect camera;
};

// ASSERT cannot be used in a function that returns a value, so a missing camera is reported by
// EXPECT and then gives an empty rectangle instead of a null access.
Fit FitOf(mj::Engine& engine, CS_ValueHolder& vh) {
    mj::Object* o = engine.FindWithTag("MainCamera");
    EXPECT_NE(o, nullptr);
    mj::Camera* cam = o ? o->Get<mj::Camera>() : nullptr;
    return {vh.tateyoko, vh.Hi_w,       vh.Hi_h,      vh.offsetX,
            vh.offsetY,  vh.bottomLine, vh.rightLine, cam ? cam->pixelRect : mj::PixelRect{}};
}

void ExpectSameFit(const Fit& got, const Fit& want, const std::string& what) {
    EXPECT_EQ(got.tateyoko, want.tateyoko) << what;
    // The first row names std::tuple so that the type of the list can be deduced; the other rows
    // convert to it. The name in each row tells which value differed.
    for (auto [g, w, name] : {std::tuple{got.hiW, want.hiW, "Hi_w"},
                              {got.hiH, want.hiH, "Hi_h"},
                              {got.offsetX, want.offsetX, "offsetX"},
                              {got.offsetY, want.offsetY, "offsetY"},
                              {got.bottomLine, want.bottomLine, "bottomLine"},
                              {got.rightLine, want.rightLine, "rightLine"},
                              {got.camera.x, want.camera.x, "camera x"},
                              {got.camera.y, want.camera.y, "camera y"},
                              {got.camera.w, want.camera.w, "camera w"},
                              {got.camera.h, want.camera.h, "camera h"}})
        EXPECT_FLOAT_EQ(g, w) << what << ": " << name;
}

}  // namespace

// A window may change size at any time, to the same shape or another one: the
// game must then look as a fresh start at the new size would, the 3D field's
// camera included.
TEST_F(ScreenMetricsTest, ResizedScreenFitsAsAFreshStartAtThatSize) {
    struct Case {
        int fromW, fromH, toW, toH;
    };
    // For 1280 x 720 the scale is 720 / 960 = 0.75, so the game is 480 wide between two bars of
    // 400.
    const Case cases[] = {
        {320, 480, 640, 960},    // same shape, larger: nothing in the shape changes
        {640, 960, 320, 480},    // same shape, smaller
        {640, 960, 1080, 1920},  // taller
        {640, 960, 1280, 720},   // landscape: the portrait screen between bars
        {1280, 720, 640, 960},   // and back
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.fromW) + "x" + std::to_string(c.fromH) + " -> " +
                                 std::to_string(c.toW) + "x" + std::to_string(c.toH);
        options.screenW = c.toW;
        options.screenH = c.toH;
        Launch();
        ASSERT_TRUE(RunUntilState(GameState::TitleRoot)) << what;
        Frames(2);
        // The fresh start at the target size runs first and gives the expected values; the second
        // run reaches the same size by a resize.
        const Fit fresh = FitOf(Engine(), ValueHolder());

        options.screenW = c.fromW;
        options.screenH = c.fromH;
        Launch();
        ASSERT_TRUE(RunUntilState(GameState::TitleRoot)) << what;
        Frames(2);
        Engine().SetScreenSize(c.toW, c.toH);
        // A single frame is all the game gets to refit both the holder and the camera.
        Frames(1);
        ExpectSameFit(FitOf(Engine(), ValueHolder()), fresh, what);
    }
}

// The line that reports a change of shape is for shape changes only.
TEST_F(ScreenMetricsTest, SameShapeResizeRefitsWithoutTheShapeLine) {
    // 320 x 480 and 640 x 960 are both 2:3. The scale must still go from 0.5 to 1, so a refit
    // cannot depend on the shape alone.
    options.screenW = 320;
    options.screenH = 480;
    Launch();
    Frames(3);
    Engine().SetScreenSize(640, 960);
    Frames(1);
    EXPECT_FLOAT_EQ(ValueHolder().Hi_w, 1.0f);
    EXPECT_FLOAT_EQ(ValueHolder().bottomLine, 960.0f);
    for (auto& l : Events("log")) EXPECT_NE(l["text"], "ASPECT HAS BEEN CHANGED");
}
