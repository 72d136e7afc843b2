#pragma once
// Which pixels of the window a frame draws again, from the areas that
// changed (frame_record.h): each rounded outwards to whole pixels; two
// whose union wastes few pixels drawn as it, and of two that overlap
// otherwise the second cut round the first, so no two boxes share a pixel
// (a pass over each would blend twice); past MAX_BOXES the closest joined,
// and past a share of the window the whole window, where what a box saves
// no longer pays for another pass over every draw. The 3D pass draws the
// scene target's pixels under a box, with a margin for the stretch over
// the window. Pure; no GL.
#include <glm/vec2.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/pixel_box.h"

namespace mj {

struct RedrawPlan {
    // A box costs its draws again (their vertices and set-up) but no flush
    // of its own: on a software GL at 1080 x 1920 about 0.3 to 0.5 ms of
    // CPU, against some 46 ns a window pixel of the title's layers (the idle
    // title drawn in 1 box of 222,000 pixels, 8 of 38,000, and its boxes cut
    // into 4 and 16 strips of the same pixels). So boxes are kept apart up
    // to a number whose own cost stays small beside a frame's...
    static constexpr int MAX_BOXES = 16;
    // ...and two are drawn as their union when it draws no more pixels that
    // neither needs than another box costs.
    static constexpr long JOIN_SLACK = 80 * 80;
    static constexpr double WHOLE_SHARE = 0.5;

    // The whole window, or only `boxes` (none when every change is off it).
    bool whole = true;
    std::vector<PixelBox> boxes;
};

// Where a mesh of `bounds` drawn at `world` can land: window pixels from
// the top-left, cut to its camera's rectangle, with room to spare for a 3D
// pass drawn at a quarter of the pixels and stretched. Empty when it lands
// wholly outside the rectangle; none when it may reach anywhere (a corner
// not in front of the camera).
std::optional<PixelRect> MeshFootprint(const Bounds& bounds, const glm::mat4& world,
                                       const CameraParams& camera, int screenH);

// How a frame with few changes is drawn: in its boxes, in one box round
// them all, or whole (as if nothing were known of what changed).
enum class RedrawMode { Boxes, Union, Whole };
// "boxes", "union" or "whole"; none for anything else.
std::optional<RedrawMode> ParseRedrawMode(std::string_view text);

// `areas`: window pixels from the top-left; none means the whole window.
// `joinAll`: one box around every area, never several.
RedrawPlan PlanRedraw(std::span<const PixelRect> areas, glm::ivec2 window, bool joinAll = false);

// The scene target's pixels that window box `box` is stretched from, when a
// `window` is drawn from a scene of `scene` pixels.
PixelBox SceneBox(const PixelBox& box, glm::ivec2 window, glm::ivec2 scene);
// The scene target's pixels under all of `boxes`, each in one box: drawn
// twice, a transparent surface would blend twice where two margins meet.
std::vector<PixelBox> SceneBoxes(std::span<const PixelBox> boxes, glm::ivec2 window,
                                 glm::ivec2 scene);

}  // namespace mj
