#pragma once
// Colliders: the shapes an object takes part in physics with. A collider on
// an object that carries a RigidBody, or below one, belongs to that body:
// the first collider of the body's own object gives the body its shape, the
// others go where the body takes their objects. A collider without a body is
// static and follows its object wherever code puts it.
//
// A trigger (isTrigger) never pushes anything; it only reports contacts
// through OnTriggerBegin. Contacts need a rigid body on at least one side:
// two static colliders never report each other. Sizes follow the object's
// world scale. Fields may change at any time; the next physics step reads them.
//
// A rays-only collider (raysOnly) answers Raycast and nothing else: it pushes
// nothing and reports no contact (the ground plane a finger's ray meets, which
// must not shove the letters carried over it).
//
// A collider registers with the engine's PhysicsWorld service when it is
// created; one made before the world was installed joins at the first step.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"

namespace mj {

class PhysicsWorld;
class RigidBody;

// A collider's shape as it stands in the world.
struct ColliderShape {
    enum class Kind { SPHERE, BOX, PLANE };
    Kind kind = Kind::SPHERE;
    glm::vec3 size{0.0f};      // sphere: radius in x; box: half extents; plane: unused
    glm::vec3 position{0.0f};  // world centre (a point of the plane)
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // world orientation (the plane's normal is its +y)
};

class Collider : public Component {
  public:
    bool isTrigger = false;
    bool raysOnly = false;

    void OnCreate() override;
    void OnDestroy() override;

    // Where the shape is now, from the object's transform.
    virtual ColliderShape WorldShape() const = 0;
    // The rigid body this collider belongs to (on its object or the nearest
    // ancestor carrying one), or none when it is static.
    RigidBody* AttachedBody() const;
    // Takes part in physics: not destroyed and its object active.
    bool IsEnabled() const;

  private:
    friend class PhysicsWorld;
    Ref<PhysicsWorld> world_;
};

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
    glm::vec3 center{0.0f};  // in the object's local space

    ColliderShape WorldShape() const override;
};

class BoxCollider : public Collider {
  public:
    glm::vec3 halfExtents{0.5f};
    glm::vec3 center{0.0f};  // in the object's local space

    ColliderShape WorldShape() const override;
};

// An infinite plane through the object's position, facing the object's local
// +y. For contacts everything below it counts as inside; ray casts hit it
// only from the side it faces.
class PlaneCollider : public Collider {
  public:
    ColliderShape WorldShape() const override;
};

}  // namespace mj
