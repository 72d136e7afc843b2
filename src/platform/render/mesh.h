#pragma once
// Triangle meshes: one or more primitives, each with its own vertices,
// indices and the material it came with. Loaded from glTF binary (.glb) or
// built in code (shapes.h). The data stays readable without GL; the renderer
// uploads a mesh on its first draw.
//
// Loading a .glb bakes every node transform of the default scene into the
// vertices, so a mesh is in the model's own space. TEXCOORD_0 is taken as
// stored: this project's models store v growing upwards with v = 0 at the
// bottom of the picture, matching the textures. A primitive's
// baseColorFactor becomes its material colour and its baseColorTexture
// (a file beside the .glb, or an image inside it) its main texture; a
// material with alpha mode BLEND is transparent.
#include <array>
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/render/material.h"

namespace mj {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

struct MeshPrimitive {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles, three per face
    Material material;
    std::string materialName;  // as the file names it ("" when unnamed)
};

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    // Corner i of 8: bit 0 picks max.x, bit 1 max.y, bit 2 max.z.
    glm::vec3 Corner(int i) const {
        return {i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z};
    }
};

class Mesh : public Asset {
  public:
    static constexpr const char* KIND = "mesh";

    explicit Mesh(std::vector<MeshPrimitive> primitives);
    ~Mesh() override;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::vector<MeshPrimitive>& Primitives() const { return primitives_; }
    const Bounds& GetBounds() const { return bounds_; }
    // The first primitive whose material has this name, or -1.
    int PrimitiveIndex(std::string_view materialName) const;

    struct GpuPrimitive {
        unsigned vertexArray = 0;
        unsigned vertexBuffer = 0;
        unsigned indexBuffer = 0;
        int indexCount = 0;
    };
    // Uploads (once per context) and returns one entry per primitive, or an
    // empty list when no context is live. Called by the renderer.
    const std::vector<GpuPrimitive>& Upload();

  private:
    void ReleaseGpu();
    std::vector<MeshPrimitive> primitives_;
    Bounds bounds_;
    std::vector<GpuPrimitive> gpu_;
    uint64_t glContext_ = 0;
};

// None and a log line when the file is missing, damaged or holds no triangles.
std::shared_ptr<Mesh> LoadMeshFile(const std::filesystem::path& file);

}  // namespace mj
