#pragma once
// Scripted touches for the headless harness, and the format recordings use.
//
// One command a line; '#' starts a comment; blank lines are fine:
//   FRAME down X Y [id=N]   a touch goes down
//   FRAME move X Y [id=N]   it moves
//   FRAME up [id=N]         it lifts where it last was
//   FRAME tap X Y [id=N]    down at FRAME, up at FRAME + 2
// FRAME is a frame number from 0. X and Y are logical units of the 640 x 960
// screen, origin at the top-left, unless both carry the suffix "px": then
// they are pixels from the BOTTOM-left of the window, as touches hold them
// (recordings use that form, so they replay exactly). Values outside the
// logical screen are allowed: they land in the bars. N is a touch id from 0,
// 0 when omitted.
//
// Lines may come in any frame order; commands run sorted by frame, keeping the
// order of the lines within a frame. A command that makes no sense in that
// order (a down while the touch is down, a move or an up while it is not) is
// an error, like a malformed line; every error names its line.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/input/touch_input.h"

namespace mj {

struct TouchCommand {
    enum Verb { Down, Move, Up } verb = Down;
    int frame = 0;
    int64_t id = 0;
    float x = 0, y = 0;   // unused for Up
    bool pixels = false;  // x, y in pixels from the bottom-left; else logical
    int line = 0;         // source line, from 1 (a tap's up keeps the tap's line)
};

// Maps a logical point (top-left origin) to pixels from the bottom-left.
using LogicalToPixels = std::function<glm::vec2(float lx, float ly)>;

class TouchScript {
  public:
    TouchScript() = default;
    // `commands` sorted by frame (stable), as the parser gives them.
    explicit TouchScript(std::vector<TouchCommand> commands) : commands_(std::move(commands)) {}

    const std::vector<TouchCommand>& Commands() const { return commands_; }
    std::span<const TouchCommand> CommandsAt(int frame) const;
    int LastFrame() const { return commands_.empty() ? -1 : commands_.back().frame; }

    // Feeds frame `frame`'s commands to `input` (after its BeginFrame).
    void ApplyFrame(int frame, TouchInput& input, const LogicalToPixels& logicalToPixels) const;

  private:
    std::vector<TouchCommand> commands_;
};

struct ParseError {
    int line = 0;  // from 1; 0 when the file itself could not be read
    std::string message;
};

// "touch script line 3: <message>" (or "touch script: <message>" for line 0).
std::string Describe(const ParseError& error);

std::variant<TouchScript, ParseError> ParseTouchScript(std::string_view text);
std::variant<TouchScript, ParseError> LoadTouchScript(const std::filesystem::path& file);

}  // namespace mj
