#pragma once
// The local wall clock as the game reads it: calendar parts of one reading.
// dayOfYear runs 1..366 (1 January is 1). Real and test clocks implement Clock.
#include <ctime>

namespace mj {

struct LocalTime {
    int year;       // four digits, e.g. 2026
    int month;      // 1..12
    int day;        // 1..31
    int dayOfYear;  // 1..366
    int hour;       // 0..23
    int minute;     // 0..59
    int second;     // 0..59 (60 only if the system reports a leap second)
    bool operator==(const LocalTime&) const = default;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual LocalTime Now() = 0;
};

// The parts of a broken-down time (as localtime_r / gmtime_r fill it).
LocalTime LocalTimeFromTm(const std::tm& tm);

}  // namespace mj
