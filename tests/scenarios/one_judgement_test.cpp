// One throw, one judgement, in a whole run: a tap in the middle of a bot's
// time attack sweeps a letter into goals so that it begins two goal contacts
// in one physics step; the game must judge it once.
#include <gtest/gtest.h>

#include <map>

#include "game_run.h"

TEST(OneJudgement, ALetterSweptIntoAGoalIsJudgedOnce) {
    ScratchDir dir("one_judgement");
    WriteText(dir / "s.txt", "400 tap 520 152\n");
    auto run = RunGameIn(dir, {"--frames", "480", "--start", "0:1:1", "--autoplay", "--script",
                               "s.txt", "--trace", "t.jsonl"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<nlohmann::json> trace = ReadJsonLines(dir / "t.jsonl");

    std::map<int, int> stuckEntries, voices;
    int lastMoji = 0, wrong = 0;
    for (const auto& line : trace) {
        const int frame = line["frame"];
        if (line.contains("event")) {
            if (line["event"] == "state" && line["to"] == "stuck") ++stuckEntries[frame];
            if (line["event"] == "sound" && line["channel"] == "Voice" && line["op"] == "oneshot") {
                ++voices[frame];
                const std::string clip = line["clip"];
                if (clip.size() > 3 && clip.compare(clip.size() - 3, 3, "_05") == 0) ++wrong;
            }
        } else if (line.contains("moji") && !line["moji"].is_null()) {
            const int moji = line["moji"];
            EXPECT_LE(moji - lastMoji, 1) << "two right deliveries in frame " << frame;
            lastMoji = moji;
        }
    }
    ASSERT_FALSE(stuckEntries.empty()) << "the tap should have sent a letter into a wrong goal";
    for (auto [frame, n] : stuckEntries)
        EXPECT_EQ(n, 1) << "stuck entered twice in frame " << frame;
    for (auto [frame, n] : voices) EXPECT_EQ(n, 1) << "two voices in frame " << frame;
    int stuckTotal = 0;
    for (auto [frame, n] : stuckEntries) stuckTotal += n;
    EXPECT_EQ(wrong, stuckTotal) << "each wrong delivery speaks once";
}
