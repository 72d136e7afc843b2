#pragma once
// An engine with one animated object "Root", its animation advanced by the
// frame loop as the game wires it, and the log lines written meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/anim/clip_builder.h"
#include "platform/core/log.h"

namespace mj {

class AnimFixture : public ::testing::Test {
  protected:
    AnimFixture() : root(engine.CreateObject("Root")), anim(root.AddComponent<Animation>()) {
        engine.Stages().animate = [this](double dt) { AdvanceAnimations(engine, dt); };
        sink_ = AddLogSink([this](std::string_view line) { logLines.emplace_back(line); });
        SetLogToStderr(false);
    }
    ~AnimFixture() override {
        SetLogToStderr(true);
        RemoveLogSink(sink_);
    }

    void Frames(int n, double dt) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }
    glm::vec3 Position() const { return root.GetTransform().localPosition; }
    bool Logged(const std::string& a, const std::string& b) const {
        for (const std::string& l : logLines)
            if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
        return false;
    }

    Engine engine;
    Object& root;
    Animation& anim;
    std::vector<std::string> logLines;

  private:
    int sink_;
};

// Position-only clips along x, the common case of the tests.
inline std::shared_ptr<const AnimationClip> MoveX(const std::string& name, double length,
                                                  std::vector<Key<float>> xs, bool loop = false) {
    std::vector<Key<glm::vec3>> keys;
    for (const Key<float>& k : xs) keys.push_back({k.time, {k.value, 0, 0}});
    ClipBuilder b(name, length);
    if (loop) b.Loop();
    return b.Position("", keys).Build();
}

}  // namespace mj
