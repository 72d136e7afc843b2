#pragma once
// One pointer (a finger or the mouse) as the GUI sees it in one frame: GUI
// pixels from the top-left of the screen. The input layer makes these from
// its touches; the GUI keeps nothing else about the device.
#include <cstdint>

namespace mj {

struct PointerState {
    int64_t id = 0;      // stable while the pointer is down
    float x = 0, y = 0;  // GUI pixels, origin top-left
    bool down = false;   // still touching at the end of this frame's input
    // Went down since the previous frame. A pointer may be pressed and no
    // longer down in the same frame (a press and a release read together).
    bool pressed = false;
};

}  // namespace mj
