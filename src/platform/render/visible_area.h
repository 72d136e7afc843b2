#pragma once
// The part of a GUI picture that can change a pixel when it is drawn. Many
// pictures stand in wide fully transparent borders; blending those texels
// leaves the window as it was, but a software GL (and a phone's GPU) still
// samples and blends every one. A picture keeps its full size for layout and
// hit tests and is drawn over this part only.
//
// Texels are RGBA, rows bottom first (texture.h); a TexelRect counts from the
// bottom-left.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/opaque_area.h"

namespace mj {

// The smallest rectangle holding every texel whose alpha is not zero, with
// one more texel on each side where the picture goes on: linear filtering
// between the last such texel and the transparent one beside it reads
// both, so that one is kept too (with its own colour). Past it every
// sample reads alpha zero. Empty when every texel is fully transparent;
// the whole picture when the pixels do not match the size.
TexelRect VisibleTexels(int width, int height, const std::vector<uint8_t>& rgba);

// Where, inside `rect` (window pixels from the top-left), a picture of
// `size` texels shown by its part `uv` = (u0, v0, u1, v1) (v = 0 at its
// bottom, as renderer.h) can change a pixel: `visible` (VisibleTexels) on
// the screen. A side where `visible` reaches the picture's edge stays at the
// rect's, since the edge texels repeat past it. None when nothing can show.
std::optional<PixelRect> VisiblePart(const PixelRect& rect, glm::vec4 uv, glm::ivec2 size,
                                     const TexelRect& visible);

}  // namespace mj
