// The one frame loop. Order per frame:
//   1. OnFirstFrame of components not yet started
//   2. fixed physics steps of 0.02 s for the scaled time that passed:
//      OnPhysicsStep, then the physics stage (simulate, contact begins)
//   3. input   4. OnFrame   5. animations   6. OnLateFrame   7. render
//   8. GUI pass (OnGui), audio upkeep   9. present: the frame is shown
//  10. destruction of what was destroyed   11. a requested scene load
//  12. frame end (trace)
// Presenting before the bookkeeping of 10 and 11 shows a frame as soon as it
// is drawn, also the one that asks for a (slow) scene load.
#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace mj {

template <class Hook>
void Engine::CallHook(Hook hook) {
    // Objects made during the pass are not visited (they have not started);
    // the size is taken once on purpose.
    size_t n = objects_.size();
    for (size_t i = 0; i < n; ++i) {
        Object* o = objects_[i].get();
        if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
        size_t m = o->components_.size();
        for (size_t k = 0; k < m; ++k) {
            Component* c = o->components_[k].get();
            if (c->IsDestroyed() || !c->started_) continue;
            hook(*c);
            if (o->IsDestroyed()) break;
        }
    }
}

void Engine::StartNewComponents() {
    // A first frame may instantiate more objects; those start in the same
    // frame, before anyone's OnFrame. The bound only guards against a
    // template that instantiates itself forever.
    for (int round = 0; round < 64; ++round) {
        bool any = false;
        for (size_t i = 0; i < objects_.size(); ++i) {
            Object* o = objects_[i].get();
            if (o->IsDestroyed() || !o->created_ || !o->ActiveInHierarchy()) continue;
            for (size_t k = 0; k < o->components_.size(); ++k) {
                Component* c = o->components_[k].get();
                if (c->IsDestroyed() || c->started_ || !c->created_) continue;
                c->started_ = true;
                any = true;
                c->OnFirstFrame();
                if (o->IsDestroyed()) break;
            }
        }
        if (!any) return;
    }
    Log("start-up of new components did not settle after 64 rounds");
}

void Engine::RunFrame(double unscaledDt) {
    if (unscaledDt < 0) unscaledDt = 0;
    time_.unscaledDeltaTime = unscaledDt;
    time_.deltaTime = unscaledDt * time_.timeScale;
    time_.unscaledTime += unscaledDt;
    time_.time += time_.deltaTime;

    DrainWorkerLog();
    StartNewComponents();

    physicsAccumulator_ += time_.deltaTime;
    int steps = 0;
    // A tiny tolerance so that 0.02 s of frames adding up in floating point
    // still gives its step in the frame where it is due.
    constexpr double EPS = 1e-9;
    while (physicsAccumulator_ + EPS >= FrameTime::FIXED_STEP) {
        if (steps == MAX_PHYSICS_STEPS_PER_FRAME) {
            // A long stall: drop the backlog instead of spiralling.
            physicsAccumulator_ = 0;
            break;
        }
        physicsAccumulator_ -= FrameTime::FIXED_STEP;
        ++steps;
        CallHook([](Component& c) { c.OnPhysicsStep(); });
        if (stages_.physicsStep) stages_.physicsStep(FrameTime::FIXED_STEP);
    }

    if (stages_.input) stages_.input();
    CallHook([](Component& c) { c.OnFrame(); });
    if (stages_.animate) stages_.animate(time_.deltaTime);
    CallHook([](Component& c) { c.OnLateFrame(); });
    if (stages_.render) stages_.render();
    if (stages_.guiBegin) stages_.guiBegin();
    CallHook([this](Component& c) {
        if (stages_.guiPass) stages_.guiPass();
        c.OnGui();
    });
    if (stages_.guiEnd) stages_.guiEnd();
    if (stages_.audio) stages_.audio(unscaledDt);
    if (stages_.present) stages_.present();

    FlushDestroyed();
    if (!pendingScene_.empty()) {
        std::string name;
        name.swap(pendingScene_);
        BuildScene(name);
    }
    ++time_.frameCount;
    if (stages_.frameEnd) stages_.frameEnd();
}

}  // namespace mj
