// The body of one letter: a rigid body that stays where it is put until the
// letter is thrown, a solid sphere for ray casts and goal contacts, and
// CS_Character, which gives it the letter graphic of its kind.
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "play/character.h"
#include "scenes/scene_parts.h"

namespace {

// The graphic is 1.6 tall and centred on the body's origin, which rides on
// the finger's plane at y 0 (a rays-only plane: it pushes nothing, so a thrown
// letter flies flat). The sphere covers the letter, so a touch anywhere on it
// picks it up.
constexpr float SPHERE_RADIUS = 0.8f;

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
        o.AddComponent<CS_Character>();
        return o;
    });
}
