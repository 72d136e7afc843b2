#pragma once
// Work that is started beside the frame loop and whose result is taken later
// (a sound device opening, a long clip decoding). Natively it runs on a thread
// of its own. The browser build has no threads without special server
// headers, so there the work runs on the main thread when its result is first
// asked for (future::get or wait), never while it is merely polled with a
// zero wait.
#include <future>
#include <utility>

namespace mj {

template <class Job>
auto RunAside(Job&& job) {
#ifdef __EMSCRIPTEN__
    return std::async(std::launch::deferred, std::forward<Job>(job));
#else
    return std::async(std::launch::async, std::forward<Job>(job));
#endif
}

}  // namespace mj
