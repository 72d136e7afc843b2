// Playing clips: sampling, wrap modes, cross-fades, stopping, unknown names and
// frozen time.
#include <glm/gtc/quaternion.hpp>

#include "anim_fixture.h"

namespace mj {
namespace {

constexpr float EPS = 1e-4f;

// The arguments are copied into locals so that each is evaluated once, and the do-while makes the
// macro behave as one statement. Being a macro, it lets a failure name the line of the test that
// used it.
#define EXPECT_VEC3_NEAR(a, b)        \
    do {                              \
        glm::vec3 a_ = (a), b_ = (b); \
        EXPECT_NEAR(a_.x, b_.x, EPS); \
        EXPECT_NEAR(a_.y, b_.y, EPS); \
        EXPECT_NEAR(a_.z, b_.z, EPS); \
    } while (0)

using AnimationTest = AnimFixture;

TEST_F(AnimationTest, OnceClipSamplesKeysLinearlyAndHoldsItsLastPose) {
    anim.AddClip(ClipBuilder("Move", 1.0)
                     .Position("", {{0, {0, 0, 0}}, {0.5, {10, 0, 0}}, {1.0, {10, 20, 0}}})
                     .Build());
    anim.Play("Move");
    struct Case {
        double time;
        glm::vec3 position;
        bool playing;
    };
    // Times must rise and be multiples of the 0.25 s step, because the loop only runs forward from
    // one case to the next.
    const Case cases[] = {
        {0.25, {5, 0, 0}, true},                                // between keys
        {0.5, {10, 0, 0}, true},                                // at a key
        {0.75, {10, 10, 0}, true},  {1.0, {10, 20, 0}, false},  // the end
        {1.25, {10, 20, 0}, false}, {3.0, {10, 20, 0}, false},
    };
    double now = 0;
    for (const Case& c : cases) {
        // The steps still to run since the last case, for example (3.0 - 1.25) / 0.25 = 7.
        // Rounding keeps a quotient slightly under a whole number from losing a frame.
        Frames(static_cast<int>(std::lround((c.time - now) / 0.25)), 0.25);
        now = c.time;
        SCOPED_TRACE(c.time);
        EXPECT_VEC3_NEAR(Position(), c.position);
        EXPECT_EQ(anim.IsPlaying("Move"), c.playing);
    }
    // A clip that ran out is still the current one, whereas Stop leaves the name empty.
    EXPECT_EQ(anim.CurrentClip(), "Move");
}

TEST_F(AnimationTest, RotationSlerpsAndScaleLerpsOnADescendant) {
    Object& top = engine.CreateObject("Top");
    Object& graphic = engine.CreateObject("Graphic");
    graphic.GetTransform().SetParent(&root);
    top.GetTransform().SetParent(&graphic);
    glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    anim.AddClip(ClipBuilder("Turn", 1.0)
                     .Rotation("Graphic/Top", {{0, glm::quat(1, 0, 0, 0)}, {1, quarter}})
                     .Scale("Graphic/Top", {{0, {1, 1, 1}}, {1, {3, 1, 1}}})
                     .Build());
    anim.Play("Turn");
    Frames(1, 0.5);
    glm::quat eighth = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    // The dot product of two unit quaternions is 1 when they stand for the same rotation, so one
    // number compares all four parts.
    EXPECT_NEAR(glm::dot(top.GetTransform().localRotation, eighth), 1.0f, EPS);
    EXPECT_VEC3_NEAR(top.GetTransform().localScale, glm::vec3(2, 1, 1));
    // The path passes through Graphic, but the track moves only the object at its end.
    EXPECT_VEC3_NEAR(graphic.GetTransform().localScale, glm::vec3(1, 1, 1));
}

TEST_F(AnimationTest, LoopClipWrapsAndKeepsPlaying) {
    anim.AddClip(MoveX("Spin", 1.0, {{0, 0}, {1, 10}}, /*loop=*/true));
    anim.Play("Spin");
    Frames(5, 0.25);  // 1.25 s: a quarter into the second cycle
    EXPECT_VEC3_NEAR(Position(), glm::vec3(2.5f, 0, 0));
    EXPECT_TRUE(anim.IsPlaying("Spin"));
}

TEST_F(AnimationTest, CrossFadeMovesWeightLinearlyFromTheOldClipToTheNew) {
    // Both poses are constant, 0 and 10, so x is ten times the weight of B. A quarter of the 1 s
    // fade gives 2.5, and the fifth value shows that the weight stays at 1 once the fade is over.
    anim.AddClip(MoveX("A", 1.0, {{0, 0}}, true));
    anim.AddClip(MoveX("B", 1.0, {{0, 10}}, true));
    anim.Play("A");
    Frames(1, 0.1);
    anim.CrossFade("B", 1.0);
    // The new clip is the current one as soon as the fade begins, not when it ends.
    EXPECT_EQ(anim.CurrentClip(), "B");
    const float expected[] = {2.5f, 5.0f, 7.5f, 10.0f, 10.0f};
    for (float x : expected) {
        Frames(1, 0.25);
        EXPECT_NEAR(Position().x, x, EPS);
    }
    EXPECT_FALSE(anim.IsPlaying("A"));
    EXPECT_TRUE(anim.IsPlaying("B"));
}

TEST_F(AnimationTest, CrossFadeFromAStoppedPoseStartsWhereTheObjectIs) {
    anim.AddClip(MoveX("Go", 1.0, {{0, 0}, {1, 10}}));
    anim.AddClip(MoveX("Far", 1.0, {{0, 20}}));
    anim.Play("Go");
    Frames(1, 0.25);
    anim.Stop();
    Frames(4, 0.25);
    EXPECT_NEAR(Position().x, 2.5f, EPS);  // stopped where it was
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_EQ(anim.CurrentClip(), "");

    // With no clip running, the fade starts from the pose the object has: halfway from 2.5 to 20
    // is 2.5 + 17.5 / 2 = 11.25.
    anim.CrossFade("Far", 1.0);
    Frames(2, 0.25);
    // Halfway from where it stopped to the new clip's pose.
    EXPECT_NEAR(Position().x, 11.25f, EPS);
}

TEST_F(AnimationTest, PlayRestartsAClipButCrossFadeToTheRunningClipDoesNot) {
    anim.AddClip(MoveX("Go", 1.0, {{0, 0}, {1, 10}}));
    anim.Play("Go");
    Frames(2, 0.25);
    // The clip stands at 0.5 s. Fading to itself leaves its time alone, so the next frame reaches
    // 0.75 and x = 7.5, while Play below goes back to 0 and gives 2.5.
    anim.CrossFade("Go", 0.5);
    Frames(1, 0.25);
    EXPECT_NEAR(Position().x, 7.5f, EPS);
    anim.Play("Go");
    Frames(1, 0.25);
    EXPECT_NEAR(Position().x, 2.5f, EPS);
}

TEST_F(AnimationTest, UnknownClipNameLogsAndChangesNothing) {
    anim.AddClip(MoveX("Go", 1.0, {{0, 0}, {1, 10}}));
    anim.Play("Go");
    Frames(1, 0.25);
    anim.Play("Ac_missing_play");
    anim.CrossFade("Ac_missing_fade", 0.5);
    // The running clip goes on from 0.25 to 0.5 as if neither call had been made.
    Frames(1, 0.25);
    EXPECT_NEAR(Position().x, 5.0f, EPS);
    EXPECT_TRUE(anim.IsPlaying("Go"));
    EXPECT_EQ(anim.CurrentClip(), "Go");
    EXPECT_TRUE(Logged("Ac_missing_play", "Root"));
    EXPECT_TRUE(Logged("Ac_missing_fade", "Root"));
}

TEST_F(AnimationTest, NothingMovesWithTimeScaleZeroOrOnAnInactiveObject) {
    struct Case {
        const char* name;
        std::function<void(bool)> freeze;
    };
    const Case cases[] = {
        {"time scale 0", [this](bool on) { engine.SetTimeScale(on ? 0 : 1); }},
        {"inactive", [this](bool on) { root.SetActive(!on); }},
    };
    anim.AddClip(MoveX("Go", 1.0, {{0, 0}, {1, 10}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Play starts the clip from 0 again, so the second case does not depend on where the first
        // one left it.
        anim.Play("Go");
        Frames(1, 0.25);
        c.freeze(true);
        Frames(3, 0.25);
        EXPECT_NEAR(Position().x, 2.5f, EPS);
        c.freeze(false);
        // After the freeze the clip goes on from 0.25 to 0.5. Had it caught up on the three frozen
        // frames, x would be at 10 instead of 5.
        Frames(1, 0.25);
        EXPECT_NEAR(Position().x, 5.0f, EPS);
    }
}

}  // namespace
}  // namespace mj
