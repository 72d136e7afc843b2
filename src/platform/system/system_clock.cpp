/*
 * Converts the system time to a local calendar time.
 */
#include "platform/system/system_clock.h"

namespace mj {

LocalTime SystemClock::Now() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return LocalTimeFromTm(tm);
}

}  // namespace mj
