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
    Launch();
    Frames(1);
    ASSERT_FALSE(ClockObject().GetTransform().Children().empty());
    ASSERT_TRUE(GameManager().InState(GameState::TitleRoot));
    EXPECT_FALSE(Shown()) << "at the title";
    StartGame(0, 1, 0);
    struct Step {
        GameState state;
        bool shown;
    };
    const Step steps[] = {
        {GameState::CountDown, true}, {GameState::Play, true},        {GameState::TimeUp, true},
        {GameState::Result, false},   {GameState::Collection, false},
    };
    for (const Step& s : steps) {
        if (s.state == GameState::Collection) GameManager().SetGameState(GameState::Collection);
        ASSERT_TRUE(RunUntilState(s.state, 60 * 15)) << StateName(s.state);
        Frames(1);
        EXPECT_EQ(Shown(), s.shown) << StateName(s.state);
    }
    GameManager().SetGameState(GameState::TitleStart);
    Frames(1);
    EXPECT_EQ(GameManager().pGameState, "title_root");
    EXPECT_FALSE(Shown());
    // Its own object stays active, so the game manager's calls still land.
    EXPECT_TRUE(ClockObject().ActiveSelf());
}
