// Flat outlines made of closed contours (x right, y up as seen by the viewer) and
// their extrusion into solids. Overlapping contours are merged with the nonzero
// winding rule, so a letter with overlapping strokes or a figure built from circles
// and capsules still becomes one closed surface.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "mesh.h"

namespace modelgen {

using Contour = std::vector<glm::dvec2>;

struct Triangulation {
    std::vector<Contour> boundary;   // outer contours counter-clockwise, holes clockwise
    std::vector<glm::dvec2> points;  // every boundary point, then any the tessellator added
    std::vector<int> triangles;      // counter-clockwise index triples into points
};

// Merges the contours (nonzero winding) and triangulates the merged region.
// Throws std::runtime_error when nothing is left.
Triangulation Triangulate(const std::vector<Contour>& contours);

// A solid slab: the front cap faces -z at z = -depth/2, the back cap faces +z. The
// outline's x runs towards world -x, which is screen right for a viewer at -z looking
// along +z in a right-handed y-up world; y stays y. Caps get planar texture coordinates
// over the outline's bounding box, the walls run u along the contour and v front to back.
Mesh Extrude(const Triangulation& shape, double depth);

// Contour helpers, all counter-clockwise.
Contour Circle(glm::dvec2 centre, double radius, int segments);
Contour Capsule(glm::dvec2 a, glm::dvec2 b, double radius, int segments);
Contour Star(glm::dvec2 centre, int points, double outer, double inner);
Contour RoundRect(glm::dvec2 centre, glm::dvec2 size, double radius, int segments);
// Turns a contour counter-clockwise if it is not.
Contour CounterClockwise(Contour c);

}  // namespace modelgen
