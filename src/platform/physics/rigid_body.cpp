/*
 * Ties a body to the physics world for its object's life, joining on creation and leaving on
 * destruction through the reference kept between.
 */
#include "platform/physics/rigid_body.h"

#include "platform/physics/physics_world.h"

namespace mj {

void RigidBody::OnCreate() {
    world_ = JoinWorld(*this);
}

void RigidBody::OnDestroy() {
    LeaveWorld(world_, *this);
}

void RigidBody::SetKinematic(bool kinematic) {
    isKinematic = kinematic;
    if (kinematic) velocity_ = glm::vec3(0.0f);
}

glm::vec3 RigidBody::Position() const {
    return GetObject().GetTransform().WorldPosition();
}

}  // namespace mj
