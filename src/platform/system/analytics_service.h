#pragma once
// The analytics service: a check of what it needs before it can record,
// its default instance, and recording events by name.
//
// CheckAndFixDependencies returns at once; its continuation is called once,
// later, with the status, and may run on a worker thread of the service. The
// continuation may call DefaultInstance and LogEvent from there: both are
// safe from any thread. Nothing here writes to the main thread's log; a
// backend reports its own trouble through LogFromWorker.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace mj {

// The predefined event recorded when the application opens.
inline constexpr const char* ANALYTICS_EVENT_APP_OPEN = "app_open";

enum class AnalyticsStatus {
    Available,
    Disabled,        // this run was asked to use no online services
    StorageMissing,  // the place the service records into cannot be written
    Other,
};

// A short lower-case name for log lines: "available", "disabled", ...
const char* AnalyticsStatusName(AnalyticsStatus status);

class AnalyticsService {
  public:
    using StatusContinuation = std::function<void(AnalyticsStatus status)>;

    virtual ~AnalyticsService() = default;

    virtual void CheckAndFixDependencies(StatusContinuation continuation) = 0;
    // Sets the service up if it is not yet; call before the first event.
    virtual void DefaultInstance() = 0;
    virtual void LogEvent(std::string_view name) = 0;
    // Waits until the work handed over so far is done, at most `limit`;
    // true when it is. For orderly shutdowns and tests.
    virtual bool Flush(std::chrono::milliseconds limit) = 0;
};

}  // namespace mj
