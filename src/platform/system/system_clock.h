#pragma once
// The device's clock in its own time zone, read afresh on every Now().
#include "platform/system/clock.h"

namespace mj {

class SystemClock : public Clock {
  public:
    LocalTime Now() override;
};

}  // namespace mj
