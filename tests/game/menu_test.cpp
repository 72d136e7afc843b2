// The menu overlay: its panels, what each button does and what it stores,
// driven by taps on the real game.
#include "screens/menu.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <functional>

#include "app/platformer.h"
#include "app/sound_machine.h"
#include "app/value_holder.h"
#include "game_fixture.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/gui/gui.h"
#include "platform/system/headless_services.h"
#include "play/game_manager.h"

namespace {

// These have one version for both languages. The names are also the last part of the paths the
// tests expect in the draw list.
const char* const COMMON_PICTURES[] = {"bt_menu_snd_on", "bt_menu_snd_off", "menu_thumb",
                                       "menu_mask_app",  "popup_board",     "popup_thank_btn"};
// These exist once per language, under GUI/e and GUI/j, so SetUp writes each name twice.
const char* const LANGUAGE_PICTURES[] = {"menu",         "menu_music",        "menu_voice",
                                         "popup_howto",  "popup_narabi_text", "popup_narabi_btns",
                                         "popup_wait_hs"};

// Centres of the buttons in logical units: the pause menu's panel starts at
// (0, 96), the popups' at (32, 96).
struct Point {
    float x, y;
};
constexpr Point SOUND{56, 56};
constexpr Point CLOSE{564, 156};
constexpr Point HOWTO{176, 256};
constexpr Point MUSIC{464, 360};
constexpr Point VOICE{176, 464};
constexpr Point LANGUAGE{464, 464};
constexpr Point LETTER_ORDER{176, 568};
constexpr Point QUIT{464, 568};
// In the popup's own coordinates this is (196 - 32, 768 - 96) = (164, 672).
constexpr Point NARABI_NEW{196, 768};
constexpr Point NARABI_KEEP{444, 768};
constexpr Point WAIT_HS_OK{320, 768};
constexpr Point HOWTO_CLOSE{212, 768};
constexpr Point HOWTO_WEB{460, 768};
// The volume track runs from x 56 to 296 at y 320 to 400.
constexpr float VOLUME_Y = 360;
// Maps a volume from 0 to 1 onto the 240 unit track: 0 gives 56, 0.75 gives 236 and 1 gives 296.
float VolumeX(float v) {
    return 56 + 240 * v;
}

}  // namespace

// Runs the real game on tiny generated pictures and clips. A test usually calls Start, opens a
// panel by tap, by ToggleMenu or by setting its flag in the value holder, runs a frame and taps a
// button. Results are read from three places: the value holder's fields, the menu's part of the
// draw list, and the recorded events for store writes, sounds, log lines and the listener. The
// event lists grow during a run, so tests note a size before an action and look at what came
// after.
class MenuTest : public GameFixture {
  protected:
    // The files have to be on disk before a test launches the game, so they are written here and
    // not in Start.
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* name : COMMON_PICTURES) WritePicture(std::string("GUI/common/") + name);
        for (const char* name : LANGUAGE_PICTURES) {
            WritePicture(std::string("GUI/e/") + name);
            WritePicture(std::string("GUI/j/") + name);
        }
        for (const char* clip : {"snd/SE/If_select", "snd/SE/If_open", "snd/SE/If_close",
                                 "snd/BGM/Jingle_pause", "snd/BGM/BGM_floppark"})
            WriteClip(clip);
    }
    // Two frames lead past the load scene, where the menu draws nothing. The language is then
    // fixed to 0, and SetEJ is called because setting the field alone does not swap the pictures;
    // from here the paths begin with GUI/e.
    void Start() {
        Launch();
        Frames(2);
        ValueHolder().language = 0;
        Menu().SetEJ();
    }

    // Writes a PNG of one pixel, enough because the tests compare paths and rectangles, not image
    // content. It also points the options at the content directory, so it must run before Launch.
    // A failed assert leaves this helper only, not the calling test.
    void WritePicture(const std::string& resourcePath) {
        std::filesystem::path file = dir / "content" / (resourcePath + ".png");
        std::filesystem::create_directories(file.parent_path());
        const unsigned char px[4] = {200, 100, 50, 255};
        ASSERT_TRUE(stbi_write_png(file.c_str(), 1, 1, 4, px, 4));
        options.contentDir = (dir / "content").string();
    }

    CS_Menu& Menu() { return *Engine().FindWithTag("Menu")->Get<CS_Menu>(); }
    using GameFixture::Tap;
    // Without the using line above, this overload would hide the base class's Tap with two
    // coordinates, which the volume tests call.
    void Tap(Point p) { GameFixture::Tap(p.x, p.y); }
    // Opens the menu by a direct call, then runs a frame so that the panel is drawn before a test
    // taps it.
    void OpenPause() {
        Menu().ToggleMenu();
        Frames(1);
    }

    // What the menu drew in the last frame, in drawing order.
    std::vector<mj::DrawItem> MenuItems() {
        std::vector<mj::DrawItem> out;
        // The menu's pictures are picked out by their depth of 1, so what is drawn at other depths
        // does not disturb the comparisons.
        for (auto& item : Engine().GetService<mj::Gui>()->DrawList())
            if (item.depth == 1) out.push_back(item);
        return out;
    }
    std::vector<std::string> MenuPictures() {
        std::vector<std::string> out;
        for (auto& item : MenuItems()) out.push_back(item.path);
        return out;
    }
    // Store writes of one key, values in order.
    std::vector<nlohmann::json> Writes(const std::string& key) {
        // Values keep the type they were stored with: switches compare as 0 or 1, volumes are read
        // as double.
        std::vector<nlohmann::json> out;
        for (auto& p : Events("prefs"))
            if (p["key"] == key) out.push_back(p["value"]);
        return out;
    }
    // Meant for a count taken before an action. The clamp makes a count larger than the list yield
    // an empty result instead of an iterator past the end.
    std::vector<std::string> SoundsFrom(size_t first) {
        auto all = Sounds();
        return {all.begin() + long(std::min(first, all.size())), all.end()};
    }
    std::vector<std::string> Logs() {
        std::vector<std::string> out;
        for (auto& l : Events("log")) out.push_back(l["text"]);
        return out;
    }
};

TEST_F(MenuTest, NothingIsDrawnInTheLoadScene) {
    Launch();
    // Boot's frame was the load scene's own.
    EXPECT_TRUE(MenuItems().empty());
    Frames(1);
    EXPECT_EQ(MenuPictures(), (std::vector<std::string>{"GUI/common/bt_menu_snd_on"}));

    // Not even with a panel flagged.
    ValueHolder().open_menu_pause = true;
    // The change takes effect during the next frame, so the first frame makes the load scene
    // active and the second is drawn in it. Two more frames bring the play scene back without
    // help.
    Engine().LoadScene("SceneLoad");
    Frames(1);
    ASSERT_EQ(Engine().ActiveSceneName(), "SceneLoad");
    Frames(1);
    EXPECT_TRUE(MenuItems().empty());
    Frames(2);
    EXPECT_EQ(Engine().ActiveSceneName(), "ScenePlay");
    EXPECT_FALSE(MenuItems().empty());
}

TEST_F(MenuTest, OnePanelAtATimeFirstFlagWins) {
    Start();
    struct Case {
        bool warnMoji, waitHS;
        int howTo;
        bool pause;
        std::vector<std::string> pictures;
    };
    const std::string snd = "GUI/common/bt_menu_snd_on";
    const std::string board = "GUI/common/popup_board";
    // The order of precedence is letter order popup, wait popup, how-to page, pause menu. Row
    // three sets all four flags and shows the first; row four clears that one and the wait popup
    // comes forward. A how-to value of 2 shows the same page as 1. The sound button is drawn in
    // each row.
    const Case cases[] = {
        {false, false, 0, false, {snd}},
        {false, false, 0, true, {snd, "GUI/e/menu", "GUI/common/menu_thumb"}},
        {true, true, 1, true, {snd, board, "GUI/e/popup_narabi_text", "GUI/e/popup_narabi_btns"}},
        {false, true, 1, true, {snd, board, "GUI/e/popup_wait_hs", "GUI/common/popup_thank_btn"}},
        {false, false, 2, true, {snd, board, "GUI/e/popup_howto"}},
        {false, false, 1, false, {snd, board, "GUI/e/popup_howto"}},
    };
    auto& vh = ValueHolder();
    for (auto& c : cases) {
        vh.open_popup_warn_moji = c.warnMoji;
        vh.open_popup_wait_hs = c.waitHS;
        vh.open_howTo = c.howTo;
        vh.open_menu_pause = c.pause;
        Frames(1);
        EXPECT_EQ(MenuPictures(), c.pictures) << c.warnMoji << c.waitHS << c.howTo << c.pause;
    }
}

TEST_F(MenuTest, PicturesFollowTheScreenMetrics) {
    // Set before Start, since the screen size has to be in the options when the game launches.
    options.screenW = 1080;
    options.screenH = 1920;
    Start();
    auto& vh = ValueHolder();
    vh.open_menu_pause = true;
    vh.soundVolume = 0.5f;
    // Music off and voice kind 1 make the menu draw menu_music and menu_voice over the panel, so
    // their places can be checked as well.
    vh.playBGM = false;
    vh.voiceKind = 1;
    Frames(1);
    // The scale is 1080 / 640 = 1.6875. A height of 960 units then takes 1620 pixels, and half of
    // the remaining 300 is the offset of 150 at the top.
    const float s = 1.6875f, oy = 150;
    struct Expect {
        std::string path;
        mj::Rect rect;
    };
    // Logical x, y become offset + scaled; inside the panel (0, 96) only scaled.
    const Expect expected[] = {
        {"GUI/common/bt_menu_snd_on", {0, oy, 112 * s, 112 * s}},
        {"GUI/e/menu", {0, oy + 96 * s, 640 * s, 656 * s}},
        {"GUI/common/menu_thumb", {(56 + 120 - 64) * s, oy + (96 + 200) * s, 112 * s, 112 * s}},
        {"GUI/e/menu_music", {336 * s, oy + (96 + 232) * s, 256 * s, 80 * s}},
        {"GUI/e/menu_voice", {48 * s, oy + (96 + 336) * s, 256 * s, 80 * s}},
    };
    auto items = MenuItems();
    // The loop below indexes both lists with one counter, so a different length must end the test
    // here.
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].path, expected[i].path);
        EXPECT_NEAR(items[i].rect.x, expected[i].rect.x, 1e-2) << expected[i].path;
        EXPECT_NEAR(items[i].rect.y, expected[i].rect.y, 1e-2) << expected[i].path;
        EXPECT_NEAR(items[i].rect.w, expected[i].rect.w, 1e-2) << expected[i].path;
        EXPECT_NEAR(items[i].rect.h, expected[i].rect.h, 1e-2) << expected[i].path;
    }
    // Where the platform has no quit button, a mask covers its place.
    vh.gPlatformer->platform = "ios";
    Frames(1);
    EXPECT_EQ(MenuPictures().back(), "GUI/common/menu_mask_app");
    Tap(QUIT);
    EXPECT_FALSE(Engine().GetService<mj::AppServices>()->QuitRequested());
}

TEST_F(MenuTest, SoundButtonWorksInEveryPanelStateWithoutASoundOfItsOwn) {
    Start();
    auto& vh = ValueHolder();
    vh.soundVolume = 0.6f;
    struct Case {
        bool pause, warnMoji, waitHS;
        int howTo;
    };
    // The rows run on one launch and each tap flips the setting once more, so the rows cover
    // switching off as well as on.
    const Case cases[] = {{false, false, false, 0},
                          {true, false, false, 0},
                          {true, true, false, 0},
                          {false, false, true, 0},
                          {false, false, false, 1}};
    for (auto& c : cases) {
        vh.open_menu_pause = c.pause;
        vh.open_popup_warn_moji = c.warnMoji;
        vh.open_popup_wait_hs = c.waitHS;
        vh.open_howTo = c.howTo;
        Frames(1);
        const bool before = vh.toggleSound;
        const size_t sounds = Sounds().size();
        Tap(SOUND);
        EXPECT_EQ(vh.toggleSound, !before);
        // Switching off stores 0, pauses the listener and sets its volume to 0. Switching on
        // stores 1 and brings back the 0.6 from the value holder, so the chosen volume outlasts
        // the silence.
        EXPECT_EQ(Writes("toggleSound").back(), before ? 0 : 1);
        auto listener = Events("listener").back();
        EXPECT_EQ(listener["paused"], before);
        EXPECT_NEAR(listener["volume"].get<double>(), before ? 0.0 : 0.6, 1e-6);
        EXPECT_EQ(SoundsFrom(sounds), std::vector<std::string>{});
        // The flags of the panel in front are untouched.
        EXPECT_EQ(vh.open_menu_pause, c.pause);
        EXPECT_EQ(vh.open_popup_warn_moji, c.warnMoji);
    }
    // Off, on, off, on, off: the face shows the setting.
    Frames(1);
    EXPECT_EQ(MenuPictures().front(), "GUI/common/bt_menu_snd_off");
}

TEST_F(MenuTest, PauseMenuStopsTimeAndMusicAndClosingReturnsToTheTitle) {
    Start();
    auto& vh = ValueHolder();
    auto& sm = *vh.gSoundMachine;
    // Started by hand so that opening the menu has music to pause and closing it has music to
    // resume.
    sm.PlayBGM(Engine().GetResources().Load<mj::AudioClip>("snd/BGM/BGM_floppark"));
    // Any state but the title would do; it makes the return to the title at the end a real change.
    GameManager().SetGameState(GameState::SelectMode);
    size_t sounds = Sounds().size();
    OpenPause();
    EXPECT_TRUE(vh.open_menu_pause);
    EXPECT_TRUE(vh.togglePause);
    EXPECT_EQ(Engine().TimeScale(), 0.0);
    EXPECT_EQ(SoundsFrom(sounds), (std::vector<std::string>{"SE oneshot snd/BGM/Jingle_pause",
                                                            "BGM pause snd/BGM/BGM_floppark"}));
    // The frames still run, but with a time scale of 0 the engine's clock must not move at all.
    const double t = Engine().Time().time;
    Frames(30);
    EXPECT_EQ(Engine().Time().time, t);

    sounds = Sounds().size();
    const size_t volumeWrites = Writes("soundVolume").size();
    Tap(CLOSE);
    EXPECT_FALSE(vh.open_menu_pause);
    EXPECT_FALSE(vh.togglePause);
    // Closing restores the value holder's own time scale rather than a fixed 1.
    EXPECT_EQ(Engine().TimeScale(), vh.timeScale);
    EXPECT_EQ(Writes("soundVolume").size(), volumeWrites + 1);
    EXPECT_EQ(GameManager().pGameState, StateName(GameState::TitleRoot));
    auto after = SoundsFrom(sounds);
    // Closing plays its sound and resumes the music, which the way back to
    // the title then stops.
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[0], "SE oneshot snd/SE/If_close");
    // Compared by its beginning, because the recorded text may go on after the path. rfind with
    // position 0 can match at the very start only.
    EXPECT_EQ(after[1].rfind("BGM play snd/BGM/BGM_floppark", 0), 0u) << after[1];
    EXPECT_EQ(after[2].rfind("BGM stop", 0), 0u) << after[2];
    EXPECT_FALSE(sm.pBGM);
    Frames(1);
    EXPECT_EQ(MenuPictures(), std::vector<std::string>{"GUI/common/bt_menu_snd_on"});
}

TEST_F(MenuTest, VolumeSliderIsHeardOnlyWhileSoundIsOn) {
    for (bool soundOn : {true, false}) {
        Start();
        auto& vh = ValueHolder();
        vh.toggleSound = soundOn;
        vh.soundVolume = 0.4f;
        // The two fields above were set by hand, so this passes them on to the listener before the
        // events are counted.
        vh.gSoundMachine->ToggleMute();
        OpenPause();
        const size_t listenerEvents = Events("listener").size();
        Tap(VolumeX(0.75f), VOLUME_Y);
        EXPECT_NEAR(vh.soundVolume, 0.75f, 1e-4) << soundOn;
        auto events = Events("listener");
        if (soundOn) {
            ASSERT_GT(events.size(), listenerEvents);
            EXPECT_NEAR(events.back()["volume"].get<double>(), 0.75, 1e-4);
        } else {
            // With sound off the slider changes the value holder alone. A listener event here
            // would make the muted game audible.
            EXPECT_EQ(events.size(), listenerEvents);
            // Switching sound on brings the new volume.
            Tap(SOUND);
            EXPECT_NEAR(Events("listener").back()["volume"].get<double>(), 0.75, 1e-4);
        }
        // The thumb sits at the new value.
        Frames(1);
        for (auto& item : MenuItems())
            if (item.path == "GUI/common/menu_thumb") {
                // At this screen size a logical unit is one pixel, so the left edge is expected at
                // 236 - 64 = 172.
                EXPECT_NEAR(item.rect.x, VolumeX(0.75f) - 64, 1e-3);
            }
        // Kept when the menu closes, not before.
        EXPECT_TRUE(Writes("soundVolume").empty());
        // Dragging writes nothing; closing writes the final value once. Both passes expect exactly
        // one write, so the events must start afresh with each launch.
        Menu().ToggleMenu();
        ASSERT_EQ(Writes("soundVolume").size(), 1u);
        EXPECT_NEAR(Writes("soundVolume")[0].get<double>(), 0.75, 1e-4);
    }
}

TEST_F(MenuTest, SettingButtonsSwitchAndStoreTheirKeys) {
    Start();
    auto& vh = ValueHolder();
    vh.playBGM = true;
    vh.voiceKind = 0;
    // The music is playing when OpenPause pauses it. That gives the music switch below something
    // it could wrongly resume or stop.
    vh.gSoundMachine->PlayBGM(Engine().GetResources().Load<mj::AudioClip>("snd/BGM/BGM_floppark"));
    OpenPause();
    struct Case {
        Point button;
        const char* key;
        int expected;
        std::function<int()> read;
    };
    // The order matters: each pair of rows flips a setting and flips it back, starting from music
    // on, voice kind 0 and language 0. The getters read the live value holder at the moment of the
    // check.
    const Case cases[] = {
        {MUSIC, "playBGM", 0, [&] { return int(vh.playBGM); }},
        {MUSIC, "playBGM", 1, [&] { return int(vh.playBGM); }},
        {VOICE, "voiceKind", 1, [&] { return vh.voiceKind; }},
        {VOICE, "voiceKind", 0, [&] { return vh.voiceKind; }},
        {LANGUAGE, "language", 1, [&] { return vh.language; }},
        {LANGUAGE, "language", 0, [&] { return vh.language; }},
    };
    for (auto& c : cases) {
        const size_t sounds = Sounds().size();
        Tap(c.button);
        EXPECT_EQ(c.read(), c.expected) << c.key;
        EXPECT_EQ(Writes(c.key).back(), c.expected) << c.key;
        // Only the button's sound: the music switch does not touch the paused music.
        EXPECT_EQ(SoundsFrom(sounds), std::vector<std::string>{"SE oneshot snd/SE/If_select"});
    }
    // A voice kind of 2 (from an odd store) goes back to 0.
    vh.voiceKind = 2;
    // Simply taking 1 - voiceKind would give -1 here, so any kind other than 0 has to lead back to
    // 0.
    Tap(VOICE);
    EXPECT_EQ(vh.voiceKind, 0);
}

TEST_F(MenuTest, LanguageAndVoiceReachTheGame) {
    // One clip for each combination visited below: language 0 with voice kinds 0 and 1, then
    // language 1 with kind 0. They are written before the launch so that the loads can find them.
    for (const char* voice : {"snd/Voice_B/A_00", "snd/Voice_D/A_00", "snd/Voice_A/te_00"})
        WriteClip(voice);
    Start();
    auto& vh = ValueHolder();
    auto& gm = GameManager();
    OpenPause();
    ASSERT_TRUE(gm.pVoice_0[0]);
    EXPECT_EQ(gm.pVoice_0[0]->Path(), "snd/Voice_B/A_00");
    Tap(VOICE);
    ASSERT_TRUE(gm.pVoice_0[0]);
    EXPECT_EQ(gm.pVoice_0[0]->Path(), "snd/Voice_D/A_00");
    // Returns to voice kind 0 first, so the change to Voice_A below comes from the language alone.
    Tap(VOICE);
    Tap(LANGUAGE);
    ASSERT_EQ(vh.language, 1);
    ASSERT_TRUE(gm.Pf_Chara_0);
    EXPECT_EQ(gm.Pf_Chara_0->Path(), "Pf/Moji/Pf_Chara_te");
    ASSERT_TRUE(gm.pVoice_0[0]);
    EXPECT_EQ(gm.pVoice_0[0]->Path(), "snd/Voice_A/te_00");
    // The menu's own seven pictures are the Japanese ones now.
    auto& m = Menu();
    // Loops over pointers to the menu's members, so each handle is checked in place: first that it
    // is loaded, then that its path lies in the Japanese folder.
    for (auto* p : {&m.menu, &m.menu_music, &m.menu_voice, &m.popup_howto, &m.popup_narabi_text,
                    &m.popup_narabi_btns, &m.popup_wait_hs}) {
        ASSERT_TRUE(*p);
        EXPECT_EQ((*p)->Path().rfind("GUI/j/", 0), 0u) << (*p)->Path();
    }
    Frames(1);
    EXPECT_EQ(MenuPictures()[1], "GUI/j/menu");
}

TEST_F(MenuTest, AMissingLanguagePictureIsLoggedAndTheButtonsStillWork) {
    // SetUp has written the file, so it is taken away again before the launch. Language 0 is not
    // affected and the gap shows on switching.
    std::filesystem::remove(dir / "content" / "GUI" / "j" / "menu.png");
    Start();
    OpenPause();
    Tap(LANGUAGE);
    auto logs = Logs();
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Menu: missing picture GUI/j/menu"), 1);
    // The missing panel picture is left out of the drawing and the thumb moves up from place 2 to
    // place 1. The language button keeps its place and switches back below.
    EXPECT_EQ(MenuPictures()[1], "GUI/common/menu_thumb");
    Tap(LANGUAGE);
    EXPECT_EQ(ValueHolder().language, 0);
    EXPECT_EQ(MenuPictures()[1], "GUI/e/menu");
}

TEST_F(MenuTest, HowToClosedInDisplayHelpStartsTheFirstGame) {
    Start();
    auto& vh = ValueHolder();
    auto& gm = GameManager();
    ASSERT_TRUE(vh.displayHelp);  // a first launch
    // While displayHelp is set, starting a game leads to DisplayHelp instead, and that state opens
    // the how-to page.
    gm.SetGameState(GameState::GameStart);
    ASSERT_EQ(gm.pGameState, StateName(GameState::DisplayHelp));
    Frames(1);
    EXPECT_EQ(MenuPictures().back(), "GUI/e/popup_howto");
    const size_t sounds = Sounds().size();
    Tap(HOWTO_CLOSE);
    // Only the first sound is compared, since the game that starts with the same tap may add its
    // own.
    EXPECT_EQ(SoundsFrom(sounds).front(), "SE oneshot snd/SE/If_close");
    EXPECT_EQ(vh.open_howTo, 0);
    EXPECT_FALSE(vh.displayHelp);
    std::vector<std::string> states;
    for (auto& e : Events("state")) states.push_back(e["to"]);
    // The last recorded change must be back to GameStart. This time displayHelp is cleared, so the
    // countdown follows within 60 frames.
    EXPECT_EQ(states.back(), StateName(GameState::GameStart));
    EXPECT_TRUE(RunUntilState(GameState::CountDown, 60));
}

TEST_F(MenuTest, HowToFromThePauseMenuReturnsToIt) {
    Start();
    auto& vh = ValueHolder();
    OpenPause();
    size_t sounds = Sounds().size();
    Tap(HOWTO);
    EXPECT_EQ(vh.open_howTo, 1);
    EXPECT_EQ(SoundsFrom(sounds), (std::vector<std::string>{"SE oneshot snd/SE/If_select",
                                                            "SE oneshot snd/SE/If_open"}));
    Tap(HOWTO_CLOSE);
    EXPECT_EQ(vh.open_howTo, 0);
    EXPECT_TRUE(vh.open_menu_pause);
    // Closing the page counts as the first launch's help only in DisplayHelp. Opened from the
    // pause menu, it leaves both the flag and the game state alone.
    EXPECT_TRUE(vh.displayHelp);
    EXPECT_EQ(GameManager().pGameState, StateName(GameState::TitleRoot));
    EXPECT_EQ(MenuPictures()[1], "GUI/e/menu");
}

TEST_F(MenuTest, HowToPageOpensInTheLanguageAfterSaving) {
    for (int language : {0, 1}) {
        Start();
        auto& vh = ValueHolder();
        vh.language = language;
        vh.soundVolume = 0.3f;
        vh.open_howTo = 1;
        Frames(1);
        Tap(HOWTO_WEB);
        // The opened pages are recorded by the headless implementation, not by the general
        // interface, hence the cast and the check for null.
        auto* app = dynamic_cast<mj::HeadlessServices*>(Engine().GetService<mj::AppServices>());
        ASSERT_NE(app, nullptr);
        const std::string page = language ? "howtoj.html" : "howtoe.html";
        EXPECT_EQ(app->OpenedUrls(),
                  std::vector<std::string>{"https://mojitoss.example/mojitoss/" + page});
        // The volume was set in memory only, so this single write comes from the button itself,
        // before any menu is closed. The page stays open behind the browser.
        ASSERT_EQ(Writes("soundVolume").size(), 1u);
        EXPECT_NEAR(Writes("soundVolume")[0].get<double>(), 0.3, 1e-6);
        EXPECT_EQ(vh.open_howTo, 1);
    }
}

TEST_F(MenuTest, LetterOrderPopupRemakesAllSequencesOnlyOnConfirm) {
    Start();
    auto& vh = ValueHolder();
    // A copy, so that the sequences can be compared after the popup has had its chance to change
    // them.
    const auto before = vh.fixedRandom;
    auto fixedWrites = [&] {
        std::vector<std::string> keys;
        for (auto& p : Events("prefs"))
            if (p["key"].get<std::string>().rfind("fixedRandom_", 0) == 0) keys.push_back(p["key"]);
        return keys;
    };
    // Launching may already have stored sequences. These writes are the baseline: keeping the
    // order must add none, confirming must add exactly seven.
    const auto bootWrites = fixedWrites();
    OpenPause();

    Tap(LETTER_ORDER);
    EXPECT_TRUE(vh.open_popup_warn_moji);
    // Place 2 follows the sound button and the popup board.
    EXPECT_EQ(MenuPictures()[2], "GUI/e/popup_narabi_text");
    size_t sounds = Sounds().size();
    Tap(NARABI_KEEP);
    EXPECT_EQ(SoundsFrom(sounds), std::vector<std::string>{"SE oneshot snd/SE/If_close"});
    EXPECT_FALSE(vh.open_popup_warn_moji);
    EXPECT_EQ(fixedWrites(), bootWrites);
    EXPECT_EQ(vh.fixedRandom, before);
    EXPECT_EQ(MenuPictures()[1], "GUI/e/menu");

    Tap(LETTER_ORDER);
    sounds = Sounds().size();
    Tap(NARABI_NEW);
    EXPECT_EQ(SoundsFrom(sounds), std::vector<std::string>{"SE oneshot snd/SE/If_select"});
    EXPECT_FALSE(vh.open_popup_warn_moji);
    auto writes = fixedWrites();
    // Skips the baseline, leaving the keys written by the confirm tap, each once and in rising
    // order.
    std::vector<std::string> added(writes.begin() + long(bootWrites.size()), writes.end());
    EXPECT_EQ(added, (std::vector<std::string>{"fixedRandom_0", "fixedRandom_1", "fixedRandom_2",
                                               "fixedRandom_3", "fixedRandom_4", "fixedRandom_5",
                                               "fixedRandom_6"}));
    // Checked one by one, so a sequence that was stored again but not remade is named by its
    // number.
    for (int n = 0; n < 7; ++n) EXPECT_NE(vh.fixedRandom[n], before[n]) << n;
    EXPECT_EQ(MenuPictures()[1], "GUI/e/menu");
}

TEST_F(MenuTest, WaitPopupClosesOnItsButton) {
    Start();
    auto& vh = ValueHolder();
    vh.open_popup_wait_hs = true;
    Frames(1);
    const size_t sounds = Sounds().size();
    Tap(WAIT_HS_OK);
    EXPECT_FALSE(vh.open_popup_wait_hs);
    EXPECT_EQ(SoundsFrom(sounds), std::vector<std::string>{"SE oneshot snd/SE/If_close"});
}

TEST_F(MenuTest, QuitKeepsTheNewVolume) {
    Start();
    OpenPause();
    Tap(VolumeX(0.9f), VOLUME_Y);
    // Quitting does not pass through the close button, so it has to store the changed volume
    // itself.
    Tap(QUIT);
    EXPECT_TRUE(Engine().GetService<mj::AppServices>()->QuitRequested());
    ASSERT_EQ(Writes("soundVolume").size(), 1u);
    // The second launch is a new run and can know 0.9 only from the store.
    EndRun();
    Launch();
    EXPECT_NEAR(ValueHolder().soundVolume, 0.9f, 1e-4);
}

TEST_F(MenuTest, WithoutTheGameManagerTheWayBackIsLogged) {
    Start();
    OpenPause();
    // Removed while the menu is open. The language button and the close button each need the
    // manager, so the two taps below log the message twice.
    Engine().Destroy(Engine().FindByName("gGameManager"));
    Frames(1);
    Tap(LANGUAGE);
    Tap(CLOSE);
    auto logs = Logs();
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "gGameManagerが見つからない！:Menu"), 2);
    // The missing manager must not cut the closing short: time runs again and the panel's flag is
    // cleared.
    EXPECT_EQ(Engine().TimeScale(), ValueHolder().timeScale);
    EXPECT_FALSE(ValueHolder().open_menu_pause);
}

// Uses a bare engine with one menu object instead of the fixture, so the value holder, the
// platformer and the sound machine are all absent.
TEST(MenuAloneTest, MissingNeighboursAreLoggedAndNothingIsDrawn) {
    std::vector<std::string> lines;
    int sink = mj::AddLogSink([&](std::string_view l) { lines.emplace_back(l); });
    // The sink still collects the lines; only the copy on stderr is switched off, and it is
    // switched on again at the end for the tests that follow.
    mj::SetLogToStderr(false);
    {
        mj::Engine engine;
        mj::Gui gui;
        engine.SetService<mj::Gui>(&gui);
        // Nothing else wires the gui in this small engine, so its stages are connected by hand.
        // Without them the menu's drawing would not be run and the empty list below would prove
        // nothing.
        engine.Stages().guiBegin = [&] { gui.BeginFrame({}); };
        engine.Stages().guiPass = [&] { gui.BeginPass(); };
        engine.Stages().guiEnd = [&] { gui.EndFrame(); };
        CS_Menu& menu = engine.CreateObject("Pf_menu").AddComponent<CS_Menu>();
        engine.RunFrame(1.0 / 60);
        // Both calls reach for the absent neighbours. They must return without effect, which the
        // unchanged time scale of 1 confirms.
        menu.ToggleMenu();
        menu.CloseHowTo();
        engine.RunFrame(1.0 / 60);
        EXPECT_TRUE(gui.DrawList().empty());
        EXPECT_EQ(engine.TimeScale(), 1.0);
    }
    mj::RemoveLogSink(sink);
    mj::SetLogToStderr(true);
    // Exactly one line per neighbour, although two frames and two calls ran: the gap is not
    // reported again each time.
    for (const char* line :
         {"Menu:バリューホルダが見つからないよ！", "Menu:プラットフォーマーが見つからないよ！",
          "Menu:サウンドマシーンが見つからないよ！"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
}
