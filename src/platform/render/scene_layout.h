#pragma once
// Where the 3D scene lands on the window. The 3D pass draws each camera
// into its own viewport of the scene's framebuffer (scaled from the
// window's pixels when the scene is drawn at a smaller scale); only the
// window pixels those viewports reach need the scene laid over them, and
// the rest of the window (the bars beside a camera that fits the logical
// screen) holds nothing but the clear colour. Pure arithmetic: the renderer
// does the drawing.
#include <glm/vec2.hpp>
#include <span>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/opaque_part.h"
#include "platform/render/pixel_box.h"

namespace mj {

// The viewport a camera of `rect` (window pixels; empty for the whole
// window) gets in a scene framebuffer of `sceneSize` laid over a window of
// `windowSize`: each way by its own ratio, so the framebuffer's rounded
// size still maps the window's edges onto its own.
PixelBox SceneViewport(const PixelRect& rect, glm::ivec2 windowSize, glm::ivec2 sceneSize);

struct SceneLayout {
    // The window pixels that show the scene: every pixel whose smooth
    // scaling reads a texel of some viewport. Empty when nothing is drawn.
    PixelBox scene;
    // The rest of the window, in at most four boxes (below, above, left,
    // right of `scene`); the whole window when `scene` is empty.
    std::vector<PixelBox> bars;
};

// `viewports` in the scene's pixels, as SceneViewport gives them.
SceneLayout LayScene(std::span<const PixelBox> viewports, glm::ivec2 windowSize,
                     glm::ivec2 sceneSize);

// The scene's pixels (GL's units, from the bottom-left) that no window
// pixel outside `covers` reads when a scene of `sceneSize` is laid over a
// window of `windowSize`, smoothly or texel for texel: each cover (whole
// window pixels from the top-left, as Holes gives them) less the texels
// the samples round its edges reach, and one more for the rounding of a
// GL's texture coordinates. Nothing the 3D pass draws there shows, so it
// need not be filled. Only the covers that keep some pixels; one cover,
// one box.
std::vector<PixelBox> HiddenScene(std::span<const Edges> covers, glm::ivec2 windowSize,
                                  glm::ivec2 sceneSize);

}  // namespace mj
