// Triangle soup for one primitive of a model: vertices carry position, normal and
// texture coordinate. Triangles are always stored counter-clockwise as seen from the
// side their vertex normals point to, so authors never have to think about winding.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace modelgen {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

class Mesh {
  public:
    uint32_t Add(const Vertex& v);
    // Adds a triangle, flipping it when its winding disagrees with its normals.
    // Triangles whose corners share a position are dropped.
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
    // Appends another mesh transformed by a rigid motion (rotation + translation).
    void Append(const Mesh& other, const glm::mat4& rigid);
    // Maps texture coordinates from the unit square into [u0,u1] x [v0,v1].
    void MapUv(const glm::vec4& rect);

    const std::vector<Vertex>& Vertices() const { return vertices; }
    const std::vector<uint32_t>& Indices() const { return indices; }
    bool Empty() const { return indices.empty(); }

  private:
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

}  // namespace modelgen
