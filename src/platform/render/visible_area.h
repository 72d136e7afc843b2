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

// The texels whose alpha is not zero, as a few rectangles that do not
// overlap: the smallest rectangle holding them all, cut in two across a
// wide enough band of fully transparent rows or columns (the gap between
// two buttons, say), each part cut again up to MAX_PIECES in all. Each
// piece has one more texel on each side where the picture goes on: linear
// filtering between its last showing texel and the transparent one beside
// it reads both, so that one is kept too (with its own colour). Outside
// every piece each sample reads alpha zero. None when every texel is fully
// transparent; the whole picture when the pixels do not match the size.
inline constexpr int MAX_PIECES = 8;
std::vector<TexelRect> VisiblePieces(int width, int height, const std::vector<uint8_t>& rgba);

// The smallest rectangle holding all the pieces; empty for none.
TexelRect Enclosing(const std::vector<TexelRect>& pieces);

// Where, inside `rect` (window pixels from the top-left), a picture of
// `size` texels shown by its part `uv` = (u0, v0, u1, v1) (v = 0 at its
// bottom, as renderer.h) can change a pixel through the piece `visible`
// (VisiblePieces): it on the screen. A side where it reaches the picture's
// edge stays at the rect's, since the edge texels repeat past it. None when
// nothing can show.
std::optional<PixelRect> VisiblePart(const PixelRect& rect, glm::vec4 uv, glm::ivec2 size,
                                     const TexelRect& visible);

}  // namespace mj
