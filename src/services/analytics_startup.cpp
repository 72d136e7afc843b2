/*
 * Starts a dependency check on the analytics service and leaves the rest to its answer: either the
 * default instance is brought up and the app-open event logged, or the status is written to the
 * log.
 */
#include "services/analytics_startup.h"

#include <string>

#include "platform/core/log.h"
#include "platform/system/analytics_service.h"

void FirebaseManager_zel2::OnCreate() {
    mj::AnalyticsService* service = GetEngine().GetService<mj::AnalyticsService>();
    if (!service) {
        mj::Log("FirebaseManager_zel2: no analytics service");
        return;
    }
    // The service outlives every component, so the continuation holds it, not us.
    service->CheckAndFixDependencies([service](mj::AnalyticsStatus status) {
        // Any status other than Available records no event and is not retried here.
        if (status == mj::AnalyticsStatus::Available) {
            service->DefaultInstance();
            service->LogEvent(mj::ANALYTICS_EVENT_APP_OPEN);
        } else {
            mj::LogFromWorker(
                std::string(
                    "error: could not resolve all dependencies of the analytics service: ") +
                mj::AnalyticsStatusName(status));
        }
    });
}
