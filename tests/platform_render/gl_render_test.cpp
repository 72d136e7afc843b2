#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "platform/core/log.h"
#include "platform/render/draw_census.h"
#include "platform/render/gl_api.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/idle_textures.h"
#include "platform/render/image_file.h"
#include "platform/render/null_renderer.h"
#include "platform/render/picture_atlas.h"
#include "platform/render/redraw_gate.h"
#include "platform/render/scene_target.h"
#include "platform/render/shader_program.h"
#include "platform/render/shapes.h"
#include "platform/render/window.h"

namespace mj {
namespace {

constexpr int W = 80;
constexpr int H = 120;

struct Rgb {
    int r, g, b;
};

// A screenshot read back, addressed from the top-left like the PNG itself.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    Rgb At(int x, int yFromTop) const {
        const size_t i = (static_cast<size_t>(yFromTop) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// How two shots of the same size differ: the largest difference of any
// channel, and how many channels differ at all.
struct Difference {
    int largest = 0, channels = 0;
};
Difference Compare(const Shot& a, const Shot& b) {
    Difference out;
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i) {
        const int d = std::abs(int(a.rgb[i]) - int(b.rgb[i]));
        out.channels += d != 0;
        out.largest = std::max(out.largest, d);
    }
    return out;
}

::testing::AssertionResult Near(const Rgb& got, const Rgb& want) {
    if (std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 &&
        std::abs(got.b - want.b) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r << ", "
           << want.g << ", " << want.b << ")";
}

// 4×4 texels, each 2×2 quarter one colour, given as the picture looks:
// top-left blue, top-right white, bottom-left red, bottom-right green.
std::shared_ptr<Texture> QuarterTexture() {
    ImageRgba image{4, 4, {}};
    for (int row = 0; row < 4; ++row) {  // bottom row first
        for (int col = 0; col < 4; ++col) {
            const bool top = row >= 2, right = col >= 2;
            const uint8_t r = (!top && !right) || (top && right) ? 255 : 0;
            const uint8_t g = right ? 255 : 0;
            const uint8_t b = top ? 255 : 0;
            image.pixels.insert(image.pixels.end(), {r, g, b, 255});
        }
    }
    return std::make_shared<Texture>(std::move(image), Texture::Wrap::Repeat);
}

// The two ways a kept picture is copied into the scene (gl_api.h): as
// images where the GL copies them, by a blit where it does not. Tests that
// copy try both; the blit is what the browser's WebGL always takes.
class ScopedImageCopies {
  public:
    explicit ScopedImageCopies(bool allowed) { AllowImageCopies(allowed); }
    ~ScopedImageCopies() { AllowImageCopies(true); }
    ScopedImageCopies(const ScopedImageCopies&) = delete;
    ScopedImageCopies& operator=(const ScopedImageCopies&) = delete;
};
constexpr bool COPY_AS_IMAGES[] = {true, false};
const char* CopyName(bool images) {
    return images ? "copied as images" : "blitted";
}

// Run once on desktop GL and once on GLES, so the shaders stay good for both.
class GlRenderTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        // Without a display there is still an EGL pbuffer to draw into.
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowConfig config;
        config.title = "render test";
        config.width = W;
        config.height = H;
        config.resizable = false;
        config.vsync = false;
        config.gles = GetParam();
        config.depth = false;  // as the game's: the 3D pass has its own
        window = Window::Create(config);
        if (!window) GTEST_SKIP() << "no OpenGL context can be made here (see the log above)";
        renderer = Renderer::Create(*window, {});  // keeps no program on disk
        ASSERT_TRUE(renderer);
        ASSERT_EQ(window->IsGles(), GetParam()) << window->GlVersion();
        ASSERT_EQ(window->DrawableSize(), glm::ivec2(W, H));
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& ch : name)
            if (ch == '/') ch = '_';
        file = std::filesystem::temp_directory_path() /
               ("mj_shot_" + name + "_" + std::to_string(::getpid()) + ".png");
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
        std::filesystem::remove(file);
    }
    // A window of another size, and a renderer in it, in place of the fixture's.
    bool Reopen(int width, int height) {
        renderer.reset();
        window.reset();
        WindowConfig config;
        config.width = width;
        config.height = height;
        config.resizable = false;
        config.vsync = false;
        config.gles = GetParam();
        config.depth = false;
        window = Window::Create(config);
        if (window) renderer = Renderer::Create(*window, {});
        return renderer != nullptr;
    }
    Shot Take() {
        Shot shot;
        EXPECT_TRUE(renderer->Screenshot(file));
        int comp = 0;
        stbi_uc* data = stbi_load(file.c_str(), &shot.width, &shot.height, &comp, 3);
        EXPECT_TRUE(data) << "screenshot is not a readable PNG";
        if (data) {
            shot.rgb.assign(data, data + shot.width * shot.height * 3);
            stbi_image_free(data);
        }
        return shot;
    }
    // Turned like the field camera to look along +z from the origin; 90°
    // vertical view, aspect 2/3.
    CameraParams Camera(PixelRect rect) const {
        CameraParams c;
        c.world = glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), {0.0f, 1.0f, 0.0f});
        c.fovYDeg = 90.0f;
        c.aspect = 2.0f / 3.0f;
        c.rect = rect;
        return c;
    }
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::filesystem::path file;
};

TEST_P(GlRenderTest, ClearTexturedQuadAndClippedPicture) {
    const Rgb clear{0, 51, 102};
    renderer->BeginFrame({0.0f, 0.2f, 0.4f, 1.0f});

    // A unit quad two units ahead covers x 25..55 and y 45..75 (from the bottom).
    Material m;
    m.mainTexture = QuarterTexture();
    m.unlit = true;
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), {0, 0, 2});
    renderer->DrawMesh(MakeQuad(), world, std::span(&m, 1), Camera({0, 0, W, H}));

    // Yellow over (4..34, 4..24) from the top, clipped to x >= 14 and y < 14.
    renderer->DrawPicture(nullptr, {4, 4, 30, 20}, PixelRect{14, 0, 100, 14}, {1, 1, 0, 1});
    // Half-transparent red over the clear colour and over the quad's bottom-left corner.
    renderer->DrawPicture(nullptr, {60, 100, 20, 20}, std::nullopt, {1, 0, 0, 0.5f});
    renderer->DrawPicture(nullptr, {20, 70, 10, 10}, std::nullopt, {0, 0, 0, 1});
    renderer->EndFrame();
    const Shot shot = Take();
    window->SwapBuffers();
    ASSERT_EQ(shot.width, W);
    ASSERT_EQ(shot.height, H);

    // Quad quarters at their centres; a row from the top is H - 1 - row from the bottom.
    EXPECT_TRUE(Near(shot.At(32, 67), {255, 0, 0}));      // bottom-left: red
    EXPECT_TRUE(Near(shot.At(47, 67), {0, 255, 0}));      // bottom-right: green
    EXPECT_TRUE(Near(shot.At(32, 52), {0, 0, 255}));      // top-left: blue
    EXPECT_TRUE(Near(shot.At(47, 52), {255, 255, 255}));  // top-right: white
    EXPECT_TRUE(Near(shot.At(5, 60), clear));
    EXPECT_TRUE(Near(shot.At(60, 60), clear));

    EXPECT_TRUE(Near(shot.At(20, 8), {255, 255, 0}));    // inside rect and clip
    EXPECT_TRUE(Near(shot.At(8, 8), clear));             // left of the clip
    EXPECT_TRUE(Near(shot.At(20, 18), clear));           // below the clip
    EXPECT_TRUE(Near(shot.At(70, 110), {128, 26, 51}));  // red at half over the clear colour
    // The GUI pass covers the 3D pass: black over the quad's red corner.
    EXPECT_TRUE(Near(shot.At(26, 72), {0, 0, 0}));
    EXPECT_TRUE(Near(shot.At(32, 68), {255, 0, 0}));  // and only its own rect
}

// A texture drawn four times smaller than it is reads from its smaller
// levels: one-texel red and blue columns blend to purple. Without levels
// (or with wrong ones) the texture would be incomplete and draw black, or
// show the stripes.
TEST_P(GlRenderTest, MinifiedTextureShowsTheAverageOfItsTexels) {
    ImageRgba stripes{121, 91, {}};  // odd sizes: the last column and row count twice
    for (int row = 0; row < stripes.height; ++row)
        for (int col = 0; col < stripes.width; ++col)
            stripes.pixels.insert(stripes.pixels.end(),
                                  {uint8_t(col % 2 ? 0 : 255), 0, uint8_t(col % 2 ? 255 : 0), 255});
    Material m;
    m.mainTexture = std::make_shared<Texture>(std::move(stripes), Texture::Wrap::Repeat);
    m.unlit = true;
    renderer->BeginFrame({0, 0, 0, 1});
    renderer->DrawMesh(MakeQuad(), glm::translate(glm::mat4(1.0f), {0, 0, 2}), std::span(&m, 1),
                       Camera({0, 0, W, H}));
    renderer->EndFrame();
    const Shot shot = Take();
    window->SwapBuffers();
    for (const auto& [x, y] : {std::pair{32, 52}, {40, 60}, {47, 67}}) {
        const Rgb got = shot.At(x, y);
        EXPECT_NEAR(got.r, 128, 12) << x << "," << y;
        EXPECT_NEAR(got.g, 0, 2) << x << "," << y;
        EXPECT_NEAR(got.b, 128, 12) << x << "," << y;
    }
}

// The built programs (surfaces and pictures) are kept on disk and taken
// from there by the next renderer; damaged files are built over. Each
// renderer must draw alike.
TEST_P(GlRenderTest, ProgramsAreKeptForTheNextStartAndDamagedOnesAreRebuilt) {
    if (!ProgramCache::Supported()) GTEST_SKIP() << "this GL hands out no program binaries";
    const auto dir = std::filesystem::path(file).replace_extension(".programs");
    std::filesystem::remove_all(dir);
    // A lit wall in the right half, ambient light only.
    const CameraParams camera = Camera({W / 2.0f, 0, W / 2.0f, H});
    const Material wall;
    const glm::mat4 wallAt = glm::translate(glm::mat4(1.0f), {0, 0, 5});
    auto drawsAlike = [&](const char* which) {
        renderer->SetLight({{0, 0, 1}, {1, 1, 1}, 0.0f, {0.25f, 0.5f, 1.0f}});
        renderer->BeginFrame({0, 0, 0, 1});
        renderer->DrawMesh(MakeQuad(100, 100), wallAt, std::span(&wall, 1), camera);
        renderer->DrawPicture(nullptr, {10, 10, 20, 20}, std::nullopt, {1, 1, 0, 1});
        renderer->EndFrame();
        const Shot shot = Take();
        window->SwapBuffers();
        EXPECT_TRUE(Near(shot.At(20, 20), {255, 255, 0})) << which << ": the picture";
        EXPECT_TRUE(Near(shot.At(W * 3 / 4, H / 2), {64, 128, 255})) << which << ": the wall";
        EXPECT_TRUE(Near(shot.At(W / 4, H - 10), {0, 0, 0})) << which << ": the clear";
    };
    auto stored = [&] {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
        return files;
    };
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);

    renderer = Renderer::Create(*window, dir);
    ASSERT_TRUE(renderer);
    drawsAlike("built from source");
    const auto binaries = stored();
    ASSERT_EQ(binaries.size(), 2u) << "one file per program";
    for (const auto& binary : binaries) std::filesystem::last_write_time(binary, longAgo);

    renderer = Renderer::Create(*window, dir);
    ASSERT_TRUE(renderer);
    drawsAlike("taken from the files");
    for (const auto& binary : binaries)
        EXPECT_EQ(std::filesystem::last_write_time(binary), longAgo) << binary << " written again";

    // Their framing intact, so the driver itself has to refuse the binaries.
    for (const auto& binary : binaries) {
        std::string bytes;
        {
            std::ifstream in(binary, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        ASSERT_GT(bytes.size(), 12u);
        std::fill(bytes.begin() + 12, bytes.end(), 'x');
        std::ofstream(binary, std::ios::binary | std::ios::trunc) << bytes;
        std::filesystem::last_write_time(binary, longAgo);
    }
    renderer = Renderer::Create(*window, dir);
    ASSERT_TRUE(renderer);
    drawsAlike("built over damaged files");
    for (const auto& binary : binaries) {
        EXPECT_NE(std::filesystem::last_write_time(binary), longAgo) << binary;
        EXPECT_GT(std::filesystem::file_size(binary), 100u) << binary;
    }
    EXPECT_EQ(stored().size(), 2u);
    std::filesystem::remove_all(dir);
}

// The camera's rect confines its picture, and WorldToScreen names the pixel
// where GL put a point. Also: lit surfaces facing away from the light show
// only the ambient light, and transparent surfaces blend over opaque ones.
// The camera rect the tests below draw through, from the bottom-left.
constexpr PixelRect CAMERA_RECT{20, 30, 40, 60};

// Pixels just inside the corners of CAMERA_RECT show `inside`, just outside
// them `outside`.
void ExpectInsideTheRect(const Shot& shot, const Rgb& inside, const Rgb& outside) {
    EXPECT_TRUE(Near(shot.At(21, H - 1 - 31), inside));
    EXPECT_TRUE(Near(shot.At(58, H - 1 - 88), inside));
    EXPECT_TRUE(Near(shot.At(18, H - 1 - 31), outside));
    EXPECT_TRUE(Near(shot.At(21, H - 1 - 28), outside));
    EXPECT_TRUE(Near(shot.At(62, H - 1 - 88), outside));
    EXPECT_TRUE(Near(shot.At(58, H - 1 - 92), outside));
}

TEST_P(GlRenderTest, CameraRectLightAndTransparency) {
    const Rgb clear{0, 0, 0};
    const PixelRect rect = CAMERA_RECT;
    const CameraParams camera = Camera(rect);
    DirectionalLight light;
    light.direction = {0, 0, -1};  // travelling towards the camera: it lights the quads' backs
    light.ambient = glm::vec3(0.25f);
    renderer->SetLight(light);
    renderer->BeginFrame({0, 0, 0, 1});

    Material wall;  // lit white, far behind everything, larger than the view
    const glm::mat4 wallAt = glm::translate(glm::mat4(1.0f), {0, 0, 5});
    renderer->DrawMesh(MakeQuad(100, 100), wallAt, std::span(&wall, 1), camera);

    const glm::vec3 point{0.5f, -0.3f, 3.0f};
    Material marker;
    marker.unlit = true;
    marker.color = {0, 1, 0, 1};
    renderer->DrawMesh(MakeQuad(0.2f, 0.2f), glm::translate(glm::mat4(1.0f), point),
                       std::span(&marker, 1), camera);

    // Drawn before the marker it covers: transparent surfaces wait for the opaque ones.
    Material glass;
    glass.unlit = true;
    glass.transparent = true;
    glass.color = {1, 0, 0, 0.5f};
    const glm::vec3 glassAt{-0.5f, 0.5f, 2.0f};
    renderer->DrawMesh(MakeQuad(0.4f, 0.4f), glm::translate(glm::mat4(1.0f), glassAt),
                       std::span(&glass, 1), camera);
    renderer->EndFrame();
    const Shot shot = Take();

    auto Pixel = [&](glm::vec3 s) {
        return shot.At(static_cast<int>(s.x), H - 1 - static_cast<int>(s.y));
    };
    const Rgb ambient{64, 64, 64};
    ExpectInsideTheRect(shot, ambient, clear);

    EXPECT_TRUE(Near(Pixel(WorldToScreen(camera, point)), {0, 255, 0}));
    EXPECT_TRUE(Near(Pixel(WorldToScreen(camera, glassAt)), {160, 32, 32}));  // half red over 64
}

// The colour goes with each draw, not with its texture: one after another,
// untextured and textured alike, lit and unlit, opaque and translucent, each
// shows its own and no neighbour's.
TEST_P(GlRenderTest, DrawsOfOneTextureEachShowTheirOwnColour) {
    const CameraParams camera = Camera({0, 0, float(W), float(H)});
    DirectionalLight light;
    light.direction = {0, 0, 1};  // from behind the camera: a lit quad faces it
    light.color = glm::vec3(1.0f);
    light.intensity = 0.5f;
    light.ambient = glm::vec3(0.5f);
    renderer->SetLight(light);
    const auto texture = QuarterTexture();
    struct Case {
        glm::vec4 color;
        bool textured, unlit, transparent;
        Rgb want;  // over the black clear; the textured ones sample white
    };
    const Case cases[] = {
        {{1, 0, 0, 1}, false, true, false, {255, 0, 0}},
        {{0, 1, 0, 1}, false, true, false, {0, 255, 0}},
        {{0, 0, 1, 1}, true, true, false, {0, 0, 255}},
        {{1, 1, 0, 1}, true, true, false, {255, 255, 0}},
        {{1, 1, 1, 1}, false, false, false, {255, 255, 255}},
        {{0, 1, 1, 0.5f}, false, true, true, {0, 128, 128}},
        {{1, 0, 1, 0.5f}, true, true, true, {128, 0, 128}},
    };
    std::vector<Material> materials;
    for (const Case& c : cases) {
        Material m;
        m.color = c.color;
        m.unlit = c.unlit;
        m.transparent = c.transparent;
        if (c.textured) {
            m.mainTexture = texture;
            // The top-right quarter alone: white.
            m.mainTextureScale = {0.25f, 0.25f};
            m.mainTextureOffset = {0.625f, 0.625f};
        }
        materials.push_back(m);
    }
    const auto quad = MakeQuad(0.4f, 0.4f);
    auto At = [](size_t i) { return glm::vec3(-1.5f + 0.5f * float(i), 0.0f, 3.0f); };
    renderer->BeginFrame({0, 0, 0, 1});
    for (size_t i = 0; i < materials.size(); ++i)
        renderer->DrawMesh(quad, glm::translate(glm::mat4(1.0f), At(i)),
                           std::span(&materials[i], 1), camera);
    renderer->EndFrame();
    const Shot shot = Take();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const glm::vec3 s = WorldToScreen(camera, At(i));
        EXPECT_TRUE(Near(shot.At(int(s.x), H - 1 - int(s.y)), cases[i].want)) << "draw " << i;
    }
}

// At half scale the 3D pass is drawn into a quarter of the pixels and
// stretched back: the camera rect lands where it does at full scale, while a
// one-pixel GUI line over it stays one pixel sharp.
TEST_P(GlRenderTest, HalfScaleSceneKeepsItsRectAndPicturesStaySharp) {
    renderer->SetSceneScale(SceneScale{0.5f});
    const Rgb clear{0, 0, 0};
    const PixelRect rect = CAMERA_RECT;
    DirectionalLight light;
    light.direction = {0, 0, -1};
    light.ambient = glm::vec3(0.25f);
    renderer->SetLight(light);
    renderer->BeginFrame({0, 0, 0, 1});
    EXPECT_FLOAT_EQ(renderer->FrameSceneScale(), 0.5f);
    // What a slight move of a mesh is measured in: a scene pixel spans two.
    EXPECT_FLOAT_EQ(renderer->ScenePixel({W, H}), 2.0f);
    Material wall;
    renderer->DrawMesh(MakeQuad(100, 100), glm::translate(glm::mat4(1.0f), {0, 0, 5}),
                       std::span(&wall, 1), Camera(rect));
    renderer->DrawPicture(nullptr, {40, 0, 1, H}, std::nullopt, {1, 1, 1, 1});
    renderer->EndFrame();
    const Shot shot = Take();
    ASSERT_EQ(shot.width, W);
    ASSERT_EQ(shot.height, H);

    const Rgb ambient{64, 64, 64};
    ExpectInsideTheRect(shot, ambient, clear);
    for (int y : {5, 60, 110}) {
        EXPECT_TRUE(Near(shot.At(40, y), {255, 255, 255})) << "row " << y;
        EXPECT_FALSE(Near(shot.At(39, y), {255, 255, 255})) << "row " << y;
        EXPECT_FALSE(Near(shot.At(41, y), {255, 255, 255})) << "row " << y;
    }
    EXPECT_TRUE(Near(shot.At(41, 60), ambient));

    // Back at full scale the next frame draws straight into the window.
    renderer->SetSceneScale(SceneScale{1.0f});
    renderer->BeginFrame({0, 0, 0, 1});
    EXPECT_FLOAT_EQ(renderer->FrameSceneScale(), 1.0f);
    EXPECT_FLOAT_EQ(renderer->ScenePixel({W, H}), 1.0f);
    renderer->DrawMesh(MakeQuad(100, 100), glm::translate(glm::mat4(1.0f), {0, 0, 5}),
                       std::span(&wall, 1), Camera(rect));
    renderer->EndFrame();
    const Shot whole = Take();
    EXPECT_TRUE(Near(whole.At(20, H - 1 - 30), ambient));  // the rect's own corner pixel
    EXPECT_TRUE(Near(whole.At(19, H - 1 - 30), clear));
}

ImageRgba Solid(int w, int h, Rgb c) {
    ImageRgba image{w, h, {}};
    for (int i = 0; i < w * h; ++i)
        image.pixels.insert(image.pixels.end(),
                            {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(255)});
    return image;
}

// The driver holds a texture's levels in storage of its own: a picture's
// texture (drawn at about its size, never with smaller levels) must not
// hold a chain of them, and a repeating one holds every level down to 1 × 1
// (checked by the test above as it samples them).
TEST_P(GlRenderTest, TexturesStoreOnlyTheLevelsTheyAreSampledAt) {
    if (!GlHasFeature(42, 30, "GL_ARB_texture_storage"))
        GTEST_SKIP() << "this GL cannot say how many levels a texture stores";
    struct Case {
        int width, height;
        Texture::Wrap wrap;
        int levels;
    };
    const Case cases[] = {{8, 8, Texture::Wrap::ClampToEdge, 1},
                          {300, 20, Texture::Wrap::ClampToEdge, 1},
                          {121, 91, Texture::Wrap::Repeat, 7},
                          {256, 64, Texture::Wrap::Repeat, 9},
                          {1, 1, Texture::Wrap::Repeat, 1}};
    for (const Case& c : cases) {
        Texture texture(Solid(c.width, c.height, {10, 20, 30}), c.wrap);
        const unsigned name = texture.Upload();
        ASSERT_NE(name, 0u) << c.width << " x " << c.height;
        glBindTexture(GL_TEXTURE_2D, name);
        GLint stored = 0, last = -1;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_LEVELS, &stored);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &last);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(stored, c.levels) << c.width << " x " << c.height;
        EXPECT_EQ(last, c.levels - 1) << c.width << " x " << c.height;
    }
}

// The scene is laid only where its camera reaches; the window round it
// holds this frame's clear colour, never the last frame's scene, whether
// the camera moved to other bars or nothing in 3D is drawn. A bar that an
// opaque picture covers only in part is still cleared where it shows.
TEST_P(GlRenderTest, BarsBesideTheCameraHoldTheClearColour) {
    const Rgb grey{64, 64, 64}, blue{0, 0, 255}, green{0, 255, 0}, red{255, 0, 0};
    DirectionalLight light;
    light.direction = {0, 0, -1};
    light.ambient = glm::vec3(0.25f);
    renderer->SetLight(light);
    Material wall;
    const glm::mat4 wallAt = glm::translate(glm::mat4(1.0f), {0, 0, 5});
    const auto red4 = std::make_shared<Texture>(Solid(4, 4, red), Texture::Wrap::ClampToEdge);
    for (const float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        renderer->SetSceneScale(SceneScale{scale});
        // The whole window grey first, so any pixel left over would show.
        renderer->BeginFrame({0, 0, 0, 1});
        renderer->DrawMesh(MakeQuad(100, 100), wallAt, std::span(&wall, 1), Camera({0, 0, W, H}));
        renderer->EndFrame();
        EXPECT_TRUE(Near(Take().At(5, 100), grey));
        window->SwapBuffers();

        // Now as on a wider window: bars left and right, red over the top
        // half of the left one.
        renderer->BeginFrame({0, 0, 1, 1});
        renderer->DrawMesh(MakeQuad(100, 100), wallAt, std::span(&wall, 1), Camera({20, 0, 40, H}));
        renderer->DrawPicture(red4, {0, 0, 20, 60}, std::nullopt, {1, 1, 1, 1});
        renderer->EndFrame();
        Shot shot = Take();
        window->SwapBuffers();
        EXPECT_TRUE(Near(shot.At(40, 60), grey));
        EXPECT_TRUE(Near(shot.At(10, 30), red));
        for (const int x : {0, 10, 17, 62, 70, 79})
            for (const int y : {70, 90, 119})
                EXPECT_TRUE(Near(shot.At(x, y), blue)) << x << ", " << y;
        for (const int y : {0, 30}) EXPECT_TRUE(Near(shot.At(70, y), blue)) << y;

        // Nothing in 3D: the clear colour everywhere.
        renderer->BeginFrame({0, 1, 0, 1});
        renderer->EndFrame();
        shot = Take();
        window->SwapBuffers();
        for (const int x : {0, 10, 40, 70, 79})
            for (const int y : {0, 60, 119})
                EXPECT_TRUE(Near(shot.At(x, y), green)) << x << ", " << y;
    }
}

// Small pictures are drawn from shared pages: each must show only its own
// texels, right up to its edges, when stretched (filtering at an edge reads
// the border copied round it, never a neighbour on the page), and a part of
// one (uv) must come from that picture. A plain rectangle drawn between them
// and a picture too large for a page draw as before.
TEST_P(GlRenderTest, PicturesOnSharedPagesKeepToTheirOwnTexels) {
    const Rgb red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255}, green{0, 255, 0};
    auto redPicture = std::make_shared<Picture>(Solid(3, 3, red));
    auto bluePicture = std::make_shared<Picture>(Solid(5, 2, blue));
    auto large = std::make_shared<Picture>(Solid(PictureAtlas::LARGEST + 1, 8, green));
    auto halves = std::make_shared<Picture>(ImageRgba{4, 4, QuarterTexture()->Pixels()});
    renderer->BeginFrame({0, 0, 0, 1});
    renderer->DrawPicture(redPicture, {0, 0, 40, 40}, std::nullopt, {1, 1, 1, 1});
    renderer->DrawPicture(nullptr, {40, 0, 10, 40}, std::nullopt, {1, 1, 0, 1});
    renderer->DrawPicture(bluePicture, {50, 0, 30, 40}, std::nullopt, {1, 1, 1, 1});
    renderer->DrawPicture(large, {0, 40, 80, 20}, std::nullopt, {1, 1, 1, 1});
    // The top-right quarter of the quarters picture: white.
    renderer->DrawPicture(halves, {0, 60, 40, 40}, std::nullopt, {1, 1, 1, 1},
                          {0.5f, 0.5f, 1.0f, 1.0f});
    renderer->EndFrame();
    const Shot shot = Take();
    window->SwapBuffers();
    for (int y : {0, 20, 39}) {
        EXPECT_TRUE(Near(shot.At(0, y), red)) << y;
        EXPECT_TRUE(Near(shot.At(39, y), red)) << y;
        EXPECT_TRUE(Near(shot.At(45, y), {255, 255, 0})) << y;
        EXPECT_TRUE(Near(shot.At(50, y), blue)) << y;
        EXPECT_TRUE(Near(shot.At(79, y), blue)) << y;
    }
    EXPECT_TRUE(Near(shot.At(40, 50), green));
    // Away from the middle of the picture, where filtering mixes in the blue
    // quarter; up to the picture's own top-right edge.
    for (int x : {12, 25, 39})
        for (int y : {60, 75, 88}) EXPECT_TRUE(Near(shot.At(x, y), white)) << x << "," << y;
}

// Pictures share pages, and a page is handed back once none of its
// pictures is left.
TEST_P(GlRenderTest, AtlasPagesAreSharedAndGoWithTheirPictures) {
    PictureAtlas atlas;
    auto a = std::make_shared<Picture>(Solid(64, 64, {1, 2, 3}));
    auto b = std::make_shared<Picture>(Solid(32, 100, {4, 5, 6}));
    const auto placeA = atlas.Find(a), placeB = atlas.Find(b);
    ASSERT_TRUE(placeA && placeB);
    EXPECT_EQ(placeA->texture, placeB->texture);
    EXPECT_EQ(atlas.Find(a)->uv, placeA->uv);
    EXPECT_TRUE(a->Pixels().empty());  // no CPU copy stays behind
    EXPECT_FALSE(atlas.Find(std::make_shared<Texture>(Solid(8, 8, {}), Texture::Wrap::Repeat)));
    EXPECT_FALSE(atlas.Find(std::make_shared<Picture>(Solid(8, PictureAtlas::LARGEST + 1, {}))));

    // Enough pictures to need a second page.
    std::vector<std::shared_ptr<Picture>> many;
    const int perPage = (PictureAtlas::PAGE / 130) * (PictureAtlas::PAGE / 130);
    for (int i = 0; i <= perPage; ++i) {
        many.push_back(std::make_shared<Picture>(Solid(128, 128, {})));
        ASSERT_TRUE(atlas.Find(many.back())) << i;
    }
    EXPECT_EQ(atlas.PageCount(), 2u);
    many.clear();
    atlas.Sweep();
    EXPECT_EQ(atlas.PageCount(), 1u);  // a and b still hold the first
    a.reset();
    atlas.Sweep();
    EXPECT_EQ(atlas.PageCount(), 1u);
    b.reset();
    atlas.Sweep();
    EXPECT_EQ(atlas.PageCount(), 0u);

    // Only the part of a picture that can show takes room on a page: as
    // many pictures with a small visible middle all share one.
    for (int i = 0; i <= perPage; ++i) {
        ImageRgba image{128, 128, std::vector<uint8_t>(128 * 128 * 4, 0)};
        for (int y = 60; y < 70; ++y)
            for (int x = 60; x < 70; ++x) image.pixels[(size_t(y) * 128 + x) * 4 + 3] = 255;
        many.push_back(std::make_shared<Picture>(std::move(image)));
        const auto place = atlas.Find(many.back());
        ASSERT_TRUE(place) << i;
        EXPECT_EQ(place->held, glm::vec4(59, 59, 71, 71) / 128.0f);
    }
    EXPECT_EQ(atlas.PageCount(), 1u);
}

// A picture first drawn in a frame joins a page the frame before drew from
// (still drawing, or finished): its texels reach the page before anything
// of this frame draws from it, and the pictures already there keep theirs.
// A frame left drawing is finished before the next one's draws.
// One put on a page in a frame that draws nowhere shows when it is drawn.
TEST_P(GlRenderTest, PicturesJoiningAPageInUseShowInTheirFirstFrame) {
    const Rgb red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0};
    for (const bool inFlight : {true, false}) {
        SCOPED_TRACE(inFlight ? "frame before in flight" : "frame before finished");
        window->KeepFrameInFlight(inFlight);
        auto first = std::make_shared<Picture>(Solid(6, 6, red));
        renderer->BeginFrame({0, 0, 0, 1});
        renderer->DrawPicture(first, {0, 0, 40, 40}, std::nullopt, {1, 1, 1, 1});
        renderer->EndFrame();
        window->SwapBuffers();
        // Only a swap that presents nothing leaves its frame drawing.
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (inFlight && driver && std::string(driver) == "offscreen") {
            EXPECT_TRUE(window->FrameInFlight());
        }

        auto second = std::make_shared<Picture>(Solid(5, 7, blue));
        renderer->BeginFrame({0, 0, 0, 1});
        renderer->DrawPicture(first, {0, 0, 40, 40}, std::nullopt, {1, 1, 1, 1});
        renderer->DrawPicture(second, {40, 0, 40, 40}, std::nullopt, {1, 1, 1, 1});
        renderer->EndFrame();
        // Its draws waited for the frame before: none is left to wait for.
        EXPECT_FALSE(window->FrameInFlight());
        Shot shot = Take();
        window->SwapBuffers();
        EXPECT_TRUE(Near(shot.At(20, 20), red));
        EXPECT_TRUE(Near(shot.At(60, 20), blue));

        // Put on a page while nothing of the frame is drawn (on a canvas that
        // keeps the last frame, no box changed), then drawn in the next frame.
        renderer->UseCanvasAlways(true);
        renderer->BeginFrame({0, 0, 0, 1});
        renderer->EndFrame();
        window->SwapBuffers();
        auto third = std::make_shared<Picture>(Solid(4, 4, green));
        renderer->BeginFrame({0, 0, 0, 1});
        renderer->DrawPicture(third, {0, 60, 40, 40}, std::nullopt, {1, 1, 1, 1});
        renderer->LimitNextFrame({});
        renderer->EndFrame();
        window->SwapBuffers();
        renderer->BeginFrame({0, 0, 0, 1});
        renderer->DrawPicture(third, {0, 60, 40, 40}, std::nullopt, {1, 1, 1, 1});
        renderer->EndFrame();
        shot = Take();
        window->SwapBuffers();
        EXPECT_TRUE(Near(shot.At(20, 80), green));
        renderer->UseCanvasAlways(false);
    }
    window->KeepFrameInFlight(false);
}

// A 3D frame made while the frame before is still drawing (its meshes and
// textures new, so their first uploads and draws come then) looks pixel for
// pixel as one made after a frame finished whole: opaque, textured and
// translucent surfaces, a picture over them, and the frame after.
TEST_P(GlRenderTest, A3DFrameMadeWhileTheFrameBeforeDrawsLooksTheSame) {
    const CameraParams camera = Camera(CAMERA_RECT);
    auto scene = [&](float step) {
        Material wall;  // textured, far behind everything, larger than the view
        wall.mainTexture = QuarterTexture();
        renderer->DrawMesh(MakeQuad(4, 4), glm::translate(glm::mat4(1.0f), {0, 0, 5}),
                           std::span(&wall, 1), camera);
        Material marker;
        marker.unlit = true;
        marker.color = {0, 1, 0, 1};
        renderer->DrawMesh(MakeQuad(0.2f, 0.2f),
                           glm::translate(glm::mat4(1.0f), {0.5f - step, -0.3f, 3.0f}),
                           std::span(&marker, 1), camera);
        Material glass;
        glass.unlit = true;
        glass.transparent = true;
        glass.color = {1, 0, 0, 0.5f};
        renderer->DrawMesh(MakeQuad(0.4f, 0.4f), glm::translate(glm::mat4(1.0f), {-0.5f, 0.5f, 2}),
                           std::span(&glass, 1), camera);
        renderer->DrawPicture(std::make_shared<Picture>(Solid(4, 4, {0, 0, 255})), {0, 0, 10, 10},
                              std::nullopt, {1, 1, 1, 1});
    };
    std::vector<Shot> shots[2];
    for (const bool inFlight : {true, false}) {
        SCOPED_TRACE(inFlight ? "frame before in flight" : "frame before finished");
        window->KeepFrameInFlight(inFlight);
        renderer->BeginFrame({0, 0, 0, 1});
        renderer->DrawPicture(std::make_shared<Picture>(Solid(6, 6, {255, 0, 0})), {0, 0, W, H},
                              std::nullopt, {1, 1, 1, 1});
        renderer->EndFrame();
        window->SwapBuffers();
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (inFlight && driver && std::string(driver) == "offscreen") {
            EXPECT_TRUE(window->FrameInFlight());
        }
        for (const float step : {0.0f, 0.1f}) {
            renderer->BeginFrame({0, 0, 0, 1});
            scene(step);
            renderer->EndFrame();
            shots[inFlight].push_back(Take());
            window->SwapBuffers();
        }
    }
    window->KeepFrameInFlight(false);
    ASSERT_EQ(shots[0].size(), 2u);
    ASSERT_EQ(shots[1].size(), 2u);
    for (size_t frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_TRUE(shots[1][frame].rgb == shots[0][frame].rgb);
        const Shot& shot = shots[1][frame];
        EXPECT_TRUE(Near(shot.At(5, 5), {0, 0, 255})) << "the picture over the scene";
        EXPECT_TRUE(Near(shot.At(2, H - 3), {0, 0, 0})) << "outside the camera: the clear";
        std::set<std::tuple<int, int, int>> colours;
        for (int y = CAMERA_RECT.y; y < CAMERA_RECT.y + CAMERA_RECT.h; ++y)
            for (int x = CAMERA_RECT.x; x < CAMERA_RECT.x + CAMERA_RECT.w; ++x) {
                const Rgb c = shot.At(x, H - 1 - y);
                colours.insert({c.r, c.g, c.b});
            }
        EXPECT_GE(colours.size(), 4u) << "the texture's quarters, the marker and the glass";
    }
}

// A page that goes before its pictures' texels were written takes them with
// it: writing them later would touch a texture that is no longer there.
TEST_P(GlRenderTest, APageSweptAwayTakesItsWaitingTexels) {
    PictureAtlas atlas;
    auto gone = std::make_shared<Picture>(Solid(16, 16, {9, 9, 9}));
    ASSERT_TRUE(atlas.Find(gone));
    gone.reset();
    atlas.Sweep();
    EXPECT_EQ(atlas.PageCount(), 0u);
    while (glGetError() != GL_NO_ERROR) {
    }
    atlas.WritePending();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A scene's target the driver cannot make (here, wider than any texture)
// is refused with the reason, which the renderer logs before drawing the
// scene or the backdrop another way, and the framebuffer bound before
// stays bound: the frame carries on drawing where it was.
TEST_P(GlRenderTest, ATargetTheDriverCannotMakeIsRefusedAndSaysWhy) {
    SceneTarget scene;
    std::string error;
    ASSERT_TRUE(scene.Bind({16, 8}, &error)) << error;
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    for (const bool depth : {true, false}) {
        SCOPED_TRACE(depth ? "with depth" : "colour only");
        SceneTarget huge(depth);
        error.clear();
        EXPECT_FALSE(huge.Bind({most + 1, 1}, &error));
        EXPECT_NE(error.find("incomplete"), std::string::npos) << error;
        EXPECT_EQ(huge.Framebuffer(), 0u);
        GLint bound = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(GLuint(bound), scene.Framebuffer());
        while (glGetError() != GL_NO_ERROR) {
        }
    }
}

// A target copied in boxes holds, in each box and only there, the colour and
// the depth of the one it was copied from, either way it is copied. The
// depth is read by a quad drawn half way in with a strict test: it lands
// where the depth found is farther.
// A green quad over the whole viewport, half way in, drawn with
// DrawArrays(GL_TRIANGLE_STRIP, 0, 4) and no arrays: with a strict depth
// test it shows where the depth found is farther.
std::optional<ShaderProgram> GreenProbe(bool gles, std::string* error) {
    const char* vertex = R"(
const vec2 corners[4] = vec2[4](vec2(-1, -1), vec2(1, -1), vec2(-1, 1), vec2(1, 1));
void main() { gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0); }
)";
    const char* fragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(0.0, 1.0, 0.0, 1.0); }
)";
    return ShaderProgram::Build(vertex, fragment, gles, error);
}

void ClearTo(glm::vec3 colour, float depth) {
    glClearColor(colour.r, colour.g, colour.b, 1.0f);
    glClearDepthf(depth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

TEST_P(GlRenderTest, ACopyInBoxesTakesColourAndDepthThereAlone) {
    constexpr int CW = 40, CH = 30;
    std::string error;
    auto probe = GreenProbe(window->IsGles(), &error);
    ASSERT_TRUE(probe) << error;
    GLuint noArrays = 0;
    glGenVertexArrays(1, &noArrays);
    // Near red on the left, far blue on the right; the copy's target black
    // and between the two.
    const auto clear = ClearTo;
    const std::vector<PixelBox> boxes{{14, 3, 10, 8}, {30, 20, 6, 7}, {0, 0, 1, 1}};
    for (const bool images : COPY_AS_IMAGES) {
        SCOPED_TRACE(CopyName(images));
        const ScopedImageCopies copies(images);
        SceneTarget from, to;
        ASSERT_TRUE(from.Bind({CW, CH}, &error)) << error;
        glViewport(0, 0, CW, CH);
        clear({0, 0, 1}, 1.0f);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, CW / 2, CH);
        clear({1, 0, 0}, 0.2f);
        glDisable(GL_SCISSOR_TEST);
        ASSERT_TRUE(to.Bind({CW, CH}, &error)) << error;
        clear({0, 0, 0}, 0.4f);
        from.CopyTo(to, boxes);
        GLint bound = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(GLuint(bound), to.Framebuffer()) << "the copy leaves its target bound";
        glUseProgram(probe->Name());
        glBindVertexArray(noArrays);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_FALSE);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        std::vector<uint8_t> rgba(size_t(CW) * CH * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, to.Framebuffer());
        glReadPixels(0, 0, CW, CH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int wrong = 0;
        for (int y = 0; y < CH; ++y)
            for (int x = 0; x < CW; ++x) {
                const bool copied = std::any_of(boxes.begin(), boxes.end(), [&](const PixelBox& b) {
                    return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
                });
                // The near red stays red; the far blue and the black around
                // lie behind and farther than the quad: it turns them green.
                const Rgb want = !copied      ? Rgb{0, 0, 0}
                                 : x < CW / 2 ? Rgb{255, 0, 0}
                                              : Rgb{0, 255, 0};
                const uint8_t* got = &rgba[(size_t(y) * CW + x) * 4];
                if (!Near({got[0], got[1], got[2]}, want) && wrong++ < 4)
                    ADD_FAILURE() << "at (" << x << ", " << y << ") from the bottom-left: "
                                  << Near({got[0], got[1], got[2]}, want).message();
            }
        EXPECT_EQ(wrong, 0) << "pixels unlike their copy";
        glUseProgram(0);
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glDeleteVertexArrays(1, &noArrays);
}

// A target made without depth and bound with another's draws against that
// one's depth buffer, and only one of that size: after the other is remade,
// at another size or the same, it follows the new buffer. Colours stay each
// target's own.
TEST_P(GlRenderTest, ATargetBoundWithAnothersDepthDrawsAgainstIt) {
    std::string error;
    auto probe = GreenProbe(window->IsGles(), &error);
    ASSERT_TRUE(probe) << error;
    GLuint noArrays = 0;
    glGenVertexArrays(1, &noArrays);
    SceneTarget scene, other;
    SceneTarget shared(false);
    // The last remakes the same size: the GL may hand out a deleted
    // buffer's name again.
    const glm::ivec2 sizes[] = {{24, 16}, {12, 10}, {12, 10}};
    ASSERT_TRUE(other.Bind(sizes[1], &error)) << error;
    EXPECT_FALSE(shared.Bind(sizes[0], &error, &other)) << "a depth of another size";
    EXPECT_NE(error.find("12 x 10, not 24 x 16"), std::string::npos) << error;
    for (const glm::ivec2 size : sizes) {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        scene.Release();
        ASSERT_TRUE(scene.Bind(size, &error)) << error;
        glViewport(0, 0, size.x, size.y);
        ClearTo({0, 0, 0}, 1.0f);
        // Near on the left half of the depth both draw against.
        ASSERT_TRUE(shared.Bind(size, &error, &scene)) << error;
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, size.x / 2, size.y);
        glClearDepthf(0.2f);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glClearDepthf(1.0f);
        ASSERT_TRUE(scene.Bind(size, &error)) << error;
        glUseProgram(probe->Name());
        glBindVertexArray(noArrays);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_DEPTH_TEST);
        std::vector<uint8_t> rgba(size_t(size.x) * size.y * 4);
        for (const SceneTarget* target : {&scene, &shared}) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target->Framebuffer());
            glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            auto at = [&](int x) {
                const uint8_t* p = &rgba[(size_t(size.y / 2) * size.x + x) * 4];
                return Rgb{p[0], p[1], p[2]};
            };
            const bool mine = target == &scene;
            EXPECT_TRUE(Near(at(1), mine ? Rgb{0, 0, 0} : Rgb{0, 0, 255})) << "in front, left";
            EXPECT_TRUE(Near(at(size.x - 2), mine ? Rgb{0, 255, 0} : Rgb{0, 0, 255}))
                << "behind, right";
        }
        glUseProgram(0);
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glDeleteVertexArrays(1, &noArrays);
}

// A backdrop looks the same whether it is drawn, kept or copied, and its
// depth stays: a mesh behind it stays hidden, one in front of it shows, and
// one through it is cut where it was cut when drawn (the depths are the
// same to the last bit). A change to it shows in the very frame it is made.
TEST_P(GlRenderTest, KeptBackdropLooksAsDrawnAndKeepsItsDepth) {
    const CameraParams camera = Camera({0, 0, W, H});
    auto unlit = [](glm::vec4 color) {
        Material m;
        m.unlit = true;
        m.color = color;
        return m;
    };
    const Material sky = unlit({0, 0, 1, 1});
    const Material wall = unlit({1, 1, 0, 1});
    const Material behind = unlit({1, 0, 0, 1});
    const Material before = unlit({0, 1, 0, 1});
    const Material through = unlit({1, 0.5f, 0, 1});
    auto at = [](glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); };
    // Seen from the camera, world +x is on the left.
    const glm::vec3 leftNear{0.5f, 0, 2}, behindWall{0.5f, 0.5f, 3}, beforeWall{0.3f, -0.3f, 1.5f};
    // A strip turned 60 degrees about y, its middle in the wall: its +x half
    // comes out in front of the wall, its -x half goes in behind it.
    const glm::vec3 pierce{0.5f, -0.8f, 2};
    const glm::mat4 pierced = glm::rotate(at(pierce), glm::radians(60.0f), {0, 1, 0});
    const glm::vec3 outOfWall(pierced * glm::vec4(0.25f, 0, 0, 1));
    const glm::vec3 inWall(pierced * glm::vec4(-0.25f, 0, 0, 1));
    // Made once: a backdrop of other meshes is another backdrop, never kept.
    const auto far = MakeQuad(100, 100), wallMesh = MakeQuad(2, 4);
    const auto behindMesh = MakeQuad(0.5f, 0.5f), beforeMesh = MakeQuad(0.2f, 0.2f);
    const auto strip = MakeQuad(1.2f, 0.4f);
    auto frame = [&](const Material& wallNow, glm::vec3 beforeAt) {
        renderer->BeginFrame({0, 0, 0, 1});
        renderer->DrawBackdrop(far, at({0, 0, 10}), std::span(&sky, 1), camera);
        renderer->DrawMesh(behindMesh, at(behindWall), std::span(&behind, 1), camera);
        renderer->DrawBackdrop(wallMesh, at(leftNear), std::span(&wallNow, 1), camera);
        renderer->DrawMesh(beforeMesh, at(beforeAt), std::span(&before, 1), camera);
        renderer->DrawMesh(strip, pierced, std::span(&through, 1), camera);
        renderer->EndFrame();
        Shot shot = Take();
        window->SwapBuffers();
        return shot;
    };
    auto pixel = [&](const Shot& shot, glm::vec3 p) {
        const glm::vec3 s = WorldToScreen(camera, p);
        return shot.At(static_cast<int>(s.x), H - 1 - static_cast<int>(s.y));
    };
    for (const bool images : COPY_AS_IMAGES) {
        SCOPED_TRACE(CopyName(images));
        const ScopedImageCopies copies(images);
        if (!images) {
            EXPECT_FALSE(GlHasImageCopies());
        }
        std::vector<Shot> shots;
        for (const char* step : {"drawn", "kept", "copied", "copied again"}) {
            shots.push_back(frame(wall, beforeWall));
            const Shot& shot = shots.back();
            EXPECT_TRUE(Near(shot.At(W - 3, H / 2), {0, 0, 255})) << step << ": the far backdrop";
            EXPECT_TRUE(Near(pixel(shot, behindWall), {255, 255, 0}))
                << step << ": hidden behind it";
            EXPECT_TRUE(Near(pixel(shot, beforeWall), {0, 255, 0})) << step << ": in front of it";
            EXPECT_TRUE(Near(pixel(shot, outOfWall), {255, 128, 0})) << step << ": out of it";
            EXPECT_TRUE(Near(pixel(shot, inWall), {255, 255, 0})) << step << ": gone into it";
            EXPECT_EQ(shot.rgb, shots.front().rgb) << step << " differs from the frame drawn whole";
        }
        // Moved back, still in front: it meets the backdrop's depth, not its own
        // of the frame before.
        const glm::vec3 movedBack = beforeWall + glm::vec3(0, 0, 0.3f);
        EXPECT_TRUE(Near(pixel(frame(wall, movedBack), movedBack), {0, 255, 0}));
        const Shot recoloured = frame(unlit({1, 0, 1, 1}), beforeWall);
        EXPECT_TRUE(Near(pixel(recoloured, leftNear + glm::vec3(0, 1, 0)), {255, 0, 255}));
        EXPECT_TRUE(Near(pixel(recoloured, behindWall), {255, 0, 255}));
        EXPECT_TRUE(Near(pixel(recoloured, beforeWall), {0, 255, 0}));
    }
}

// Where a kept backdrop's texture cuts its surface (texels below half
// alpha), what stands behind it shows through in every frame, kept and
// copied as when drawn: the backdrop's depth is cut there too.
TEST_P(GlRenderTest, AKeptBackdropStaysCutWhereItsTextureIs) {
    const CameraParams camera = Camera({0, 0, W, H});
    ImageRgba halfCut = Solid(8, 8, {255, 255, 0});
    for (size_t i = 0; i < halfCut.pixels.size(); i += 4)
        if ((i / 4) % 8 < 4) halfCut.pixels[i + 3] = 0;  // the left half of the texture
    Material wall;
    wall.unlit = true;
    wall.mainTexture = std::make_shared<Texture>(std::move(halfCut), Texture::Wrap::ClampToEdge);
    Material behind;
    behind.unlit = true;
    behind.color = {1, 0, 0, 1};
    const auto wallMesh = MakeQuad(2, 2), behindMesh = MakeQuad(3, 3);
    auto at = [](glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); };
    // Seen from the camera, world +x is on the left, as is the texture's left half.
    const glm::vec3 cutSide{0.5f, 0, 2}, wholeSide{-0.5f, 0, 2};
    for (const bool images : COPY_AS_IMAGES) {
        SCOPED_TRACE(CopyName(images));
        const ScopedImageCopies copies(images);
        std::vector<Shot> shots;
        for (const char* step : {"drawn", "kept", "copied", "copied again"}) {
            renderer->BeginFrame({0, 0, 0, 1});
            renderer->DrawBackdrop(wallMesh, at({0, 0, 2}), std::span(&wall, 1), camera);
            renderer->DrawMesh(behindMesh, at({0, 0, 3}), std::span(&behind, 1), camera);
            renderer->EndFrame();
            shots.push_back(Take());
            window->SwapBuffers();
            auto pixel = [&](glm::vec3 p) {
                const glm::vec3 s = WorldToScreen(camera, p);
                return shots.back().At(int(s.x), H - 1 - int(s.y));
            };
            EXPECT_TRUE(Near(pixel(cutSide), {255, 0, 0})) << step << ": seen through the cut";
            EXPECT_TRUE(Near(pixel(wholeSide), {255, 255, 0})) << step << ": hidden behind";
            EXPECT_EQ(shots.back().rgb, shots.front().rgb) << step << " differs from the first";
        }
    }
}

// Pictures without a translucent texel, at full alpha, are drawn without
// blending; each still lands in its turn between translucent ones on the
// same page, and the translucent ones still blend.
TEST_P(GlRenderTest, OpaqueAndTranslucentPicturesKeepTheirOrder) {
    auto red = std::make_shared<Picture>(Solid(4, 4, {255, 0, 0}));
    ImageRgba glassImage = Solid(4, 4, {0, 0, 255});
    for (size_t i = 3; i < glassImage.pixels.size(); i += 4) glassImage.pixels[i] = 128;
    auto glass = std::make_shared<Picture>(std::move(glassImage));
    renderer->BeginFrame({0, 0, 0, 1});
    renderer->DrawPicture(glass, {0, 0, 40, 40}, std::nullopt, {1, 1, 1, 1});
    renderer->DrawPicture(red, {20, 20, 40, 40}, std::nullopt, {1, 1, 1, 1});
    renderer->DrawPicture(glass, {40, 40, 40, 40}, std::nullopt, {1, 1, 1, 1});
    renderer->DrawPicture(red, {0, 80, 20, 20}, std::nullopt, {1, 1, 1, 0.5f});
    renderer->DrawPicture(nullptr, {60, 0, 20, 20}, std::nullopt, {0, 1, 0, 1});
    renderer->EndFrame();
    const Shot shot = Take();
    struct Case {
        int x, y;
        Rgb want;
        const char* what;
    };
    const Case cases[] = {
        {10, 10, {0, 0, 128}, "glass over the clear"},
        {30, 30, {255, 0, 0}, "red over the glass"},
        {50, 50, {127, 0, 128}, "glass over the red"},
        {70, 70, {0, 0, 128}, "glass over the clear again"},
        {10, 90, {128, 0, 0}, "red at half alpha"},
        {70, 10, {0, 255, 0}, "a plain rectangle"},
    };
    for (const Case& c : cases) EXPECT_TRUE(Near(shot.At(c.x, c.y), c.want)) << c.what;
}

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* was = std::getenv(name)) was_ = was;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (was_)
            setenv(name_, was_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> was_;
};

// A renderer that counts the given frame (draw_census.h).
std::unique_ptr<Renderer> CountingRenderer(Window& window, const char* frame) {
    const ScopedEnv census("MOJITOSS_DRAW_CENSUS", frame);
    return Renderer::Create(window, {});
}

// Every log line said while it lives.
struct LogLines {
    std::vector<std::string> lines;
    int sink = AddLogSink([this](std::string_view line) { lines.emplace_back(line); });
    LogLines() = default;
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    ~LogLines() { RemoveLogSink(sink); }
};

std::vector<std::string> CensusLines(const std::vector<std::string>& log) {
    std::vector<std::string> lines;
    for (const auto& line : log)
        if (line.rfind("draw census: ", 0) == 0) lines.push_back(line);
    return lines;
}

// A picture of its own texture (too large for a page) that frames stop
// drawing gives its texture back and reads its file again when drawn
// again; one drawn all along keeps its texture (its file is not needed),
// one made in code has no file to come back from and keeps its texture
// too, and one whose file has gone since draws as missing and says so once.
TEST_P(GlRenderTest, PicturesLeftOutGiveTheirTexturesBackAndComeBackFromTheirFiles) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("mj_idle_" + std::to_string(::getpid()) + "_" + (GetParam() ? "es" : "gl"));
    std::filesystem::create_directories(dir);
    const int w = PictureAtlas::LARGEST + 1, h = 8;
    const Rgb green{0, 255, 0}, red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255};
    struct Case {
        const char* what;
        const char* file;  // none: made in code
        Rgb colour;
        Rgb looks;  // when drawn again
        bool drawnAllAlong;
        bool fileRemoved;
        std::shared_ptr<Picture> picture;
    };
    Case cases[] = {
        {"drawn all along", "kept.png", green, green, true, true, nullptr},
        {"back from its file", "back.png", red, red, false, false, nullptr},
        {"made in code", nullptr, blue, blue, false, false, nullptr},
        {"its file gone", "gone.png", blue, white, false, true, nullptr},
    };
    for (Case& c : cases) {
        if (!c.file) {
            c.picture = std::make_shared<Picture>(Solid(w, h, c.colour));
            continue;
        }
        std::string error;
        ASSERT_TRUE(
            WritePngBottomUp(dir / c.file, w, h, 4, Solid(w, h, c.colour).pixels.data(), &error))
            << error;
        c.picture = LoadPictureFile(dir / c.file);
        ASSERT_TRUE(c.picture) << c.what;
    }
    auto frame = [&](bool all) {
        renderer->BeginFrame({0, 0, 0, 1});
        for (size_t i = 0; i < std::size(cases); ++i)
            if (all || cases[i].drawnAllAlong)
                renderer->DrawPicture(cases[i].picture, {0, float(i) * 20, 80, 20}, std::nullopt,
                                      {1, 1, 1, 1});
        renderer->EndFrame();
        window->SwapBuffers();
    };
    frame(true);
    for (int i = 0; i < IdleTextures::IDLE_FRAMES + IdleTextures::SWEEP_EVERY; ++i) frame(false);
    for (const Case& c : cases)
        if (c.fileRemoved) std::filesystem::remove(dir / c.file);
    const LogLines log;
    frame(true);
    const Shot shot = Take();
    frame(true);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(Near(shot.At(40, int(i) * 20 + 10), cases[i].looks)) << cases[i].what;
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("gone.png cannot be read again"), std::string::npos)
        << log.lines[0];
    EXPECT_NE(log.lines[0].find("draws as missing"), std::string::npos) << log.lines[0];
    std::filesystem::remove_all(dir);
}

// A picture is drawn only over the part of it that can show; the frame
// must come out as when the whole of it is drawn. The same texels as a
// repeating texture (never cut, and magnified it samples as a picture does:
// these have no visible texel at their edges) draw the frame to compare
// with: tinted and faded, clipped, a part of one, a small picture from a
// shared page and a large one of its own, over stripes that blending shows.
// A picture whose pixels do not decode still draws as missing, whole, and
// says so once.
TEST_P(GlRenderTest, PicturesCutToTheirVisiblePartLookAsDrawnWhole) {
    renderer = CountingRenderer(*window, "0");
    ASSERT_TRUE(renderer);
    LogLines said;
    const std::vector<std::string>& log = said.lines;
    // Texels showing in x 3..6 and 11..13 (two pieces) and y 2..4 of `w` ×
    // 8, soft at their edges; the transparent ones are green, which must
    // never show.
    auto image = [](int w) {
        ImageRgba im{w, 8, {}};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < w; ++x) {
                const bool in = ((x >= 3 && x <= 6) || (x >= 11 && x <= 13)) && y >= 2 && y <= 4;
                const bool edge = x == 3 || x == 6 || x == 11 || x == 13 || y == 2 || y == 4;
                const uint8_t a = !in ? 0 : edge ? 90 : 255;
                im.pixels.insert(im.pixels.end(), {uint8_t(in ? 255 : 0), uint8_t(in ? 40 : 255),
                                                   uint8_t(in ? 30 * x : 0), a});
            }
        return im;
    };
    const int LARGE = PictureAtlas::LARGEST + 4;
    const PixelRect rects[] = {{2, 2, 64, 40}, {30, 30, 48, 60}, {0, 80, 80, 40}};
    const glm::vec4 tint{1.0f, 0.5f, 0.8f, 0.7f};
    auto frame = [&](const std::shared_ptr<Texture>& small, const std::shared_ptr<Texture>& large) {
        renderer->BeginFrame({0.1f, 0.2f, 0.3f, 1});
        for (int x = 0; x < W; x += 8)
            renderer->DrawPicture(nullptr, {float(x), 0, 4, H}, std::nullopt, {1, 1, 0, 1});
        renderer->DrawPicture(small, rects[0], std::nullopt, {1, 1, 1, 1});
        renderer->DrawPicture(small, rects[1], PixelRect{40, 0, 40, 70}, tint);
        // Texels 0..15 of the large one's width over the whole rect.
        renderer->DrawPicture(large, rects[2], std::nullopt, tint, {0, 0, 16.0f / LARGE, 1});
        renderer->EndFrame();
        Shot shot = Take();
        window->SwapBuffers();
        return shot;
    };
    const Shot cut =
        frame(std::make_shared<Picture>(image(16)), std::make_shared<Picture>(image(LARGE)));
    const auto cutLines = CensusLines(log);
    const Shot whole = frame(std::make_shared<Texture>(image(16), Texture::Wrap::Repeat),
                             std::make_shared<Texture>(image(LARGE), Texture::Wrap::Repeat));
    ASSERT_EQ(cut.rgb.size(), whole.rgb.size());
    const Difference d = Compare(cut, whole);
    EXPECT_EQ(d.largest, 0) << d.channels << " channels differ";
    // It was cut: of the first picture, 4 pixels a texel across and 5 down,
    // its texels 2..7 and 10..14 (one round the showing ones) and its rows
    // 1..5 are drawn.
    const auto has = [&](const std::string& text) {
        return std::any_of(cutLines.begin(), cutLines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("texture 16x8 on screen 24x25")) << cutLines.size();
    EXPECT_TRUE(has("texture 16x8 on screen 20x25")) << cutLines.size();
    EXPECT_TRUE(log.size() == cutLines.size()) << "nothing else is said";

    auto broken = std::make_shared<Picture>(std::vector<uint8_t>{1, 2, 3}, 4, 4, "broken.png");
    renderer->BeginFrame({0, 0, 0, 1});
    renderer->DrawPicture(broken, {10, 10, 20, 20}, std::nullopt, {1, 1, 1, 1});
    renderer->EndFrame();
    const Shot missing = Take();
    for (auto [x, y] : {std::pair{10, 10}, {29, 29}, {20, 20}})
        EXPECT_TRUE(Near(missing.At(x, y), {255, 255, 255})) << x << "," << y;
    EXPECT_TRUE(Near(missing.At(31, 20), {0, 0, 0}));
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) {
                                return l.find("broken.png cannot be decoded") != l.npos;
                            }),
              1);
}

// The asked-for frame is counted draw by draw: the clear, each surface and
// each picture with what it wrote, then a summary per pass; other frames
// say nothing.
TEST_P(GlRenderTest, APanelsOpaqueMiddleLooksAsBlended) {
    renderer = CountingRenderer(*window, "0");
    ASSERT_TRUE(renderer);
    LogLines said;
    const std::vector<std::string>& log = said.lines;
    // 20 x 30 texels: a clear border (green, which must never show), a
    // yellow rim at alpha 90 and an opaque middle whose colour changes
    // texel by texel, so a sample read from the wrong texels shows.
    ImageRgba panel{20, 30, {}};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool clear = x == 0 || y == 0 || x == 19 || y == 29;
            const bool rim = !clear && (x == 1 || y == 1 || x == 18 || y == 28);
            if (clear)
                panel.pixels.insert(panel.pixels.end(), {0, 255, 0, 0});
            else if (rim)
                panel.pixels.insert(panel.pixels.end(), {255, 255, 0, 90});
            else
                panel.pixels.insert(panel.pixels.end(),
                                    {uint8_t(12 * x), uint8_t(8 * y), 200, 255});
        }
    auto frame = [&](const std::shared_ptr<Texture>& picture) {
        renderer->BeginFrame({0.1f, 0.2f, 0.3f, 1});
        for (int x = 0; x < W; x += 6)
            renderer->DrawPicture(nullptr, {float(x), 0, 3, H}, std::nullopt, {1, 0, 1, 1});
        renderer->DrawPicture(picture, {3.3f, 5.6f, 74, 110}, std::nullopt, {1, 1, 1, 1});
        renderer->EndFrame();
        Shot shot = Take();
        window->SwapBuffers();
        return shot;
    };
    auto cut = std::make_shared<Picture>(panel);
    cut->SetPath("GUI/test/panel");
    const Shot split = frame(cut);
    const auto lines = CensusLines(log);
    // A repeating texture is never cut so: it has smaller levels, where the
    // rim runs into the middle.
    const Shot whole = frame(std::make_shared<Texture>(panel, Texture::Wrap::Repeat));
    ASSERT_EQ(split.rgb.size(), whole.rgb.size());
    const Difference d = Compare(split, whole);
    // Where two pieces meet a sample's place may round the other way.
    EXPECT_LE(d.largest, 1) << d.channels << " channels differ";
    const auto count = [&](const std::string& text) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        });
    };
    EXPECT_EQ(count("pictures GUI/test/panel opaque"), 1);
    EXPECT_EQ(count("pictures GUI/test/panel blended"), 4) << "its rim, round the middle";
}

// The 3D pass leaves out what an opaque picture hides: every pixel round
// it is as when the scene under it is drawn (a picture a shade short of
// opaque hides nothing), at full and at a smaller scale, and on desktop GL,
// which counts samples, the surface wrote fewer pixels by what it left out.
TEST_P(GlRenderTest, TheSceneUnderAnOpaquePictureIsLeftOut) {
    auto panel = std::make_shared<Picture>(Solid(7, 7, {200, 40, 90}));
    Material ground;
    ground.mainTexture = QuarterTexture();
    const Edges cover{5, 20, 75, 90};
    for (const float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE("scene at " + std::to_string(scale));
        auto frame = [&](float alpha) {
            renderer = CountingRenderer(*window, "0");
            renderer->SetSceneScale(SceneScale{scale});
            LogLines said;
            renderer->BeginFrame({0, 0, 0, 1});
            renderer->DrawMesh(MakeQuad(100, 100), glm::translate(glm::mat4(1.0f), {0, 0, 5}),
                               std::span(&ground, 1), Camera({0, 0, W, H}));
            renderer->DrawPicture(panel,
                                  {cover.x0, cover.y0, cover.x1 - cover.x0, cover.y1 - cover.y0},
                                  std::nullopt, {1, 1, 1, alpha});
            renderer->EndFrame();
            long pixels = -1;
            for (const std::string& l : CensusLines(said.lines))
                if (l.rfind("draw census: scene: ", 0) == 0)
                    pixels = std::stol(l.substr(l.find("draws, ") + 7));
            return std::pair{Take(), pixels};
        };
        const auto [hidden, hiddenPixels] = frame(1.0f);
        const auto [shown, shownPixels] = frame(0.998f);
        ASSERT_EQ(hidden.rgb.size(), shown.rgb.size());
        long differ = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (x >= cover.x0 && x < cover.x1 && y >= cover.y0 && y < cover.y1) continue;
                const Rgb a = hidden.At(x, y), b = shown.At(x, y);
                differ += a.r != b.r || a.g != b.g || a.b != b.b;
            }
        EXPECT_EQ(differ, 0) << "pixels round the picture changed";
        const glm::ivec2 scene = SceneScale::SizeAt({W, H}, scale);
        long left = 0;
        for (const PixelBox& b : HiddenScene(std::span(&cover, 1), {W, H}, scene)) left += b.Area();
        EXPECT_GT(left, 0);
        if (!GetParam()) {
            EXPECT_EQ(shownPixels - hiddenPixels, left);
        }
    }
}

TEST_P(GlRenderTest, DrawCensusCountsThePixelsOfEachDraw) {
    renderer = CountingRenderer(*window, "1");
    ASSERT_TRUE(renderer);
    LogLines said;
    const std::vector<std::string>& log = said.lines;
    auto picture = std::make_shared<Picture>(Solid(10, 10, {255, 0, 0}));
    picture->SetPath("GUI/test/red");
    Material wall;
    for (int frame = 0; frame < 3; ++frame) {
        renderer->BeginFrame({0, 0, 0, 1});
        // The right half of the window, and a picture half over it.
        renderer->DrawMesh(MakeQuad(100, 100), glm::translate(glm::mat4(1.0f), {0, 0, 5}),
                           std::span(&wall, 1), Camera({W / 2.0f, 0, W / 2.0f, H}));
        renderer->DrawPicture(picture, {30, 10, 20, 30}, std::nullopt, {1, 1, 1, 1});
        renderer->EndFrame();
        window->SwapBuffers();
        if (frame == 0) {
            EXPECT_TRUE(CensusLines(log).empty()) << "frame 0 is not the one asked";
        }
    }
    const auto lines = CensusLines(log);
    const auto has = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("clear colour and depth opaque texture 0x0 on screen 80x120 pixels 9600"));
    EXPECT_TRUE(has("pictures GUI/test/red opaque texture 10x10 on screen 20x30"));
    EXPECT_TRUE(has("pictures: 1 draws"));
    EXPECT_TRUE(has("window 80x120, 3D scene 80x120"));
    // The camera's half is laid over the window; the other half is cleared.
    EXPECT_TRUE(has("compose 3D scene onto the window opaque texture 80x120 on screen 40x120"));
    EXPECT_TRUE(
        has("clear bar beside the 3D scene opaque texture 0x0 on screen 40x120 pixels 4800"));
    if (!GetParam()) {  // only desktop GL counts samples
        EXPECT_TRUE(has("scene (made in code)#0 opaque texture 0x0 pixels 4800")) << lines.size();
        EXPECT_TRUE(has("on screen 20x30 pixels 600"));
        EXPECT_TRUE(has("scene: 1 draws, 4800 pixels (0.50 windows), blended 0"));
    }
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find(" clear colour") != l.npos; }),
              1)
        << "one frame only";
}

TEST(DrawCensusTest, SaysTheBoxesThePlanGaveTheCountedFrame) {
    struct Case {
        RedrawPlan plan;
        std::string said;
    };
    RedrawPlan two;
    two.whole = false;
    two.boxes = {{10, 20, 30, 40}, {100, 0, 5, 4}};
    const Case cases[] = {
        {RedrawPlan{}, "draw census: 3 changed areas: the plan draws it whole"},
        {two,
         "draw census: 3 changed areas: the plan draws 2 boxes, 1220 pixels (0.004 windows), "
         "from the bottom-left: 10,20 30x40 100,0 5x4"},
    };
    for (const Case& c : cases) {
        LogLines log;
        DrawCensus::ReportPlan(c.plan, 3, {640, 480});
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], c.said);
    }
}

TEST(DrawCensusTest, FrameComesFromTheEnvironmentAndNonsenseIsSaid) {
    struct Case {
        const char* value;
        long frame;
        bool said;
    };
    const Case cases[] = {
        {nullptr, -1, false}, {"", -1, false},  {"0", 0, false},   {"250", 250, false},
        {"soon", -1, true},   {"-3", -1, true}, {"12x", -1, true},
    };
    for (const Case& c : cases) {
        const ScopedEnv env("MOJITOSS_DRAW_CENSUS", c.value);
        std::vector<std::string> log;
        const int sink = AddLogSink([&](std::string_view line) { log.emplace_back(line); });
        EXPECT_EQ(DrawCensus::FrameFromEnvironment(), c.frame) << (c.value ? c.value : "unset");
        RemoveLogSink(sink);
        ASSERT_EQ(log.size(), c.said ? 1u : 0u) << (c.value ? c.value : "unset");
        if (c.said) {
            EXPECT_NE(log[0].find("nothing is counted"), std::string::npos) << log[0];
        }
    }
}

TEST_P(GlRenderTest, UnwritableScreenshotSaysWhy) {
    std::vector<std::string> log;
    const int sink = AddLogSink([&](std::string_view line) { log.emplace_back(line); });
    renderer->BeginFrame({1, 1, 1, 1});
    renderer->EndFrame();
    const auto bad = std::filesystem::path("/nonexistent-dir/shot.png");
    EXPECT_FALSE(renderer->Screenshot(bad));
    RemoveLogSink(sink);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("screenshot: /nonexistent-dir/shot.png not written"), std::string::npos);
}

// Hands a renderer's frames on, with the changed areas made `shrink`
// pixels smaller each side: 0 is the renderer as it is, more a fault.
class Shrinking : public IRenderer {
  public:
    // `claimAll`: says every pixel stays the same when a frame is drawn whole.
    Shrinking(Renderer& inner, float shrink, bool claimAll = false)
        : inner_(inner), shrink_(shrink), claimAll_(claimAll) {}
    void SetLight(const DirectionalLight& light) override { inner_.SetLight(light); }
    void BeginFrame(glm::vec4 clear) override { inner_.BeginFrame(clear); }
    void DrawMesh(const std::shared_ptr<Mesh>& mesh, const glm::mat4& world,
                  std::span<const Material> materials, const CameraParams& camera) override {
        inner_.DrawMesh(mesh, world, materials, camera);
    }
    void DrawBackdrop(const std::shared_ptr<Mesh>& mesh, const glm::mat4& world,
                      std::span<const Material> materials, const CameraParams& camera) override {
        inner_.DrawBackdrop(mesh, world, materials, camera);
    }
    void DrawPicture(const std::shared_ptr<Texture>& picture, const PixelRect& rect,
                     const std::optional<PixelRect>& clip, glm::vec4 color, glm::vec4 uv) override {
        inner_.DrawPicture(picture, rect, clip, color, uv);
    }
    void EndFrame() override { inner_.EndFrame(); }
    void LimitNextFrame(std::span<const PixelRect> areas) override {
        std::vector<PixelRect> smaller;
        for (PixelRect a : areas)
            smaller.push_back({a.x + shrink_, a.y + shrink_, a.w - 2 * shrink_, a.h - 2 * shrink_});
        inner_.LimitNextFrame(smaller);
    }
    void SameInNextFrame(std::span<const PixelRect> areas) override {
        const PixelRect all{0, 0, 1e5f, 1e5f};
        inner_.SameInNextFrame(claimAll_ ? std::span(&all, 1) : areas);
    }
    bool Screenshot(const std::filesystem::path& file) override { return inner_.Screenshot(file); }

  private:
    Renderer& inner_;
    float shrink_;
    bool claimAll_;
};

// Frames 0 to 3 of `frame`, each a step on, through a gate in front of a
// Shrinking `renderer`; the last drawn whole when `invalidateLast`, and
// left unswapped for a screenshot.
void FourFramesThroughAGate(Renderer& renderer, Window& window,
                            const std::function<void(IRenderer&, float)>& frame, float shrink,
                            bool claimAll, bool invalidateLast) {
    RedrawGate gate(std::make_unique<Shrinking>(renderer, shrink, claimAll));
    gate.SetScreenSize(window.DrawableSize());
    for (int f = 0; f < 4; ++f) {
        if (f == 3 && invalidateLast) gate.Invalidate();
        frame(gate, float(f));
        EXPECT_TRUE(gate.Drawn());
        if (f == 3) break;
        window.SwapBuffers();
    }
}

// A frame drawn only where it changed shows what the same frame drawn whole
// does, pixel for pixel: on the window's own kept back buffer and on a
// canvas, with the 3D pass at full and at half scale, for a mesh that moved
// (lit, over a kept backdrop, under a translucent one) and pictures that
// moved by parts of a pixel (one see-through), and a see-through one that
// stands still; the kept backdrop copied either way. The same frames with
// the changed areas one pixel smaller each side differ: the comparison sees
// it.
TEST_P(GlRenderTest, APartlyRedrawnFrameEqualsTheWholeFrame) {
    // A window large enough that a few small changes are drawn apart.
    constexpr int WW = 320, HH = 480;
    ASSERT_TRUE(Reopen(WW, HH));
    const CameraParams camera = Camera({0, 0, WW, HH});
    Material ground, box, glass;
    glass.transparent = true;
    glass.color = {0.2f, 0.4f, 1.0f, 0.5f};
    box.color = {1.0f, 0.5f, 0.2f, 1.0f};
    ground.color = {0.3f, 0.8f, 0.3f, 1.0f};
    const auto quarters = QuarterTexture();
    auto at = [](glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); };
    const auto sky = MakeQuad(100, 100);
    const auto cube = MakeBox();
    const auto pane = MakeQuad(0.6f, 0.6f);
    const auto wide = MakeQuad(2.4f, 1.2f);
    DirectionalLight light;
    light.direction = {0.3f, -0.5f, 1.0f};
    renderer->SetLight(light);
    auto frame = [&](IRenderer& r, float step) {
        r.BeginFrame({0.1f, 0.1f, 0.2f, 1});
        r.DrawBackdrop(sky, at({0, 0, 10}), std::span(&ground, 1), camera);
        r.DrawMesh(cube, glm::scale(at({0.8f - 0.15f * step, 0.1f, 4}), glm::vec3(0.4f)),
                   std::span(&box, 1), camera);
        r.DrawMesh(pane, at({0, 0.2f, 2}), std::span(&glass, 1), camera);
        r.DrawMesh(wide, at({0, 0, 3}), std::span(&glass, 1), camera);
        r.DrawPicture(quarters, {20.5f + 2.25f * step, 240.3f, 52, 44}, std::nullopt, {1, 1, 1, 1});
        r.DrawPicture(nullptr, {200.25f, 40.5f + 1.5f * step, 80, 32}, std::nullopt,
                      {1, 1, 1, 0.6f});
        r.DrawPicture(quarters, {8, 400, 280, 48}, PixelRect{8, 400, 120 + 3 * step, 48},
                      {1, 1, 1, 1});
        // Still, and see-through: drawn again over itself it would darken.
        r.DrawPicture(quarters, {230, 300, 60, 60}, std::nullopt, {1, 1, 1, 0.5f});
        // See-through bars an L apart over the wide pane, drawn in two boxes
        // whose margins in a scene of half the pixels meet.
        r.DrawPicture(nullptr, {70 + step, 200, 180, 12}, std::nullopt, {1, 0.8f, 0.6f, 0.4f});
        r.DrawPicture(nullptr, {70, 215 + step, 12, 60}, std::nullopt, {0.6f, 0.8f, 1, 0.4f});
        r.EndFrame();
    };
    // Frames 0 to 3, each moving a step on, through a gate; the last one's pixels.
    auto drawn = [&](float shrink, bool invalidateLast) {
        FourFramesThroughAGate(*renderer, *window, frame, shrink, false, invalidateLast);
        return Take();
    };
    for (const bool images : COPY_AS_IMAGES)
        for (const bool canvas : {false, true})
            for (const float scale : {1.0f, 0.5f}) {
                const ScopedImageCopies copies(images);
                SCOPED_TRACE(std::string(canvas ? "on a canvas" : "on the window's back buffer") +
                             ", scene at " + std::to_string(scale) + ", the backdrop " +
                             CopyName(images));
                if (!canvas && !window->KeepsBackBuffer()) continue;
                renderer->UseCanvasAlways(canvas);
                renderer->SetSceneScale(SceneScale{scale});
                const Shot whole = drawn(0.0f, true);
                ASSERT_TRUE(renderer->FrameBoxes().empty());
                const Shot partly = drawn(0.0f, false);
                ASSERT_FALSE(renderer->FrameBoxes().empty()) << "the last frame was drawn in part";
                EXPECT_GE(renderer->FrameBoxes().size(), 4u) << "the bars are drawn apart";
                ASSERT_EQ(partly.width, whole.width);
                EXPECT_TRUE(partly.rgb == whole.rgb) << "a partly redrawn frame differs";
                const Shot faulty = drawn(1.0f, false);
                EXPECT_FALSE(faulty.rgb == whole.rgb) << "areas a pixel too small go unseen";
            }
}

// A frame drawn whole because its camera turned leaves the opaque panels
// that stay as they were, and what lies inside them, as the last frame drew
// them, and shows what the same frame drawn afresh does, pixel for pixel:
// on the window's kept back buffer and on a canvas, at full and at half
// scale. A panel something else is drawn over in part (a see-through bar
// over its edge, a picture moving inside it) is drawn again. Told that
// every pixel stays, the moving picture would be left where it was: the
// comparison sees it.
TEST_P(GlRenderTest, AWholeFrameLeavesTheOpaquePanelsThatStayed) {
    constexpr int WW = 320, HH = 480;
    ASSERT_TRUE(Reopen(WW, HH));
    Material ground, box;
    ground.mainTexture = QuarterTexture();
    box.color = {1.0f, 0.5f, 0.2f, 1.0f};
    const auto quarters = QuarterTexture();
    const auto panel = std::make_shared<Picture>(Solid(8, 8, {40, 90, 200}));
    const auto other = std::make_shared<Picture>(Solid(8, 8, {200, 200, 40}));
    const auto sky = MakeQuad(100, 100);
    const auto cube = MakeBox();
    auto frame = [&](IRenderer& r, float step) {
        CameraParams camera = Camera({0, 0, WW, HH});
        camera.world = glm::rotate(camera.world, 0.02f * step, {0.0f, 1.0f, 0.0f});
        r.BeginFrame({0.1f, 0.1f, 0.2f, 1});
        r.DrawBackdrop(sky, glm::translate(glm::mat4(1.0f), {0, 0, 10}), std::span(&ground, 1),
                       camera);
        r.DrawMesh(cube, glm::translate(glm::mat4(1.0f), {0.3f, 0.1f, 4}), std::span(&box, 1),
                   camera);
        // A band over the top edge, a panel with a see-through label inside.
        r.DrawPicture(panel, {0, 0, WW, 24}, std::nullopt, {1, 1, 1, 1});
        r.DrawPicture(panel, {40, 60, 200, 120}, std::nullopt, {1, 1, 1, 1});
        r.DrawPicture(quarters, {60, 80, 50, 30}, std::nullopt, {1, 1, 1, 0.5f});
        // A panel with a see-through bar over its edge.
        r.DrawPicture(other, {40, 250, 200, 100}, std::nullopt, {1, 1, 1, 1});
        r.DrawPicture(nullptr, {20, 240, 60, 30}, std::nullopt, {1, 0.8f, 0.6f, 0.4f});
        // A panel with a picture moving inside it.
        r.DrawPicture(panel, {100, 380, 180, 80}, std::nullopt, {1, 1, 1, 1});
        r.DrawPicture(other, {110 + 10 * step, 400, 20, 20}, std::nullopt, {1, 1, 1, 1});
        r.EndFrame();
    };
    auto drawn = [&](bool claimAll, bool invalidateLast) {
        FourFramesThroughAGate(*renderer, *window, frame, 0.0f, claimAll, invalidateLast);
        return Take();
    };
    for (const bool canvas : {false, true})
        for (const float scale : {1.0f, 0.5f}) {
            SCOPED_TRACE(std::string(canvas ? "on a canvas" : "on the window's back buffer") +
                         ", scene at " + std::to_string(scale));
            if (!canvas && !window->KeepsBackBuffer()) continue;
            renderer->UseCanvasAlways(canvas);
            renderer->SetSceneScale(SceneScale{scale});
            const Shot whole = drawn(false, true);
            EXPECT_EQ(renderer->FrameKeptQuads(), 0);
            const Shot kept = drawn(false, false);
            EXPECT_TRUE(renderer->FrameBoxes().empty()) << "the frame is drawn whole";
            // The band, the first panel and its label.
            EXPECT_EQ(renderer->FrameKeptQuads(), 3);
            ASSERT_EQ(kept.width, whole.width);
            EXPECT_TRUE(kept.rgb == whole.rgb) << "a frame leaving its panels differs";
            const Shot faulty = drawn(true, false);
            EXPECT_FALSE(faulty.rgb == whole.rgb) << "a panel left with a change in it goes unseen";
        }
}

INSTANTIATE_TEST_SUITE_P(DesktopAndEs, GlRenderTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Gles" : "Core"; });

TEST(WindowTest, NoGlDriverGivesNoneAndSaysWhy) {
    std::vector<std::string> log;
    {
        const ScopedEnv driver("SDL_VIDEODRIVER", "dummy");  // SDL's driver without any GL
        const int sink = AddLogSink([&](std::string_view line) { log.emplace_back(line); });
        EXPECT_FALSE(Window::Create(WindowConfig{}));
        RemoveLogSink(sink);
    }
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].rfind("window: ", 0), 0u) << log[0];
}

TEST(NullRendererTest, AcceptsAFrameAndRefusesScreenshots) {
    std::vector<std::string> log;
    const int sink = AddLogSink([&](std::string_view line) { log.emplace_back(line); });
    NullRenderer null;
    IRenderer& r = null;
    Material m;
    r.BeginFrame({0, 0, 0, 1});
    r.DrawMesh(MakeBox(), glm::mat4(1.0f), std::span(&m, 1), CameraParams{});
    r.DrawPicture(nullptr, {0, 0, 10, 10}, std::nullopt, {1, 1, 1, 1});
    r.EndFrame();
    EXPECT_FALSE(r.Screenshot("frame.png"));
    RemoveLogSink(sink);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("screenshot: frame.png not written"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("frame.png"));
}

}  // namespace
}  // namespace mj
