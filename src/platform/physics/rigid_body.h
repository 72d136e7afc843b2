#pragma once
// RigidBody: makes its object move under physics. A dynamic body keeps its
// velocity (and falls, with useGravity) and is pushed by solid colliders; a
// kinematic body stays where code puts it: MovePosition moves it in the next
// physics step, sweeping through the triggers on its way. Bodies move without
// turning: their object's rotation stays whatever code sets.
//
// The component holds the body's state, so every call works before the body
// reaches the world (or without a world at all, where nothing moves). The
// body registers with the engine's PhysicsWorld service when it is created
// (or, made before the world was installed, at the world's first step).
#include <glm/glm.hpp>
#include <optional>

#include "platform/core/engine.h"

namespace mj {

class PhysicsWorld;

class RigidBody : public Component {
  public:
    float mass = 1.0f;
    bool useGravity = false;
    bool isKinematic = false;

    void OnCreate() override;
    void OnDestroy() override;

    // A kinematic body ignores its velocity; becoming kinematic stops it.
    void SetKinematic(bool kinematic);
    glm::vec3 Velocity() const { return velocity_; }
    void SetVelocity(const glm::vec3& velocity) { velocity_ = velocity; }
    // The body's position: its object's world position, which every physics
    // step writes back.
    glm::vec3 Position() const;
    // Moves the body to p in the next physics step (a kinematic move; a
    // dynamic body is carried there and keeps its velocity).
    void MovePosition(const glm::vec3& p) { pendingMove_ = p; }

  private:
    friend class PhysicsWorld;
    Ref<PhysicsWorld> world_;
    glm::vec3 velocity_{0.0f};
    std::optional<glm::vec3> pendingMove_;
};

}  // namespace mj
