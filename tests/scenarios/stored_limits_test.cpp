// Stored values at the edge of what their field holds, or values the game
// never writes, read back as something the game can use: a count at the top
// of int stays there, a volume that is no number and a language or voice set
// the game does not know read as their defaults with one log line.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "game_process.h"
#include "platform/core/log.h"
#include "platform/store/preference_store.h"
#include "platform_system/temp_dir.h"

using mj::scenario::GameRun;
using mj::scenario::HasLine;
using mj::scenario::RunExecutable;

namespace {

using Json = nlohmann::json;

std::vector<Json> ReadTrace(const std::filesystem::path& file) {
    std::vector<Json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
}

// The values the run wrote to the store under `key`, in order.
std::vector<Json> Written(const std::vector<Json>& trace, const std::string& key) {
    std::vector<Json> values;
    for (auto& l : trace)
        if (l.value("event", "") == "prefs" && l.value("key", "") == key)
            values.push_back(l["value"]);
    return values;
}

bool VoicesPlayed(const std::vector<Json>& trace) {
    for (auto& l : trace)
        if (l.value("event", "") == "sound" && l.value("clip", "").find("snd/Voice_") == 0)
            return true;
    return false;
}

// The last volume the listener was given.
double ListenerVolume(const std::vector<Json>& trace) {
    double volume = -1;
    for (auto& l : trace)
        if (l.value("event", "") == "listener") volume = l["volume"];
    return volume;
}

struct Case {
    const char* name;
    std::function<void(mj::PreferenceStore&)> store;
    const char* logLine;  // a line the run must write, or none
    std::function<void(const std::vector<Json>&)> check;
};

TEST(StoredLimits, OddStoredValuesReadAsSomethingTheGameCanUse) {
    mj::SetLogToStderr(false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto volumeIsDefault = [](const std::vector<Json>& t) {
        EXPECT_DOUBLE_EQ(ListenerVolume(t), 0.4);  // the trace writes floats short
    };
    auto voicesPlay = [](const std::vector<Json>& t) { EXPECT_TRUE(VoicesPlayed(t)); };
    const Case cases[] = {
        {"run count at INT_MAX", [](auto& s) { s.SetInt("runCount", INT_MAX); }, nullptr,
         [](const auto& t) { EXPECT_EQ(Written(t, "runCount"), std::vector<Json>{INT_MAX}); }},
        {"play count at INT_MAX", [](auto& s) { s.SetInt("playCount_0_1_0", INT_MAX); }, nullptr,
         [](const auto& t) {
             // The game beat the stored high score of 0 and counted one more play.
             ASSERT_EQ(Written(t, "highScore_0_1_0").size(), 1u);
             EXPECT_EQ(Written(t, "playCount_0_1_0"), std::vector<Json>{INT_MAX});
         }},
        {"volume NaN", [nan](auto& s) { s.SetFloat("soundVolume", nan); },
         "おかしな値: soundVolume nan", volumeIsDefault},
        {"volume +inf", [inf](auto& s) { s.SetFloat("soundVolume", inf); },
         "おかしな値: soundVolume inf", volumeIsDefault},
        {"volume -inf", [inf](auto& s) { s.SetFloat("soundVolume", -inf); },
         "おかしな値: soundVolume -inf", volumeIsDefault},
        {"volume 7", [](auto& s) { s.SetFloat("soundVolume", 7.0f); }, "おかしな値: soundVolume 7",
         volumeIsDefault},
        {"language 7", [](auto& s) { s.SetInt("language", 7); }, "おかしな値: language 7",
         voicesPlay},
        {"voice set -3", [](auto& s) { s.SetInt("voiceKind", -3); }, "おかしな値: voiceKind -3",
         voicesPlay},
        {"voice set 1 kept", [](auto& s) { s.SetInt("voiceKind", 1); }, nullptr, voicesPlay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mj::TempDir dir("mojitoss_limits");
        {
            auto store = mj::PreferenceStore::Open(dir.path / "data" / "prefs.sqlite3");
            ASSERT_TRUE(store);
            c.store(*store);
        }
        const auto trace = dir.path / "trace.jsonl";
        // A timed game of 10 seconds played by the bot, to its result.
        GameRun run = RunExecutable({"--headless", "--frames", "1500", "--start", "0:1:0",
                                     "--autoplay", "--language", "en", "--data-dir",
                                     (dir.path / "data").string(), "--trace", trace.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        if (c.logLine) {
            EXPECT_TRUE(HasLine(run.err, c.logLine)) << run.err;
        } else {
            EXPECT_FALSE(HasLine(run.err, "おかしな値")) << run.err;
        }
        c.check(ReadTrace(trace));
    }
}

}  // namespace
