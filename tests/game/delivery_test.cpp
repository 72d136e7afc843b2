// Letters thrown into goals: scoring, power and level of a right delivery,
// the pause or the end of a wrong one, and the voices that speak.
#include <fstream>
#include <sstream>

#include "app/value_holder.h"
#include "field_fingers.h"
#include "platform/anim/animation.h"
#include "play/goal.h"
#include "play/power_gage.h"
#include "screens/floating_message.h"

class DeliveryTest : public FieldFingers {
  protected:
    // Runs until `count` letters were delivered right or `limit` frames passed.
    bool RunUntilDelivered(int count, long limit = 60) {
        for (long i = 0; i < limit && GameManager().pMojiCount < count; ++i) Frames(1);
        return GameManager().pMojiCount >= count;
    }
    // Base score and magnification of every floating score on the field.
    std::vector<std::pair<int, int>> FloatingScores() {
        std::vector<std::pair<int, int>> out;
        Engine().ForEachObject([&](mj::Object& o) {
            if (auto* m = o.Get<CS_FloatingMessage>())
                out.emplace_back(m->pBaseScore, m->pMagnification);
        });
        return out;
    }
    std::vector<float> Pitches(const std::string& clip) {
        std::vector<float> out;
        for (auto& e : Events("sound"))
            if (e["channel"] == "Voice" && e["op"] == "oneshot" && e["clip"] == clip)
                out.push_back(e["pitch"]);
        return out;
    }
    int Count(const std::string& sound) {
        auto s = Sounds();
        return int(std::count(s.begin(), s.end(), sound));
    }
    // The clip the graphic of goal `kind` shows or fades to.
    std::string GoalClip(int kind) {
        const mj::Ref<mj::Object>* goals[] = {&GameManager().Goal_0, &GameManager().Goal_1,
                                              &GameManager().Goal_2};
        return (*goals[kind])->Get<CS_Goal>()->pGraphic->Get<mj::Animation>()->CurrentClip();
    }
    std::vector<std::string> StatesEntered() {
        std::vector<std::string> out;
        for (auto& e : Events("state")) out.push_back(e["to"]);
        return out;
    }
};

TEST_F(DeliveryTest, FirstRightDeliveryAtOnceScoresTenAtLevelOne) {
    WriteClip("snd/SE/SE_okay");
    StartPlaying(0, 0, 0);
    ASSERT_EQ(Focus()->pKind, 0);
    ThrowAt(0);
    ASSERT_TRUE(RunUntilDelivered(1));
    auto& gm = GameManager();
    // 13, drained for the rest of the frame the letter arrived in.
    EXPECT_NEAR(gm.pPower, 13.0f - (13.0f / 10 + 18) / 60, 1e-4f);
    EXPECT_EQ(gm.pLevel, 1);
    EXPECT_EQ(gm.pScore, 10);
    EXPECT_EQ(FloatingScores(), (std::vector<std::pair<int, int>>{{10, 1}}));
    EXPECT_EQ(Count("SE oneshot snd/SE/SE_okay"), 1);
    EXPECT_EQ(GoalClip(0), "Ac_goal_ok");
    // The move timer started again at the full move time of game time ~0.
    EXPECT_NEAR(gm.pMoveTimer_default, 3.0f, 0.01f);
    EXPECT_EQ(gm.pCharacterArray.size(), 1u);  // the delivered letter is gone
    ASSERT_NE(Focus(), nullptr);
    EXPECT_EQ(Focus()->pKind, 1);
}

TEST_F(DeliveryTest, ALevelUpScoresWithTheNewLevel) {
    struct Case {
        float power;
        int level;
        float powerAfter;  // at delivery, before the frame's drain
        int levelAfter;
    };
    const Case cases[] = {{20, 1, 33, 2}, {90, 4, 100, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        WriteClip("snd/BGM/Jingle_up");
        StartPlaying(0, 0, 0);
        auto& gm = GameManager();
        ThrowAt(0);
        gm.pPower = c.power;
        gm.pLevel = c.level;
        ASSERT_TRUE(RunUntilDelivered(1));
        EXPECT_EQ(gm.pLevel, c.levelAfter);
        EXPECT_EQ(gm.PowerGage->Get<CS_PowerGage>()->pLevel, c.levelAfter);
        EXPECT_NEAR(gm.pPower, c.powerAfter, 1.5f);
        EXPECT_LE(gm.pPower, 100.0f);
        EXPECT_EQ(gm.pScore, 10 * c.levelAfter);
        EXPECT_EQ(FloatingScores(), (std::vector<std::pair<int, int>>{{10, c.levelAfter}}));
        EXPECT_EQ(Count("Jingle oneshot snd/BGM/Jingle_up"), 1);
        for (mj::Object* burst : gm.Effect_0->GetTransform().Children())
            EXPECT_TRUE(burst->ActiveSelf());
        EndRun();
    }
}

TEST_F(DeliveryTest, TheScoreStopsGrowingAtItsCeiling) {
    const std::pair<int, int> cases[] = {{2147479999, 2147480009}, {2147480000, 2147480000}};
    for (auto [before, after] : cases) {
        SCOPED_TRACE(before);
        StartPlaying(0, 0, 0);
        ThrowAt(0);
        GameManager().pScore = before;
        ASSERT_TRUE(RunUntilDelivered(1));
        EXPECT_EQ(GameManager().pScore, after);
        EndRun();
    }
}

TEST_F(DeliveryTest, ADeliveryAfterTheGameEndedIsStillJudged) {
    struct Case {
        const char* name;
        int mode;
        int goal;  // the letter is kind 0
        GameState ended;
        std::vector<std::string> statesAfterPlay;
    };
    using enum GameState;
    const Case cases[] = {
        {"endless, right", 0, 0, TooLate, StateNames({TooLate})},
        {"endless, wrong", 0, 1, TooLate, StateNames({TooLate, Miss})},
        {"timed, right", 1, 0, TimeUp, StateNames({TimeUp})},
        // The pause's own step finds the game time out and ends the game again.
        {"timed, wrong", 1, 2, TimeUp, StateNames({TimeUp, Stuck, TimeUp})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPlaying(0, c.mode, 0);
        auto& gm = GameManager();
        Throw(Toward(c.goal, 2.5f));
        // The time runs out while the letter flies, half a dozen steps from the goal.
        (c.mode == 0 ? gm.pMoveTimer : gm.pGameTimer) = 0.001f;
        Frames(1);
        ASSERT_EQ(gm.pGameState, StateName(c.ended));
        Frames(6);
        auto states = StatesEntered();
        auto play = std::find(states.begin(), states.end(), StateName(GameState::Play));
        EXPECT_EQ(std::vector<std::string>(play + 1, states.end()), c.statesAfterPlay);
        if (c.goal == 0) {
            EXPECT_EQ(gm.pMojiCount, 1);
            EXPECT_GT(gm.pMoveTimer, 0.0f);  // restarted
            EXPECT_EQ(gm.pMoveTimer, gm.pMoveTimer_default);
        } else {
            EXPECT_EQ(gm.pMojiCount, 0);
        }
        if (c.mode == 1 && c.goal == 0) {
            EXPECT_GT(gm.pScore, 0);  // the move time had not run out
        }
        if (c.mode == 0 && c.goal != 0) {
            EXPECT_EQ(GoalClip(c.goal), "Ac_goal_die");
            // The end delay starts again from the wrong delivery.
            EXPECT_LT(gm.pTimer, 6.0f / 60);
        }
        EndRun();
    }
}

TEST_F(DeliveryTest, TimedWrongDeliveryOfTheWaitingLetterBringsTheNextAtOnce) {
    WriteClip("snd/Voice_B/A_05");
    StartPlaying(0, 1, 1);
    auto& gm = GameManager();
    mj::Ref<CS_Character> wrong = Focus();
    // Carried straight into the goal of kind 1: still the waiting letter when it arrives.
    DownAt(glm::vec3(0.0f), 1);
    gm.pPower = 50;
    MoveTo(GoalPosition(1));
    ASSERT_EQ(gm.pGameState, StateName(GameState::Stuck));
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->pMode, 3);
    EXPECT_EQ(gm.pStuckedCharacter.Get(), wrong.Get());
    EXPECT_EQ(GoalClip(1), "Ac_goal_stuck");
    EXPECT_EQ(gm.pInputState, 0);
    EXPECT_EQ(gm.pPickingCharacter.Get(), nullptr);
    ASSERT_NE(Focus(), nullptr);
    EXPECT_NE(Focus(), wrong.Get());
    EXPECT_EQ(Focus()->Position(), glm::vec3(0.0f));
    // Its sixth word, at 1 + power / 100 with the power drained a few frames from 50.
    auto pitches = Pitches("snd/Voice_B/A_05");
    ASSERT_EQ(pitches.size(), 1u);
    EXPECT_NEAR(pitches[0], 1.49f, 0.01f);
    // The pause ends after a second and takes the letter away.
    ASSERT_TRUE(RunUntilState(GameState::Play, 70));
    EXPECT_FALSE(wrong);
    EXPECT_EQ(gm.pCharacterArray.size(), 1u);
}

TEST_F(DeliveryTest, ALetterIsJudgedOnceWhateverItTouchesNext) {
    // A letter swept through goals can begin two goal contacts in one physics
    // step; only the first is a delivery, right or wrong.
    struct Case {
        int mode;
        int first, second;  // goal kinds touched, in order; the letter is kind 0
        int moji;           // right deliveries counted
        int score;
        std::vector<std::string> states;  // states entered by the two contacts
    };
    const Case cases[] = {
        {0, 0, 0, 1, 10, {}},      {0, 0, 1, 1, 10, {}},       {0, 1, 1, 0, 0, {"miss"}},
        {0, 1, 0, 0, 0, {"miss"}}, {1, 2, 2, 0, 0, {"stuck"}}, {1, 2, 0, 0, 0, {"stuck"}},
        {1, 0, 0, 1, 10, {}},
    };
    for (int n = 0; n < 6; ++n) WriteClip("snd/Voice_B/A_0" + std::to_string(n));
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", goals " + std::to_string(c.first) +
                     " then " + std::to_string(c.second));
        StartPlaying(0, c.mode, 0);
        auto& gm = GameManager();
        CS_Character* letter = Focus();
        ASSERT_NE(letter, nullptr);
        ASSERT_EQ(letter->pKind, 0);
        const size_t eventsBefore = Events("state").size();
        const size_t voicesBefore = Events("sound").size();
        mj::Collider* goals[] = {GameManager().Goal_0->Get<mj::Collider>(),
                                 GameManager().Goal_1->Get<mj::Collider>(),
                                 GameManager().Goal_2->Get<mj::Collider>()};
        letter->OnTriggerBegin(*goals[c.first]);
        letter->OnTriggerBegin(*goals[c.second]);
        EXPECT_EQ(gm.pMojiCount, c.moji);
        EXPECT_EQ(gm.pScore, c.score);
        auto states = Events("state");
        std::vector<std::string> entered;
        for (size_t i = eventsBefore; i < states.size(); ++i) entered.push_back(states[i]["to"]);
        EXPECT_EQ(entered, c.states);
        auto sounds = Events("sound");
        int voices = 0;
        for (size_t i = voicesBefore; i < sounds.size(); ++i)
            if (sounds[i]["channel"] == "Voice" && sounds[i]["op"] == "oneshot") ++voices;
        EXPECT_EQ(voices, 1);
    }
}

TEST_F(DeliveryTest, VoicePitchRisesWithPowerByLanguageAndVoiceKind) {
    struct Case {
        int language, voiceKind;
        const char* prefix;  // the kind 0 voices of that set
        float pitch;         // at power 100
    };
    const Case cases[] = {
        {1, 0, "snd/Voice_A/te_0", 2.0f},
        {0, 0, "snd/Voice_B/A_0", 1.0f + 100.0f / 150},
        {1, 1, "snd/Voice_C/te_0", 1.5f},
        {0, 1, "snd/Voice_D/A_0", 1.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        for (int i = 0; i < 6; ++i) WriteClip(c.prefix + std::to_string(i));
        StartPlaying(0, 0, 0);
        auto& vh = ValueHolder();
        vh.language = c.language;
        vh.voiceKind = c.voiceKind;
        GameManager().SetVoice();
        ThrowAt(0);
        GameManager().pPower = 100;
        ASSERT_TRUE(RunUntilDelivered(1));
        std::vector<float> pitches;
        for (int i = 0; i < 5; ++i)
            for (float p : Pitches(c.prefix + std::to_string(i))) pitches.push_back(p);
        ASSERT_EQ(pitches.size(), 1u);
        EXPECT_FLOAT_EQ(pitches[0], c.pitch);
        EndRun();
    }
}

// Plays a whole endless game from a touch script: each letter of the opening
// thrown into its own goal, then the move time runs out.
class ScriptedGameTest : public FieldFingers {
  protected:
    static constexpr int LETTERS = 9;  // the opening's first nine: 0 1 2 three times
    static constexpr int FRAMES_PER_LETTER = 12;

    // Finds the frame where "play" starts and the touch pixels of the throws.
    std::string MakeScript() {
        options.start = StartRequest{0, 0, 0};
        Launch();
        long playFrame = 0;
        while (GameManager().pGameState != StateName(GameState::Play)) {
            Frames(1);
            playFrame = session->FrameNumber();
        }
        std::ostringstream script;
        auto px = [&](glm::vec3 p) {
            glm::vec2 v = PixelOf(p);
            return std::to_string(v.x) + "px " + std::to_string(v.y) + "px";
        };
        for (int i = 0; i < LETTERS; ++i) {
            long f = playFrame + 1 + i * FRAMES_PER_LETTER;
            script << f << " down " << px(glm::vec3(0.0f)) << "\n";
            script << f + 1 << " move " << px(Toward(i % 3, 4.5f)) << "\n";
            script << f + 4 << " up\n";
        }
        EndRun();
        return script.str();
    }
    std::string Play(const std::string& scriptPath, const std::string& name) {
        options.scriptPath = scriptPath;
        options.dataDir = (dir / name).string();
        std::filesystem::create_directories(options.dataDir);
        options.frames = 60 * 12;
        Launch();
        Frames(options.frames);
        EndRun();
        std::ifstream in(options.tracePath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ScriptedGameTest, EachLetterIntoItsOwnGoalScoresAndReplaysTheSame) {
    std::filesystem::path scriptPath = dir / "throws.txt";
    std::ofstream(scriptPath) << MakeScript();
    std::string first = Play(scriptPath.string(), "first");
    std::string second = Play(scriptPath.string(), "second");
    EXPECT_EQ(first, second);

    int score = 0, moji = 0;
    std::vector<std::string> states;
    std::istringstream lines(first);
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line);
        if (j.contains("event") && j["event"] == "state") states.push_back(j["to"]);
        if (!j.contains("event") && j["state"].is_string() &&
            j["state"] != StateName(GameState::Result)) {
            score = j["score"];
            moji = j["moji"];
        }
    }
    EXPECT_EQ(moji, LETTERS);
    // Every letter arrived well inside its move time, so it scored at least 6 x level.
    EXPECT_GE(score, 6 * LETTERS);
    auto play = std::find(states.begin(), states.end(), StateName(GameState::Play));
    ASSERT_NE(play, states.end());
    EXPECT_EQ(std::vector<std::string>(play, states.end()),
              StateNames({GameState::Play, GameState::TooLate, GameState::Result}));
}
