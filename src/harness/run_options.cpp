/*
 * Turns the command line into a RunOptions, or into a text to print and an exit code.
 * ParseRunOptions lets CLI11 fill the plain fields, but takes sizes, counts and composite values
 * as text, which is checked after the parse so that a refusal can quote what was typed. Checks
 * across options and the headless frame default come last. A caller must look at exitNow before it
 * uses the options.
 */
#include "harness/run_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <climits>
#include <sstream>

#include "data/score_keys.h"
#include "platform/render/scene_scale.h"

namespace {

// Takes a minus sign but no plus or space, and the whole text must be the number: "12a" is refused
// since the parse stops before the end.
bool ParseInt(std::string_view s, long& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Plain decimal digits only: a sign, a base prefix or a value past the type's
// end is refused rather than wrapped or capped.
template <class T>
bool ParseDecimal(std::string_view s, T& out) {
    if (s.empty() || s.front() < '0' || s.front() > '9') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The window's keys are part of the usage text: a desktop player looks there first.
constexpr const char* KEYS_TEXT =
    "Keys:\n"
    "  Esc  open the menu (on the title screen) and close it again\n"
    "  F11  fullscreen on and off\n"
    "The window's size and place are kept for the next start (window.txt in the data folder).";

// Binds the options to o's fields by reference, so o must outlive the parse.
void AddDesktopOptions(CLI::App& app, RunOptions& o) {
    app.add_option("--fps", o.fps, "frames a second at most (0: as fast as possible)");
    app.add_flag("--verbose", o.verbose, "write the whole log to stderr, not only the log file");
    // This flag makes the parse throw CallForVersion rather than set a field.
    app.set_version_flag("--version", VersionLine(), "print the name and version and exit");
    app.footer(KEYS_TEXT);
}

}  // namespace

std::string VersionLine() {
    return std::string("mojitoss ") + MOJITOSS_VERSION;
}

// Cuts the text at each colon and wants exactly three numbers. An empty piece is refused, so
// "1::2" and "1:0:" give none; whether such a game exists is left to ParseRunOptions.
std::optional<StartRequest> ParseStart(const std::string& text) {
    std::vector<long> parts;
    size_t start = 0;
    while (true) {
        size_t colon = text.find(':', start);
        std::string_view piece(text.data() + start,
                               (colon == std::string::npos ? text.size() : colon) - start);
        long v;
        // A long can be wider than an int, so the range is checked before the casts below.
        if (!ParseInt(piece, v) || v < INT_MIN || v > INT_MAX) return std::nullopt;
        parts.push_back(v);
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    if (parts.size() != 3) return std::nullopt;
    return StartRequest{int(parts[0]), int(parts[1]), int(parts[2])};
}

// Splits at the first colon only, so the file name may hold more of them; "29:" with no name after
// it is refused.
std::optional<ScreenshotRequest> ParseFrameFile(const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 >= text.size()) return std::nullopt;
    long frame;
    if (!ParseInt(std::string_view(text).substr(0, colon), frame) || frame < 0) return std::nullopt;
    return ScreenshotRequest{frame, text.substr(colon + 1)};
}

// Splits at the first lower-case x; in "10x20x30" the second part is "20x30", which is no number.
// w and h are written only on success.
bool ParseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long a, b;
    if (!ParseInt(std::string_view(text).substr(0, x), a) ||
        !ParseInt(std::string_view(text).substr(x + 1), b))
        return false;
    if (a < 1 || b < 1 || a > 16384 || b > 16384) return false;
    w = int(a);
    h = int(b);
    return true;
}

ParseResult ParseRunOptions(int argc, char** argv) {
    ParseResult r;
    RunOptions& o = r.options;
    CLI::App app{"mojitoss: throw each letter into the goal of its own kind"};
    std::string screen, window, start, clockText, sceneScale, redraw, frames, seed;
    std::vector<std::string> shots, dumps;
    app.add_flag("--headless", o.headless, "run without window or sound, with a fixed frame time");
    // The pointer is kept to tell an option given with an empty value from one not given.
    auto* framesOpt = app.add_option("--frames", frames, "number of frames to run");
    app.add_option("--dt", o.dt, "fixed frame time in seconds (headless)");
    app.add_option("--screen", screen, "headless screen size WxH in pixels");
    app.add_option("--window", window, "window size WxH in pixels");
    app.add_flag("--fullscreen", o.fullscreen, "start in fullscreen");
    app.add_option("--scene-scale", sceneScale,
                   "S in [0.25, 1] or auto: draw the 3D scene at S of the window's width and "
                   "height, scaled up, the GUI at full resolution (default auto)");
    app.add_option("--redraw", redraw,
                   "boxes, union or whole: draw a frame only in the boxes of the window that "
                   "changed (default), in one box round them, or whole");
    auto* seedOpt = app.add_option("--seed", seed, "seed of the random source");
    app.add_option("--clock", o.clock, "local clock start, YYYY-MM-DDTHH:MM:SS");
    app.add_option("--data-dir", o.dataDir, "folder of the preference store");
    app.add_option("--content", o.contentDir, "folder of the generated content");
    app.add_option("--trace", o.tracePath, "JSON Lines trace of the run");
    app.add_flag("--trace-draws", o.traceDraws,
                 "in a window, frame lines say \"drawn\":false on a frame left as it was");
    app.add_option("--script", o.scriptPath, "touch script");
    app.add_option("--record", o.recordPath, "write this run's input to a file");
    app.add_option("--replay", o.replayPath, "play back a recorded input file");
    auto* startOpt =
        app.add_option("--start", start, "T:M:D: start a game of type T, mode M, difficulty D");
    app.add_flag("--autoplay", o.autoplay, "a bot plays");
    // take_all keeps every value when the option is repeated.
    app.add_option("--screenshot", shots, "FRAME:FILE.png")->take_all();
    app.add_option("--gui-dump", dumps, "FRAME:FILE.json")->take_all();
    app.add_flag("--check-content", o.checkContent, "check every listed resource path and exit");
    app.add_option("--language", o.language, "system language a headless run reports (ja|en)");
    AddDesktopOptions(app, o);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForVersion&) {
        r.error = VersionLine();
        r.exitNow = true;
        r.exitCode = 0;
        return r;
    } catch (const CLI::CallForHelp& e) {
        std::ostringstream s;
        s << app.help();
        r.error = s.str();
        r.exitNow = true;
        r.exitCode = 0;
        return r;
    } catch (const CLI::ParseError& e) {
        r.error = e.what();
        r.exitNow = true;
        r.exitCode = 2;
        return r;
    }
    // Code 2 marks a usage error. The result is returned by copy, with the options as far as they
    // were read.
    auto fail = [&](std::string msg) {
        r.error = std::move(msg);
        r.exitNow = true;
        r.exitCode = 2;
        return r;
    };
    if (!screen.empty() && !ParseSize(screen, o.screenW, o.screenH))
        return fail("--screen wants WxH, got: " + screen);
    if (!window.empty()) {
        o.windowGiven = true;
        if (!ParseSize(window, o.windowW, o.windowH))
            return fail("--window wants WxH, got: " + window);
        // Without --screen the window's size serves as the screen size too: --window 800x600 sets
        // both to 800x600, while adding --screen 640x960 keeps the two apart.
        if (screen.empty()) {
            o.screenW = o.windowW;
            o.screenH = o.windowH;
        }
    }
    if (!sceneScale.empty()) {
        const auto scale = mj::ParseSceneScale(sceneScale);
        if (!scale)
            return fail("--scene-scale wants auto or a number from 0.25 to 1, got: " + sceneScale);
        o.sceneScale = scale->chosen;
    }
    if (!redraw.empty()) {
        const auto mode = mj::ParseRedrawMode(redraw);
        if (!mode) return fail("--redraw wants boxes, union or whole, got: " + redraw);
        o.redraw = *mode;
    }
    if (*framesOpt) {
        // Frame numbers reach the touch script as ints.
        int count = 0;
        // A minus sign is refused, so -1 keeps its one meaning of no count given.
        if (!ParseDecimal(frames, count))
            return fail("--frames wants a number of frames from 0 to " + std::to_string(INT_MAX) +
                        ", got: " + frames);
        o.frames = count;
    }
    if (*seedOpt) {
        unsigned long long value = 0;
        if (!ParseDecimal(seed, value))
            return fail("--seed wants a whole number from 0 to " + std::to_string(ULLONG_MAX) +
                        ", got: " + seed);
        o.seed = value;
    }
    if (*startOpt) {
        o.start = ParseStart(start);
        if (!o.start) return fail("--start wants T:M:D, got: " + start);
        // ParseStart checks only the form: 0:1:3 gets through it and is refused here, as mode 1
        // ends at difficulty 2 in SCORE_COMBINATIONS.
        if (!ScoreCombinationIndex(o.start->type, o.start->mode, o.start->difficulty))
            return fail(
                "--start wants a game the title offers (type 0 or 1; mode 0 with "
                "difficulty 0 to 3, mode 1 with 0 to 2), got: " +
                start);
    }
    for (auto& s : shots) {
        auto req = ParseFrameFile(s);
        if (!req) return fail("--screenshot wants FRAME:FILE.png, got: " + s);
        o.screenshots.push_back(*req);
    }
    for (auto& s : dumps) {
        auto req = ParseFrameFile(s);
        if (!req) return fail("--gui-dump wants FRAME:FILE.json, got: " + s);
        o.guiDumps.push_back(*req);
    }
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well.
    if (!(o.dt > 0 && o.dt <= 1.0)) return fail("--dt wants a frame time in (0, 1] seconds");
    if (!o.language.empty() && o.language != "ja" && o.language != "en")
        return fail("--language wants ja or en");
    if (o.fps && (*o.fps < 0 || *o.fps > 1000))
        return fail("--fps wants frames a second from 0 (unpaced) to 1000");
    // Only a missing count is still negative here, so --frames 0 stays 0 and a headless run has a
    // frame limit.
    if (o.headless && o.frames < 0) o.frames = 600;
    // A session loads one touch script, taken from either path, so with both given one would be
    // ignored.
    if (!o.scriptPath.empty() && !o.replayPath.empty())
        return fail("--script and --replay cannot be used together");
    return r;
}
