// The sound machine's four channels and the settings they follow, read
// through what the silent backend recorded.
#include "app/sound_machine.h"

#include "app/value_holder.h"
#include "game_fixture.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/audio_source.h"
#include "play/game_manager.h"

// Each test starts from a launched game that has run one frame, and judges it by the strings
// Sounds() returns. They name the channel, the operation and the clip, as in "BGM play
// snd/BGM/BGM_floppark".
class SoundMachineTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The clips are written before Launch, so they are there for whatever the game plays as it
        // starts, such as the title jingle that the first test expects.
        for (const char* p :
             {"snd/BGM/Jingle_title", "snd/BGM/BGM_floppark", "snd/BGM/BGM_wheelrush",
              "snd/SE/SE_countdown_0", "snd/SE/SE_countdown_1", "snd/SE/SE_die",
              "snd/BGM/Jingle_result", "snd/Voice_B/A_00"})
            WriteClip(p);
        Launch();
        Frames(1);
    }
    CS_SoundMachine& SM() { return *ValueHolder().gSoundMachine; }
    mj::AudioSource& Bgm() { return *SM().pAudioSourceBox_BGM->Get<mj::AudioSource>(); }
    std::shared_ptr<mj::AudioClip> Clip(const std::string& p) {
        return Engine().GetResources().Load<mj::AudioClip>(p);
    }
    // Matches whole strings over all that was recorded since launch, so counts add up within a
    // test: a second play of the same clip gives 2, not 1.
    size_t Count(const std::string& sound) {
        auto s = Sounds();
        return size_t(std::count(s.begin(), s.end(), sound));
    }
};

TEST_F(SoundMachineTest, TitleJingleSoundsAtStart) {
    EXPECT_EQ(Count("Jingle oneshot snd/BGM/Jingle_title"), 1u);
}

TEST_F(SoundMachineTest, SameMusicGoesOnWithoutRestartUnlessPaused) {
    auto bgm = Clip("snd/BGM/BGM_floppark");
    SM().PlayBGM(bgm);
    EXPECT_EQ(Count("BGM play snd/BGM/BGM_floppark"), 1u);
    // The lowered volume is a marker. If the second PlayBGM restarted the clip, the volume would
    // be back at 1, as it is after the pause below.
    Bgm().SetVolume(0.5f);
    SM().PlayBGM(bgm);
    EXPECT_EQ(Count("BGM play snd/BGM/BGM_floppark"), 1u);
    EXPECT_FLOAT_EQ(Bgm().Volume(), 0.5f);
    SM().PauseBGM();
    SM().PlayBGM(bgm);
    EXPECT_EQ(Count("BGM play snd/BGM/BGM_floppark"), 2u);
    EXPECT_FLOAT_EQ(Bgm().Volume(), 1.0f);
    // Music always cuts off a sounding jingle.
    EXPECT_GE(Count("Jingle stop "), 2u);
}

TEST_F(SoundMachineTest, FadeStopsTheMusicAndANewPlayCancelsIt) {
    auto bgm = Clip("snd/BGM/BGM_floppark");
    SM().PlayBGM(bgm);
    SM().FadeBGM();
    // 30 frames take a quarter off the volume, so a whole fade needs about 120 frames; the 125 run
    // further down leave a few to spare.
    Frames(30);
    EXPECT_NEAR(Bgm().Volume(), 0.75f, 0.02f);
    SM().PlayBGM(Clip("snd/BGM/BGM_wheelrush"));
    EXPECT_EQ(SM().pState, "NOTHING");
    EXPECT_FLOAT_EQ(Bgm().Volume(), 1.0f);
    SM().FadeBGM();
    Frames(125);
    EXPECT_FALSE(SM().pBGM);
    EXPECT_FALSE(Bgm().IsPlaying());
    EXPECT_EQ(SM().pState, "NOTHING");
    auto playsBefore = Count("BGM play snd/BGM/BGM_wheelrush");
    // The finished fade has emptied pBGM, so RetrieveBGM has nothing to bring back and the play
    // count must stay as it was.
    SM().RetrieveBGM();
    EXPECT_EQ(Count("BGM play snd/BGM/BGM_wheelrush"), playsBefore);
    bool logged = false;
    // rfind with position 0 can match only at the start, so this asks whether some log line begins
    // with "BGM".
    for (auto& l : Events("log")) logged |= l["text"].get<std::string>().rfind("BGM", 0) == 0;
    EXPECT_TRUE(logged);
}

TEST_F(SoundMachineTest, SubMusicStopsWithoutForgettingTheMainMusic) {
    auto main = Clip("snd/BGM/BGM_floppark");
    SM().PlayBGM(main);
    // The sub music sounds through the same source as the main music, but pBGM goes on holding the
    // main clip. That is why the source can be empty after StopSubBGM while RetrieveBGM still
    // knows what to play.
    SM().PlaySubBGM(Clip("snd/BGM/BGM_wheelrush"));
    SM().StopSubBGM();
    EXPECT_FALSE(Bgm().IsPlaying());
    EXPECT_FALSE(Bgm().Clip());
    EXPECT_EQ(SM().pBGM, main);
    // The main music comes back; stopping it for good forgets it.
    SM().RetrieveBGM();
    EXPECT_EQ(Count("BGM play snd/BGM/BGM_floppark"), 2u);
    SM().StopBGM();
    EXPECT_FALSE(Bgm().IsPlaying());
    EXPECT_FALSE(Bgm().Clip());
    EXPECT_FALSE(SM().pBGM);
}

TEST_F(SoundMachineTest, FadeStandsStillWhileTimeIsStopped) {
    SM().PlayBGM(Clip("snd/BGM/BGM_floppark"));
    SM().FadeBGM();
    Engine().SetTimeScale(0);
    // 200 frames would be more than enough to end the fade if it counted frames instead of scaled
    // time.
    Frames(200);
    EXPECT_FLOAT_EQ(Bgm().Volume(), 1.0f);
    EXPECT_EQ(SM().pState, "FADEOUT");
}

TEST_F(SoundMachineTest, MusicOffSilencesJinglesButNotEffects) {
    ValueHolder().playBGM = false;
    // The title jingle is already in the record, so only what is added from here on is compared.
    auto before = Sounds().size();
    SM().PlayJingle(Clip("snd/BGM/Jingle_result"));
    SM().PlayBGM(Clip("snd/BGM/BGM_floppark"));
    SM().PlaySE(Clip("snd/SE/SE_die"));
    auto s = Sounds();
    std::vector<std::string> added(s.begin() + long(before), s.end());
    EXPECT_EQ(added, (std::vector<std::string>{"Jingle stop ", "SE oneshot snd/SE/SE_die"}));
}

TEST_F(SoundMachineTest, SoundSwitchActsOnTheListener) {
    auto& vh = ValueHolder();
    vh.toggleSound = false;
    SM().ToggleMute();
    auto l = Events("listener").back();
    EXPECT_EQ(l["paused"], true);
    EXPECT_EQ(l["volume"], 0.0);
    // Muting pauses the listener and does not drop plays, so the voice is still recorded while the
    // sound is off.
    SM().PlayVoice(Clip("snd/Voice_B/A_00"), 1.5f);
    EXPECT_EQ(Count("Voice oneshot snd/Voice_B/A_00"), 1u);
    vh.toggleSound = true;
    vh.soundVolume = 0.7f;
    SM().ToggleMute();
    l = Events("listener").back();
    EXPECT_EQ(l["paused"], false);
    // The volume was set as a float, and 0.7f widened to double is not exactly 0.7, hence the
    // tolerance.
    EXPECT_NEAR(l["volume"].get<double>(), 0.7, 1e-6);
}

TEST_F(SoundMachineTest, EachVoiceStartsAtItsOwnPitch) {
    auto clip = Clip("snd/Voice_B/A_00");
    SM().PlayVoice(clip, 1.5f);
    SM().PlayVoice(clip, 2.0f);
    std::vector<double> pitches;
    for (auto& e : Events("sound"))
        if (e["channel"] == "Voice" && e["op"] == "oneshot") pitches.push_back(e["pitch"]);
    EXPECT_EQ(pitches, (std::vector<double>{1.5, 2.0}));
    // The source keeps the pitch of the last voice; the recorded pitches show that the first one
    // still began at 1.5.
    EXPECT_FLOAT_EQ(SM().pAudioSourceBox_Voice->Get<mj::AudioSource>()->Pitch(), 2.0f);
}

TEST_F(SoundMachineTest, AGameIsHeard) {
    auto& gm = GameManager();
    gm.pGameMode = 0;
    gm.pGameDifficulty = 0;
    ValueHolder().displayHelp = false;
    gm.SetGameState(GameState::GameStart);
    // The test presses nothing itself and waits for the game to reach Result. If it does not get
    // there, the counts below would mean nothing, so the test ends here.
    ASSERT_TRUE(RunUntilState(GameState::Result, 60 * 10));
    EXPECT_EQ(Count("SE oneshot snd/SE/SE_countdown_1"), 3u);
    EXPECT_EQ(Count("SE oneshot snd/SE/SE_countdown_0"), 1u);
    EXPECT_EQ(Count("SE oneshot snd/SE/SE_die"), 1u);
    EXPECT_EQ(Count("Jingle oneshot snd/BGM/Jingle_result"), 1u);
}
