#pragma once
// Work that is started beside the frame loop and whose result is taken later
// (a sound device opening, a long clip decoding). Natively it runs on a thread
// of its own. The browser build has no threads without special server
// headers, so there the work runs on the main thread between the browser's
// frames, a few milliseconds at a time, and whatever is left of it when its
// result is asked for (Get) runs then.
//
// Work comes in two shapes. A job (RunAside) is done in one go: in the
// browser it is one slice, however long. A stepped job (RunAsideInSteps) does
// a bounded part at each call and returns its result, as an std::optional,
// from the call that does the last part; only it is cut into short slices, so
// long work that must not stall a frame is written this way.
//
// The handle, an Aside, is kept by whoever started the work, on the thread
// that started it. Ready polls without waiting; Get takes the result, once.
// Dropping a handle whose work has not finished waits for it natively (its
// thread may still use what the job holds); in the browser the rest of the
// work is dropped unrun. A job must not throw.
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace mj {

// Work done a part at a time, as the browser runs it.
class SteppedWork {
  public:
    virtual ~SteppedWork() = default;
    // Does one more part; true once the work is done (then at once again).
    virtual bool Step() = 0;
};

// The stepped work waiting to run between frames, oldest first. Only the
// browser build hands it work; it is plain code, so it is tested natively.
class AsideQueue {
  public:
    // Held weakly: work whose handle was dropped is left out.
    void Add(std::weak_ptr<SteppedWork> work);
    // Runs parts, oldest work first, until `budget` seconds by `now` have
    // passed or nothing is left; at least one part, so a part longer than
    // the budget still moves. Returns whether work is left.
    bool RunFor(double budget, const std::function<double()>& now);
    bool Empty() const { return works_.empty(); }

  private:
    std::deque<std::weak_ptr<SteppedWork>> works_;
};

#ifdef __EMSCRIPTEN__
// Queues stepped work to run between the browser's frames.
void RunBetweenFrames(std::weak_ptr<SteppedWork> work);
#endif

namespace aside_detail {

template <class T>
class Work : public SteppedWork {
  public:
    bool Done() const { return result_.has_value(); }
    T Take() {
        while (!Step()) {
        }
        return std::move(*result_);
    }

  protected:
    std::optional<T> result_;
};

template <class T, class StepFn>
class StepsOf final : public Work<T> {
  public:
    explicit StepsOf(StepFn step) : step_(std::move(step)) {}
    bool Step() override {
        if (!this->result_) this->result_ = step_();
        return this->result_.has_value();
    }

  private:
    StepFn step_;
};

template <class StepFn>
using StepResult = typename std::invoke_result_t<StepFn&>::value_type;

}  // namespace aside_detail

template <class T>
class Aside {
  public:
    Aside() = default;
#ifdef __EMSCRIPTEN__
    explicit Aside(std::shared_ptr<aside_detail::Work<T>> work) : work_(std::move(work)) {}
#else
    explicit Aside(std::future<T> future) : future_(std::move(future)) {}
#endif
    // Whether there is a result still to take.
    bool Valid() const {
#ifdef __EMSCRIPTEN__
        return work_ != nullptr;
#else
        return future_.valid();
#endif
    }
    // Whether Get would return at once. Does no work itself.
    bool Ready() const {
#ifdef __EMSCRIPTEN__
        return work_ && work_->Done();
#else
        return future_.valid() &&
               future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
#endif
    }
    // The result, once: waits for the thread, or does what is left here.
    T Get() {
#ifdef __EMSCRIPTEN__
        auto work = std::move(work_);
        return work->Take();
#else
        return future_.get();
#endif
    }

  private:
#ifdef __EMSCRIPTEN__
    std::shared_ptr<aside_detail::Work<T>> work_;
#else
    std::future<T> future_;
#endif
};

// `step()` returns an std::optional: none while work is left, the result
// with the last part.
template <class StepFn>
auto RunAsideInSteps(StepFn&& step) {
    using T = aside_detail::StepResult<StepFn>;
#ifdef __EMSCRIPTEN__
    auto work = std::make_shared<aside_detail::StepsOf<T, std::decay_t<StepFn>>>(
        std::forward<StepFn>(step));
    RunBetweenFrames(work);
    return Aside<T>(std::move(work));
#else
    return Aside<T>(std::async(std::launch::async, [step = std::forward<StepFn>(step)]() mutable {
        for (;;)
            if (auto result = step()) return std::move(*result);
    }));
#endif
}

// `job()` gives the result in one go.
template <class Job>
auto RunAside(Job&& job) {
    using T = std::invoke_result_t<Job&>;
    return RunAsideInSteps(
        [job = std::forward<Job>(job)]() mutable { return std::optional<T>(job()); });
}

}  // namespace mj
