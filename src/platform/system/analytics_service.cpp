/*
 * Gives each analytics status the short text used in log lines.
 */
#include "platform/system/analytics_service.h"

namespace mj {

const char* AnalyticsStatusName(AnalyticsStatus status) {
    switch (status) {
        case AnalyticsStatus::Available:
            return "available";
        case AnalyticsStatus::Disabled:
            return "disabled";
        case AnalyticsStatus::StorageMissing:
            return "storage missing";
        case AnalyticsStatus::Other:
            break;
    }
    // Other and values outside the enum both end here.
    return "other";
}

}  // namespace mj
