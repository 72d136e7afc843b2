#pragma once
// Work on files done aside before the main thread asks for it: a loader
// that knows which files a start will load hands their list here while
// something slower (the window's creation) holds the main thread, and its
// later load of one of them takes the finished result instead of doing the
// work then, waiting for that file's result only. The work must touch
// nothing shared and log nothing: whatever it found is said by the load
// that takes it, at the moment it would have been said anyway. One batch
// at a time, worked in the order given; results not taken are kept until
// Drop. Main thread only, apart from the work itself. In the browser the
// work would run on the main thread all the same, so nothing starts there.
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/run_aside.h"

namespace mj {

template <class Result>
class FilesAhead {
  public:
    // `work(file)` gives the Result for one file; it runs on a worker.
    template <class Work>
    void Start(std::vector<std::filesystem::path> files, Work work) {
#ifndef __EMSCRIPTEN__
        if (running_.Valid() || files.empty()) return;
        {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            for (const auto& file : files) shared_->pending.insert(file.lexically_normal());
        }
        running_ = RunAside([shared = shared_, files = std::move(files), work = std::move(work)] {
            for (const auto& file : files) {
                Result result = work(file);
                std::lock_guard<std::mutex> lock(shared->mutex);
                shared->done.emplace(file.lexically_normal(), std::move(result));
                shared->pending.erase(file.lexically_normal());
                shared->changed.notify_all();
            }
            return true;
        });
#else
        (void)files;
        (void)work;
#endif
    }

    // The file's result, waiting for it if it is still to come; none when
    // the file was not given, or its result was taken already. A file is
    // known by its path made plain: a model names its pictures by a way
    // round through its own folder.
    std::optional<Result> Take(const std::filesystem::path& given) {
        const std::filesystem::path file = given.lexically_normal();
        std::unique_lock<std::mutex> lock(shared_->mutex);
        shared_->changed.wait(lock, [&] { return shared_->pending.count(file) == 0; });
        auto it = shared_->done.find(file);
        if (it == shared_->done.end()) return std::nullopt;
        std::optional<Result> result(std::move(it->second));
        shared_->done.erase(it);
        return result;
    }

    // Lets go of every result not taken (waiting for a batch still running).
    void Drop() {
        if (running_.Valid()) running_.Get();
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->pending.clear();
        shared_->done.clear();
    }

  private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::set<std::filesystem::path> pending;  // given and not done yet
        std::map<std::filesystem::path, Result> done;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    Aside<bool> running_;
};

}  // namespace mj
