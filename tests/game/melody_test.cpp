// The melody of letters, the random source behind it and the move timer.
#include "app/value_holder.h"
#include "game_fixture.h"
#include "play/game_manager.h"

// Checks the letter sequence a game is played from, the random values behind it and the move
// timer, by reading the game manager's fields directly. Setup launches the game and runs one
// frame, so a test begins with a live manager. From there a test either starts a whole game and
// takes a copy of its melody, or sets type, mode, difficulty and timer by hand and calls one
// method. Type 0 draws from the sequences kept in the value holder, so its melody can be compared
// exactly; the type 1 melody is checked by its opening and its length bounds.
class MelodyTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        Launch();
        Frames(1);
    }
    std::vector<int> StartAndTakeMelody(int type, int mode, int difficulty) {
        StartGame(type, mode, difficulty);
        return GameManager().pMelody;
    }
};

TEST_F(MelodyTest, FixedOrderRepeatsGameAfterGame) {
    auto first = StartAndTakeMelody(0, 0, 2);
    // Type 0 opens with 21 set letters and the drawn part adds at least 10. The assert ends the
    // test here, because the iterators below would run past a shorter vector.
    ASSERT_GE(first.size(), 21u + 10u);
    EXPECT_EQ(std::vector<int>(first.begin(), first.begin() + 21),
              (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 0, 0, 1, 1, 1, 2, 2, 2, 0, 1, 2}));
    // Compares the drawn part too: a second start must read the same stored values from the same
    // place and replace the old melody, not append to it.
    EXPECT_EQ(StartAndTakeMelody(0, 0, 2), first);
}

TEST_F(MelodyTest, FreshOrderOpensWithOneOfEach) {
    auto m = StartAndTakeMelody(1, 0, 0);
    EXPECT_EQ(std::vector<int>(m.begin(), m.begin() + 3), (std::vector<int>{0, 1, 2}));
    EXPECT_GE(m.size(), 3u + 10u);
    EXPECT_LE(m.size(), 3u + 29u);
}

TEST_F(MelodyTest, LargestFixedValuePicksTheLastPatternAndLongestPhrase) {
    auto& vh = ValueHolder();
    // Just below 1, so each draw lands on the top of its range: the longest phrase, 29, gives 21 +
    // 29 = 50 letters.
    vh.fixedRandom[0].assign(100, 0.999f);
    auto m = StartAndTakeMelody(0, 0, 0);
    ASSERT_EQ(m.size(), 21u + 29u);
    // Pattern 29 is 2 1 1 0 0 0, started at its last element.
    std::vector<int> phrase(m.begin() + 21, m.begin() + 27);
    // Reading begins at the pattern's last 0 and then wraps to its front: 0, then 2 1 1 0 0.
    EXPECT_EQ(phrase, (std::vector<int>{0, 2, 1, 1, 0, 0}));
}

TEST_F(MelodyTest, FixedSequenceIsReadCyclically) {
    auto& vh = ValueHolder();
    // Slot 5 is the one read for type 0, mode 1, difficulty 1. Its values all differ, so a skipped
    // or repeated read shows.
    for (int i = 0; i < 100; ++i) vh.fixedRandom[5][i] = float(i) / 1000.0f;
    auto& gm = GameManager();
    gm.pGameType = 0;
    gm.pGameMode = 1;
    gm.pGameDifficulty = 1;
    gm.pRandomIndex = 0;
    for (int i = 0; i < 100; ++i) EXPECT_FLOAT_EQ(gm.GetRandom(), float(i) / 1000.0f);
    EXPECT_FLOAT_EQ(gm.GetRandom(), 0.0f);  // the 101st is the first again
    EXPECT_EQ(gm.pRandomIndex, 1);
}

TEST_F(MelodyTest, MoveTimeShrinksWithGameTime) {
    struct Case {
        int type, mode, difficulty;
        float gameTimer, expected;
    };
    // The time falls in a straight line until 90 s and then holds. In the first row 3.0 falls to
    // 0.4, so 45 s gives 0.4 + 2.6 * 45 / 90 = 1.7. The last two rows have difficulties without a
    // curve and give 0, although the row before them left 2.0.
    const Case cases[] = {
        {0, 0, 0, 45, 1.7f},
        {0, 0, 0, 90, 0.4f},
        {0, 0, 0, 200, 0.4f},
        {0, 0, 0, 0, 3.0f},
        {0, 0, 1, 45, 1.2f},
        {0, 0, 2, 0, 1.0f},
        {0, 0, 3, 0, 0.6f},
        {0, 0, 3, 45, 0.5f},
        {1, 0, 0, 45, 1.75f},
        {1, 0, 2, 0, 1.5f},
        {1, 0, 3, 0, 0.9f},
        {1, 0, 3, 90, 0.5f},
        {0, 1, 2, 60, 0.4f + 1.6f * 30.0f / 90.0f},
        {0, 1, 0, 0, 2.0f},
        {1, 1, 1, 30, 0.5f + 1.5f * 60.0f / 90.0f},
        {1, 1, 0, 0, 2.0f},
        {0, 0, 7, 0, 0.0f},
        {1, 0, 9, 0, 0.0f},
    };
    auto& gm = GameManager();
    for (auto& c : cases) {
        gm.pGameType = c.type;
        gm.pGameMode = c.mode;
        gm.pGameDifficulty = c.difficulty;
        gm.pGameTimer = c.gameTimer;
        gm.SetMoveTimer();
        EXPECT_NEAR(gm.pMoveTimer, c.expected, 1e-5)
            << c.type << c.mode << c.difficulty << " " << c.gameTimer;
        EXPECT_EQ(gm.pMoveTimer, gm.pMoveTimer_default);
    }
}

TEST_F(MelodyTest, AnEndlessGameStartsWithTheMoveTimeItsFallBeginsAt) {
    // Entering the game and the first delivery at 0 s agree on the move time,
    // for every endless type and difficulty, in range or not.
    auto& gm = GameManager();
    for (int type = 0; type < 2; ++type) {
        for (int difficulty = -1; difficulty <= 4; ++difficulty) {
            gm.pMoveTimer_default = 0.0f;  // what an out-of-range difficulty keeps
            StartGame(type, 0, difficulty);
            const float first = gm.pMoveTimer;
            gm.pGameTimer = 0;
            gm.SetMoveTimer();
            EXPECT_EQ(gm.pMoveTimer, first) << type << " " << difficulty;
        }
    }
}
