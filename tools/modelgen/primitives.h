// Solid building blocks, centred on their own origin, with outward normals and
// texture coordinates in the unit square. Faces meant to be seen from the camera's
// side (-z) run u towards -x, so a picture on them reads left to right on screen.
#pragma once

#include "mesh.h"

namespace modelgen {

Mesh Box(glm::vec3 size);
// segments: around the y axis and from pole to pole.
Mesh Ellipsoid(glm::vec3 radii, int around, int rings);
// Along y, from -height/2 to height/2; a top radius of 0 makes a cone. inside turns the
// walls to face the axis (a backdrop seen from within).
Mesh Cylinder(float bottomRadius, float topRadius, float height, int segments, bool caps,
              bool inside);
// A ring with a rectangular cross-section, lying in the x/z plane.
Mesh Tube(float outerRadius, float innerRadius, float height, int segments);
// Facing +y at y = 0; u towards -x and v towards +z (screen right and up from above).
Mesh Disc(float radius, int segments);
// In the x/y plane facing -z.
Mesh Quad(glm::vec2 size);

}  // namespace modelgen
