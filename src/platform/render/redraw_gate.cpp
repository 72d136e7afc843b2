#include "platform/render/redraw_gate.h"

#include <utility>

namespace mj {

void RedrawGate::EndFrame() {
    ++framesEnded_;
    drawn_ = false;
    // Compared with the frame on the screen, not the last one that ended,
    // so that small changes left undrawn cannot add up unseen.
    FrameRecord::Change change;
    if (invalid_)
        change.whole = true;
    else
        change = frame_.ChangeFrom(shown_);
    if (!change.None() || drawNext_) DrawFrame(change);
    // The ended frame's calls stay recorded until the next one begins (a
    // screenshot may ask for them), but hold nothing alive.
    frame_.DropHolds();
    shown_.DropHolds();
}

void RedrawGate::DrawFrame(const FrameRecord::Change& change) {
    if (!change.whole) inner_->LimitNextFrame(change.areas);
    if (change.whole && !change.same.empty()) inner_->SameInNextFrame(change.same);
    frame_.DrawInto(*inner_);
    // The ended frame is now the one on the screen; what was there is
    // cleared by the next Begin.
    std::swap(frame_, shown_);
    drawn_ = true;
    invalid_ = false;
    drawNext_ = false;
    ++framesDrawn_;
}

bool RedrawGate::Screenshot(const std::filesystem::path& file) {
    if (!drawn_ && !frame_.Empty()) DrawFrame({.whole = true, .areas = {}, .same = {}});
    return inner_->Screenshot(file);
}

}  // namespace mj
