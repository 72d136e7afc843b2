/*
 * Turns each frame's touches into script lines by comparing them with `down_`, the state a replay
 * would hold at that point. RecordFrame picks the commands that close the gap and updates `down_`
 * to match. Write formats each command and flushes it.
 */
#include "platform/input/input_recorder.h"

#include <set>
#include <vector>

#include "platform/core/std_compat.h"

namespace mj {
namespace {

// The shortest text that reads back as the same float.
std::string Pixels(float v) {
    return ShortestText(v) + "px";
}

}  // namespace

InputRecorder::InputRecorder(std::ostream* out) : out_(out) {
    std::string header =
        "# Recorded touches: frame, command, pixels from the bottom-left of the window.\n";
    text_ += header;
    if (out_) *out_ << header << std::flush;
}

void InputRecorder::RecordFrame(int frame, const TouchInput& input) {
    std::set<int64_t> seen;
    for (const Touch& t : input.Touches()) {
        seen.insert(t.id);
        float xy[2] = {t.x, t.y};
        auto held = down_.find(t.id);
        if (held == down_.end()) {
            Write(frame, "down", t.id, xy);
        } else if (held->second != std::make_pair(t.x, t.y)) {
            Write(frame, "move", t.id, xy);
        }
        // An up carries no position, so a last movement must be written before it: a touch held at
        // (10, 20) that ends at (12, 20) gives a move, then an up.
        if (t.phase == Touch::Ended) {
            Write(frame, "up", t.id, nullptr);
            down_.erase(t.id);
        } else {
            down_[t.id] = {t.x, t.y};
        }
    }
    // A touch that vanished without ending (none should) is lifted too.
    std::vector<int64_t> gone;
    for (const auto& [id, pos] : down_) {
        if (!seen.count(id)) gone.push_back(id);
    }
    // The ids are collected first because erasing inside the loop over `down_` would invalidate
    // its iterator.
    for (int64_t id : gone) {
        Write(frame, "up", id, nullptr);
        down_.erase(id);
    }
}

void InputRecorder::Write(int frame, const char* verb, int64_t id, const float* xy) {
    std::string line = std::to_string(frame) + " " + verb;
    if (xy) line += " " + Pixels(xy[0]) + " " + Pixels(xy[1]);
    if (id != TouchInput::MOUSE_TOUCH_ID) line += " id=" + std::to_string(id);
    line += "\n";
    text_ += line;
    if (out_) *out_ << line << std::flush;
}

}  // namespace mj
