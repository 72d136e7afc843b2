// A windowed run draws a frame only when something on the screen changed or
// a finger is down: the menu overlay at rest (its time scale 0 stops the
// field) is not drawn again until a tap, and a screenshot of an undrawn
// frame is the picture on the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "game_run.h"

namespace {

using nlohmann::json;

std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Redraw, AMenuAtRestIsNotDrawnUntilATap) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ScratchDir dir("redraw");
    // The title's Menu button at 30; a tap on nothing of the menu at 250.
    WriteText(dir / "taps.txt", "30 tap 320 584\n250 tap 620 940\n");
    const auto shotA = dir / "a.png", shotB = dir / "b.png";
    mj::scenario::GameRun run = mj::scenario::StartExecutable(
        {"--window", "320x480", "--frames", "300", "--seed", "1", "--clock", "2026-01-01T12:00:00",
         "--data-dir", (dir / "data").string(), "--script", (dir / "taps.txt").string(), "--trace",
         (dir / "trace.jsonl").string(), "--screenshot", "200:" + shotA.string(), "--screenshot",
         "240:" + shotB.string()});
    run.Finish();
    if (run.status != 0 && !std::filesystem::exists(shotA))
        GTEST_SKIP() << "no window can be opened here: " << run.err;
    if (run.status != 0 && run.err.find("LeakSanitizer") != std::string::npos)
        GTEST_SKIP() << "the GL driver's leaks fail every windowed exit here";
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<long> drawn;
    long frames = 0;
    for (const json& line : ReadJsonLines(dir / "trace.jsonl")) {
        if (line.contains("event") || !line.contains("frame")) continue;
        ++frames;
        EXPECT_EQ(line["state"], "title_root") << line.dump();
        // Only a frame left as it was says so.
        if (!line.contains("drawn"))
            drawn.push_back(line["frame"]);
        else
            EXPECT_EQ(line["drawn"], false) << line.dump();
    }
    ASSERT_EQ(frames, 300);
    std::vector<long> first, rest;
    for (long f : drawn) (f <= 40 ? first : rest).push_back(f);
    // The title draws while its field moves and the menu opens; then only
    // the two screenshots and the frames the second tap's finger is down.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), 1);
    EXPECT_GE(first.back(), 30) << "the tap on Menu is drawn";
    EXPECT_EQ(rest, (std::vector<long>{200, 240, 250, 251, 252}));
    // Both screenshots are the menu as it rests, drawn again for the picture.
    const std::string a = FileBytes(shotA), b = FileBytes(shotB);
    EXPECT_GT(a.size(), 1000u);
    EXPECT_EQ(a, b);
}

}  // namespace
