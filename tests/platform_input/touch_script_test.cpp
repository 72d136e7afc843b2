/*
 * Checks the text format of scripted touches, from parsing to the touches that result. Malformed
 * scripts must give an error with a line number and message, while valid ones are played into a
 * TouchInput. Playback calls BeginFrame first, so that touches age, then ApplyFrame with a
 * function that turns logical points into screen pixels.
 */
#include "platform/input/touch_script.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace mj {
namespace {

// Logical 640 x 960 shown at 2x on a 1280 x 1920 screen.
glm::vec2 AtTwice(float lx, float ly) {
    // Logical y counts up from the bottom and pixel y down from the top, hence the flip: (0, 0)
    // lands at (0, 1920).
    return {lx * 2, (960 - ly) * 2};
}

// A parse error is recorded as a failure but does not end the test; the caller goes on with an
// empty script.
TouchScript Parse(std::string_view text) {
    auto result = ParseTouchScript(text);
    if (auto* e = std::get_if<ParseError>(&result)) ADD_FAILURE() << Describe(*e);
    auto* script = std::get_if<TouchScript>(&result);
    return script ? *script : TouchScript();
}

TEST(TouchScriptTest, MalformedLinesAreErrorsNamingTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"# comment\n\n3 jump 1 2\n", 3, "unknown command \"jump\""},
        {"1 down 10 20\n2 move 10\n", 2, "\"move\" needs X and Y, got 1 value(s)"},
        {"1 down 10 20 30\n", 1, "unexpected \"30\" after the command"},
        {"1 up 4\n", 1, "unexpected \"4\" after the command"},
        {"1 down ten 20\n", 1, "X \"ten\" is not a number"},
        {"1 down 10 nan\n", 1, "Y \"nan\" is not a number"},
        {"1 down 10px 20\n", 1, "both be logical or both pixels"},
        {"-1 down 10 20\n", 1, "expected a frame number"},
        {"1.5 down 10 20\n", 1, "expected a frame number"},
        {"12\n", 1, "expected a command after the frame number"},
        {"1 down 10 20 id=-2\n", 1, "\"id=-2\" is not a touch id"},
        {"1 down 1 1\n2 down 2 2 # again\n", 2,
         "touch 0 is already down at frame 2 (since line 1)"},
        {"\n\n5 up\n", 3, "up at frame 5 but touch 0 is not down"},
        {"1 tap 1 1\n4 move 2 2\n", 2, "move at frame 4 but touch 0 is not down"},
        // Sorted by frame, the later line's earlier frame comes first.
        {"9 up\n2 down 1 1\n8 down 1 1\n", 3, "already down at frame 8 (since line 2)"},
        {"1 down 1 1 id=3\n2 up\n", 2, "touch 0 is not down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = ParseTouchScript(c.text);
        auto* error = std::get_if<ParseError>(&result);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->line, c.line);
        EXPECT_NE(error->message.find(c.message), std::string::npos) << error->message;
        EXPECT_EQ(Describe(*error).rfind("touch script line " + std::to_string(c.line) + ": ", 0),
                  0u);
    }
}

TEST(TouchScriptTest, TapIsADownAndAnUpTwoFramesLater) {
    TouchScript script = Parse("5 tap 320 480   # the centre\n");
    TouchInput input;
    std::vector<std::vector<Touch>> seen;
    for (int f = 0; f <= 8; ++f) {
        input.BeginFrame();
        script.ApplyFrame(f, input, AtTwice);
        seen.push_back(input.Touches());
    }
    const Touch at{0, 640, 960, Touch::Began};
    // The touch begun at frame 5 is Stationary at 6 and Ended at 7, and the BeginFrame of frame 8
    // drops it.
    EXPECT_TRUE(seen[4].empty());
    EXPECT_EQ(seen[5], std::vector<Touch>{at});
    EXPECT_EQ(seen[6][0].phase, Touch::Stationary);
    EXPECT_EQ(seen[7], (std::vector<Touch>{{0, 640, 960, Touch::Ended}}));
    EXPECT_TRUE(seen[8].empty());
    EXPECT_EQ(script.LastFrame(), 7);
}

TEST(TouchScriptTest, LogicalAndPixelCoordinatesAndFrameOrder) {
    // Out of frame order on purpose; within frame 3 the lines keep their order.
    TouchScript script = Parse(
        "3 move 10px 20.5px id=2\n"
        "1 down -20 1000 id=2   # in the bars\n"
        "3 up id=2\n"
        "3 down 0 0\n");
    ASSERT_EQ(script.Commands().size(), 4u);
    EXPECT_EQ(script.Commands()[0].frame, 1);
    EXPECT_EQ(script.CommandsAt(3).size(), 3u);
    EXPECT_EQ(script.Commands()[1].verb, TouchCommand::Move);

    TouchInput input;
    input.BeginFrame();
    script.ApplyFrame(1, input, AtTwice);
    EXPECT_EQ(input.Touches(), (std::vector<Touch>{{2, -40, -80, Touch::Began}}));
    // Frame 2 has no commands, so these two calls stand for the starts of frames 2 and 3.
    input.BeginFrame();
    input.BeginFrame();
    script.ApplyFrame(3, input, AtTwice);
    // Touch 2 ends where the move of the same frame put it, and its px values skip the 2x mapping.
    // It stays listed beside the new touch 0.
    EXPECT_EQ(input.Touches(),
              (std::vector<Touch>{{2, 10, 20.5f, Touch::Ended}, {0, 0, 1920, Touch::Began}}));
}

TEST(TouchScriptTest, AnUnreadableFileIsAnErrorNamingIt) {
    auto missing = std::filesystem::temp_directory_path() / "mj_no_such_touch_script.txt";
    auto result = LoadTouchScript(missing);
    auto* error = std::get_if<ParseError>(&result);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->line, 0);
    EXPECT_EQ(Describe(*error), "touch script: cannot read " + missing.string());
}

}  // namespace
}  // namespace mj
