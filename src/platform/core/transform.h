#pragma once
// An object's place: local position, rotation and scale relative to its
// parent. World values are computed from the parent chain on demand; the
// scene is small, so no caching is needed to stay within the frame budget.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace mj {

class Object;

class Transform {
  public:
    explicit Transform(Object* owner) : owner_(owner) {}

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    Object* Parent() const { return parent_; }
    const std::vector<Object*>& Children() const { return children_; }

    // Re-parents; with keepWorld the world position and rotation stay as they were.
    void SetParent(Object* parent, bool keepWorld = true);

    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;
    glm::vec3 WorldPosition() const;
    glm::quat WorldRotation() const;
    void SetWorldPosition(const glm::vec3& p);
    void SetWorldRotation(const glm::quat& q);

  private:
    friend class Engine;
    Object* owner_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
};

}  // namespace mj
