#pragma once
// One touch as the game reads it: pixels from the BOTTOM-left of the window
// (the drawable's pixels on a high-DPI screen), y growing upwards.
#include <cstdint>

namespace mj {

struct Touch {
    int64_t id = 0;  // stable while the touch lasts; may be reused after it ends
    float x = 0, y = 0;
    enum Phase { Began, Moved, Stationary, Ended } phase = Began;

    bool operator==(const Touch&) const = default;
};

}  // namespace mj
