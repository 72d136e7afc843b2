/*
 * Holds mesh data in main memory and mirrors it in GL buffers on demand. The constructor takes
 * over the primitives and measures their bounds; Upload compares glContext_ with the live context
 * and rebuilds the buffers when they differ. ReleaseGpu serves both Upload and the destructor, and
 * leaves the mesh ready for another upload.
 */
#include "platform/render/mesh.h"

#include <cstddef>
#include <glm/common.hpp>

#include "platform/render/gl_api.h"
#include "platform/render/gl_context.h"

namespace mj {

Mesh::Mesh(std::vector<MeshPrimitive> primitives) : primitives_(std::move(primitives)) {
    bool first = true;
    for (const auto& p : primitives_) {
        for (const auto& v : p.vertices) {
            // Starting from the first vertex keeps the origin out of the box unless the mesh
            // reaches it. A mesh without vertices keeps the zero box.
            if (first) {
                bounds_.min = bounds_.max = v.position;
                first = false;
            }
            bounds_.min = glm::min(bounds_.min, v.position);
            bounds_.max = glm::max(bounds_.max, v.position);
        }
    }
}

Mesh::~Mesh() {
    ReleaseGpu();
}

int Mesh::PrimitiveIndex(std::string_view materialName) const {
    for (size_t i = 0; i < primitives_.size(); ++i)
        if (primitives_[i].materialName == materialName) return static_cast<int>(i);
    return -1;
}

void Mesh::ReleaseGpu() {
    // GL names mean something only in the context that made them; in another they could belong to
    // other objects, so they are then just forgotten.
    if (glContext_ != 0 && glContext_ == LiveGlContext()) {
        for (auto& g : gpu_) {
            glDeleteVertexArrays(1, &g.vertexArray);
            glDeleteBuffers(1, &g.vertexBuffer);
            glDeleteBuffers(1, &g.indexBuffer);
        }
    }
    gpu_.clear();
    glContext_ = 0;
}

const std::vector<Mesh::GpuPrimitive>& Mesh::Upload() {
    const uint64_t live = LiveGlContext();
    // With no context before or now, both are 0 and the empty list is returned.
    if (live == glContext_) return gpu_;
    ReleaseGpu();
    if (live == 0) return gpu_;
    gpu_.reserve(primitives_.size());
    for (const auto& p : primitives_) {
        GpuPrimitive g;
        glGenVertexArrays(1, &g.vertexArray);
        glBindVertexArray(g.vertexArray);
        glGenBuffers(1, &g.vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, p.vertices.size() * sizeof(Vertex), p.vertices.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &g.indexBuffer);
        // The vertex array records this binding, so it must be bound already.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, p.indices.size() * sizeof(uint32_t), p.indices.data(),
                     GL_STATIC_DRAW);
        // Attribute locations match the mesh shader: 0 position, 1 normal, 2 uv.
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        g.indexCount = static_cast<int>(p.indices.size());
        gpu_.push_back(g);
    }
    // Unbound so that later index buffer bindings do not change the last primitive's vertex array.
    glBindVertexArray(0);
    glContext_ = live;
    return gpu_;
}

}  // namespace mj
