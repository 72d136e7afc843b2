#pragma once
// One background thread that runs posted jobs in order. Post may be called
// from any thread, the worker itself included. Flush waits until every job
// posted before it returned has run (and whatever those jobs posted), or
// until the limit passes. The destructor runs what is still queued, then
// joins. Jobs must not throw.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace mj {

class WorkerThread {
  public:
    WorkerThread();
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void Post(std::function<void()> job);
    // True when the queue ran dry within `limit`.
    bool Flush(std::chrono::milliseconds limit);

  private:
    void Run();

    std::mutex mutex;
    std::condition_variable wake;  // a job came, or stop
    std::condition_variable idle;  // the queue ran dry
    std::deque<std::function<void()>> jobs;
    bool busy = false;
    bool stopping = false;
    std::thread thread;  // last: started once everything above exists
};

}  // namespace mj
