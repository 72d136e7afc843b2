#include "platform/render/shapes.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>

namespace mj {
namespace {

struct ShapeCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    glm::vec3 min, max;
    bool closed;  // a solid around the origin: every face must point away from it
};

// Every built-in shape: indices in range, unit normals that agree with the
// face winding, faces facing outwards on solids, UVs inside 0..1, the size
// it was asked for.
TEST(ShapesTest, EveryShapeIsWellFormed) {
    const ShapeCase cases[] = {
        {"quad", [] { return MakeQuad(2, 4); }, {-1, -2, 0}, {1, 2, 0}, false},
        {"box",
         [] {
             return MakeBox({2, 4, 6});
         },
         {-1, -2, -3},
         {1, 2, 3},
         true},
        {"sphere",
         [] { return MakeSphere(1.5f, 12, 8); },
         {-1.5f, -1.5f, -1.5f},
         {1.5f, 1.5f, 1.5f},
         true},
        {"plane", [] { return MakePlane(2, 4); }, {-1, 0, -2}, {1, 0, 2}, false},
        {"disc", [] { return MakeDisc(2, 16); }, {-2, 0, -2}, {2, 0, 2}, false},
        {"cylinder", [] { return MakeCylinder(1, 4, 16); }, {-1, -2, -1}, {1, 2, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.make();
        ASSERT_EQ(mesh->Primitives().size(), 1u);
        const auto& p = mesh->Primitives()[0];
        ASSERT_FALSE(p.indices.empty());
        ASSERT_EQ(p.indices.size() % 3, 0u);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(mesh->GetBounds().min[axis], c.min[axis], 1e-4f);
            EXPECT_NEAR(mesh->GetBounds().max[axis], c.max[axis], 1e-4f);
        }
        for (const auto& v : p.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            EXPECT_GE(v.uv.x, 0.0f);
            EXPECT_LE(v.uv.x, 1.0f);
            EXPECT_GE(v.uv.y, 0.0f);
            EXPECT_LE(v.uv.y, 1.0f);
        }
        int bad = 0;
        for (size_t i = 0; i < p.indices.size(); i += 3) {
            ASSERT_LT(p.indices[i], p.vertices.size());
            ASSERT_LT(p.indices[i + 1], p.vertices.size());
            ASSERT_LT(p.indices[i + 2], p.vertices.size());
            const auto& a = p.vertices[p.indices[i]];
            const auto& b = p.vertices[p.indices[i + 1]];
            const auto& d = p.vertices[p.indices[i + 2]];
            const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            if (glm::length(face) < 1e-9f) continue;  // a sliver at a pole
            const glm::vec3 normal = a.normal + b.normal + d.normal;
            if (glm::dot(face, normal) <= 0.0f) ++bad;
            const glm::vec3 centre = (a.position + b.position + d.position) / 3.0f;
            if (c.closed && glm::dot(face, centre) <= 0.0f) ++bad;
        }
        EXPECT_EQ(bad, 0) << "faces winding against their normals or inwards";
    }
}

// Flat shapes read correctly from the field camera (looking along +z, so
// screen right is -x): u grows towards -x, v upwards on a quad and towards
// +z on a plane and a disc.
TEST(ShapesTest, FlatShapesReadFromTheFieldCamera) {
    const auto quad = MakeQuad(), plane = MakePlane(), disc = MakeDisc(0.5f, 8);
    for (const auto& v : quad->Primitives()[0].vertices) {
        EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
        EXPECT_FLOAT_EQ(v.uv.x, 0.5f - v.position.x);
        EXPECT_FLOAT_EQ(v.uv.y, v.position.y + 0.5f);
    }
    for (const auto* mesh : {plane.get(), disc.get()}) {
        for (const auto& v : mesh->Primitives()[0].vertices) {
            EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
            EXPECT_NEAR(v.uv.x, 0.5f - v.position.x, 1e-6f);
            EXPECT_NEAR(v.uv.y, 0.5f + v.position.z, 1e-6f);
        }
    }
}

}  // namespace
}  // namespace mj
