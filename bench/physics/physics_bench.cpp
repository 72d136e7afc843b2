// One physics step of a busy field: ten spheres flying through three goal
// triggers above a ground plane, each sent back to the centre once it is
// 15 units out, as thrown letters are replaced by new ones.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace {

struct Field {
    mj::PhysicsWorld world;
    mj::Engine engine;
    std::vector<mj::RigidBody*> balls;

    Field() {
        mj::InstallPhysics(engine, world);
        mj::Object& ground = engine.CreateObject("Ground");
        ground.GetTransform().localPosition = {0.0f, -2.0f, 0.0f};
        ground.AddComponent<mj::PlaneCollider>();
        for (int k = 0; k < 3; ++k) {
            mj::Object& goal = engine.CreateObject("Goal");
            goal.GetTransform().localPosition = {-6.0f + 6.0f * k, 0.0f, 8.0f};
            auto& box = goal.AddComponent<mj::BoxCollider>();
            box.halfExtents = {1.5f, 1.5f, 1.5f};
            box.isTrigger = true;
        }
        for (int k = 0; k < 10; ++k) {
            mj::Object& o = engine.CreateObject("Ball");
            o.AddComponent<mj::SphereCollider>().radius = 0.5f;
            balls.push_back(&o.AddComponent<mj::RigidBody>());
            Throw(k);
        }
    }

    void Throw(int k) {
        mj::RigidBody& b = *balls[k];
        b.GetObject().GetTransform().localPosition = glm::vec3(0.0f);
        float a = 0.4f * k - 1.8f;
        b.SetVelocity({std::sin(a) * (20.0f + 2.0f * k), 0.0f, std::cos(a) * (20.0f + 2.0f * k)});
    }
};

void BM_StepTenSpheresThreeTriggers(benchmark::State& state) {
    Field field;
    for (auto _ : state) {
        field.world.Step(field.engine, mj::FrameTime::FIXED_STEP);
        for (int k = 0; k < 10; ++k)
            if (glm::length(field.balls[k]->Position()) > 15.0f) field.Throw(k);
    }
}
BENCHMARK(BM_StepTenSpheresThreeTriggers);

}  // namespace
