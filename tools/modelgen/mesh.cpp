/*
 * Stores vertices and triangles, and keeps the winding of each triangle in line with its normals
 * as meshes are built and joined.
 */
#include "mesh.h"

namespace modelgen {

uint32_t Mesh::Add(const Vertex& v) {
    Vertex stored = v;
    float len = glm::length(stored.normal);
    // A zero normal cannot be scaled to length 1, so it becomes straight up.
    stored.normal = len > 0.0f ? stored.normal / len : glm::vec3(0, 1, 0);
    vertices.push_back(stored);
    return static_cast<uint32_t>(vertices.size() - 1);
}

void Mesh::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const glm::vec3& pa = vertices[a].position;
    const glm::vec3& pb = vertices[b].position;
    const glm::vec3& pc = vertices[c].position;
    if (pa == pb || pb == pc || pa == pc) return;
    glm::vec3 face = glm::cross(pb - pa, pc - pa);
    glm::vec3 wanted = vertices[a].normal + vertices[b].normal + vertices[c].normal;
    // A negative dot product means the face looks away from its summed normals; swapping two
    // corners turns it round.
    if (glm::dot(face, wanted) < 0.0f) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

void Mesh::Append(const Mesh& other, const glm::mat4& rigid) {
    uint32_t base = static_cast<uint32_t>(vertices.size());
    glm::mat3 rotation(rigid);
    for (const Vertex& v : other.vertices) {
        Vertex moved = v;
        moved.position = glm::vec3(rigid * glm::vec4(v.position, 1.0f));
        // The rotation part alone suits normals only while the matrix has no scaling.
        moved.normal = glm::normalize(rotation * v.normal);
        vertices.push_back(moved);
    }
    // The copied indices counted from 0, so they move up by the number of vertices already here.
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

void Mesh::MapUv(const glm::vec4& rect) {
    for (Vertex& v : vertices) {
        // With u from 0.5 to 1, a u of 0.5 becomes 0.5 + 0.5 x 0.5 = 0.75.
        v.uv.x = rect.x + v.uv.x * (rect.z - rect.x);
        v.uv.y = rect.y + v.uv.y * (rect.w - rect.y);
    }
}

}  // namespace modelgen
