// The game state machine: the states a game passes through, their timing,
// and what "result" stores.
#include <set>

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
        // Times come from the frame lines, so these are gathered by frame number first and each
        // state change is then looked up by its frame. A change whose frame has no such line gets
        // -1.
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
    // Set before Launch, this makes the run go through the title states and start the game without
    // any input.
    options.start = StartRequest{0, 0, 0};
    Launch();
    // The expected phases add up to 0.5 + 3 + 3 + 2 = 8.5 seconds, which leaves half a second for
    // the title states.
    Frames(60 * 9);
    auto times = StateTimes();
    std::vector<std::string> order;
    for (auto& [s, t] : times) order.push_back(s);
    using enum GameState;
    ASSERT_EQ(order,
              StateNames({TitleStart, TitleRoot, GameStart, CountDown, Play, TooLate, Result}));
    // Gives the first time a state was entered, or -1 for one that never was.
    auto at = [&](GameState s) {
        for (auto& [n, t] : times)
            if (n == StateName(s)) return t;
        return -1.0;
    };
    const double frame = 1.0 / 60.0;
    // States change on whole frames, so each length may be off by a frame; the half frame on top
    // absorbs rounding.
    EXPECT_NEAR(at(CountDown) - at(GameStart), 0.5, 1.5 * frame);
    EXPECT_NEAR(at(Play) - at(CountDown), 3.0, 1.5 * frame);
    EXPECT_NEAR(at(TooLate) - at(Play), 3.0, 1.5 * frame);
    EXPECT_NEAR(at(Result) - at(TooLate), 2.0, 1.5 * frame);
    // A score of 0 beats nothing: no high score, no play count.
    for (auto& p : Events("prefs")) {
        std::string key = p["key"];
        // A search from position 0 can match only at the start, so npos means the key does not
        // begin with this word.
        EXPECT_EQ(key.rfind("highScore", 0), std::string::npos) << key;
        EXPECT_EQ(key.rfind("playCount", 0), std::string::npos) << key;
    }
}

TEST_F(GameStateTest, TimedGameEndsWhenTheGameTimeIsUp) {
    // The middle number is the mode: 1 is the timed game, and difficulty 0 gives it ten seconds.
    options.start = StartRequest{0, 1, 0};
    Launch();
    ASSERT_TRUE(RunUntilState(GameState::Play));
    double playStart = Engine().Time().time;
    // The limit of 12 seconds leaves two to spare over the game time.
    ASSERT_TRUE(RunUntilState(GameState::TimeUp, 60 * 12));
    EXPECT_NEAR(Engine().Time().time - playStart, 10.0, 2.0 / 60.0);
    // The move timer ran out long before; in the timed mode that ends nothing.
    EXPECT_EQ(GameManager().pMoveTimer, 0.0f);
    ASSERT_TRUE(RunUntilState(GameState::Result, 200));
}

TEST_F(GameStateTest, ResultStoresOnlyABeatenHighScore) {
    Launch();
    Frames(1);
    StartGame(1, 0, 2);
    ASSERT_TRUE(RunUntilState(GameState::Play));
    // The score is set only once play has begun, because starting a game puts it back to 0. With
    // no touches the move time then runs out and leads to "result".
    GameManager().pScore = 120;
    ASSERT_TRUE(RunUntilState(GameState::Result));
    EXPECT_EQ(*ValueHolder().HighScoreField(1, 0, 2), 120);
    EXPECT_EQ(*ValueHolder().PlayCountField(1, 0, 2), 1);
    // The same score again is no new record and no play.
    StartGame(1, 0, 2);
    // The record from the first game is already loaded when the second one starts, so the equal
    // score below is compared with 120.
    EXPECT_EQ(GameManager().pTempHighScore, 120);
    ASSERT_TRUE(RunUntilState(GameState::Play));
    GameManager().pScore = 120;
    ASSERT_TRUE(RunUntilState(GameState::Result));
    EXPECT_EQ(*ValueHolder().PlayCountField(1, 0, 2), 1);
    // The session is closed first, so the values below come from the stored file and not from the
    // live fields checked above.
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
    // The state is set directly because StartGame would switch the hint off.
    gm.SetGameState(GameState::GameStart);
    EXPECT_EQ(gm.pGameState, StateName(GameState::DisplayHelp));
    EXPECT_EQ(ValueHolder().open_howTo, 1);
    // Two seconds is well past the half second after which "game_start" would have moved on to the
    // count-down.
    Frames(120);
    EXPECT_EQ(gm.pGameState,
              StateName(GameState::DisplayHelp));  // nothing starts until the how-to closes
    // A started game has a melody of at least ten notes, so an empty one shows that no game was
    // set up.
    EXPECT_TRUE(gm.pMelody.empty());
}

TEST_F(GameStateTest, TimeSetsTheRightStartValues) {
    struct Case {
        int type, mode, difficulty;
        float moveTimer, gameTimer;
    };
    // In mode 0 the move time depends on type and difficulty and there is no game time. In mode 1
    // the move time is 2 seconds throughout and the difficulty picks 10, 30 or 60 seconds of game
    // time.
    const Case cases[] = {
        {0, 0, 0, 3.0f, 0},  {0, 0, 1, 2.0f, 0},  {0, 0, 2, 1.0f, 0},  {0, 0, 3, 0.6f, 0},
        {1, 0, 0, 3.0f, 0},  {1, 0, 1, 2.0f, 0},  {1, 0, 2, 1.5f, 0},  {1, 0, 3, 0.9f, 0},
        {0, 1, 0, 2.0f, 10}, {0, 1, 1, 2.0f, 30}, {1, 1, 2, 2.0f, 60},
    };
    Launch();
    Frames(1);
    for (auto& c : cases) {
        // No frame runs between the start and the checks, so the timers still hold their full
        // values. Each case starts over the game before it, which also shows that nothing carries
        // over.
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
    ASSERT_TRUE(RunUntilState(GameState::Play));
    auto& gm = GameManager();
    auto soundsBefore = Events("sound").size();
    gm.SetGameState(GameState::Stuck);
    // Just over one second, enough for "stuck" to hand back to "play".
    Frames(61);
    EXPECT_EQ(gm.pGameState, StateName(GameState::Play));
    // Back in play with no music restarted: the only sounds are none.
    EXPECT_EQ(Events("sound").size(), soundsBefore);
    // A pause near the end of the game time ends the game from "stuck".
    gm.pGameTimer = 0.5f;
    gm.SetGameState(GameState::Stuck);
    // Half a second is 30 frames, so the time is up within 40, sooner than the 61 frames allowed
    // above for the return to "play".
    ASSERT_TRUE(RunUntilState(GameState::TimeUp, 40));
}

TEST_F(GameStateTest, UnknownStateIsStoredAndDoesNothing) {
    Launch();
    Frames(1);
    auto& gm = GameManager();
    // A copy, so that a later change to the live melody would show in the comparison.
    const auto before = gm.pMelody;
    gm.SetGameState("no_such_state");
    Frames(30);
    EXPECT_EQ(gm.pGameState, "no_such_state");
    EXPECT_EQ(gm.pMelody, before);  // no entry action, no step: no game began
    int logged = 0;
    // Each matching line adds one. Exactly one is expected after 30 frames, so the message belongs
    // to setting the state and is not repeated every frame.
    for (auto& l : Events("log"))
        logged += l["text"].get<std::string>().find("\"no_such_state\"") != std::string::npos;
    EXPECT_EQ(logged, 1);
    // A known state set afterwards runs as usual.
    StartGame(0, 0, 0);
    EXPECT_TRUE(RunUntilState(GameState::CountDown, 60));
}

TEST(GameStateNames, EveryStateHasItsOwnNameAndOnlyExactNamesAreStates) {
    std::set<std::string> names;
    for (int i = 0; i < GAME_STATE_COUNT; ++i) {
        const GameState s = GameState(i);
        const std::string& name = StateName(s);
        EXPECT_FALSE(name.empty()) << i;
        // The insertion reports false when the name is already in the set, which is how two states
        // sharing a name are caught.
        EXPECT_TRUE(names.insert(name).second) << name << " names two states";
        EXPECT_EQ(FindGameState(name), s) << name;
    }
    // The names are what traces, recorded runs and the screens have always
    // seen; this is the one place outside the table that spells them, so a
    // renamed state cannot slip through.
    using enum GameState;
    const std::pair<GameState, const char*> kept[] = {
        {TitleStart, "title_start"},
        {TitleRoot, "title_root"},
        {SelectType, "select_type"},
        {SelectMode, "select_mode"},
        {SelectDifficulty, "select_difficulty"},
        {SelectTimer, "select_timer"},
        {GameStart, "game_start"},
        {DisplayHelp, "display_help"},
        {CountDown, "count_down"},
        {Play, "play"},
        {Stuck, "stuck"},
        {Miss, "miss"},
        {TooLate, "too_late"},
        {TimeUp, "time_up"},
        {Result, "result"},
        {Collection, "collection"},
    };
    // A state added to the enum but not to this list fails here.
    EXPECT_EQ(std::size(kept), size_t(GAME_STATE_COUNT));
    for (auto& [s, name] : kept) EXPECT_EQ(StateName(s), name);
    // Near misses in case, spaces or length must not be found, nor may an empty name.
    for (const char* notAState : {"", "Play", "play ", " play", "title", "no_such_state"})
        EXPECT_EQ(FindGameState(notAState), std::nullopt) << '"' << notAState << '"';
}

TEST_F(GameStateTest, SameInputsGiveTheSameTraceByteForByte) {
    options.start = StartRequest{0, 0, 1};
    Launch();
    // About 6.7 seconds, long enough to pass the count-down and the 2 seconds of move time and to
    // reach "too_late".
    Frames(400);
    EndRun();
    std::ifstream a(options.tracePath);
    std::string first((std::istreambuf_iterator<char>(a)), {});
    // Values stored by the first run would give the second a different start, so the data folder
    // is emptied.
    std::filesystem::remove_all(dir / "data");
    std::filesystem::create_directories(dir / "data");
    // The second launch gets the same trace path as the first, so its options are identical. The
    // first trace must be in memory before this, since its file name is used again.
    runIndex = 0;
    Launch();
    Frames(400);
    EndRun();
    std::ifstream b(options.tracePath);
    std::string second((std::istreambuf_iterator<char>(b)), {});
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}
