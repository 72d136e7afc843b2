#include "play/character.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/system/random_source.h"
#include "play/game_manager.h"
#include "play/goal.h"

void CS_Character::OnCreate() {
    pMode = 0;
    pLastPosition = glm::vec3(0.0f);
}

void CS_Character::OnFirstFrame() {
    if (mj::Object* o = GetEngine().FindByName("gGameManager"))
        gGameManager = o->Get<CS_GameManager>();
}

CS_GameManager* CS_Character::Manager() {
    if (!gGameManager && !HasStarted())
        if (mj::Object* o = GetEngine().FindByName("gGameManager"))
            gGameManager = o->Get<CS_GameManager>();
    return gGameManager.Get();
}

bool CS_Character::IsFocus() {
    CS_GameManager* gm = Manager();
    return gm && gm->pGazedCharacter.Get() == this;
}

mj::RigidBody* CS_Character::Body() const {
    return GetObject().Get<mj::RigidBody>();
}

mj::Collider* CS_Character::Shape() const {
    return GetObject().Get<mj::Collider>();
}

glm::vec3 CS_Character::Position() const {
    mj::RigidBody* body = Body();
    return body ? body->Position() : GetObject().GetTransform().WorldPosition();
}

void CS_Character::Init(int theKind, const std::shared_ptr<mj::ObjectTemplate>& theTemplate) {
    pKind = theKind;
    if (theKind >= 0 && theKind <= 2) pGraphic = GetEngine().Instantiate(theTemplate);
    if (mj::Object* g = pGraphic.Get()) g->GetTransform().SetParent(&GetObject(), true);
}

void CS_Character::PickUp() {
    if (!IsFocus()) mj::Log("注目キャラじゃないのにピックアップされた！");
    pMode = 1;
    auto* random = GetEngine().GetService<mj::RandomSource>();
    for (int axis = 0; axis < 3; ++axis)
        pRandomVector3[axis] = (random ? random->Value() : 0.0f) * 10.0f;
}

void CS_Character::OnPhysicsStep() {
    switch (pMode) {
        case 0:
            if (!IsFocus()) mj::Log("発生したばかりなのに注目キャラになってない！！！");
            break;
        case 1: {
            CS_GameManager* gm = Manager();
            mj::RigidBody* body = Body();
            if (!gm || !body) break;
            glm::vec3 d = gm->pMousePosition - body->Position();
            // Steps shorter than about 0.32 units keep the last direction, so a
            // finger resting at the end of a drag still throws along the drag.
            if (glm::dot(d, d) > 0.1f) pMovingDirection = d;
            body->MovePosition(gm->pMousePosition);
            if (mj::Object* g = pGraphic.Get()) {
                mj::Transform& t = g->GetTransform();
                t.localRotation = t.localRotation * glm::quat(glm::radians(pRandomVector3));
            }
            break;
        }
        case 2:
            if (glm::length(Position()) > OUT_OF_BOUNDS) {
                if (CS_GameManager* gm = Manager()) gm->CharacterOutOfBounds(this);
                Erase();
            }
            break;
        default:
            break;
    }
}

void CS_Character::Detach() {
    pMode = 2;
    mj::RigidBody* body = Body();
    if (body) body->SetKinematic(false);
    const float m = glm::length(pMovingDirection);
    const glm::vec3 p = Position();
    if (m < 0.5f) {
        // A release without a real drag pushes the letter straight away from the centre.
        pMovingDirection = glm::length(p) < 0.1f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::normalize(p);
    } else if (m < 1.0f) {
        pMovingDirection = glm::normalize(p);
    } else if (m < 2.0f) {
        mj::Log("2未満なので、そのまま");
    } else {
        pMovingDirection = glm::normalize(pMovingDirection) * 2.0f;
    }
    if (body) body->SetVelocity(pMovingDirection * THROW_SPEED);
}

void CS_Character::OnTriggerBegin(mj::Collider& other) {
    if (CS_Goal* goal = other.GetObject().Get<CS_Goal>()) {
        // One throw, one judgement: a letter swept into a goal may touch it (or
        // a neighbour) again in the same physics step, and a right letter is
        // only destroyed at the end of the frame.
        if (pMode == 3) return;
        if (CS_GameManager* gm = Manager()) gm->CharacterGoaled(this, goal);
        pMode = 3;
        // A right delivery has erased the letter already; its body is gone with it.
        if (mj::RigidBody* body = Body()) body->SetKinematic(true);
    } else {
        mj::Log("キャラクターがなんかわからんものにヒットした！");
        Erase();
    }
}

void CS_Character::Erase() {
    if (CS_GameManager* gm = Manager()) gm->RemoveFromCharacterArray(&GetObject());
    GetEngine().Destroy(&GetObject());
}
