#pragma once
// An analytics service that is not there: the check answers Disabled, and
// events are dropped. There is nothing to check, so the status is known at
// once and the continuation runs on the caller's thread before the check
// returns; no thread is started, and a run's log stays in a fixed order.
#include "platform/system/analytics_service.h"

namespace mj {

class UnavailableAnalytics : public AnalyticsService {
  public:
    void CheckAndFixDependencies(StatusContinuation continuation) override {
        continuation(AnalyticsStatus::Disabled);
    }
    void DefaultInstance() override {}
    void LogEvent(std::string_view) override {}
    bool Flush(std::chrono::milliseconds) override { return true; }
};

}  // namespace mj
