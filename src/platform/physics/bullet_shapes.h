#pragma once
// Internal: a collider's shape in Bullet's terms. Only this module's sources
// include Bullet.
#include <btBulletCollisionCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "platform/physics/collider.h"

namespace mj {

inline btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}

// Whether two shapes need the same Bullet shape (pose aside).
bool SameGeometry(const ColliderShape& a, const ColliderShape& b);
std::unique_ptr<btCollisionShape> MakeBulletShape(const ColliderShape& shape);
btTransform ShapeTransform(const ColliderShape& shape);
// The world scale an object's matrix applies along its local axes.
glm::vec3 LossyScale(const glm::mat4& world);

}  // namespace mj
