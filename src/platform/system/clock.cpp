/*
 * Turns a std::tm into a LocalTime, undoing the offsets of its fields.
 */
#include "platform/system/clock.h"

namespace mj {

LocalTime LocalTimeFromTm(const std::tm& tm) {
    // A tm_year of 126 with tm_mon and tm_yday 0 gives year 2026, month 1, dayOfYear 1.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_yday + 1,
                     tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

}  // namespace mj
