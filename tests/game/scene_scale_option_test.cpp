/*
 * Checks how command-line words become run options, for the scene scale and the redraw mode. Each
 * test passes words through Parse() and looks at the default, the accepted values and the refusal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/run_options.h"

namespace {

// Puts a program name first, as in a real argv. The pointers refer to the strings in words, so
// they are taken after the insert, which could move them.
ParseResult Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "mojitoss");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    return ParseRunOptions(int(argv.size()), argv.data());
}

TEST(SceneScaleOptionTest, AutoByDefaultAChosenScaleOrAClearRefusal) {
    EXPECT_FLOAT_EQ(Parse({}).options.sceneScale, 0.0f);
    EXPECT_FLOAT_EQ(Parse({"--scene-scale", "auto"}).options.sceneScale, 0.0f);
    EXPECT_FLOAT_EQ(Parse({"--scene-scale", "0.75"}).options.sceneScale, 0.75f);
    // Zero, a scale above one and a word are all refused with exit code 2, and the message names
    // both the option and the bad value.
    for (const char* bad : {"0", "1.5", "fast"}) {
        const ParseResult r = Parse({"--scene-scale", bad});
        EXPECT_TRUE(r.exitNow) << bad;
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_NE(r.error.find("--scene-scale"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(bad), std::string::npos) << r.error;
    }
}

TEST(RedrawOptionTest, BoxesByDefaultAChosenWayOrAClearRefusal) {
    EXPECT_EQ(Parse({}).options.redraw, mj::RedrawMode::Boxes);
    EXPECT_EQ(Parse({"--redraw", "union"}).options.redraw, mj::RedrawMode::Union);
    EXPECT_EQ(Parse({"--redraw", "whole"}).options.redraw, mj::RedrawMode::Whole);
    const ParseResult r = Parse({"--redraw", "some"});
    EXPECT_TRUE(r.exitNow);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.error.find("--redraw wants boxes, union or whole, got: some"), std::string::npos)
        << r.error;
}

}  // namespace
