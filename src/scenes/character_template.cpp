// The body of one letter: a rigid body that stays where it is put until the
// letter is thrown, a solid sphere for ray casts and goal contacts, and
// CS_Character, which gives it the letter graphic of its kind.
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "play/character.h"
#include "scenes/scene_parts.h"

namespace {

// The graphic (1.6 tall, centred on the body's origin) rides on the ground
// plane at y 0. The sphere sits a little higher than the letter so that it
// never touches that plane and a thrown letter flies flat; a ray through the
// middle of the letter still meets it.
constexpr float SPHERE_RADIUS = 0.8f;
constexpr float SPHERE_LIFT = 0.9f;

}  // namespace

void RegisterCharacterTemplate(mj::Engine& engine) {
    engine.Templates().Register("Pf/Pf_Character", [](mj::Engine& e) -> mj::Object& {
        mj::Object& o = e.CreateObject("Pf_Character");
        auto& body = o.AddComponent<mj::RigidBody>();
        body.mass = 1.0f;
        body.useGravity = false;
        body.isKinematic = true;
        auto& sphere = o.AddComponent<mj::SphereCollider>();
        sphere.radius = SPHERE_RADIUS;
        sphere.center = {0.0f, SPHERE_LIFT, 0.0f};
        o.AddComponent<CS_Character>();
        return o;
    });
}
