#pragma once
// How a mesh surface is drawn: a main texture (none = plain colour), a
// texture offset and scale applied to the mesh's UVs (uv * scale + offset,
// in the bottom-left-origin convention of texture.h), and a colour that
// multiplies the texture.
//
// Opaque materials ignore alpha, except that texels whose alpha is below one
// half are cut out. Transparent materials blend with texture alpha × colour
// alpha and are drawn after the opaque ones, far to near.
// A Material is a plain value: an object that changes its colour keeps its
// own copy.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>

#include "platform/render/texture.h"

namespace mj {

struct Material {
    std::shared_ptr<Texture> mainTexture;
    glm::vec2 mainTextureOffset{0.0f};
    glm::vec2 mainTextureScale{1.0f};
    glm::vec4 color{1.0f};
    bool transparent = false;
    // Skips the light: the surface shows texture × colour as it is.
    bool unlit = false;
    bool operator==(const Material&) const = default;
};

}  // namespace mj
