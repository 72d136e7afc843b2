// Clip data as scene code writes it, mistakes included.
#include "anim_fixture.h"

namespace mj {
namespace {

using ClipBuilderTest = AnimFixture;

TEST_F(ClipBuilderTest, SortsKeysAndEvents) {
    auto clip = ClipBuilder("Ac_goal_ok", 0.6)
                    .Position("", {{0.6, {0, 0, 0}}, {0, {0, 0, 0}}, {0.3, {0, 0.5, 0}}})
                    .Event(0.6, "EndOK")
                    .Event(0.1, "Early")
                    .Build();
    EXPECT_EQ(clip->name, "Ac_goal_ok");
    EXPECT_EQ(clip->wrap, WrapMode::Once);
    ASSERT_EQ(clip->tracks.size(), 1u);
    // Halfway between the keys at 0 and 0.3, so y is half of 0.5. With the keys left in the order
    // given, the neighbours would be wrong. A position comes back as a vec4 whose last part is 0.
    EXPECT_EQ(clip->tracks[0].Sample(0.15), glm::vec4(0, 0.25f, 0, 0));
    ASSERT_EQ(clip->events.size(), 2u);
    EXPECT_EQ(clip->events[0].operation, "Early");
    EXPECT_EQ(clip->events[1].operation, "EndOK");
    EXPECT_TRUE(logLines.empty());
}

// Bad data is mended rather than refused: the length becomes 0 and the track without keys is left
// out, but the late event stays, moved from 2.0 to the clip's end at 0.
TEST_F(ClipBuilderTest, RepairsBadDataWithALogLine) {
    auto clip = ClipBuilder("Bad", -1).Position("Top", {}).Event(2.0, "Late").Build();
    EXPECT_EQ(clip->length, 0);
    EXPECT_TRUE(clip->tracks.empty());
    ASSERT_EQ(clip->events.size(), 1u);
    EXPECT_EQ(clip->events[0].time, 0);
    EXPECT_TRUE(Logged("'Bad'", "negative length"));
    EXPECT_TRUE(Logged("'Bad'", "'Top' has no keys"));
    EXPECT_TRUE(Logged("'Bad'", "'Late'"));

    // Even so it plays: a zero-length clip ends with its first advance.
    anim.AddClip(clip);
    anim.Play("Bad");
    Frames(1, 0.1);
    EXPECT_FALSE(anim.IsPlaying());
}

}  // namespace
}  // namespace mj
