// The bot plays a whole game through touches: it delivers letters, scores,
// and does it the same way every time.
#include "game_fixture.h"
#include "play/game_manager.h"

class AutoplayTest : public GameFixture {};

TEST_F(AutoplayTest, DeliversLettersAndScoresTheSameEveryRun) {
    options.autoplay = true;
    options.start = StartRequest{1, 1, 0};  // timed, 10 s: the game ends by itself
    std::string traces[2];
    for (auto& trace : traces) {
        std::filesystem::remove_all(dir / "data");
        std::filesystem::create_directories(dir / "data");
        Launch();
        ASSERT_TRUE(RunUntilState(GameState::TimeUp, 60 * 20));
        EXPECT_GT(GameManager().pMojiCount, 5);
        EXPECT_GT(GameManager().pScore, 50);
        ASSERT_TRUE(RunUntilState(GameState::Result, 200));
        EndRun();
        std::ifstream in(options.tracePath);
        trace.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(traces[0], traces[1]);
}
