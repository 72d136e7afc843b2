/*
 * Builds indexed triangle meshes centred on the origin, with a normal and texture coordinates at
 * each vertex. Flat faces come from AddFace and round ends from AddCap; both append to a
 * primitive, so one primitive can gather several parts. The sphere and the cylinder's side are
 * grids of vertices joined row by row or column by column. Triangles wind counter-clockwise seen
 * from the side their normals point to.
 */
#include "platform/render/shapes.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

namespace mj {
namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

std::shared_ptr<Mesh> One(MeshPrimitive p) {
    std::vector<MeshPrimitive> list;
    list.push_back(std::move(p));
    return std::make_shared<Mesh>(std::move(list));
}

// Adds a four-corner face: corner + u*s + v*t for s, t in {0, 1}.
void AddFace(MeshPrimitive* p, glm::vec3 corner, glm::vec3 u, glm::vec3 v) {
    // The order of u and v decides which way the face looks: x then y gives +z, and swapping them
    // would turn it round. They must be neither zero nor parallel, or the normal cannot be
    // normalized.
    const glm::vec3 n = glm::normalize(glm::cross(u, v));
    // Indices count from the vertices already there, which lets faces be appended one after
    // another. Corners are not shared between faces, so each keeps its own flat normal.
    const auto base = static_cast<uint32_t>(p->vertices.size());
    p->vertices.push_back({corner, n, {0, 0}});
    p->vertices.push_back({corner + u, n, {1, 0}});
    p->vertices.push_back({corner + u + v, n, {1, 1}});
    p->vertices.push_back({corner + v, n, {0, 1}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) p->indices.push_back(base + i);
}

// A fan in the plane y = height, facing up (+1) or down (-1).
void AddCap(MeshPrimitive* p, float radius, float height, int segments, float facing) {
    const auto centre = static_cast<uint32_t>(p->vertices.size());
    const glm::vec3 n(0.0f, facing, 0.0f);
    p->vertices.push_back({{0.0f, height, 0.0f}, n, {0.5f, 0.5f}});
    // The rim's first point is repeated at the end, so the triangles need no wrap-around: with 3
    // segments and centre 0 the rim is 1 to 4, and the last triangle uses 3 and 4.
    for (int i = 0; i <= segments; ++i) {
        const float a = TWO_PI * i / segments;
        const float x = std::cos(a), z = std::sin(a);
        // The texture's u falls as x grows and v rises with z, the same layout MakePlane has: x =
        // 1, z = 0 gives (0, 0.5).
        p->vertices.push_back(
            {{x * radius, height, z * radius}, n, {0.5f - 0.5f * x, 0.5f + 0.5f * z}});
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t a = centre + 1 + i, b = centre + 2 + i;
        // Counter-clockwise seen from the side the cap faces.
        // The angle runs from +x towards +z: clockwise seen from above.
        if (facing > 0) {
            p->indices.insert(p->indices.end(), {centre, b, a});
        } else {
            p->indices.insert(p->indices.end(), {centre, a, b});
        }
    }
}

}  // namespace

std::shared_ptr<Mesh> MakeQuad(float width, float height) {
    MeshPrimitive p;
    // Starts at the +x edge and runs towards -x, so the quad faces -z and its picture reads the
    // right way round from there.
    AddFace(&p, {width / 2, -height / 2, 0.0f}, {-width, 0, 0}, {0, height, 0});
    return One(std::move(p));
}

std::shared_ptr<Mesh> MakeBox(glm::vec3 size) {
    MeshPrimitive p;
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 x(size.x, 0, 0), y(0, size.y, 0), z(0, 0, size.z);
    // Each corner and pair of edges is chosen so that u × v points out of the box, with v upwards
    // on the four sides.
    AddFace(&p, {-h.x, -h.y, h.z}, x, y);   // +z
    AddFace(&p, {h.x, -h.y, -h.z}, -x, y);  // -z
    AddFace(&p, {h.x, -h.y, h.z}, -z, y);   // +x
    AddFace(&p, {-h.x, -h.y, -h.z}, z, y);  // -x
    AddFace(&p, {-h.x, h.y, h.z}, x, -z);   // +y
    AddFace(&p, {-h.x, -h.y, -h.z}, x, z);  // -y
    return One(std::move(p));
}

std::shared_ptr<Mesh> MakeSphere(float radius, int segments, int rings) {
    // Fewer than 3 segments or 2 rings would enclose no volume, so smaller requests are raised.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    MeshPrimitive p;
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / rings;
        const float polar = std::numbers::pi_v<float> * (1.0f - v);  // south pole first
        // Exact poles: float sin(pi) is not 0, which would leave slivers there.
        const float ring = (r == 0 || r == rings) ? 0.0f : std::sin(polar);
        // The seam column appears twice, at u = 0 and u = 1; sharing it would squeeze the whole
        // texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / segments;
            const float a = TWO_PI * u;
            const glm::vec3 n(ring * std::cos(a),
                              r == 0       ? -1.0f
                              : r == rings ? 1.0f
                                           : std::cos(polar),
                              -ring * std::sin(a));
            p.vertices.push_back({n * radius, n, {u, v}});
        }
    }
    const uint32_t row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // With 4 segments a row is 5 vertices, so r = 1, s = 2 gives a = 7, b = 8, c = 12, d =
            // 13. At each pole one triangle of the pair has two corners in one place and covers no
            // area.
            const uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            p.indices.insert(p.indices.end(), {a, b, d, a, d, c});
        }
    }
    return One(std::move(p));
}

std::shared_ptr<Mesh> MakePlane(float width, float depth) {
    MeshPrimitive p;
    AddFace(&p, {width / 2, 0.0f, -depth / 2}, {-width, 0, 0}, {0, 0, depth});
    return One(std::move(p));
}

std::shared_ptr<Mesh> MakeDisc(float radius, int segments) {
    MeshPrimitive p;
    AddCap(&p, radius, 0.0f, std::max(segments, 3), 1.0f);
    return One(std::move(p));
}

std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    MeshPrimitive p;
    const float h = height / 2;
    for (int s = 0; s <= segments; ++s) {
        const float u = static_cast<float>(s) / segments;
        const float a = TWO_PI * u;
        // The minus sign makes the angle run from +x towards -z, which is to the right seen from
        // outside, so the winding below faces outwards.
        const glm::vec3 n(std::cos(a), 0.0f, -std::sin(a));
        p.vertices.push_back({n * radius + glm::vec3(0, -h, 0), n, {u, 0.0f}});
        p.vertices.push_back({n * radius + glm::vec3(0, h, 0), n, {u, 1.0f}});
    }
    for (int s = 0; s < segments; ++s) {
        // Vertices lie in bottom, top pairs: s = 1 gives 2, 3, 4, 5 and the triangles 2, 4, 5 and
        // 2, 5, 3.
        const uint32_t a = s * 2, b = a + 1, c = a + 2, d = a + 3;
        p.indices.insert(p.indices.end(), {a, c, d, a, d, b});
    }
    // The caps add rim vertices of their own, because their normals point up and down while the
    // side's point outwards; sharing them would blur the edge's shading.
    AddCap(&p, radius, h, segments, 1.0f);
    AddCap(&p, radius, -h, segments, -1.0f);
    return One(std::move(p));
}

}  // namespace mj
