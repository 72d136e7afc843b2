// Clip events: when they fire, who runs them, and what texture offset tracks
// deliver.
#include <set>

#include "anim_fixture.h"
#include "platform/anim/animated_material_target.h"
#include "platform/anim/animation_event_receiver.h"

namespace mj {
namespace {

using Strings = std::vector<std::string>;
using Names = std::set<std::string, std::less<>>;

// Runs the operations it knows, recording "<operation>@<frame>".
class Probe : public Component, public AnimationEventReceiver {
  public:
    explicit Probe(Names known) : known_(std::move(known)) {}
    // Returning false means that this component does not know the operation. The call is recorded
    // before onCall runs, so it is in the list even when the callback replaces the clip.
    bool OnAnimationEvent(std::string_view operation) override {
        if (!known_.contains(operation)) return false;
        calls.push_back(std::string(operation) + "@" +
                        std::to_string(GetEngine().Time().frameCount));
        if (onCall) onCall(operation);
        return true;
    }
    std::vector<std::string> calls;
    std::function<void(std::string_view)> onCall;

  private:
    Names known_;
};

// Keeps each delivery with its slot, repeats included, so a test can count how often an offset was
// set as well as which one.
class MaterialProbe : public Component, public AnimatedMaterialTarget {
  public:
    void SetAnimatedTextureOffset(int slot, const glm::vec2& offset) override {
        offsets.push_back({slot, offset});
    }
    std::vector<std::pair<int, glm::vec2>> offsets;
};

class AnimationEventsTest : public AnimFixture {
  protected:
    // The probe sits on the same object as the Animation, which is where clip events are
    // delivered.
    AnimationEventsTest()
        : probe(root.AddComponent<Probe>(Names{"start", "a", "b", "end", "tick", "EndOK"})) {}
    Probe& probe;
};

TEST_F(AnimationEventsTest, EventsFireOnceWhenPlaybackPassesThem) {
    anim.AddClip(ClipBuilder("Clip", 1.0)
                     .Event(0, "start")
                     .Event(0.5, "b")
                     .Event(0.25, "a")
                     .Event(1.0, "end")
                     .Build());
    anim.Play("Clip");
    Frames(6, 0.25);  // frames 0..5; the clip ends in frame 3
    EXPECT_EQ(probe.calls, (Strings{"start@0", "a@0", "b@1", "end@3"}));
}

TEST_F(AnimationEventsTest, AtSixtyFramesASecondTheEndEventFiresInTheFrameThatEndsTheClip) {
    // 36 frames of 1/60 s add up to 0.6 s only within rounding.
    anim.AddClip(ClipBuilder("Ac_goal_ok", 0.6).Event(0.6, "EndOK").Build());
    anim.Play("Ac_goal_ok");
    Frames(40, 1.0 / 60);
    // Frames count from 0, so the 36th frame is number 35. The four frames after it would reveal a
    // late or repeated event.
    EXPECT_EQ(probe.calls, (Strings{"EndOK@35"}));
}

TEST_F(AnimationEventsTest, BigStepFiresEveryPassedEventInTimeOrder) {
    anim.AddClip(
        ClipBuilder("Once", 1.0).Event(1.0, "end").Event(0.5, "b").Event(0.25, "a").Build());
    anim.Play("Once");
    // One step of 5 s runs far past the 1 s clip, yet each event fires once, all in the same
    // frame.
    Frames(1, 5.0);
    EXPECT_EQ(probe.calls, (Strings{"a@0", "b@0", "end@0"}));

    probe.calls.clear();
    anim.AddClip(ClipBuilder("Tick", 0.5).Loop().Event(0.25, "tick").Build());
    anim.Play("Tick");
    // The event at 0.25 comes round again at 0.25 + 0.5 = 0.75; its third pass, at 1.25, lies just
    // beyond this step.
    Frames(1, 1.2);  // passes 0.25 and 0.75
    EXPECT_EQ(probe.calls, (Strings{"tick@1", "tick@1"}));
}

TEST_F(AnimationEventsTest, NoEventsWhileTimeIsFrozen) {
    anim.AddClip(ClipBuilder("Clip", 1.0).Event(0, "start").Event(0.25, "a").Build());
    anim.Play("Clip");
    engine.SetTimeScale(0);
    Frames(5, 0.25);
    EXPECT_TRUE(probe.calls.empty());
    engine.SetTimeScale(1);
    Frames(1, 0.25);
    // Frozen frames still count, so the first moving frame is number 5. The event at time 0 was
    // held back until playback really moved, not lost or fired early.
    EXPECT_EQ(probe.calls, (Strings{"start@5", "a@5"}));
}

TEST_F(AnimationEventsTest, OnlyComponentsOfTheAnimatedObjectThatKnowTheOperationRunIt) {
    Probe& other = root.AddComponent<Probe>(Names{"SetTopTexture"});
    Object& child = engine.CreateObject("Child");
    child.GetTransform().SetParent(&root);
    // This probe knows EndOK but sits on a child, so it would record a call if events travelled
    // down the hierarchy.
    Probe& childProbe = child.AddComponent<Probe>(Names{"EndOK"});
    anim.AddClip(ClipBuilder("Ac_goal_ok", 0.5).Event(0.5, "EndOK").Event(0.25, "Unknown").Build());
    anim.Play("Ac_goal_ok");
    Frames(3, 0.25);
    EXPECT_EQ(probe.calls, (Strings{"EndOK@1"}));
    EXPECT_TRUE(other.calls.empty());
    EXPECT_TRUE(childProbe.calls.empty());
    EXPECT_TRUE(Logged("'Unknown'", "Ac_goal_ok"));
}

TEST_F(AnimationEventsTest, AnEndEventMayCrossFadeBackAndAReplacedClipFiresNoMore) {
    // Each clip holds one fixed x, so the position tells which clip has the weight: 7 for the
    // dance, -3 for "over", 1 for "ok".
    anim.AddClip(MoveX("Ac_goal_dance", 1.0, {{0, 7}}, true));
    anim.AddClip(MoveX("Ac_goal_over", 1.0, {{0, -3}}));
    anim.AddClip(
        ClipBuilder("Ac_goal_ok", 0.5).Position("", {{0, {1, 0, 0}}}).Event(0.5, "EndOK").Build());
    // The cross-fade starts inside the event call, while the animation is still being advanced, so
    // advancing has to cope with its clip changing under it.
    probe.onCall = [this](std::string_view) { anim.CrossFade("Ac_goal_dance", 0.25); };

    anim.Play("Ac_goal_ok");
    Frames(2, 0.25);  // ends in frame 1 and returns to the dance
    EXPECT_EQ(probe.calls, (Strings{"EndOK@1"}));
    EXPECT_EQ(anim.CurrentClip(), "Ac_goal_dance");
    // One frame of 0.25 s covers the whole fade of 0.25 s, so nothing of the old pose is left.
    Frames(1, 0.25);
    EXPECT_NEAR(Position().x, 7.0f, 1e-4f);

    // Replaced before its end: the fading "ok" clip does not call EndOK.
    probe.calls.clear();
    anim.CrossFade("Ac_goal_ok", 0.1);
    Frames(1, 0.25);
    // The "ok" clip stands at 0.25 of its 0.5 s here. It would reach its end in the next frame,
    // well within the 1 s fade, but as the outgoing clip it must stay silent. Four frames then
    // complete the fade.
    anim.CrossFade("Ac_goal_over", 1.0);
    Frames(4, 0.25);
    EXPECT_TRUE(probe.calls.empty());
    EXPECT_EQ(anim.CurrentClip(), "Ac_goal_over");
    EXPECT_NEAR(Position().x, -3.0f, 1e-4f);
}

TEST_F(AnimationEventsTest, AReceiverThatReplacesTheClipCutsOffItsLaterEvents) {
    anim.AddClip(ClipBuilder("First", 1.0).Event(0.25, "a").Event(0.5, "b").Build());
    anim.AddClip(ClipBuilder("Second", 1.0).Build());
    probe.onCall = [this](std::string_view) { anim.Play("Second"); };
    anim.Play("First");
    // A single step passes both events, so "b" is already due when the callback for "a" replaces
    // the clip, and it must still be dropped.
    Frames(1, 1.0);
    EXPECT_EQ(probe.calls, (Strings{"a@0"}));
    EXPECT_EQ(anim.CurrentClip(), "Second");
}

TEST_F(AnimationEventsTest, TextureOffsetStepsReachTheTargetsMaterial) {
    Object& top = engine.CreateObject("Top");
    top.GetTransform().SetParent(&root);
    MaterialProbe& material = top.AddComponent<MaterialProbe>();
    // Offsets jump from key to key without blending. Frame 0 samples at 0.25, midway between the
    // keys, and must give (0, 0) rather than (0.125, 0.25). Frame 2 delivers the last offset again
    // although it has not changed.
    anim.AddClip(ClipBuilder("Ac_pgage_increase", 1.0)
                     .TextureOffset("Top", 1, {{0, {0, 0}}, {0.5, {0.25, 0.5}}})
                     .Build());
    anim.Play("Ac_pgage_increase");
    Frames(3, 0.25);
    ASSERT_EQ(material.offsets.size(), 3u);
    const glm::vec2 expected[] = {{0, 0}, {0.25f, 0.5f}, {0.25f, 0.5f}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(material.offsets[i].first, 1);
        EXPECT_EQ(material.offsets[i].second, expected[i]) << "frame " << i;
    }
}

TEST_F(AnimationEventsTest, TracksWithoutTheirTargetAreLoggedOnceAndTheRestPlays) {
    engine.CreateObject("Bare").GetTransform().SetParent(&root);
    anim.AddClip(ClipBuilder("Broken", 1.0)
                     .Position("Missing/Child", {{0, {5, 5, 5}}})
                     .TextureOffset("Bare", 0, {{0, {0.5f, 0}}})
                     .Position("", {{0, {0, 0, 0}}, {1, {4, 0, 0}}})
                     .Build());
    anim.Play("Broken");
    // Two frames reach 0.5 s, so the good track moves x to 2. They also run both broken tracks
    // twice, and a log that repeated itself would hold four lines instead of two.
    Frames(2, 0.25);
    EXPECT_NEAR(Position().x, 2.0f, 1e-4f);
    EXPECT_TRUE(Logged("Root", "Missing/Child"));
    EXPECT_TRUE(Logged("Root", "'Bare' has no material"));
    EXPECT_EQ(logLines.size(), 2u);
}

}  // namespace
}  // namespace mj
