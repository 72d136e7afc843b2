#pragma once
// Frame time as the components see it. `deltaTime` is scaled by `timeScale`;
// a time scale of 0 stops scaled time, physics steps and animations, but not
// the GUI passes.
namespace mj {

struct FrameTime {
    double deltaTime = 0;          // scaled seconds of this frame
    double unscaledDeltaTime = 0;  // real (or fixed headless) seconds of this frame
    double time = 0;               // scaled seconds since start
    double unscaledTime = 0;
    double timeScale = 1.0;
    long frameCount = 0;  // frames completed before this one
    static constexpr double FIXED_STEP = 0.02;
};

}  // namespace mj
