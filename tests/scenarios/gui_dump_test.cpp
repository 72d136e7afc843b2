// --gui-dump writes what the GUI drew in the frame asked for, frame 0 (the
// load scene's own frame) included.
#include <gtest/gtest.h>

#include "game_run.h"

TEST(GuiDump, EveryFrameAskedForIsWrittenTheLoadFrameIncluded) {
    ScratchDir dir("gui_dump");
    auto run = RunGameIn(dir, {"--frames", "2", "--screen", "1080x2400", "--gui-dump",
                               "0:load.json", "--gui-dump", "1:play.json"});
    ASSERT_EQ(run.status, 0) << run.err;

    // The load scene draws only the mask over the bars: no screen, no menu.
    nlohmann::json load = ReadJson(dir / "load.json");
    ASSERT_TRUE(load.is_array()) << "frame 0 wrote no dump";
    ASSERT_EQ(load.size(), 2u);
    for (const auto& item : load) EXPECT_EQ(item["picture"], "GUI/common/Mask");

    nlohmann::json play = ReadJson(dir / "play.json");
    ASSERT_TRUE(play.is_array());
    bool scoreBox = false;
    for (const auto& item : play) scoreBox |= item["picture"] == "GUI/common/dspScore";
    EXPECT_TRUE(scoreBox);
}

TEST(GuiDump, AMalformedRequestIsRefusedWithAMessage) {
    ScratchDir dir("gui_dump_bad");
    for (const char* bad : {"x:f.json", "-1:f.json", "3"}) {
        auto run = RunGameIn(dir, {"--frames", "2", "--gui-dump", bad});
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.err.find("--gui-dump"), std::string::npos) << run.err;
    }
}
