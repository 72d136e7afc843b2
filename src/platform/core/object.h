#pragma once
// An object of a scene: name, tag, active flag, transform and components.
// Objects are owned by the Engine and never by each other; hold them through
// Ref<Object>. Build objects with Engine::CreateObject (inside a scene or
// template builder) and remove them with Engine::Destroy.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace mj {

class Engine;

class Object {
  public:
    Object(Engine* engine, std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    std::string tag;

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    bool ActiveSelf() const { return active_; }
    // Active and every ancestor active.
    bool ActiveInHierarchy() const;
    void SetActive(bool active) { active_ = active; }

    // Marks this object (and so its children) to survive scene loads.
    void SetSurvivesSceneLoad() { survives_ = true; }
    bool SurvivesSceneLoad() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }

    // First component of type T (or derived from it), or none.
    template <class T>
    T* Get() const {
        for (auto& c : components_) {
            if (c->IsDestroyed()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    // Like Get, searching this object and then its children, depth first.
    template <class T>
    T* GetInChildren() const {
        if (auto* t = Get<T>()) return t;
        for (Object* ch : transform_.Children())
            if (auto* t = ch->GetInChildren<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    const LifeToken& Life() const { return life_; }
    bool IsDestroyed() const { return !life_; }
    Engine& GetEngine() const { return *engine_; }

  private:
    friend class Engine;
    void Attach(std::unique_ptr<Component> c);

    Engine* engine_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    LifeToken life_;
    bool active_ = true;
    bool survives_ = false;
    bool created_ = false;  // OnCreate has run for the components present at instantiation
};

}  // namespace mj
