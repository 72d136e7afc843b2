// Boot through the load scene, the four app-wide objects, and the settings
// loaded at boot with their defaults.
#include "app/platformer.h"
#include "app/value_holder.h"
#include "game_fixture.h"
#include "platform/store/preference_store.h"
#include "play/game_manager.h"

class BootTest : public GameFixture {};

TEST_F(BootTest, FirstLaunchEndsInPlaySceneWithDefaults) {
    Launch();
    Frames(1);
    EXPECT_EQ(Engine().ActiveSceneName(), "ScenePlay");
    // Each object is found by its tag, and a count of 1 rules out both a missing object and a
    // second copy.
    for (const char* tag : {"ValueHolder", "Platformer", "SoundMachine", "Menu"})
        EXPECT_EQ(CountTagged(tag), 1) << tag;
    EXPECT_EQ(GameManager().pGameState, StateName(GameState::TitleRoot));
    auto& vh = ValueHolder();
    EXPECT_EQ(vh.runCount, 1);
    EXPECT_TRUE(vh.displayHelp);
    EXPECT_EQ(vh.svVersion, 100);
    EXPECT_TRUE(vh.toggleSound);
    EXPECT_TRUE(vh.playBGM);
    EXPECT_FLOAT_EQ(vh.soundVolume, 0.4f);
    EXPECT_EQ(vh.voiceKind, 0);
    EXPECT_EQ(vh.language, 0);
    EXPECT_EQ(vh.loadingSceneName, "ScenePlay");
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(vh.highScore[i], 0);
        EXPECT_EQ(vh.playCount[i], 0);
    }
    for (auto& p : vh.prizeTable) EXPECT_EQ(p.own, 0);
    ASSERT_TRUE(vh.gPlatformer);
    EXPECT_EQ(vh.gPlatformer->platform, "android");
    EXPECT_TRUE(vh.gSoundMachine);
    EXPECT_TRUE(vh.gMenu);
    EndRun();

    // The run is over, so these checks read what it left in the store. The fallbacks of -1 and the
    // empty string cannot pass for stored values.
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("svVersion", -1), 100);
    EXPECT_EQ(store->GetInt("runCount", -1), 1);
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(store->GetString("fixedRandom_" + std::to_string(n), "").size(), 300u);
}

TEST_F(BootTest, PlaySceneIsLoadedOnceAndTitleRootFromFrameOne) {
    Launch();
    Frames(5);
    auto states = Events("state");
    // The test reads two entries below, so it must stop here if there are fewer.
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[0]["to"], StateName(GameState::TitleStart));
    EXPECT_EQ(states[0]["frame"], 1);
    EXPECT_EQ(states[1]["to"], StateName(GameState::TitleRoot));
    int frameLines = 0;
    // The trace mixes event lines with one line per frame. Both state changes are done before the
    // first frame line is written, so five frames give five lines that already say TitleRoot.
    for (auto& l : Trace()) {
        if (l.contains("event")) continue;
        ++frameLines;
        EXPECT_EQ(l["state"], StateName(GameState::TitleRoot)) << l.dump();
    }
    EXPECT_EQ(frameLines, 5);
    auto logs = Events("log");
    int runCountLines = 0;
    // The comparison adds 1 for a match, and the total must be 1: the launch is counted and logged
    // a single time.
    for (auto& l : logs) runCountLines += l["text"] == "runCount:1";
    EXPECT_EQ(runCountLines, 1);
}

TEST_F(BootTest, LaunchCountDrivesTheHowToHint) {
    // The tenth launch still shows the how-to first; the eleventh does not.
    {
        // The inner block closes the store before the launch opens it. With 9 stored, the next
        // launch counts itself as the tenth.
        auto store = OpenStore();
        store->SetInt("runCount", 9);
    }
    Launch();
    EXPECT_EQ(ValueHolder().runCount, 10);
    EXPECT_TRUE(ValueHolder().displayHelp);
    // A second launch on the same data reads the 10 the first one saved, so the count has to be
    // stored during the launch and not when a run ends.
    Launch();
    EXPECT_EQ(ValueHolder().runCount, 11);
    EXPECT_FALSE(ValueHolder().displayHelp);
    EndRun();
    EXPECT_EQ(OpenStore()->GetInt("runCount", 0), 11);
}

TEST_F(BootTest, SystemLanguageIsOnlyTheDefault) {
    options.language = "ja";
    Launch();
    EXPECT_EQ(ValueHolder().language, 1);
    ValueHolder().language = 0;
    // Without this save the next launch would find no stored language and take 1 from the system
    // setting again.
    ValueHolder().SetPrefs("language");
    Launch();
    EXPECT_EQ(ValueHolder().language, 0);
}

TEST_F(BootTest, StoredSwitchesReadTrueOnlyForOne) {
    {
        auto store = OpenStore();
        // A 2 would be true under a plain test for nonzero; it must read as off because the stored
        // form of on is exactly 1.
        store->SetInt("toggleSound", 2);
        store->SetInt("playBGM", 0);
        store->SetFloat("soundVolume", 0.75f);
    }
    Launch();
    EXPECT_FALSE(ValueHolder().toggleSound);
    EXPECT_FALSE(ValueHolder().playBGM);
    EXPECT_FLOAT_EQ(ValueHolder().soundVolume, 0.75f);
}

TEST_F(BootTest, SecondLoadSceneReusesTheAppWideObjects) {
    Launch();
    Frames(2);
    // Going through the load scene again would give two of each tagged object if the scene created
    // them without looking for existing ones.
    Engine().LoadScene("SceneLoad");
    Frames(3);
    EXPECT_EQ(Engine().ActiveSceneName(), "ScenePlay");
    for (const char* tag : {"ValueHolder", "Platformer", "SoundMachine", "Menu"})
        EXPECT_EQ(CountTagged(tag), 1) << tag;
    // Only the first value holder's creation counted a launch.
    EXPECT_EQ(ValueHolder().runCount, 1);
}

TEST_F(BootTest, DamagedStoreIsKeptAsideAndTheGameStartsOnDefaults) {
    std::filesystem::path file = dir / "data" / "prefs.sqlite3";
    {
        // The text is no SQLite database, so opening it as the store must fail. The block closes
        // the file before the launch touches it.
        std::ofstream out(file, std::ios::binary);
        out << "this is not a preference store, but it is the player's file";
    }
    Launch();
    Frames(1);
    // The count starts from nothing, which shows that the game runs on a fresh store.
    EXPECT_EQ(ValueHolder().runCount, 1);
    EndRun();
    // Only the beginning of the new file name is fixed, so whatever follows "damaged" is accepted.
    bool keptAside = false;
    for (auto& e : std::filesystem::directory_iterator(dir / "data"))
        if (e.path().filename().string().rfind("prefs.sqlite3.damaged", 0) == 0) keptAside = true;
    EXPECT_TRUE(keptAside);
    bool logged = false;
    for (auto& l : Events("log"))
        if (l["text"].get<std::string>().find("damaged") != std::string::npos) logged = true;
    EXPECT_TRUE(logged);
}
