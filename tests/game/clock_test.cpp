// The field clock: shown while a game is under way, put away where the
// title, the result and the collection draw over its place.
#include "play/clock.h"

#include "game_fixture.h"
#include "play/game_manager.h"

class ClockTest : public GameFixture {
  protected:
    mj::Object& ClockObject() { return *GameManager().Clock.Get(); }
    // True when every part of the clock (body, cells, labels) is active.
    bool Shown() {
        bool all = true, any = false;
        for (mj::Object* c : ClockObject().GetTransform().Children()) {
            all = all && c->ActiveSelf();
            any = any || c->ActiveSelf();
        }
        EXPECT_EQ(all, any) << "the clock is half shown";
        return all;
    }
};

TEST_F(ClockTest, ShownOnlyWhileAGameIsUnderWay) {
    options.start = StartRequest{0, 1, 0};
    Launch();
    Frames(1);
    ASSERT_FALSE(ClockObject().GetTransform().Children().empty());
    EXPECT_FALSE(Shown()) << "at the title";
    struct Step {
        const char* state;
        bool shown;
    };
    const Step steps[] = {
        {"count_down", true}, {"play", true},        {"time_up", true},
        {"result", false},    {"collection", false},
    };
    for (const Step& s : steps) {
        if (std::string(s.state) == "collection") GameManager().SetGameState("collection");
        ASSERT_TRUE(RunUntilState(s.state, 60 * 15)) << s.state;
        Frames(1);
        EXPECT_EQ(Shown(), s.shown) << s.state;
    }
    GameManager().SetGameState("title_start");
    Frames(1);
    EXPECT_EQ(GameManager().pGameState, "title_root");
    EXPECT_FALSE(Shown());
    // Its own object stays active, so the game manager's calls still land.
    EXPECT_TRUE(ClockObject().ActiveSelf());
}
