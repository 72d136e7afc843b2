#pragma once
// Analytics recorded on this machine: every event is appended as one JSON
// object on its own line, {"event":"app_open","time":<seconds since 1970>},
// to a file in the data folder (ANALYTICS_FILE_NAME). All file work runs on
// the service's own worker thread, in the order it was asked for; each line
// is flushed as it is written, so a killed run loses at most the line being
// written, and a cut-short last line found at opening is closed first so it
// never swallows the next event. The check reports StorageMissing when the
// folder cannot be made or the file cannot be opened for appending; a write
// that fails later is reported through LogFromWorker and the event dropped.
#include <filesystem>
#include <fstream>

#include "platform/system/analytics_service.h"
#include "platform/system/worker_thread.h"

namespace mj {

inline constexpr const char* ANALYTICS_FILE_NAME = "analytics.jsonl";

class EventFileAnalytics : public AnalyticsService {
  public:
    explicit EventFileAnalytics(std::filesystem::path file) : file(std::move(file)) {}

    void CheckAndFixDependencies(StatusContinuation continuation) override;
    void DefaultInstance() override;
    void LogEvent(std::string_view name) override;
    bool Flush(std::chrono::milliseconds limit) override { return worker.Flush(limit); }

    const std::filesystem::path& File() const { return file; }

  private:
    // On the worker only.
    AnalyticsStatus Open();
    void Append(const std::string& name);

    const std::filesystem::path file;
    std::ofstream out;
    WorkerThread worker;  // last: joined before the stream closes
};

}  // namespace mj
