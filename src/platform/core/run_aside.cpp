#include "platform/core/run_aside.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace mj {

void AsideQueue::Add(std::weak_ptr<SteppedWork> work) {
    works_.push_back(std::move(work));
}

bool AsideQueue::RunFor(double budget, const std::function<double()>& now) {
    const double start = now();
    while (!works_.empty()) {
        auto work = works_.front().lock();
        // Work whose handle was dropped costs nothing; work that its Get
        // finished before its turn came is done at its first step.
        if (!work) {
            works_.pop_front();
            continue;
        }
        if (work->Step()) works_.pop_front();
        if (now() - start >= budget) break;
    }
    return !works_.empty();
}

#ifdef __EMSCRIPTEN__

namespace {

// A slice is short beside a frame at 60 a second, and the browser draws
// between two slices, so no frame waits long for the work.
constexpr double SLICE_SECONDS = 0.004;

AsideQueue gBetweenFrames;
bool gSliceQueued = false;

void RunSlice(void*);

void QueueSlice() {
    if (gSliceQueued) return;
    gSliceQueued = true;
    // A task of its own (a zero timeout), not part of an animation frame.
    emscripten_async_call(RunSlice, nullptr, 0);
}

void RunSlice(void*) {
    gSliceQueued = false;
    if (gBetweenFrames.RunFor(SLICE_SECONDS, [] { return emscripten_get_now() / 1000.0; }))
        QueueSlice();
}

}  // namespace

void RunBetweenFrames(std::weak_ptr<SteppedWork> work) {
    gBetweenFrames.Add(std::move(work));
    QueueSlice();
}

#endif

}  // namespace mj
