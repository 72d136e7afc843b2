/*
 * Gives objects their inherited state and places them in the world. Active and survive flags,
 * world matrices and rotations are worked out by climbing the parent links on every call; nothing
 * is cached, so a changed local value shows at the next read.
 */
#include "platform/core/object.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"

namespace mj {

Object::Object(Engine* engine, std::string n)
    : name(std::move(n)), engine_(engine), transform_(this), life_(NewLifeToken()) {}

bool Object::ActiveInHierarchy() const {
    for (const Object* o = this; o; o = o->transform_.Parent())
        if (!o->active_) return false;
    return true;
}

bool Object::SurvivesSceneLoad() const {
    for (const Object* o = this; o; o = o->transform_.Parent())
        if (o->survives_) return true;
    return false;
}

void Object::Attach(std::unique_ptr<Component> c) {
    // Both pointers are set before OnCreate can run, since hooks reach the object and engine
    // through them.
    c->object_ = this;
    c->engine_ = engine_;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // A component added to an object that already went through its creation
    // is created at once, as an instantiation would.
    if (created_) engine_->CreateComponent(*raw);
}

glm::mat4 Transform::LocalMatrix() const {
    // Scale applies first, then rotation, then translation: with scale 2, a quarter turn about z
    // and position (5,0,0), the point (1,0,0) becomes (5,2,0).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Transform::WorldMatrix() const {
    glm::mat4 m = LocalMatrix();
    for (Object* p = parent_; p; p = p->GetTransform().parent_)
        m = p->GetTransform().LocalMatrix() * m;
    return m;
}

glm::vec3 Transform::WorldPosition() const {
    return glm::vec3(WorldMatrix()[3]);
}

glm::quat Transform::WorldRotation() const {
    glm::quat q = localRotation;
    for (Object* p = parent_; p; p = p->GetTransform().parent_)
        q = p->GetTransform().localRotation * q;
    return q;
}

void Transform::SetWorldPosition(const glm::vec3& p) {
    if (!parent_) {
        localPosition = p;
        return;
    }
    // An unrotated parent at (10,0,0) with scale 2 turns world (14,0,0) into local (2,0,0); a zero
    // scale on an axis leaves no inverse.
    glm::mat4 inv = glm::inverse(parent_->GetTransform().WorldMatrix());
    localPosition = glm::vec3(inv * glm::vec4(p, 1.0f));
}

void Transform::SetWorldRotation(const glm::quat& q) {
    if (!parent_) {
        localRotation = q;
        return;
    }
    localRotation = glm::inverse(parent_->GetTransform().WorldRotation()) * q;
}

void Transform::SetParent(Object* parent, bool keepWorld) {
    if (parent == parent_) return;
    // The world pose is read before the links change. With keepWorld it is written back relative
    // to the new parent; localScale is left alone, so the world size may change.
    glm::vec3 wp = WorldPosition();
    glm::quat wr = WorldRotation();
    if (parent_) {
        auto& sib = parent_->GetTransform().children_;
        std::erase(sib, owner_);
    }
    parent_ = parent;
    if (parent_) parent_->GetTransform().children_.push_back(owner_);
    if (keepWorld) {
        SetWorldPosition(wp);
        SetWorldRotation(wr);
    }
}

}  // namespace mj
