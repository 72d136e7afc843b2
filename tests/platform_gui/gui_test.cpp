/*
 * Drives the Gui frame by frame with made-up pointers and checks what its controls return, what
 * lands in the draw list and what gets logged. Each frame runs in a fixed order: BeginFrame with
 * the pointers, one or more passes that submit controls and pictures, then EndFrame, after which
 * the draw list is read. A press is given to a control in one frame and acted on in a later one,
 * so most tests of buttons and sliders need at least two frames. Pictures are bare assets known by
 * their path alone.
 */
#include "platform/gui/gui.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace mj {
namespace {

// Nothing is loaded from disk: the path is all that the draw list reports about a picture, so it
// is enough to recognise one.
std::shared_ptr<Asset> Picture(const std::string& path) {
    auto p = std::make_shared<Asset>();
    p->SetPath(path);
    return p;
}

// The last two fields are `down`, the state at the end of the frame, and `pressed`, whether a
// press began in it. All four helpers use pointer id 0, so states in successive frames belong to
// the same pointer.
PointerState Press(float x, float y) {
    return {0, x, y, true, true};
}
PointerState Hold(float x, float y) {
    return {0, x, y, true, false};
}
PointerState Release(float x, float y) {
    return {0, x, y, false, false};
}
// Up by the end of the frame, yet pressed during it: the whole tap fell between two reads of the
// input.
PointerState Tap(float x, float y) {
    return {0, x, y, false, true};
}

class GuiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetLogToStderr(false);
        sink = AddLogSink([this](std::string_view line) { logs.emplace_back(line); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to go before the fixture is
        // destroyed.
        RemoveLogSink(sink);
        SetLogToStderr(true);
    }
    // One frame with one GUI pass.
    void Frame(const std::vector<PointerState>& pointers, const std::function<void()>& pass) {
        // The pointers come first because controls answer while the pass runs. EndFrame comes
        // last, once everything is submitted.
        gui.BeginFrame(pointers);
        gui.BeginPass();
        pass();
        gui.EndFrame();
    }
    Gui gui;
    std::vector<std::string> logs;
    int sink = 0;
};

// What one pointer does frame by frame over a button at (100, 100, 100, 50);
// none means no pointer at all in that frame.
struct ButtonCase {
    const char* name;
    std::vector<std::optional<PointerState>> frames;
    std::vector<int> firesAt;  // frame indices where Button returned true
};

TEST_F(GuiTest, ButtonFiresOnReleaseOverTheButtonThatTookThePress) {
    // A button has to take the press and also be under the pointer at the release; where the
    // pointer was in between does not matter. A tap fires one frame late, even with no pointer
    // left by then, since the frame of a press only settles which button takes it. The rectangle
    // covers x from 100 up to but not including 200, and y from 100 up to but not including 150.
    const std::vector<ButtonCase> cases = {
        {"press, hold, release inside",
         {Press(120, 120), Hold(130, 125), Release(130, 125), std::nullopt, std::nullopt},
         {2}},
        {"released in the frame after the press",
         {Press(120, 120), Release(120, 120), std::nullopt},
         {1}},
        {"moves off before the release",
         {Press(120, 120), Hold(300, 300), Release(300, 300), std::nullopt},
         {}},
        {"moves off and comes back before the release",
         {Press(120, 120), Hold(300, 300), Hold(150, 110), Release(150, 110), std::nullopt},
         {3}},
        {"press outside, release inside",
         {Press(50, 50), Hold(120, 120), Release(120, 120), std::nullopt},
         {}},
        {"press and release read in one frame fire in the next",
         {Tap(120, 120), std::nullopt, std::nullopt},
         {1}},
        {"two taps in consecutive frames fire twice",
         {Tap(120, 120), Tap(120, 120), std::nullopt},
         {1, 2}},
        {"pointer vanishes while held",
         {Press(120, 120), Hold(120, 120), std::nullopt, std::nullopt},
         {}},
        {"right and bottom edges are outside",
         {Press(200, 149), Release(200, 149), Press(199, 150), Release(199, 150), std::nullopt},
         {}},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Gui for each case keeps a press left over from one from reaching the next.
        Gui fresh;
        std::vector<int> fired;
        for (int f = 0; f < static_cast<int>(c.frames.size()); ++f) {
            std::vector<PointerState> pointers;
            // A frame without a pointer passes an empty list, which is not a release: a held
            // button whose pointer vanishes must not fire.
            if (c.frames[f]) pointers.push_back(*c.frames[f]);
            fresh.BeginFrame(pointers);
            fresh.BeginPass();
            if (fresh.Button({100, 100, 100, 50}, Gui::INVISIBLE_STYLE)) fired.push_back(f);
            fresh.EndFrame();
        }
        EXPECT_EQ(fired, c.firesAt);
    }
}

TEST_F(GuiTest, OnlyTheFrontButtonOfAnOverlapFires) {
    // Buttons "back" (depth 1000) and "front" (depth 1) overlap at (150, 150);
    // each submission order, in one pass or in two passes.
    for (bool frontFirst : {true, false}) {
        for (bool separatePasses : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "frontFirst " << frontFirst << " separatePasses " << separatePasses);
            Gui g;
            std::vector<std::string> fired;
            // A smaller depth is nearer to the front. With separate passes each button gets a pass
            // of its own, so depth has to decide across passes as well as within one.
            auto submit = [&](const char* name, int depth, Rect r) {
                if (separatePasses) g.BeginPass();
                g.SetDepth(depth);
                if (g.Button(r, Gui::INVISIBLE_STYLE)) fired.emplace_back(name);
            };
            // The second release frame is there to catch a button that fires twice for one press.
            for (const auto& p : {Press(150, 150), Release(150, 150), Release(150, 150)}) {
                g.BeginFrame({p});
                g.BeginPass();
                if (frontFirst) submit("front", 1, {120, 120, 100, 100});
                submit("back", 1000, {100, 100, 100, 100});
                if (!frontFirst) submit("front", 1, {120, 120, 100, 100});
                g.EndFrame();
            }
            EXPECT_EQ(fired, std::vector<std::string>{"front"});
        }
    }
}

TEST_F(GuiTest, AmongEqualDepthsTheLaterSubmittedButtonTakesThePress) {
    std::vector<int> fired;
    for (const auto& p : {Press(150, 150), Release(150, 150)}) {
        Frame({p}, [&] {
            // The buttons start at x 100, 110 and 120 and are 100 wide, so all three contain the
            // point (150, 150) and only the order can decide.
            for (int i = 0; i < 3; ++i) {
                if (gui.Button({100.0f + i * 10, 100, 100, 100}, Gui::INVISIBLE_STYLE)) {
                    fired.push_back(i);
                }
            }
        });
    }
    EXPECT_EQ(fired, std::vector<int>{2});
}

TEST_F(GuiTest, IdenticalButtonsAreToldApartByTheirOrder) {
    // Two buttons with the same rectangle and depth: the later one takes the
    // press, and only it fires even though the other matches it exactly.
    std::vector<int> fired;
    // Nothing but the position in the submission order identifies these buttons from one frame to
    // the next, so a pass has to submit them in the same order each time.
    for (const auto& p : {Press(150, 150), Release(150, 150)}) {
        Frame({p}, [&] {
            for (int i = 0; i < 2; ++i) {
                if (gui.Button({100, 100, 100, 100}, Gui::INVISIBLE_STYLE)) fired.push_back(i);
            }
        });
    }
    EXPECT_EQ(fired, std::vector<int>{1});
}

TEST_F(GuiTest, GroupsOffsetAndClipDrawing) {
    auto inside = Picture("GUI/e/inside");
    auto half = Picture("GUI/e/half");
    auto outside = Picture("GUI/e/outside");
    auto nested = Picture("GUI/e/nested");
    Frame({}, [&] {
        gui.BeginGroup({100, 100, 200, 100});
        gui.DrawPicture(inside, {10, 10, 50, 50});
        gui.DrawPicture(half, {150, 10, 100, 50});
        gui.DrawPicture(outside, {250, 0, 40, 40});
        gui.BeginGroup({180, 50, 100, 100});  // reaches past the outer group
        gui.DrawPicture(nested, {0, 0, 40, 10});
        gui.EndGroup();
        gui.EndGroup();
    });
    const auto& list = gui.DrawList();
    // Four pictures went in and three come out: "outside" starts at 250 in a group 200 wide, so no
    // part of it shows and it is dropped.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].path, "GUI/e/inside");
    EXPECT_EQ(list[0].rect, (Rect{110, 110, 50, 50}));
    // A picture wholly inside its group carries no clip.
    EXPECT_FALSE(list[0].clip);
    EXPECT_EQ(list[1].path, "GUI/e/half");
    // The rectangle stays whole, from x 250 to 350, and the clip cuts it at 300, where the group
    // ends.
    EXPECT_EQ(list[1].rect, (Rect{250, 110, 100, 50}));
    ASSERT_TRUE(list[1].clip);
    EXPECT_EQ(*list[1].clip, (Rect{100, 100, 200, 100}));
    EXPECT_EQ(list[2].rect, (Rect{280, 150, 40, 10}));
    ASSERT_TRUE(list[2].clip);
    // The inner group starts at (280, 150) on the screen and would reach (380, 250). The outer one
    // ends at (300, 200), so 20 by 50 is left. Clips of nested groups intersect, while their
    // offsets add up.
    EXPECT_EQ(*list[2].clip, (Rect{280, 150, 20, 50}));
}

TEST_F(GuiTest, GroupsOffsetAndClipHitTesting) {
    // In a group at (100, 100, 200, 100): button "in" at group (10, 10) and
    // button "out" at group (250, 0), wholly outside; button "edge" straddles
    // the right edge and answers only on its visible part.
    struct Probe {
        float x, y;
        std::vector<std::string> fires;
    };
    const std::vector<Probe> probes = {
        {120, 120, {"in"}},   {360, 110, {}},  // where "out" would be without clipping
        {290, 180, {"edge"}}, {310, 180, {}},  // the hidden part of "edge"
        {20, 20, {}},                          // where "in" would be without the offset
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(testing::Message() << probe.x << "," << probe.y);
        Gui g;
        std::vector<std::string> fired;
        for (const auto& p : {Press(probe.x, probe.y), Release(probe.x, probe.y)}) {
            g.BeginFrame({p});
            g.BeginPass();
            g.BeginGroup({100, 100, 200, 100});
            if (g.Button({10, 10, 50, 50}, Gui::INVISIBLE_STYLE)) fired.emplace_back("in");
            if (g.Button({250, 0, 50, 50}, Gui::INVISIBLE_STYLE)) fired.emplace_back("out");
            if (g.Button({180, 60, 40, 30}, Gui::INVISIBLE_STYLE)) fired.emplace_back("edge");
            g.EndGroup();
            g.EndFrame();
        }
        EXPECT_EQ(fired, probe.fires);
        // What is pressable: "out" not at all, "edge" only where it shows.
        std::vector<Rect> areas;
        for (const HitArea& a : g.HitAreas()) areas.push_back(a.rect);
        // Hit areas are stored already cut, unlike drawn rectangles: "edge" covers x 280 to 320 on
        // the screen, but its area ends at 300 with the group.
        EXPECT_EQ(areas, (std::vector<Rect>{{110, 110, 50, 50}, {280, 160, 20, 30}}));
    }
}

TEST_F(GuiTest, SliderFollowsTheHeldPointerAndClamps) {
    const Rect track{100, 200, 200, 40};
    // The thumb sits a little left of and above the value's point.
    const SliderThumb thumb{Picture("GUI/thumb"), {-40, -40, 60, 60}};
    float value = 0.5f;
    // Presses begin on the track; the value follows from the next frame on.
    const std::vector<std::pair<PointerState, float>> steps = {
        {Press(150, 210), 0.5f},    {Hold(150, 210), 0.25f}, {Hold(250, 300), 0.75f},
        {Hold(400, 210), 1.0f},     {Hold(0, 210), 0.0f},    {Release(200, 210), 0.5f},
        {Hold(250, 210), 0.5f},   // no longer held
        {Press(210, 195), 0.5f},  // on the thumb, above the track
        {Release(130, 195), 0.15f},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // The slider keeps no value of its own; the caller has to pass the last result back in
        // each frame.
        Frame({steps[i].first}, [&] { value = gui.HorizontalSlider(track, value, 0, 1, thumb); });
        EXPECT_FLOAT_EQ(value, steps[i].second);
    }
    ASSERT_EQ(gui.DrawList().size(), 1u);
    // The thumb hangs on the value's point at x 100 + 0.15 * 200 = 130 and the middle of the track
    // at y 220. Its offset of -40 each way puts it at (90, 180).
    EXPECT_EQ(gui.DrawList()[0].rect, (Rect{100 + 0.15f * 200 - 40, 180, 60, 60}));
}

TEST_F(GuiTest, SliderClampsTheGivenValueAndTakesATapInOneFrame) {
    // Lies above the range of 0 to 2, so the first frame must bring it down to 2 before the tap
    // has any effect.
    float value = 7;
    Frame({Tap(175, 210)}, [&] { value = gui.HorizontalSlider({100, 200, 200, 40}, value, 0, 2); });
    EXPECT_FLOAT_EQ(value, 2);
    Frame({}, [&] { value = gui.HorizontalSlider({100, 200, 200, 40}, value, 0, 2); });
    // The tap at x 175 takes effect a frame later, with no pointer present: 75 / 200 of the range
    // 0 to 2 is 0.75.
    EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(GuiTest, DrawListRunsBackToFrontAndDumpsAsJson) {
    auto pic = [](const char* p) { return Picture(p); };
    gui.BeginFrame({});
    gui.BeginPass();
    gui.SetDepth(1000);
    gui.DrawPicture(pic("a"), {0, 0, 1, 1});
    gui.BeginPass();
    gui.SetDepth(0);
    gui.DrawPicture(pic("b"), {0, 0, 1, 1});
    gui.BeginPass();
    gui.SetDepth(1);
    gui.DrawPicture(pic("c"), {0, 0, 1, 1});
    gui.SetDepth(1000);
    gui.DrawPicture(pic("d"), {0, 0, 1, 1});
    gui.DrawPicture(nullptr, {0, 0, 1, 1});  // an empty slot draws nothing
    // A rectangle without width draws nothing, so it takes no place in the list.
    gui.DrawPicture(pic("empty"), {0, 0, 0, 5});
    gui.EndFrame();

    std::vector<std::string> order;
    for (const DrawItem& d : gui.DrawList()) order.push_back(d.path);
    // Larger depths are drawn first. "a" and "d" share depth 1000 and keep the order they were
    // submitted in, though they come from different passes.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "d", "c", "b"}));

    auto json = nlohmann::json::parse(gui.DrawListJson());
    ASSERT_EQ(json.size(), 4u);
    EXPECT_EQ(json[1]["picture"], "d");
    EXPECT_EQ(json[1]["depth"], 1000);
    // The order counts submissions and not places in the sorted list: "d" was the fourth picture,
    // so it has 3 while standing at index 1.
    EXPECT_EQ(json[1]["order"], 3);
    EXPECT_EQ(json[1]["rect"], nlohmann::json::parse("[0.0, 0.0, 1.0, 1.0]"));
    EXPECT_FALSE(json[1].contains("clip"));
}

TEST_F(GuiTest, SkinStylesDrawTheirPicturesAndAMissingStyleLogsOnce) {
    Skin skin;
    // An empty style is still a known one: the button draws no picture and no line is logged for
    // it.
    skin.SetStyle(Gui::INVISIBLE_STYLE, {});
    skin.SetStyle("btn_face", {Picture("face"), Picture("face_down")});
    auto pass = [&] {
        gui.SetSkin(&skin);
        gui.Button({0, 0, 10, 10}, Gui::INVISIBLE_STYLE);
        gui.Button({20, 0, 10, 10}, "btn_face");
        gui.Button({40, 0, 10, 10}, "btn_missing");
    };
    auto paths = [&] {
        std::vector<std::string> out;
        for (const DrawItem& d : gui.DrawList()) out.push_back(d.path);
        return out;
    };
    Frame({Press(25, 5)}, pass);
    // In the frame of the press the button still shows its normal picture; it changes in the next
    // frame, when it is held.
    EXPECT_EQ(paths(), std::vector<std::string>{"face"});
    Frame({Hold(25, 5)}, pass);
    EXPECT_EQ(paths(), std::vector<std::string>{"face_down"});
    // Two frames asked for the missing style, yet there is one line, so a lasting mistake does not
    // flood the log.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("\"btn_missing\""), std::string::npos);
}

TEST_F(GuiTest, UnbalancedGroupsAreLoggedAndDoNotLeakIntoTheNextPass) {
    auto pic = Picture("p");
    gui.BeginFrame({});
    gui.BeginPass();
    gui.EndGroup();
    gui.BeginGroup({100, 100, 10, 10});
    // Starting a pass closes what the one before left open. Otherwise the picture below would be
    // shifted to (100, 100) and clipped.
    gui.BeginPass();
    gui.DrawPicture(pic, {0, 0, 5, 5});
    gui.EndFrame();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].find("EndGroup without a BeginGroup"), std::string::npos);
    EXPECT_NE(logs[1].find("1 group(s) left open"), std::string::npos);
    ASSERT_EQ(gui.DrawList().size(), 1u);
    EXPECT_EQ(gui.DrawList()[0].rect, (Rect{0, 0, 5, 5}));
}

}  // namespace
}  // namespace mj
