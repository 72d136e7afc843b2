// The worker for a build without threads (the browser's): a posted job runs
// on the caller's thread at once, after whatever job is running now, so the
// order stays that of the posts and a job that posts never nests.
#include <utility>

#include "platform/system/worker_thread.h"

namespace mj {

WorkerThread::WorkerThread() = default;

// Nothing can be queued: every post has run by the time it returns.
WorkerThread::~WorkerThread() {
    stopping = true;
}

void WorkerThread::Post(std::function<void()> job) {
    jobs.push_back(std::move(job));
    if (busy) return;
    busy = true;
    while (!jobs.empty()) {
        std::function<void()> next = std::move(jobs.front());
        jobs.pop_front();
        next();
    }
    busy = false;
}

bool WorkerThread::Flush(std::chrono::milliseconds) {
    return true;
}

void WorkerThread::Run() {}

}  // namespace mj
