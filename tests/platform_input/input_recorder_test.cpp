#include "platform/input/input_recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

#include "platform/input/touch_script.h"
#include "sdl_events.h"

namespace mj {
namespace {

using test::Finger;
using test::MouseButton;
using test::MouseMotion;

// A window whose pixels are not a whole multiple of its points.
void Send(TouchInput& in, const SDL_Event& e) {
    in.HandleSdlEvent(e, 333, 500, 1000, 1501);
}

TEST(InputRecorderTest, ARecordingReplaysTheSameTouchesEveryFrame) {
    // Frame by frame: the mouse and a finger at once, positions not round in
    // binary, a tap read in one frame and an up followed by a down in one frame.
    std::vector<std::function<void(TouchInput&)>> frames = {
        [](TouchInput& in) { Send(in, MouseButton(SDL_MOUSEBUTTONDOWN, 33, 71)); },
        [](TouchInput& in) {
            Send(in, MouseMotion(34, 72));
            Send(in, Finger(SDL_FINGERDOWN, 9, 0.1f, 0.7f));
        },
        [](TouchInput& in) {
            Send(in, Finger(SDL_FINGERMOTION, 9, 1.0f / 3, 0.2f));
            Send(in, Finger(SDL_FINGERUP, 9, 0.3f, 0.2f));
            in.ScriptDown(5, 12.25f, -3);
            in.ScriptUp(5);
        },
        [](TouchInput&) {},
        [](TouchInput& in) {
            Send(in, MouseButton(SDL_MOUSEBUTTONUP, 35, 72));
            Send(in, MouseButton(SDL_MOUSEBUTTONDOWN, 1, 2));
        },
        [](TouchInput& in) { in.ScriptMove(0, 0.1f, 1e-7f); },
        [](TouchInput& in) { in.ScriptUp(0); },
        [](TouchInput&) {},
    };

    std::ostringstream file;
    InputRecorder recorder(&file);
    TouchInput live;
    std::vector<std::vector<Touch>> played;
    for (int f = 0; f < static_cast<int>(frames.size()); ++f) {
        live.BeginFrame();
        frames[f](live);
        recorder.RecordFrame(f, live);
        played.push_back(live.Touches());
    }
    EXPECT_EQ(file.str(), recorder.Text());

    auto parsed = ParseTouchScript(recorder.Text());
    ASSERT_TRUE(std::holds_alternative<TouchScript>(parsed))
        << Describe(std::get<ParseError>(parsed)) << "\n"
        << recorder.Text();
    const auto& script = std::get<TouchScript>(parsed);
    auto noLogical = [](float, float) -> glm::vec2 {
        ADD_FAILURE() << "a recording holds pixels only";
        return {};
    };
    TouchInput replay;
    for (int f = 0; f < static_cast<int>(frames.size()); ++f) {
        SCOPED_TRACE(f);
        replay.BeginFrame();
        script.ApplyFrame(f, replay, noLogical);
        EXPECT_EQ(replay.Touches(), played[f]);
    }
    EXPECT_FALSE(played[5].empty());  // the down after the up did arrive, a frame late
}

}  // namespace
}  // namespace mj
