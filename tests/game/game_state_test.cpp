// The game state machine: the states a game passes through, their timing,
// and what "result" stores.
#include "app/value_holder.h"
#include "game_fixture.h"
#include "platform/store/preference_store.h"
#include "play/game_manager.h"

class GameStateTest : public GameFixture {
  protected:
    // Seconds of game time at which each state was entered (from the trace).
    std::vector<std::pair<std::string, double>> StateTimes() {
        std::vector<std::pair<std::string, double>> out;
        long lastFrame = -1;
        std::map<long, double> frameTime;
        for (auto& l : Trace())
            if (!l.contains("event")) frameTime[l["frame"].get<long>()] = l["t"].get<double>();
        for (auto& e : Events("state")) {
            long f = e["frame"];
            out.emplace_back(e["to"].get<std::string>(), frameTime.count(f) ? frameTime[f] : -1.0);
            lastFrame = f;
        }
        (void)lastFrame;
        return out;
    }
};

TEST_F(GameStateTest, EndlessGameWithoutTouchesRunsOutOfMoveTime) {
    options.start = StartRequest{0, 0, 0};
    Launch();
    Frames(60 * 9);
    auto times = StateTimes();
    std::vector<std::string> order;
    for (auto& [s, t] : times) order.push_back(s);
    ASSERT_EQ(order, (std::vector<std::string>{"title_start", "title_root", "game_start",
                                               "count_down", "play", "too_late", "result"}));
    auto at = [&](const std::string& s) {
        for (auto& [n, t] : times)
            if (n == s) return t;
        return -1.0;
    };
    const double frame = 1.0 / 60.0;
    EXPECT_NEAR(at("count_down") - at("game_start"), 0.5, 1.5 * frame);
    EXPECT_NEAR(at("play") - at("count_down"), 3.0, 1.5 * frame);
    EXPECT_NEAR(at("too_late") - at("play"), 3.0, 1.5 * frame);
    EXPECT_NEAR(at("result") - at("too_late"), 2.0, 1.5 * frame);
    // A score of 0 beats nothing: no high score, no play count.
    for (auto& p : Events("prefs")) {
        std::string key = p["key"];
        EXPECT_EQ(key.rfind("highScore", 0), std::string::npos) << key;
        EXPECT_EQ(key.rfind("playCount", 0), std::string::npos) << key;
    }
}

TEST_F(GameStateTest, TimedGameEndsWhenTheGameTimeIsUp) {
    options.start = StartRequest{0, 1, 0};
    Launch();
    ASSERT_TRUE(RunUntilState("play"));
    double playStart = Engine().Time().time;
    ASSERT_TRUE(RunUntilState("time_up", 60 * 12));
    EXPECT_NEAR(Engine().Time().time - playStart, 10.0, 2.0 / 60.0);
    // The move timer ran out long before; in the timed mode that ends nothing.
    EXPECT_EQ(GameManager().pMoveTimer, 0.0f);
    ASSERT_TRUE(RunUntilState("result", 200));
}

TEST_F(GameStateTest, ResultStoresOnlyABeatenHighScore) {
    Launch();
    Frames(1);
    StartGame(1, 0, 2);
    ASSERT_TRUE(RunUntilState("play"));
    GameManager().pScore = 120;
    ASSERT_TRUE(RunUntilState("result"));
    EXPECT_EQ(*ValueHolder().HighScoreField(1, 0, 2), 120);
    EXPECT_EQ(*ValueHolder().PlayCountField(1, 0, 2), 1);
    // The same score again is no new record and no play.
    StartGame(1, 0, 2);
    EXPECT_EQ(GameManager().pTempHighScore, 120);
    ASSERT_TRUE(RunUntilState("play"));
    GameManager().pScore = 120;
    ASSERT_TRUE(RunUntilState("result"));
    EXPECT_EQ(*ValueHolder().PlayCountField(1, 0, 2), 1);
    EndRun();
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("highScore_1_0_2", 0), 120);
    EXPECT_EQ(store->GetInt("playCount_1_0_2", 0), 1);
}

TEST_F(GameStateTest, HowToComesFirstWhileTheHintIsOn) {
    Launch();
    Frames(1);
    auto& gm = GameManager();
    ValueHolder().displayHelp = true;
    gm.SetGameState("game_start");
    EXPECT_EQ(gm.pGameState, "display_help");
    EXPECT_EQ(ValueHolder().open_howTo, 1);
    Frames(120);
    EXPECT_EQ(gm.pGameState, "display_help");  // nothing starts until the how-to closes
    EXPECT_TRUE(gm.pMelody.empty());
}

TEST_F(GameStateTest, TimeSetsTheRightStartValues) {
    struct Case {
        int type, mode, difficulty;
        float moveTimer, gameTimer;
    };
    const Case cases[] = {
        {0, 0, 0, 3.0f, 0},  {0, 0, 1, 2.0f, 0},  {0, 0, 2, 1.0f, 0},  {0, 0, 3, 0.6f, 0},
        {1, 0, 0, 3.0f, 0},  {1, 0, 1, 2.0f, 0},  {1, 0, 2, 1.5f, 0},  {1, 0, 3, 0.9f, 0},
        {0, 1, 0, 2.0f, 10}, {0, 1, 1, 2.0f, 30}, {1, 1, 2, 2.0f, 60},
    };
    Launch();
    Frames(1);
    for (auto& c : cases) {
        StartGame(c.type, c.mode, c.difficulty);
        auto& gm = GameManager();
        EXPECT_FLOAT_EQ(gm.pMoveTimer, c.moveTimer) << c.type << c.mode << c.difficulty;
        EXPECT_FLOAT_EQ(gm.pGameTimer, c.gameTimer) << c.type << c.mode << c.difficulty;
        EXPECT_EQ(gm.pScore, 0);
        EXPECT_EQ(gm.pLevel, 1);
        EXPECT_GE(gm.pMelody.size(), 10u);
    }
}

TEST_F(GameStateTest, StuckReturnsToPlayWithoutEntryActionsOrEndsByTime) {
    Launch();
    Frames(1);
    StartGame(0, 1, 0);
    ASSERT_TRUE(RunUntilState("play"));
    auto& gm = GameManager();
    auto soundsBefore = Events("sound").size();
    gm.SetGameState("stuck");
    Frames(61);
    EXPECT_EQ(gm.pGameState, "play");
    // Back in play with no music restarted: the only sounds are none.
    EXPECT_EQ(Events("sound").size(), soundsBefore);
    // A pause near the end of the game time ends the game from "stuck".
    gm.pGameTimer = 0.5f;
    gm.SetGameState("stuck");
    ASSERT_TRUE(RunUntilState("time_up", 40));
}

TEST_F(GameStateTest, UnknownStateIsStoredAndDoesNothing) {
    Launch();
    Frames(1);
    auto& gm = GameManager();
    gm.SetGameState("no_such_state");
    Frames(30);
    EXPECT_EQ(gm.pGameState, "no_such_state");
}

TEST_F(GameStateTest, SameInputsGiveTheSameTraceByteForByte) {
    options.start = StartRequest{0, 0, 1};
    Launch();
    Frames(400);
    EndRun();
    std::ifstream a(options.tracePath);
    std::string first((std::istreambuf_iterator<char>(a)), {});
    std::filesystem::remove_all(dir / "data");
    std::filesystem::create_directories(dir / "data");
    runIndex = 0;
    Launch();
    Frames(400);
    EndRun();
    std::ifstream b(options.tracePath);
    std::string second((std::istreambuf_iterator<char>(b)), {});
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}
