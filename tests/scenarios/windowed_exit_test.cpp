// A windowed run ends as soon as its last frame is done, without tearing
// the scene and the GL driver down. Whatever the game saved, up to that very
// frame, must be there for the next start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game_process.h"
#include "platform/core/log.h"
#include "platform/store/preference_store.h"
#include "platform_system/temp_dir.h"

namespace mj::scenario {
namespace {

struct Written {
    long frame;
    std::string key;
    nlohmann::json value;
};

// The saves a run made after its start, from its trace.
std::vector<Written> WritesAfterStart(const std::filesystem::path& trace) {
    std::vector<Written> writes;
    std::istringstream lines(ReadFileText(trace));
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("event", "") == "prefs" && j.value("frame", 0L) > 0)
            writes.push_back({j["frame"].get<long>(), j["key"].get<std::string>(), j["value"]});
    }
    return writes;
}

// A timed game of 10 s played by the bot: the result, some 900 frames in,
// writes the high score, the play count and the prizes owned.
std::vector<std::string> Played(const std::filesystem::path& data,
                                const std::filesystem::path& trace, long frames) {
    return {"--window",
            "320x480",
            "--frames",
            std::to_string(frames),
            "--start",
            "0:1:0",
            "--autoplay",
            "--seed",
            "1",
            "--clock",
            "2026-01-01T12:00:00",
            "--data-dir",
            data.string(),
            "--trace",
            trace.string()};
}

TEST(WindowedExit, WhatTheLastFrameSavedIsThereAtTheNextStart) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TempDir dir("mojitoss_exit");
    std::filesystem::create_directories(dir.path);

    // Where the game saves, found on a run that goes on past it.
    GameRun longer = RunExecutable(Played(dir.path / "longer", dir.path / "longer.jsonl", 1100));
    if (longer.status != 0 && !std::filesystem::exists(dir.path / "longer.jsonl"))
        GTEST_SKIP() << "no window can be opened here: " << longer.err;
    ASSERT_EQ(longer.status, 0) << longer.err;
    const auto writes = WritesAfterStart(dir.path / "longer.jsonl");
    ASSERT_FALSE(writes.empty()) << "the game played saved nothing after its start";
    const long last = writes.front().frame;

    // The same game, stopped on that frame: the saves are its last work.
    const auto data = dir.path / "stopped";
    GameRun stopped = RunExecutable(Played(data, dir.path / "stopped.jsonl", last));
    ASSERT_EQ(stopped.status, 0) << stopped.err;
    SetLogToStderr(false);
    {
        auto store = PreferenceStore::Open(data / "prefs.sqlite3");
        ASSERT_TRUE(store);
        int checked = 0;
        for (const Written& w : writes) {
            if (w.frame != last) continue;
            ++checked;
            if (w.value.is_number_integer())
                EXPECT_EQ(store->GetInt(w.key, -1), w.value.get<int>()) << w.key;
            else
                EXPECT_EQ(store->GetString(w.key, "(none)"), w.value.get<std::string>()) << w.key;
        }
        EXPECT_GE(checked, 2) << "the result saves a high score and a play count";
    }
    SetLogToStderr(true);

    // And the game itself starts on them: its second run counts as such.
    const auto next = dir.path / "next.jsonl";
    GameRun again = RunExecutable(
        {"--headless", "--frames", "1", "--data-dir", data.string(), "--trace", next.string()});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(ReadFileText(next).find(R"("key":"runCount","value":2)"), std::string::npos);
}

// The quick exit leaves nothing of the log behind: its file ends with the
// run's last line, whole, as the orderly exit's does.
TEST(WindowedExit, TheLogsLastLineIsWrittenBeforeTheProcessEnds) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TempDir dir("mojitoss_exit_log");
    const auto data = dir.path / "data";
    GameRun run =
        RunExecutable({"--window", "320x480", "--frames", "3", "--data-dir", data.string()});
    if (run.status != 0 && !std::filesystem::exists(data / "mojitoss.log"))
        GTEST_SKIP() << "no window can be opened here: " << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string log = ReadFileText(data / "mojitoss.log");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\n') << "the last line is cut short";
    const size_t start = log.rfind('\n', log.size() - 2);
    const std::string last = log.substr(start == std::string::npos ? 0 : start + 1);
    EXPECT_EQ(last.rfind("window: ", 0), 0u) << last;
    EXPECT_NE(last.find(" frames drawn\n"), std::string::npos) << last;
}

// A windowed run opens its saves beside the window's creation: what the
// opening has to say still reaches the player and the log, once.
TEST(WindowedExit, ADamagedStoreOpenedBesideTheWindowIsMovedAsideAndSaid) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TempDir dir("mojitoss_exit");
    const auto data = dir.path / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "prefs.sqlite3") << "not a database at all, just words";
    GameRun run =
        RunExecutable({"--window", "320x480", "--frames", "3", "--data-dir", data.string()});
    if (run.status != 0 && HasLine(run.err, "no display"))
        GTEST_SKIP() << "no window can be opened here: " << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LinesWith(run.err, "preference store:"), 1) << run.err;
    EXPECT_EQ(LinesWith(ReadFileText(data / "mojitoss.log"), "preference store:"), 1);
    EXPECT_EQ(ReadFileText(data / "prefs.sqlite3.damaged-1"), "not a database at all, just words");
}

}  // namespace
}  // namespace mj::scenario
