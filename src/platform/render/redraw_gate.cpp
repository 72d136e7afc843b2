#include "platform/render/redraw_gate.h"

#include <utility>

namespace mj {

void RedrawGate::EndFrame() {
    ++framesEnded_;
    drawn_ = false;
    const bool draw = invalid_ || !frame_.SameAs(last_);
    // The frame's calls stay recorded until the next one begins (a screenshot
    // may ask for them again), but hold nothing alive.
    std::swap(frame_, last_);
    if (draw) DrawLast();
    last_.DropHolds();
}

void RedrawGate::DrawLast() {
    last_.DrawInto(*inner_);
    drawn_ = true;
    invalid_ = false;
    ++framesDrawn_;
}

bool RedrawGate::Screenshot(const std::filesystem::path& file) {
    if (!drawn_ && !last_.Empty()) DrawLast();
    return inner_->Screenshot(file);
}

}  // namespace mj
