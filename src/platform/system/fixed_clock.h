#pragma once
// A clock that shows a chosen wall-clock moment and moves only when told to
// (the headless loop advances it by each frame's time). The moment is plain
// calendar arithmetic on the given fields: no time zone or daylight saving
// of the machine running it enters, so every machine sees the same dates.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/system/clock.h"

namespace mj {

class FixedClock : public Clock {
  public:
    // Reads exactly "YYYY-MM-DDTHH:MM:SS". A malformed text or a moment that
    // does not exist (2026-02-30, 24:00:00) gives nullopt and a log line
    // saying what is wrong.
    static std::optional<FixedClock> Parse(std::string_view text);

    LocalTime Now() override;

    // Moves the clock on (or back, for a negative value) by seconds; the
    // fraction is kept, so many short frames add up to whole seconds.
    void Advance(double seconds);

  private:
    explicit FixedClock(int64_t startSeconds) : startSeconds(startSeconds) {}

    int64_t startSeconds;  // the parsed moment, counted as if it were UTC
    double elapsed = 0.0;
};

}  // namespace mj
