// A windowed run draws a frame only when something on the screen changed or
// a finger is down: the menu overlay at rest (its time scale 0 stops the
// field) is not drawn again until a tap, and a screenshot of an undrawn
// frame is the picture on the screen. The goals' waiting bob goes on under
// the ranking popup, whose panel hides them: not drawn either, and two
// screenshots drawn at different moments of the bob are the same picture,
// where the title's, through whose menu the goals show, are not; there the
// slow bob is drawn in steps of half a pixel, not every frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

#include "game_run.h"

namespace {

using nlohmann::json;

std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Windowed {
    std::vector<json> frames;  // the trace's frame lines
    std::string shotA, shotB;  // PNG files' bytes
};

// A windowed run of `frames` frames with the given taps and screenshots at
// frames `a` and `b`; none when no window can be made here, or when the
// leak checker fails every windowed exit.
std::optional<Windowed> RunWindowed(const ScratchDir& dir, const std::string& taps, long frames,
                                    long a, long b) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WriteText(dir / "taps.txt", taps);
    const auto shotA = dir / "a.png", shotB = dir / "b.png";
    mj::scenario::GameRun run = mj::scenario::StartExecutable(
        {"--window", "360x640", "--frames", std::to_string(frames), "--seed", "1", "--clock",
         "2026-01-01T12:00:00", "--data-dir", (dir / "data").string(), "--script",
         (dir / "taps.txt").string(), "--trace", (dir / "trace.jsonl").string(), "--trace-draws",
         "--screenshot", std::to_string(a) + ":" + shotA.string(), "--screenshot",
         std::to_string(b) + ":" + shotB.string()});
    run.Finish();
    if (run.status != 0 &&
        (!std::filesystem::exists(shotA) || run.err.find("LeakSanitizer") != std::string::npos))
        return std::nullopt;
    EXPECT_EQ(run.status, 0) << run.err;
    Windowed w{{}, FileBytes(shotA), FileBytes(shotB)};
    for (const json& line : ReadJsonLines(dir / "trace.jsonl"))
        if (!line.contains("event") && line.contains("frame")) w.frames.push_back(line);
    return w;
}

TEST(Redraw, AMenuAtRestIsNotDrawnUntilATap) {
    ScratchDir dir("redraw");
    // The title's Menu button at 30; a tap on nothing of the menu at 250.
    auto run = RunWindowed(dir, "30 tap 320 584\n250 tap 620 940\n", 300, 200, 240);
    if (!run) GTEST_SKIP() << "no window can be opened here, or its exit leaks in the GL driver";
    ASSERT_EQ(run->frames.size(), 300u);
    std::vector<long> first, rest;
    for (const json& line : run->frames) {
        EXPECT_EQ(line["state"], "title_root") << line.dump();
        // Only a frame left as it was says so.
        if (line.contains("drawn")) {
            EXPECT_EQ(line["drawn"], false) << line.dump();
            continue;
        }
        const long f = line["frame"];
        (f <= 40 ? first : rest).push_back(f);
    }
    // The title draws while its field moves and the menu opens; then only
    // the two screenshots and the frames the second tap's finger is down.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), 1);
    EXPECT_GE(first.back(), 30) << "the tap on Menu is drawn";
    EXPECT_EQ(rest, (std::vector<long>{200, 240, 250, 251, 252}));
    // Both screenshots are the menu as it rests, drawn again for the picture.
    EXPECT_GT(run->shotA.size(), 1000u);
    EXPECT_EQ(run->shotA, run->shotB);
}

TEST(Redraw, WhatMovesOnlyBehindAnOpaquePanelIsNotDrawn) {
    struct Case {
        std::string what, taps;
        bool rests;
    };
    const std::vector<Case> cases = {
        // The title's Ranking button opens the wait-for-ranking popup.
        {"the ranking popup over the goals", "30 tap 200 472\n", true},
        {"the title, the goals in its gaps", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("redraw_hidden");
        // Half a second apart: the goals are at other heights.
        auto run = RunWindowed(dir, c.taps, 200, 150, 180);
        if (!run)
            GTEST_SKIP() << "no window can be opened here, or its exit leaks in the GL driver";
        ASSERT_EQ(run->frames.size(), 200u);
        long undrawnLate = 0;
        for (const json& line : run->frames)
            if (line["frame"] > 60 && line.contains("drawn")) ++undrawnLate;
        EXPECT_GT(run->shotA.size(), 1000u);
        if (c.rests) {
            // Frames 61 to 200 but the two screenshots.
            EXPECT_EQ(undrawnLate, 138);
            EXPECT_EQ(run->shotA, run->shotB) << "the goals showed through the popup";
        } else {
            // The bob, about a twentieth of a pixel a frame in this window,
            // is drawn each time it has gone half a pixel of the 3D pass
            // (FrameRecord::UNSEEN_MOVE): one frame in ten or so, never
            // all, never none.
            const long drawnLate = 140 - undrawnLate;
            EXPECT_GE(drawnLate, 6);
            EXPECT_LE(drawnLate, 30);
            EXPECT_NE(run->shotA, run->shotB) << "the goals should be seen bobbing";
        }
    }
}

}  // namespace
