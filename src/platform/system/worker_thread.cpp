/*
 * One mutex guards the queue and both flags; the worker holds it except while a job runs or while
 * it waits.
 */
#include "platform/system/worker_thread.h"

#include <utility>

namespace mj {

WorkerThread::WorkerThread() : thread([this] { Run(); }) {}

WorkerThread::~WorkerThread() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

void WorkerThread::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
    }
    wake.notify_one();
}

bool WorkerThread::Flush(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    // A running job has already left the queue, so busy must be checked too. Called from a job,
    // this can only time out.
    return idle.wait_for(lock, limit, [this] { return jobs.empty() && !busy; });
}

void WorkerThread::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (jobs.empty()) return;  // stopping, and nothing left to run
        std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        busy = true;
        // Unlocked so that the job itself can call Post without deadlock.
        lock.unlock();
        job();
        lock.lock();
        busy = false;
        if (jobs.empty()) idle.notify_all();
    }
}

}  // namespace mj
