/*
 * Builds the basic solids directly as vertices and triangles, each function filling and returning
 * its own Mesh. Flat-sided shapes go through Face, while round ones step an angle about the y axis
 * and place vertices with std::cos for x and std::sin for z. Vertices are duplicated wherever two
 * faces need different normals or texture coordinates at one position. No state is shared between
 * calls, and the counts and sizes passed in are used unchecked.
 */
#include "primitives.h"

#include <cmath>

namespace modelgen {
namespace {

constexpr float PI = 3.14159265358979f;

// Adds a flat four-cornered face; corners in any consistent order.
void Face(Mesh& m, glm::vec3 normal, const glm::vec3 (&p)[4], const glm::vec2 (&uv)[4]) {
    uint32_t i[4];
    for (int k = 0; k < 4; ++k) i[k] = m.Add({p[k], normal, uv[k]});
    m.Triangle(i[0], i[1], i[2]);
    m.Triangle(i[0], i[2], i[3]);
}

}  // namespace

// Each face lists its corners starting where u and v are 0, so a texture reads left to right when
// seen from outside. The six faces add 24 vertices, since a corner needs three different normals.
Mesh Box(glm::vec3 size) {
    Mesh m;
    glm::vec3 h = size * 0.5f;
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Front (-z): u towards -x.
    Face(m, {0, 0, -1},
         {{h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}}, uv);
    Face(m, {0, 0, 1}, {{-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}},
         uv);
    Face(m, {-1, 0, 0},
         {{-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}}, uv);
    Face(m, {1, 0, 0}, {{h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}},
         uv);
    Face(m, {0, 1, 0}, {{h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}},
         uv);
    Face(m, {0, -1, 0},
         {{h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}}, uv);
    return m;
}

// Lays out a grid of rings + 1 rows by around + 1 columns; the extra column repeats the first
// position with u = 1, so the texture does not run backwards across the seam. around = 8 and rings
// = 4 give 45 vertices and 48 triangles. No radius may be 0, and rings below 2 produce no
// triangles.
Mesh Ellipsoid(glm::vec3 r, int around, int rings) {
    Mesh m;
    std::vector<uint32_t> grid;
    for (int j = 0; j <= rings; ++j) {
        float phi = PI * j / rings;  // 0 at the top
        for (int i = 0; i <= around; ++i) {
            float theta = 2 * PI * i / around;
            glm::vec3 unit(std::sin(phi) * std::cos(theta), std::cos(phi),
                           std::sin(phi) * std::sin(theta));
            glm::vec3 p = unit * r;
            // Divides by r where the position multiplies, which keeps the normal perpendicular on
            // a stretched shape. With r = (2, 1, 1) and unit (0.7, 0.7, 0), p leans towards x but
            // n is proportional to (0.35, 0.7, 0), closer to y.
            glm::vec3 n = unit / r;  // gradient of the implicit surface
            grid.push_back(m.Add(
                {p, n, {static_cast<float>(i) / around, 1.0f - static_cast<float>(j) / rings}}));
        }
    }
    auto at = [&](int i, int j) { return grid[j * (around + 1) + i]; };
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < around; ++i) {
            // Every vertex of a pole row sits at the pole, so the triangle that would have two
            // corners there is left out of the first and last rows.
            if (j > 0) m.Triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            if (j < rings - 1) m.Triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    return m;
}

Mesh Cylinder(float r0, float r1, float height, int segments, bool caps, bool inside) {
    Mesh m;
    float y0 = -height / 2, y1 = height / 2;
    // Upward part of the wall normal per unit outward. For radii 2 and 1 and height 4 it is 0.25:
    // the wall climbs along (-1, 4), and (-1, 4) · (1, 0.25) = 0. height must not be 0.
    float slope = (r0 - r1) / height;
    // inside only reverses the wall normals; positions, texture coordinates and caps stay the
    // same.
    float sign = inside ? -1.0f : 1.0f;
    for (int i = 0; i < segments; ++i) {
        float a = 2 * PI * i / segments, b = 2 * PI * (i + 1) / segments;
        glm::vec3 da(std::cos(a), 0, std::sin(a)), db(std::cos(b), 0, std::sin(b));
        glm::vec3 na = sign * (da + glm::vec3(0, slope, 0));
        glm::vec3 nb = sign * (db + glm::vec3(0, slope, 0));
        float ua = static_cast<float>(i) / segments, ub = static_cast<float>(i + 1) / segments;
        uint32_t a0 = m.Add({da * r0 + glm::vec3(0, y0, 0), na, {ua, 0}});
        uint32_t b0 = m.Add({db * r0 + glm::vec3(0, y0, 0), nb, {ub, 0}});
        if (r1 > 0) {
            uint32_t b1 = m.Add({db * r1 + glm::vec3(0, y1, 0), nb, {ub, 1}});
            uint32_t a1 = m.Add({da * r1 + glm::vec3(0, y1, 0), na, {ua, 1}});
            m.Triangle(a0, b0, b1);
            m.Triangle(a0, b1, a1);
        } else {
            // At a cone's tip all segments meet in one position but face different ways, so each
            // adds its own tip vertex, with a normal and u halfway between its two edges.
            glm::vec3 mid = glm::normalize(da + db);
            uint32_t tip =
                m.Add({{0, y1, 0}, sign * (mid + glm::vec3(0, slope, 0)), {(ua + ub) / 2, 1}});
            m.Triangle(a0, b0, tip);
        }
    }
    if (caps) {
        for (int end = 0; end < 2; ++end) {
            float r = end == 0 ? r0 : r1, y = end == 0 ? y0 : y1;
            // A cone has no top to close, so the end with radius 0 is skipped.
            if (r <= 0) continue;
            glm::vec3 n(0, end == 0 ? -1 : 1, 0);
            uint32_t centre = m.Add({{0, y, 0}, n, {0.5f, 0.5f}});
            for (int i = 0; i < segments; ++i) {
                float a = 2 * PI * i / segments, b = 2 * PI * (i + 1) / segments;
                uint32_t pa = m.Add({{r * std::cos(a), y, r * std::sin(a)},
                                     n,
                                     {0.5f - 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
                uint32_t pb = m.Add({{r * std::cos(b), y, r * std::sin(b)},
                                     n,
                                     {0.5f - 0.5f * std::cos(b), 0.5f + 0.5f * std::sin(b)}});
                m.Triangle(centre, pa, pb);
            }
        }
    }
    return m;
}

Mesh Tube(float outer, float inner, float height, int segments) {
    Mesh m;
    float y0 = -height / 2, y1 = height / 2;
    for (int i = 0; i < segments; ++i) {
        float a = 2 * PI * i / segments, b = 2 * PI * (i + 1) / segments;
        glm::vec3 da(std::cos(a), 0, std::sin(a)), db(std::cos(b), 0, std::sin(b));
        float ua = static_cast<float>(i) / segments, ub = static_cast<float>(i + 1) / segments;
        const glm::vec2 uv[4] = {{ua, 0}, {ub, 0}, {ub, 1}, {ua, 1}};
        // The outer wall faces away from the axis and the inner one towards it. Comparing floats
        // with == works because r is an exact copy of outer or inner; the same holds for y and y0
        // below.
        for (float r : {outer, inner}) {
            float s = r == outer ? 1.0f : -1.0f;
            uint32_t p0 = m.Add({da * r + glm::vec3(0, y0, 0), s * da, uv[0]});
            uint32_t p1 = m.Add({db * r + glm::vec3(0, y0, 0), s * db, uv[1]});
            uint32_t p2 = m.Add({db * r + glm::vec3(0, y1, 0), s * db, uv[2]});
            uint32_t p3 = m.Add({da * r + glm::vec3(0, y1, 0), s * da, uv[3]});
            m.Triangle(p0, p1, p2);
            m.Triangle(p0, p2, p3);
        }
        for (float y : {y0, y1}) {
            glm::vec3 n(0, y == y0 ? -1 : 1, 0);
            glm::vec3 up(0, y, 0);
            // On the flat rings v runs from 0 at the inner edge to 1 at the outer edge, and u
            // still follows the angle.
            uint32_t p0 = m.Add({da * inner + up, n, uv[0]});
            uint32_t p1 = m.Add({db * inner + up, n, uv[1]});
            uint32_t p2 = m.Add({db * outer + up, n, uv[2]});
            uint32_t p3 = m.Add({da * outer + up, n, uv[3]});
            m.Triangle(p0, p1, p2);
            m.Triangle(p0, p2, p3);
        }
    }
    return m;
}

Mesh Disc(float radius, int segments) {
    Mesh m;
    glm::vec3 n(0, 1, 0);
    uint32_t centre = m.Add({{0, 0, 0}, n, {0.5f, 0.5f}});
    std::vector<uint32_t> rim;
    for (int i = 0; i < segments; ++i) {
        float a = 2 * PI * i / segments;
        float c = std::cos(a), s = std::sin(a);
        rim.push_back(m.Add({{radius * c, 0, radius * s}, n, {0.5f - 0.5f * c, 0.5f + 0.5f * s}}));
    }
    // The last triangle wraps back to rim[0]. Sharing that vertex is fine here, because texture
    // coordinates come from the position and do not jump at a full turn as a cylinder's u does.
    for (int i = 0; i < segments; ++i) m.Triangle(centre, rim[i], rim[(i + 1) % segments]);
    return m;
}

Mesh Quad(glm::vec2 size) {
    Mesh m;
    glm::vec2 h = size * 0.5f;
    Face(m, {0, 0, -1}, {{h.x, -h.y, 0}, {-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    return m;
}

}  // namespace modelgen
