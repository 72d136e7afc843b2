#pragma once
// The frame's touches, from SDL events or from a script.
//
// Per frame: BeginFrame() first (drops the touches that ended last frame and
// turns Began and Moved into Stationary), then the frame's events
// (HandleSdlEvent, or the Script* calls of the headless player), then readers
// use Touches() and GuiPointers(). A touch that ends stays in Touches() for
// the frame it ended in, with phase Ended.
//
// Ids: the mouse's left button is the touch MOUSE_TOUCH_ID while it is held;
// fingers get the smallest id from 1 that is not in use. Scripts name their
// own ids (MOUSE_TOUCH_ID when they do not say).
//
// A down for an id that ended earlier in the same frame, and everything after
// it for that id, waits for the next frame, so an up and a new down never
// merge into one touch that seems to stay down. A down for an id that is
// already down moves it; a move or an up for an id that is not down is ignored.
// Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gui/pointer_state.h"
#include "platform/input/touch.h"

union SDL_Event;

namespace mj {

class TouchInput {
  public:
    static constexpr int64_t MOUSE_TOUCH_ID = 0;

    // Reads finger events of every touch device and the left mouse button.
    // Mouse events SDL makes from touches are skipped (the finger events
    // already carry them), as are touch events it makes from the mouse.
    // Window sizes are in window coordinates, drawable sizes in pixels.
    void HandleSdlEvent(const SDL_Event& event, int windowW, int windowH, int drawableW,
                        int drawableH);

    void BeginFrame();
    // Current touches, in the order they began.
    const std::vector<Touch>& Touches() const { return touches_; }

    // Positions in pixels from the bottom-left, as the touches hold them.
    void ScriptDown(int64_t id, float x, float y);
    void ScriptMove(int64_t id, float x, float y);
    void ScriptUp(int64_t id);  // ends where the touch last was

    // The touches for the GUI: y flipped to pixels from the top-left of a
    // screen `screenH` pixels high; `pressed` for a touch that began this frame.
    std::vector<PointerState> GuiPointers(int screenH) const;

  private:
    struct Event {
        enum Kind { Down, Move, Up } kind;
        int64_t id;
        std::optional<std::pair<float, float>> position;  // none: an up where it was
    };
    void Apply(const Event& event);
    int Find(int64_t id) const;  // index in touches_, or -1
    int64_t FingerId(int64_t device, int64_t finger, bool create);

    std::vector<Touch> touches_;
    std::vector<bool> beganThisFrame_;  // parallel to touches_
    std::vector<Event> deferred_;       // for the next frame, in arrival order
    std::map<std::pair<int64_t, int64_t>, int64_t> fingers_;  // (device, finger) -> id
    bool mouseHeld_ = false;
};

}  // namespace mj
