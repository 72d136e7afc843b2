#pragma once
// An engine with a physics world installed as the game wires it, helpers
// that put spheres and boxes on the field, and a journal of every contact
// callback: "<receiver> trigger <other> @<step>".
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast.h"
#include "platform/physics/rigid_body.h"

namespace mj {

using Journal = std::vector<std::string>;

// Writes down the contacts its object receives, with the step they came in.
class ContactRecorder : public Component {
  public:
    explicit ContactRecorder(Journal* journal) : journal_(journal) {}
    void OnTriggerBegin(Collider& other) override { Note("trigger", other); }
    void OnCollisionBegin(Collider& other) override { Note("collision", other); }

  private:
    void Note(const char* what, Collider& other) {
        // The frame loop runs one physics step per 0.02 s frame here.
        long step = GetEngine().Time().frameCount + 1;
        journal_->push_back(GetObject().name + " " + what + " " + other.GetObject().name + " @" +
                            std::to_string(step));
    }
    Journal* journal_;
};

class PhysicsFixture : public ::testing::Test {
  protected:
    PhysicsFixture() {
        InstallPhysics(engine, world);
        sink_ = AddLogSink([this](std::string_view line) { logLines.emplace_back(line); });
        SetLogToStderr(false);
    }
    ~PhysicsFixture() override {
        SetLogToStderr(true);
        RemoveLogSink(sink_);
    }

    Object& Place(const std::string& name, const glm::vec3& position) {
        Object& o = engine.CreateObject(name);
        o.GetTransform().localPosition = position;
        o.AddComponent<ContactRecorder>(&journal);
        return o;
    }
    SphereCollider& Sphere(Object& o, float radius, bool trigger = false) {
        auto& c = o.AddComponent<SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        return c;
    }
    BoxCollider& Box(Object& o, const glm::vec3& halfExtents, bool trigger = false) {
        auto& c = o.AddComponent<BoxCollider>();
        c.halfExtents = halfExtents;
        c.isTrigger = trigger;
        return c;
    }
    RigidBody& Body(Object& o, bool kinematic, const glm::vec3& velocity = glm::vec3(0.0f)) {
        auto& b = o.AddComponent<RigidBody>();
        b.isKinematic = kinematic;
        b.SetVelocity(velocity);
        return b;
    }
    // A sphere of radius 0.25 flying with a dynamic body.
    RigidBody& Ball(const std::string& name, const glm::vec3& position, const glm::vec3& velocity) {
        Object& o = Place(name, position);
        Sphere(o, 0.25f);
        return Body(o, false, velocity);
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(FrameTime::FIXED_STEP);
    }

    PhysicsWorld world;
    Engine engine;
    Journal journal;
    std::vector<std::string> logLines;

  private:
    int sink_;
};

}  // namespace mj
