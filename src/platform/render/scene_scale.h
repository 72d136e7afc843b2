#pragma once
// How many of the window's pixels the 3D pass draws. A software rasteriser,
// like a phone's GPU, pays for every pixel it shades, and the 3D scene (soft
// shapes, a lit ground) loses little when drawn at fewer pixels and scaled up,
// while the GUI's text and edges would; so the renderer can draw the 3D pass
// into a smaller framebuffer and stretch it over the window before the GUI
// is drawn at full resolution.
//
// A scale is the share of the window's width (and height) the 3D pass gets,
// in [MIN, 1]; 1 draws it straight into the window. "auto" picks one from
// the window's size.
#include <glm/vec2.hpp>
#include <optional>
#include <string_view>

namespace mj {

struct SceneScale {
    static constexpr float MIN = 0.25f;
    // The 3D pixels auto allows: up to this many the scene is drawn at full
    // resolution (640 × 960 and 720 × 1280 are), above it at the scale that
    // draws about this many.
    static constexpr double AUTO_PIXELS = 1280.0 * 720.0;
    // Auto goes no lower: below it the scene's edges turn visibly soft.
    static constexpr float AUTO_MIN = 0.5f;

    // 0 means automatic.
    float chosen = 0.0f;

    // The scale to draw a window of `drawable` pixels at.
    float For(glm::ivec2 drawable) const;
    // The 3D framebuffer's size at `scale`: at least one pixel each way.
    static glm::ivec2 SizeAt(glm::ivec2 drawable, float scale);
};

// "auto" or a number in [SceneScale::MIN, 1]; none for anything else.
std::optional<SceneScale> ParseSceneScale(std::string_view text);

}  // namespace mj
