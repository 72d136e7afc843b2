#pragma once
// PhysicsWorld: the engine's physics service. Colliders and rigid bodies
// register with it when they are created and leave when destroyed; a
// destroyed one is dropped at the next step. The first step also takes in
// those the engine already held before the world was installed.
//
// One Step, in order:
//   1. colliders follow objects that code moved; pending MovePosition targets
//      are taken up;
//   2. bodies integrate for the step, solid colliders push dynamic bodies;
//   3. body positions are written back to their objects;
//   4. contacts begun in this step are found, sweeping every collider from
//      where it stood after the previous step to where it stands now, so a
//      fast body never passes through a thin trigger unseen;
//   5. OnTriggerBegin / OnCollisionBegin reach every component of both
//      objects, pair by pair in registration order, the earlier-registered
//      side first. A handler may destroy anything; a side destroyed
//      meanwhile gets no more calls and is not passed to the other side.
// A pair reports once, until the two are apart again. Trigger pairs need a
// rigid body on one side; collisions need a dynamic body on one side.
// Same inputs give bit-identical results: no clocks, no random, fixed order.
#include <glm/glm.hpp>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/ref.h"

namespace mj {

class Collider;
class RigidBody;

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Acceleration of bodies with useGravity.
    void SetGravity(const glm::vec3& gravity) { gravity_ = gravity; }
    glm::vec3 Gravity() const { return gravity_; }

    void Step(Engine& engine, double dt);

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(RigidBody& body);
    void Remove(RigidBody& body);

    const LifeToken& Life() const { return life_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    void Adopt(Engine& engine);
    bool adopted_ = false;
    LifeToken life_;
};

// A component joining the engine's world when it is created (none without a
// world) and leaving the world it joined when destroyed.
template <class T>
Ref<PhysicsWorld> JoinWorld(T& member) {
    PhysicsWorld* w = member.GetEngine().template GetService<PhysicsWorld>();
    if (w) w->Add(member);
    return Ref<PhysicsWorld>(w);
}
template <class T>
void LeaveWorld(Ref<PhysicsWorld>& world, T& member) {
    if (PhysicsWorld* w = world.Get()) w->Remove(member);
    world.Reset();
}

// Makes the world the engine's physics service and its physics stage. The
// world must outlive the engine's frames; components that outlive the world
// simply stop taking part.
void InstallPhysics(Engine& engine, PhysicsWorld& world);

}  // namespace mj
