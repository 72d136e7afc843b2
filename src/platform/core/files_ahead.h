#pragma once
// Work on files done aside before the main thread asks for it: a loader
// that knows which files a start will load hands their list here while
// something slower (the window's creation) holds the main thread, and its
// later load of one of them takes the finished result instead of doing the
// work then. The work must touch nothing shared and log nothing: whatever
// it found is said by the load that takes it, at the moment it would have
// been said anyway. One batch at a time; results not taken are kept until
// Drop. Main thread only, apart from the work itself. In the browser the
// work would run on the main thread all the same, so nothing starts there.
#include <filesystem>
#include <map>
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
        pending_.insert(files.begin(), files.end());
        running_ = RunAside([files = std::move(files), work = std::move(work)] {
            std::map<std::filesystem::path, Result> results;
            for (const auto& file : files) results.emplace(file, work(file));
            return results;
        });
#else
        (void)files;
        (void)work;
#endif
    }

    // The file's result, waiting for the batch if it is in it; none when
    // the file was not given, or its result was taken already.
    std::optional<Result> Take(const std::filesystem::path& file) {
        if (running_.Valid() && pending_.count(file)) {
            done_.merge(running_.Get());
            pending_.clear();
        }
        auto it = done_.find(file);
        if (it == done_.end()) return std::nullopt;
        std::optional<Result> result(std::move(it->second));
        done_.erase(it);
        return result;
    }

    // Lets go of every result not taken (waiting for a batch still running).
    void Drop() {
        if (running_.Valid()) running_.Get();
        pending_.clear();
        done_.clear();
    }

  private:
    Aside<std::map<std::filesystem::path, Result>> running_;
    std::set<std::filesystem::path> pending_;  // what running_ works on
    std::map<std::filesystem::path, Result> done_;
};

}  // namespace mj
