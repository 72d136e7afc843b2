// SetPrefs: which keys it accepts and how each type is stored.
#include "app/value_holder.h"
#include "game_fixture.h"
#include "platform/store/preference_store.h"

class SettingsTest : public GameFixture {};

TEST_F(SettingsTest, EachKeyStoresItsFieldWithItsType) {
    Launch();
    auto& vh = ValueHolder();
    vh.toggleSound = false;
    vh.playBGM = true;
    vh.soundVolume = 0.25f;
    vh.voiceKind = 1;
    *vh.HighScoreField(1, 0, 3) = 1234;
    *vh.PlayCountField(0, 1, 2) = 5;
    vh.prizeTable[0].own = 1;
    vh.prizeTable[35].own = 1;
    for (const char* key : {"toggleSound", "playBGM", "soundVolume", "voiceKind", "highScore_1_0_3",
                            "playCount_0_1_2", "prizeTable"})
        vh.SetPrefs(key);
    // The run is ended before the store is opened, so the values below are read back from what was
    // stored and not from the live holder.
    EndRun();
    auto store = OpenStore();
    // The default of -1 tells a missing key apart from a stored 0, which is how false is kept.
    EXPECT_EQ(store->GetInt("toggleSound", -1), 0);
    EXPECT_EQ(store->GetInt("playBGM", -1), 1);
    EXPECT_FLOAT_EQ(store->GetFloat("soundVolume", -1), 0.25f);
    EXPECT_EQ(store->GetInt("voiceKind", -1), 1);
    EXPECT_EQ(store->GetInt("highScore_1_0_3", -1), 1234);
    EXPECT_EQ(store->GetInt("playCount_0_1_2", -1), 5);
    std::string own = store->GetString("prize_own", "");
    // 36 prizes with one digit each and 35 underscores between them make 71 characters.
    EXPECT_EQ(own.size(), 71u);
    EXPECT_EQ(own.substr(0, 2), "1_");
    EXPECT_EQ(own.substr(own.size() - 2), "_1");
    // "prizeTable" is the name SetPrefs takes, but the value is stored under "prize_own".
    EXPECT_EQ(store->GetString("prizeTable", "none"), "none");
}

TEST_F(SettingsTest, UnknownKeysWriteNothing) {
    Launch();
    auto before = Events("prefs").size();
    auto& vh = ValueHolder();
    // Several are near misses: a capital letter, a trailing space, and the stored name
    // "prize_own", so names must match exactly.
    const char* const unknown[] = {
        "highScore_0_1_3", "offLineStartTime", "fixedRandom_0", "HighScore_0_0_0", "",
        "prize_own",       "language "};
    for (const char* key : unknown) vh.SetPrefs(key);
    EXPECT_EQ(Events("prefs").size(), before);
    // Each one says so, naming the key.
    for (const char* key : unknown) {
        int logged = 0;
        for (auto& l : Events("log"))
            logged += l["text"] ==
                      "SetPrefs: no setting named \"" + std::string(key) + "\"; nothing stored";
        EXPECT_EQ(logged, 1) << '"' << key << '"';
    }
}

TEST_F(SettingsTest, SaveEverythingWritesTheVolumeOnly) {
    Launch();
    auto before = Events("prefs").size();
    ValueHolder().soundVolume = 0.9f;
    ValueHolder().SaveEverything();
    auto prefs = Events("prefs");
    // Exactly one more write, which also makes back() valid on the next line.
    ASSERT_EQ(prefs.size(), before + 1);
    EXPECT_EQ(prefs.back()["key"], "soundVolume");
}

TEST_F(SettingsTest, OwnershipSurvivesALaunch) {
    Launch();
    ValueHolder().prizeTable[0].own = 1;
    ValueHolder().prizeTable[35].own = 1;
    ValueHolder().SetPrefs("prizeTable");
    // The second launch builds a new holder, so the owned flags can only come from the store.
    // Records 0 and 35 are the two ends of the table.
    Launch();
    for (auto& p : ValueHolder().prizeTable)
        EXPECT_EQ(p.own, (p.index == 0 || p.index == 35) ? 1 : 0);
}
