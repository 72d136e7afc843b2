/*
 * Turns an object's transform and a collider's own dimensions into the world-space shape that
 * physics reads, and ties the collider to a world from creation to destruction. Sphere and box
 * start from Centred, which leaves the bare world scale in size for them to multiply; the plane
 * takes position and rotation straight from the transform.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_shapes.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace mj {

void Collider::OnCreate() {
    world_ = JoinWorld(*this);
}

void Collider::OnDestroy() {
    LeaveWorld(world_, *this);
}

RigidBody* Collider::AttachedBody() const {
    // Starts at the collider's own object, so a body there wins over one on an ancestor.
    for (const Object* o = &GetObject(); o; o = o->GetTransform().Parent())
        if (RigidBody* b = o->Get<RigidBody>()) return b;
    return nullptr;
}

bool Collider::IsEnabled() const {
    return !IsDestroyed() && GetObject().ActiveInHierarchy();
}

namespace {

// The centre offset and orientation every centred shape shares.
ColliderShape Centred(const Collider& c, const glm::vec3& center, ColliderShape::Kind kind) {
    const Transform& t = c.GetObject().GetTransform();
    glm::mat4 world = t.WorldMatrix();
    ColliderShape s;
    s.kind = kind;
    s.position = glm::vec3(world * glm::vec4(center, 1.0f));
    s.rotation = t.WorldRotation();
    s.size = LossyScale(world);  // the caller multiplies its own size in
    return s;
}

}  // namespace

ColliderShape SphereCollider::WorldShape() const {
    ColliderShape s = Centred(*this, center, ColliderShape::Kind::SPHERE);
    // A sphere cannot stretch, so the largest axis scale counts: radius 0.5 under scale (1, 2, 3)
    // becomes 1.5.
    float scale = std::max({s.size.x, s.size.y, s.size.z});
    s.size = glm::vec3(std::abs(radius) * scale, 0.0f, 0.0f);
    return s;
}

ColliderShape BoxCollider::WorldShape() const {
    ColliderShape s = Centred(*this, center, ColliderShape::Kind::BOX);
    s.size = glm::abs(halfExtents) * s.size;
    return s;
}

ColliderShape PlaneCollider::WorldShape() const {
    const Transform& t = GetObject().GetTransform();
    ColliderShape s;
    s.kind = ColliderShape::Kind::PLANE;
    s.position = t.WorldPosition();
    s.rotation = t.WorldRotation();
    return s;
}

}  // namespace mj
