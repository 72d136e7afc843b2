#pragma once
// Pictures drawn from textures of their own (too large for an atlas page)
// that the frames have stopped drawing: the title's backdrop and logo in
// play, the count-down's numbers after it. Each holds a driver copy of
// hundreds of KB for the rest of the run, as long as anything holds the
// picture; once it has been left out of IDLE_FRAMES drawn frames in a row,
// its copy goes back to the driver and a later draw reads its file again
// (texture.h). Frames not drawn at all (a screen at rest) do not count, so
// a picture that stays on the screen keeps its copy. Main thread only.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/texture.h"

namespace mj {

class IdleTextures {
  public:
    // Two seconds of drawn frames at 60 a second: a screen that comes back
    // soon (a popup closed, the next count-down) finds its pictures still there.
    static constexpr int64_t IDLE_FRAMES = 120;
    // How often Sweep looks, in drawn frames.
    static constexpr int64_t SWEEP_EVERY = 30;

    // `texture` is drawn in drawn frame `frame`.
    void Drawn(const std::shared_ptr<Texture>& texture, int64_t frame);
    // At the end of drawn frame `frame`: gives back what has been idle long
    // enough and forgets what is gone. How many it gave back.
    int Sweep(int64_t frame);
    size_t Watched() const { return seen_.size(); }

  private:
    struct Seen {
        std::weak_ptr<Texture> texture;
        int64_t frame = 0;
    };
    std::unordered_map<const Texture*, Seen> seen_;
};

}  // namespace mj
