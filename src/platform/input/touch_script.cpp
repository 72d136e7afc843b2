/*
 * Parses touch scripts into commands sorted by frame and plays them into a TouchInput.
 * ParseTouchScript cuts the text into lines and tokens, ParseLine turns each line into one or two
 * commands, and CheckSequence then tests the sorted whole. The first problem found ends the parse
 * with a ParseError, so a script that parses has passed both the line and the order checks.
 * CommandsAt relies on the sorting to find a frame's commands by binary search, and ApplyFrame
 * sends them on in that order.
 */
#include "platform/input/touch_script.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/core/std_compat.h"

namespace mj {
namespace {

// A whole number from 0 filling the whole token.
template <class Int>
std::optional<Int> ParseWhole(std::string_view s) {
    Int v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Stopping early means trailing characters, so "12a" fails, as does a number too large for
    // Int.
    if (ec != std::errc() || end != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

struct Coordinate {
    float value;
    bool pixels;
};

std::optional<Coordinate> ParseCoordinate(std::string_view s) {
    // The length test leaves a bare "px" whole, so it fails as a number instead of becoming an
    // empty one. "12.5px" gives 12.5 with `pixels` set.
    bool pixels = s.size() > 2 && s.substr(s.size() - 2) == "px";
    if (pixels) s.remove_suffix(2);
    const std::optional<float> v = ParseFloat(s);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return Coordinate{*v, pixels};
}

std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    // The tokens are views into the caller's text and must not outlive it. Carriage returns count
    // as blanks, so files with CRLF line ends parse the same way.
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Parses one line's tokens into commands (two for a tap); an error message
// otherwise.
std::variant<std::vector<TouchCommand>, std::string> ParseLine(
    const std::vector<std::string_view>& tokens, int lineNumber) {
    // The caller skips lines without tokens, so the first one exists here.
    auto frame = ParseWhole<int>(tokens[0]);
    if (!frame) {
        return "expected a frame number (a whole number from 0), got " + Quoted(tokens[0]);
    }
    if (tokens.size() < 2) return std::string("expected a command after the frame number");
    std::string_view verb = tokens[1];
    bool isUp = verb == "up";
    if (!isUp && verb != "down" && verb != "move" && verb != "tap") {
        return "unknown command " + Quoted(verb) + " (expected down, move, up or tap)";
    }

    std::vector<std::string_view> args(tokens.begin() + 2, tokens.end());
    int64_t id = 0;
    // The id is recognised only as the last token and is removed before the values are counted. In
    // "5 down 10 id=3 20" it stays among the values, and the line is refused for its surplus "20".
    if (!args.empty() && args.back().starts_with("id=")) {
        auto parsed = ParseWhole<int64_t>(args.back().substr(3));
        if (!parsed) return Quoted(args.back()) + " is not a touch id (id= a whole number from 0)";
        id = *parsed;
        args.pop_back();
    }
    size_t wanted = isUp ? 0 : 2;
    if (args.size() < wanted) {
        return Quoted(verb) + " needs X and Y, got " + std::to_string(args.size()) + " value(s)";
    }
    // Indexing by `wanted` names the first surplus token: "5 up 1 2" reports "1".
    if (args.size() > wanted) return "unexpected " + Quoted(args[wanted]) + " after the command";

    TouchCommand c;
    c.frame = *frame;
    c.id = id;
    c.line = lineNumber;
    if (!isUp) {
        auto x = ParseCoordinate(args[0]);
        if (!x) return "X " + Quoted(args[0]) + " is not a number";
        auto y = ParseCoordinate(args[1]);
        if (!y) return "Y " + Quoted(args[1]) + " is not a number";
        if (x->pixels != y->pixels) {
            return std::string("X and Y must both be logical or both pixels (px)");
        }
        c.x = x->value;
        c.y = y->value;
        c.pixels = x->pixels;
    }
    if (verb == "tap") {
        // The up comes two frames later, so this keeps the sum from overflowing an int. The
        // largest frame accepted is INT_MAX - 2, whose up falls on INT_MAX.
        if (c.frame > INT_MAX - 2) return "frame " + Quoted(tokens[0]) + " is too large for a tap";
        c.verb = TouchCommand::Down;
        TouchCommand up = c;
        up.verb = TouchCommand::Up;
        up.frame = c.frame + 2;
        return std::vector<TouchCommand>{c, up};
    }
    c.verb = isUp ? TouchCommand::Up : verb == "down" ? TouchCommand::Down : TouchCommand::Move;
    return std::vector<TouchCommand>{c};
}

// Checks that the sorted commands keep every touch's downs and ups in turn.
std::optional<ParseError> CheckSequence(const std::vector<TouchCommand>& commands) {
    // Walks the commands in play order, holding an entry for each touch that is down. Two taps of
    // one id at frames 10 and 12 pass when written in that order, because the first tap's up
    // precedes the second's down within frame 12. Written the other way round, the down comes
    // first and is an error. A touch still down at the end is accepted.
    std::map<int64_t, int> downSince;  // touch id -> line of the down that holds it
    for (const TouchCommand& c : commands) {
        std::string touch = "touch " + std::to_string(c.id);
        auto held = downSince.find(c.id);
        if (c.verb == TouchCommand::Down) {
            if (held != downSince.end()) {
                return ParseError{c.line, touch + " is already down at frame " +
                                              std::to_string(c.frame) + " (since line " +
                                              std::to_string(held->second) + ")"};
            }
            downSince[c.id] = c.line;
        } else if (held == downSince.end()) {
            return ParseError{c.line, std::string(c.verb == TouchCommand::Up ? "up" : "move") +
                                          " at frame " + std::to_string(c.frame) + " but " + touch +
                                          " is not down"};
        } else if (c.verb == TouchCommand::Up) {
            downSince.erase(held);
        }
    }
    return std::nullopt;
}

}  // namespace

std::span<const TouchCommand> TouchScript::CommandsAt(int frame) const {
    // The probe command matters only for its frame, the one field compared. A frame without
    // commands gives an empty range.
    auto [first, last] = std::equal_range(
        commands_.begin(), commands_.end(), TouchCommand{.frame = frame},
        [](const TouchCommand& a, const TouchCommand& b) { return a.frame < b.frame; });
    return SpanOf(first, last);
}

void TouchScript::ApplyFrame(int frame, TouchInput& input,
                             const LogicalToPixels& logicalToPixels) const {
    for (const TouchCommand& c : CommandsAt(frame)) {
        glm::vec2 p(c.x, c.y);
        // Pixel positions go through untouched, which keeps recordings exact. An up has no
        // position to convert, so the mapping is called only for logical downs and moves.
        if (c.verb != TouchCommand::Up && !c.pixels) p = logicalToPixels(c.x, c.y);
        switch (c.verb) {
            case TouchCommand::Down:
                input.ScriptDown(c.id, p.x, p.y);
                break;
            case TouchCommand::Move:
                input.ScriptMove(c.id, p.x, p.y);
                break;
            case TouchCommand::Up:
                input.ScriptUp(c.id);
                break;
        }
    }
}

std::string Describe(const ParseError& error) {
    if (error.line <= 0) return "touch script: " + error.message;
    return "touch script line " + std::to_string(error.line) + ": " + error.message;
}

std::variant<TouchScript, ParseError> ParseTouchScript(std::string_view text) {
    std::vector<TouchCommand> commands;
    int lineNumber = 0;
    size_t start = 0;
    // The `<=` gives a last line without a newline its turn. At the end of the text `start`
    // becomes size + 1, which stops the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Cutting at the '#' leaves no tokens on a line that is all comment, such as a recording's
        // header. The line has been counted by then, so later errors still name the right one.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        std::vector<std::string_view> tokens = Tokens(line);
        if (tokens.empty()) continue;
        auto parsed = ParseLine(tokens, lineNumber);
        if (auto* message = std::get_if<std::string>(&parsed)) {
            return ParseError{lineNumber, std::move(*message)};
        }
        for (TouchCommand& c : std::get<std::vector<TouchCommand>>(parsed)) {
            commands.push_back(c);
        }
    }
    // The sort must be stable to keep the written order within a frame, and it must come before
    // CheckSequence, which judges commands in the order they will run.
    std::stable_sort(
        commands.begin(), commands.end(),
        [](const TouchCommand& a, const TouchCommand& b) { return a.frame < b.frame; });
    if (auto error = CheckSequence(commands)) return *error;
    return TouchScript(std::move(commands));
}

std::variant<TouchScript, ParseError> LoadTouchScript(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return ParseError{0, "cannot read " + file.string()};
    std::ostringstream text;
    text << in.rdbuf();
    return ParseTouchScript(text.str());
}

}  // namespace mj
