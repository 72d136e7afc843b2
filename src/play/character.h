#pragma once
// CS_Character: one letter on the field, made by the game manager from its
// Pf_Character template (a rigid body, kinematic until thrown, a solid
// sphere collider and this component). The letter graphic is a child made
// from the kind's template by Init.
//
// Modes: 0 new (waits at the centre as the focus character), 1 carried
// (follows the game manager's ground point every physics step and spins),
// 2 thrown (flies; lost beyond 15 units from the centre), 3 delivered (stops
// inside a goal). A trigger contact with a goal reports the delivery to the
// game manager once: a delivered letter takes no further delivery, right or
// wrong. Any other trigger erases the letter. Erase removes it from
// the game manager's list and destroys it with its graphic.
#include <glm/glm.hpp>
#include <memory>

#include "platform/core/engine.h"

namespace mj {
class Collider;
class RigidBody;
}  // namespace mj
class CS_GameManager;

class CS_Character : public mj::Component {
  public:
    static constexpr float OUT_OF_BOUNDS = 15.0f;  // units from the centre, once thrown
    static constexpr float THROW_SPEED = 20.0f;    // per unit of moving direction

    int pMode = 0;
    int pKind = 0;
    glm::vec3 pLastPosition{0.0f};
    glm::vec3 pMovingDirection{0.0f};  // last drag step, world units per physics step
    mj::Ref<mj::Object> pGraphic;
    glm::vec3 pRandomVector3{0.0f};  // spin while carried, degrees per physics step
    mj::Ref<CS_GameManager> gGameManager;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnTriggerBegin(mj::Collider& other) override;

    void Init(int theKind, const std::shared_ptr<mj::ObjectTemplate>& theTemplate);
    void PickUp();
    void Detach();
    void Erase();

    // The body and collider of this letter's object, or none.
    mj::RigidBody* Body() const;
    mj::Collider* Shape() const;
    // Where the body stands (the object's world position).
    glm::vec3 Position() const;

  private:
    // The game manager; a letter picked up or erased in the frame it was made
    // has not had its first frame yet, so the lookup may happen here first.
    CS_GameManager* Manager();
    bool IsFocus();
};
