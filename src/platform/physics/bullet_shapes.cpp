#include "platform/physics/bullet_shapes.h"

#include <algorithm>

namespace mj {

namespace {
// Bullet refuses zero-sized shapes (and scales of 0 make them); keep a sliver.
constexpr float MIN_SIZE = 1e-4f;
}  // namespace

bool SameGeometry(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && a.size == b.size;
}

std::unique_ptr<btCollisionShape> MakeBulletShape(const ColliderShape& shape) {
    switch (shape.kind) {
        case ColliderShape::Kind::SPHERE:
            return std::make_unique<btSphereShape>(std::max(shape.size.x, MIN_SIZE));
        case ColliderShape::Kind::BOX: {
            glm::vec3 h = glm::max(shape.size, glm::vec3(MIN_SIZE));
            auto box = std::make_unique<btBoxShape>(ToBt(h));
            // The default margin would round a small box's corners away.
            box->setMargin(std::min({0.04f, h.x, h.y, h.z}));
            return box;
        }
        case ColliderShape::Kind::PLANE:
            return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
    }
    return nullptr;
}

btTransform ShapeTransform(const ColliderShape& shape) {
    return btTransform(ToBt(shape.rotation), ToBt(shape.position));
}

glm::vec3 LossyScale(const glm::mat4& world) {
    return glm::vec3(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                     glm::length(glm::vec3(world[2])));
}

}  // namespace mj
