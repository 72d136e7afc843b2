#pragma once
// Meshes built in code, each one primitive with a plain white material,
// centred on the origin, y up. Sizes are full extents, not half. UVs run
// 0..1 with v = 0 at the bottom (the texture convention of texture.h).
//
// Flat shapes follow the models' convention (content/models/README.md): they
// read correctly from the field camera, which looks along +z from -z, so
// screen right is world -x and u grows towards -x. Faces wind
// counter-clockwise seen from outside; the renderer draws both sides anyway.
#include <glm/vec3.hpp>
#include <memory>

#include "platform/render/mesh.h"

namespace mj {

// In the XY plane, facing -z (the camera's side); u towards -x, v along +y.
std::shared_ptr<Mesh> MakeQuad(float width = 1.0f, float height = 1.0f);
// Six faces of four vertices each; every face carries the whole texture.
std::shared_ptr<Mesh> MakeBox(glm::vec3 size = glm::vec3(1.0f));
// u around the y axis, v from the south pole (0) to the north pole (1).
std::shared_ptr<Mesh> MakeSphere(float radius = 0.5f, int segments = 24, int rings = 16);
// In the XZ plane, facing +y; u towards -x, v along +z: upright for the
// field camera looking along +z from above.
std::shared_ptr<Mesh> MakePlane(float width = 1.0f, float depth = 1.0f);
// A flat disc in the XZ plane, facing +y; the texture is laid over its
// square as on the plane.
std::shared_ptr<Mesh> MakeDisc(float radius = 0.5f, int segments = 32);
// Along the y axis, with both caps.
std::shared_ptr<Mesh> MakeCylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);

}  // namespace mj
