// What the GUI draws, layer over layer, in whole runs of the game: the mask
// over the bars hides everything (also floating scores that rise out of the
// logical screen), floating scores stay in front of the HUD, and an open
// popup takes every tap but the sound button's.
#include <gtest/gtest.h>

#include "game_run.h"

namespace {

using nlohmann::json;

bool Overlaps(const json& rect, float top, float bottom) {
    const float y = rect[1], h = rect[3];
    return y < bottom && y + h > top;
}

// Index of the last draw item with this picture, or -1.
int LastIndexOf(const json& dump, const std::string& picture) {
    int found = -1;
    for (size_t i = 0; i < dump.size(); ++i)
        if (dump[i]["picture"] == picture) found = int(i);
    return found;
}

bool IsFloatingSign(const json& item) {
    const std::string p = item["picture"];
    return p.rfind("GUI/common/num_32x32_", 0) == 0 && p.size() > 2 &&
           p.compare(p.size() - 2, 2, "_x") == 0;
}

}  // namespace

TEST(ScreenLayers, TheMaskHidesFloatingScoresThatRiseOverTheTopBar) {
    // 1080 x 2400: bars of 390 pixels above and below the logical screen.
    // The bot's quick deliveries send scores up past the top by frame 340.
    ScratchDir dir("mask_layers");
    auto run = RunGameIn(dir, {"--frames", "341", "--screen", "1080x2400", "--start", "0:0:0",
                               "--autoplay", "--gui-dump", "340:gui.json"});
    ASSERT_EQ(run.status, 0) << run.err;
    json dump = ReadJson(dir / "gui.json");
    ASSERT_TRUE(dump.is_array());
    const float barTop = 390, barBottom = 2010, H = 2400;

    int floatingOverBar = 0;
    for (const json& item : dump)
        if (IsFloatingSign(item) && Overlaps(item["rect"], 0, barTop)) ++floatingOverBar;
    ASSERT_GT(floatingOverBar, 0) << "the run should have a floating score over the top bar";

    // The back-to-front list ends with the two bars: nothing is drawn after
    // (over) them, whatever its layer.
    ASSERT_GE(dump.size(), 2u);
    const json& top = dump[dump.size() - 2];
    const json& bottom = dump[dump.size() - 1];
    EXPECT_EQ(top["picture"], "GUI/common/Mask");
    EXPECT_EQ(bottom["picture"], "GUI/common/Mask");
    EXPECT_TRUE(Overlaps(top["rect"], 0, barTop));
    EXPECT_TRUE(Overlaps(bottom["rect"], barBottom, H));

    // Floating scores are drawn after (over) the HUD's score box.
    const int scoreBox = LastIndexOf(dump, "GUI/common/dspScore");
    ASSERT_GE(scoreBox, 0);
    for (size_t i = 0; i < dump.size(); ++i) {
        if (IsFloatingSign(dump[i])) {
            EXPECT_GT(int(i), scoreBox) << dump[i].dump();
        }
    }
}

TEST(ScreenLayers, AnOpenPopupTakesEveryTapButTheSoundButtons) {
    // At the title: the ranking button opens the wait-for-high-score popup.
    // Taps on its text (over START) and below it (over Collection) must do
    // nothing; the sound button still works; OK closes the popup, and START
    // works again.
    ScratchDir dir("modal_popup");
    WriteText(dir / "taps.txt",
              "10 tap 200 472\n"  // Ranking
              "20 tap 320 360\n"  // popup text, over START
              "30 tap 440 470\n"  // popup, over Collection
              "40 tap 56 56\n"    // sound button
              "50 tap 320 768\n"  // the popup's OK
              "60 tap 320 360\n"  // START
    );
    auto run = RunGameIn(dir, {"--frames", "70", "--script", "taps.txt", "--trace", "t.jsonl"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<json> trace = ReadJsonLines(dir / "t.jsonl");
    ASSERT_FALSE(trace.empty());

    std::vector<std::pair<int, std::string>> states, effects;
    bool soundToggled = false;
    for (const json& line : trace) {
        if (!line.contains("event") || line["frame"] < 2) continue;
        const int frame = line["frame"];
        if (line["event"] == "state") states.emplace_back(frame, line["to"]);
        if (line["event"] == "sound" && line["op"] == "oneshot")
            effects.emplace_back(frame, line["clip"]);
        if (line["event"] == "prefs" && line["key"] == "toggleSound") soundToggled = true;
    }
    using Events = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(states, (Events{{62, "select_type"}}));
    EXPECT_EQ(effects,
              (Events{{12, "snd/SE/SE_select"}, {52, "snd/SE/If_close"}, {62, "snd/SE/SE_start"}}));
    EXPECT_TRUE(soundToggled);
}
