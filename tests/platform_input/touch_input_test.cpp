/*
 * Feeds hand-made SDL events and scripted touches into TouchInput and checks the touches it
 * reports in each frame. Mouse and fingers end up in one list, in pixels counted from the bottom
 * left, while GuiPointers turns the same touches to count from the top left. BeginFrame moves time
 * on: it drops ended touches, settles the others to stationary and lets in a press that had to
 * wait.
 */
#include "platform/input/touch_input.h"

#include <gtest/gtest.h>

#include "sdl_events.h"

namespace mj {
namespace {

using test::Finger;
using test::MouseButton;
using test::MouseMotion;

// A window of 320 x 480 points drawn at 640 x 960 pixels (a 2x screen).
constexpr int WW = 320, WH = 480, DW = 640, DH = 960;

class TouchInputTest : public ::testing::Test {
  protected:
    // Mouse points are doubled to pixels by these sizes, and finger fractions are multiplied by
    // the pixel size.
    void Send(const SDL_Event& e) { input.HandleSdlEvent(e, WW, WH, DW, DH); }
    TouchInput input;
};

TEST_F(TouchInputTest, LeftMouseButtonIsOneTouchInPixelsFromTheBottomLeft) {
    input.BeginFrame();
    Send(MouseMotion(5, 5));  // not held: no touch
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(input.Touches().empty());

    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    ASSERT_EQ(input.Touches().size(), 1u);
    // Point (10, 20) is pixel (20, 40) from the top, and 960 - 40 = 920 from the bottom.
    EXPECT_EQ(input.Touches()[0], (Touch{TouchInput::MOUSE_TOUCH_ID, 20, 920, Touch::Began}));

    input.BeginFrame();
    EXPECT_EQ(input.Touches()[0].phase, Touch::Stationary);
    Send(MouseMotion(15, 20));
    EXPECT_EQ(input.Touches()[0], (Touch{TouchInput::MOUSE_TOUCH_ID, 30, 920, Touch::Moved}));

    input.BeginFrame();
    Send(MouseButton(SDL_MOUSEBUTTONUP, 15, 30));
    // An ended touch stays in the list for the rest of its frame, at the place of the release, so
    // that readers can see the end.
    EXPECT_EQ(input.Touches()[0], (Touch{TouchInput::MOUSE_TOUCH_ID, 30, 900, Touch::Ended}));
    Send(MouseMotion(40, 40));  // released: ignored
    EXPECT_EQ(input.Touches()[0].x, 30);

    input.BeginFrame();
    EXPECT_TRUE(input.Touches().empty());
}

TEST_F(TouchInputTest, EveryFingerIsATouchWithTheSmallestFreeId) {
    input.BeginFrame();
    Send(Finger(SDL_FINGERDOWN, 100, 0.25f, 0.75f));
    Send(Finger(SDL_FINGERDOWN, 200, 0.5f, 0.5f));
    // A finger is known by device and number together, so this is a third touch and not a repeated
    // press of the first.
    Send(Finger(SDL_FINGERDOWN, 100, 0.25f, 0.75f, 8));  // same finger number, other device
    ASSERT_EQ(input.Touches().size(), 3u);
    // x is 0.25 * 640 = 160, and y is (1 - 0.75) * 960 = 240, as SDL counts from the top.
    EXPECT_EQ(input.Touches()[0], (Touch{1, 160, 240, Touch::Began}));
    EXPECT_EQ(input.Touches()[1], (Touch{2, 320, 480, Touch::Began}));
    EXPECT_EQ(input.Touches()[2].id, 3);

    input.BeginFrame();
    Send(Finger(SDL_FINGERMOTION, 200, 0.5f, 0.25f));
    Send(Finger(SDL_FINGERUP, 100, 0.0f, 1.0f));
    Send(Finger(SDL_FINGERMOTION, 999, 0.1f, 0.1f));  // never went down: ignored
    EXPECT_EQ(input.Touches()[0], (Touch{1, 0, 0, Touch::Ended}));
    EXPECT_EQ(input.Touches()[1], (Touch{2, 320, 720, Touch::Moved}));
    EXPECT_EQ(input.Touches()[2].phase, Touch::Stationary);

    input.BeginFrame();
    Send(Finger(SDL_FINGERDOWN, 300, 1.0f, 0.0f));
    ASSERT_EQ(input.Touches().size(), 3u);
    EXPECT_EQ(input.Touches()[0].id, 2);  // still in the order they began
    // Id 1 is free again since its touch ended a frame earlier. The new touch takes it but goes to
    // the end of the list, so an index is not an id.
    EXPECT_EQ(input.Touches()[2], (Touch{1, 640, 960, Touch::Began}));
}

TEST_F(TouchInputTest, EventsSdlSynthesizesBetweenMouseAndTouchAreIgnored) {
    input.BeginFrame();
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    Send(MouseMotion(12, 20, SDL_TOUCH_MOUSEID));
    Send(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    EXPECT_TRUE(input.Touches().empty());
    // The same finger number from an ordinary device is accepted, so the device id alone was the
    // reason to ignore the one above.
    Send(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    EXPECT_EQ(input.Touches().size(), 1u);
}

TEST_F(TouchInputTest, GuiPointersAreFromTheTopLeftWithPressAndRelease) {
    input.BeginFrame();
    input.ScriptDown(0, 100, 900);
    input.ScriptDown(4, 10, 10);
    input.ScriptUp(4);  // down and up in one frame
    auto p = input.GuiPointers(960);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].id, 0);
    EXPECT_FLOAT_EQ(p[0].x, 100);
    // The height passed in turns the axis over: 960 - 900 = 60.
    EXPECT_FLOAT_EQ(p[0].y, 60);
    EXPECT_TRUE(p[0].down && p[0].pressed);
    // A tap within one frame is still reported as pressed though it is no longer down; otherwise
    // the GUI would miss it.
    EXPECT_TRUE(!p[1].down && p[1].pressed);

    input.BeginFrame();
    input.ScriptUp(0);
    p = input.GuiPointers(960);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_TRUE(!p[0].down && !p[0].pressed);
}

TEST_F(TouchInputTest, ADownAfterAnUpOfTheSameIdWaitsForTheNextFrame) {
    input.BeginFrame();
    input.ScriptDown(0, 1, 1);
    input.BeginFrame();
    input.ScriptUp(0);
    input.ScriptDown(0, 5, 5);
    input.ScriptMove(0, 6, 6);
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0], (Touch{0, 1, 1, Touch::Ended}));
    input.BeginFrame();
    ASSERT_EQ(input.Touches().size(), 1u);
    // The waiting press has taken in the move made after it, so it begins at (6, 6) and not at (5,
    // 5). It is also reported as begun and not as moved.
    EXPECT_EQ(input.Touches()[0], (Touch{0, 6, 6, Touch::Began}));
}

}  // namespace
}  // namespace mj
