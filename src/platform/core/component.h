#pragma once
// A component: public fields plus hooks that the frame loop calls at fixed
// moments. Order within one frame (frame_loop.cpp): OnFirstFrame for
// components not yet started, OnPhysicsStep per fixed step (followed by
// OnTriggerBegin / OnCollisionBegin for contacts of that step), OnFrame,
// OnLateFrame, OnGui, and at the end of the frame OnDestroy for what was
// destroyed. OnCreate runs at once while the object is instantiated, after
// the whole template was built, so it may instantiate further templates
// (their OnCreate runs nested, before the outer one continues).
// Hooks run only while the component's object is active in the hierarchy.
#include "platform/core/ref.h"

namespace mj {

class Engine;
class Object;
class Collider;

class Component {
  public:
    Component() : life_(NewLifeToken()) {}
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void OnCreate() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnGui() {}
    virtual void OnTriggerBegin(Collider& other) {}
    virtual void OnCollisionBegin(Collider& other) {}
    virtual void OnDestroy() {}

    Object& GetObject() const { return *object_; }
    Engine& GetEngine() const { return *engine_; }

    const LifeToken& Life() const { return life_; }
    bool IsDestroyed() const { return !life_; }
    bool HasStarted() const { return started_; }

  private:
    friend class Engine;
    friend class Object;
    Object* object_ = nullptr;
    Engine* engine_ = nullptr;
    LifeToken life_;
    bool created_ = false;
    bool started_ = false;
};

}  // namespace mj
