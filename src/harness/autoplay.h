#pragma once
// The bot behind --autoplay: it plays through the same touches a player
// makes. At the title it starts a game (the --start combination, else the
// endless mode of type 0, easy); in play it presses the waiting letter, drags
// it quickly towards the goal of its kind and lets go; on the result it
// starts the next game. Deterministic: it decides from the game's state only.
#include <functional>
#include <optional>

#include "harness/run_options.h"

namespace mj {
class Engine;
class TouchInput;
}  // namespace mj

class Autoplay {
  public:
    explicit Autoplay(std::optional<StartRequest> start)
        : start_(start.value_or(StartRequest{0, 0, 0})) {}

    // Called before each frame; gives the touches for that frame's input stage.
    void BeforeFrame(mj::Engine& engine,
                     const std::function<void(std::function<void(mj::TouchInput&)>)>& queue);

  private:
    enum class Phase { Idle, Pressed, Dragging };
    StartRequest start_;
    Phase phase_ = Phase::Idle;
    int dragStep_ = 0;
    int resultFrames_ = 0;
};
