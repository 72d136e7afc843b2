#pragma once
// Where a picture with translucent texels, drawn at full alpha, covers the
// window as an opaque picture would. Blending reads back every pixel it
// writes, and inside a panel's opaque texels it changes nothing: a software
// GL (and a phone's GPU) pays that for each pixel of a see-through panel's
// solid middle. That middle is drawn without blending, its rim with.
//
// Window pixels from the top-left; texels from the bottom-left (texture.h).
// Pure; no GL.
#include <array>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <span>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/opaque_area.h"

namespace mj {

// A quad by its edges, window pixels from the top-left: the pieces a quad
// is cut into meet at the very same coordinates, so every pixel is drawn by
// exactly one of them.
struct Edges {
    float x0, y0, x1, y1;
    float Area() const { return (x1 - x0) * (y1 - y0); }
    bool operator==(const Edges&) const = default;
};

// A middle smaller than this is not worth the draws its rim splits into.
inline constexpr float LEAST_OPAQUE_PART = 64.0f * 64.0f;

// The largest part of `within` (a part of `rect`) where a picture of `size`
// texels shown by its part `uv` = (u0, v0, u1, v1) (v = 0 at its bottom, as
// renderer.h), sampled smoothly, reads only texels of one of `opaque`: each
// rectangle less one texel all round (a sample reads the texels on both
// sides of it), cut to whole window pixels. None when no part reaches
// LEAST_OPAQUE_PART pixels.
std::optional<Edges> OpaquePart(const PixelRect& rect, glm::vec4 uv, glm::ivec2 size,
                                std::span<const TexelRect> opaque, const Edges& within);

// `within` cut for drawing: the opaque parts (OpaquePart) found one after
// another, each in what is left round those before it, then that rest to
// blend. A sheet of buttons shown as one piece has a middle for each, not
// only for the largest; a middle after the first needs LEAST_FURTHER_PART
// pixels. At most MOST_MIDDLES middles; the pieces share no
// pixel and cover `within`, the middles first.
inline constexpr size_t MOST_MIDDLES = 8;
inline constexpr float LEAST_FURTHER_PART = 4.0f * LEAST_OPAQUE_PART;
struct PicturePiece {
    Edges edges;
    bool opaque;
    bool operator==(const PicturePiece&) const = default;
};
std::vector<PicturePiece> OpaqueParts(const PixelRect& rect, glm::vec4 uv, glm::ivec2 size,
                                      std::span<const TexelRect> opaque, const Edges& within);

// `from` less `hole` (which lies inside it): the bands above and below the
// hole and the parts beside it between them, none empty, sharing no pixel.
// Returns how many of `out` it filled.
int AroundHole(const Edges& from, const Edges& hole, std::array<Edges, 4>& out);

// What of `area` opaque pictures drawn over it hide (`covers`, rounded
// inwards to whole pixels and cut to `area`): only the MOST_HOLES largest
// of LEAST_OPAQUE_PART pixels or more, so what is laid round them stays in
// few pieces; before them, whatever their size, those that take a band off
// an edge of `area` (a bar over the scene's edge), which cut it into no
// more pieces. They may overlap.
inline constexpr size_t MOST_HOLES = 8;
std::vector<Edges> Holes(const Edges& area, std::span<const PixelRect> covers);

// `area` less `holes` (Holes of it): pieces that share no pixel. Empty when
// the holes take all of it.
std::vector<Edges> Around(const Edges& area, std::span<const Edges> holes);

// `area` less what opaque pictures drawn over it hide: Around its Holes.
std::vector<Edges> Uncovered(const Edges& area, std::span<const PixelRect> covers);

}  // namespace mj
