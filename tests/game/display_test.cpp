// The display's screens, read from what the GUI drew and which of its
// controls were pressable, on a tall screen so the logical mapping is at work.
#include "screens/display.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <set>

#include "app/platformer.h"
#include "app/value_holder.h"
#include "game_fixture.h"
#include "platform/core/object_template.h"
#include "platform/gui/gui.h"
#include "platform/render/texture.h"
#include "platform/store/preference_store.h"
#include "platform/system/headless_services.h"
#include "play/game_manager.h"

namespace {
// Drawn and DisplayControls both filter on this depth, so what other scripts draw or make
// pressable at another depth never enters an expectation.
constexpr int DISPLAY_DEPTH = 1000;
}

// Runs the whole game on generated content and looks at the display from outside: the tests set
// fields or tap, let a frame pass, then read the GUI's draw list, its hit areas and the sound log.
// The title is showing when each test body starts.
class DisplayTest : public GameFixture {
  protected:
    // The clips and pictures have to be on disk before Launch, because the English set is already
    // loaded when a test begins.
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* clip : {"snd/SE/SE_start", "snd/SE/SE_select", "snd/BGM/Jingle_title"})
            WriteClip(clip);
        for (auto& [name, field] : CS_Display::TemplatePictures())
            WritePicture(std::string("GUI/common/") + name);
        // Both languages get the full set under the same names, so a switch changes the folder and
        // not the name. The Japanese logo is the exception: it comes from the two numbered files
        // written below, one for each value of jpTitle.
        for (const char* folder : {"GUI/e/", "GUI/j/"})
            for (auto& [name, field] : CS_Display::LanguagePictures())
                WritePicture(folder + std::string(name));
        WritePicture("GUI/j/title_logo_0");
        WritePicture("GUI/j/title_logo_1");
        options.screenW = 1080;
        options.screenH = 1920;
        Launch();
        Frames(2);
        ValueHolder().displayHelp = false;
    }

    void WritePicture(const std::string& resourcePath) {
        std::filesystem::path file = dir / "content" / (resourcePath + ".png");
        std::filesystem::create_directories(file.parent_path());
        // One opaque pixel is enough: the rectangles the tests expect, such as 480 by 576, come
        // from the display's layout and not from the picture's size.
        const unsigned char px[4] = {200, 100, 50, 255};
        // A failed ASSERT leaves only this helper, not SetUp, so the test would carry on without
        // the picture. The last argument is the row stride, one pixel of four bytes.
        ASSERT_TRUE(stbi_write_png(file.c_str(), 1, 1, 4, px, 4));
    }

    CS_Display& Display() { return *GameManager().gDisplay; }

    // What the display drew in the last frame, each as "path@x,y,w,h" in logical units.
    std::vector<std::string> Drawn() {
        auto& vh = ValueHolder();
        std::vector<std::string> out;
        for (auto& item : Engine().GetService<mj::Gui>()->DrawList()) {
            if (item.depth != DISPLAY_DEPTH) continue;
            // Rounds to the nearest whole unit, so that float noise from dividing by the scale
            // cannot change the text being compared.
            auto l = [&](float v) { return std::to_string(int(std::lround(v))); };
            // Undoes the screen mapping: positions lose the offset and then the scale, sizes lose
            // the scale alone. With an offset of 150 and a scale of 1.6875, for example, pixel 663
            // would come back as 304.
            out.push_back(item.path + "@" + l((item.rect.x - vh.offsetX) / vh.Hi_w) + "," +
                          l((item.rect.y - vh.offsetY) / vh.Hi_h) + "," + l(item.rect.w / vh.Hi_w) +
                          "," + l(item.rect.h / vh.Hi_h));
        }
        return out;
    }
    // Compares the whole text, so a picture that is one unit off in place or size counts as not
    // drawn.
    bool DrawnAt(const std::string& path, const std::string& logicalRect) {
        auto d = Drawn();
        return std::find(d.begin(), d.end(), path + "@" + logicalRect) != d.end();
    }
    // Everything drawn but the score box.
    std::vector<std::string> Screen() {
        std::vector<std::string> out;
        // rfind with position 0 is a starts-with test. The "@" ends the box's path, so a longer
        // name beginning with dspScore would still be listed, while the digit prefix is left open
        // to cover both colours.
        for (auto& d : Drawn())
            if (d.rfind("GUI/common/dspScore@", 0) != 0 && d.rfind("GUI/common/num_32x32_", 0) != 0)
                out.push_back(d);
        return out;
    }
    int DisplayControls() {
        auto areas = Engine().GetService<mj::Gui>()->HitAreas();
        return int(std::count_if(areas.begin(), areas.end(),
                                 [](const mj::HitArea& a) { return a.depth == DISPLAY_DEPTH; }));
    }
    // Counts over everything Sounds() returns, so a test that makes several taps takes the count
    // beforehand and checks the difference.
    long Heard(const std::string& sound) {
        auto s = Sounds();
        return std::count(s.begin(), s.end(), sound);
    }
    // Goes through SetGameState, so the state's entry actions run, and then draws a frame, since
    // Drawn and DisplayControls only know the last one drawn.
    void Enter(GameState state) {
        GameManager().SetGameState(state);
        Frames(1);
    }
};

TEST_F(DisplayTest, ScoreRowsShareTheirRightEdgeAndGrowToTheRight) {
    struct Case {
        int high, score;
        std::set<std::string> digits;  // "path@x,y" in logical units
    };
    const std::string g = "GUI/common/num_32x32_g_", y = "GUI/common/num_32x32_y_";
    // The longer number starts at x 336 and each digit is 32 wide, which fixes the right edge for
    // both rows. For 99 and 1234 the edge is 336 + 4 * 32 = 464, so 99 starts at 464 - 64 = 400.
    // The high score is the row at y 16, the score the one at y 64.
    const Case cases[] = {
        {0, 0, {g + "0@336,16", y + "0@336,64"}},
        {99,
         1234,
         {g + "9@400,16", g + "9@432,16", y + "1@336,64", y + "2@368,64", y + "3@400,64",
          y + "4@432,64"}},
        // The score passes the high score in digit count: the box widens, its left edge stays.
        {7, 10, {g + "7@368,16", y + "1@336,64", y + "0@368,64"}},
        {120, 5, {g + "1@336,16", g + "2@368,16", g + "0@400,16", y + "5@400,64"}},
    };
    for (auto& c : cases) {
        GameManager().pTempHighScore = c.high;
        GameManager().pScore = c.score;
        Frames(1);
        // The box picture ends at 120 + 216 = 336, just where the first digit column begins, and
        // keeps this size however many digits follow.
        EXPECT_TRUE(DrawnAt("GUI/common/dspScore", "120,8,216,96"));
        std::set<std::string> digits;
        for (auto& d : Drawn()) {
            if (d.rfind("GUI/common/num_32x32_", 0) != 0) continue;
            EXPECT_NE(d.find(",32,32"), std::string::npos) << d;
            // Cuts the size off once it has been checked, leaving "path@x,y" as the cases spell
            // it. The set makes the drawing order irrelevant.
            digits.insert(d.substr(0, d.find(",32,32")));
        }
        EXPECT_EQ(digits, c.digits) << c.high << " / " << c.score;
    }
}

TEST_F(DisplayTest, OpenOverlaysLeaveTheScoreBoxAlone) {
    struct Case {
        const char* name;
        void (*open)(CS_ValueHolder&, bool);
    };
    // Lambdas without captures convert to the plain function pointer in Case. They take the flag
    // as a parameter so the same entry can open and close its overlay.
    const Case cases[] = {
        {"pause menu", [](CS_ValueHolder& vh, bool on) { vh.open_menu_pause = on; }},
        {"letter order", [](CS_ValueHolder& vh, bool on) { vh.open_popup_warn_moji = on; }},
        {"how-to", [](CS_ValueHolder& vh, bool on) { vh.open_howTo = on ? 1 : 0; }},
    };
    for (auto& c : cases) {
        c.open(ValueHolder(), true);
        Frames(1);
        // Screen leaves out the score box and Drawn does not, so the two checks together say that
        // the box is all that remains.
        EXPECT_EQ(Screen(), std::vector<std::string>{}) << c.name;
        EXPECT_FALSE(Drawn().empty()) << c.name;
        EXPECT_EQ(DisplayControls(), 0) << c.name;
        const long starts = Heard("SE oneshot snd/SE/SE_start");
        Tap(320, 360);  // the start button
        EXPECT_EQ(GameManager().pGameState, StateName(GameState::TitleRoot)) << c.name;
        EXPECT_EQ(Heard("SE oneshot snd/SE/SE_start"), starts) << c.name;

        // Closing the overlay here proves that the title returns with its six controls, and gives
        // the next case a clean start.
        c.open(ValueHolder(), false);
        Frames(1);
        EXPECT_TRUE(DrawnAt("GUI/e/title_root", "80,304,480,576")) << c.name;
        EXPECT_EQ(DisplayControls(), 6) << c.name;
    }
}

TEST_F(DisplayTest, LanguageSwitchReplacesEveryLanguagePicture) {
    // Each entry pairs a file name with a pointer to the member holding that picture, so a picture
    // added to the table is covered here without further work.
    for (auto& [name, field] : CS_Display::LanguagePictures()) {
        ASSERT_TRUE(Display().*field) << name;
        EXPECT_EQ((Display().*field)->Path(), std::string("GUI/e/") + name);
    }
    Frames(1);
    EXPECT_TRUE(DrawnAt("GUI/e/title_logo", "48,94,544,232"));
    // A weak pointer does not keep the picture alive, so at the end it shows whether anything else
    // still holds the English logo.
    std::weak_ptr<mj::Picture> english = Display().title_logo;

    struct Case {
        int jpTitle;
        const char* logo;
        const char* rect;
    };
    // The second case switches from Japanese to Japanese with only jpTitle changed, so SetEJ has
    // to choose the logo again even when the language stays. The two logos also differ in their
    // rectangles.
    const Case cases[] = {
        {1, "GUI/j/title_logo_1", "32,96,576,232"},
        {0, "GUI/j/title_logo_0", "0,118,640,200"},
    };
    for (auto& c : cases) {
        ValueHolder().language = 1;
        ValueHolder().jpTitle = c.jpTitle;
        GameManager().SetEJ();
        for (auto& [name, field] : CS_Display::LanguagePictures()) {
            // The logo's path carries the jpTitle number, so it does not follow the
            // folder-plus-name rule and is checked separately below.
            if (field == &CS_Display::title_logo) continue;
            ASSERT_TRUE(Display().*field) << name;
            EXPECT_EQ((Display().*field)->Path(), std::string("GUI/j/") + name);
        }
        EXPECT_EQ(Display().title_logo->Path(), c.logo);
        Frames(1);
        EXPECT_TRUE(DrawnAt(c.logo, c.rect)) << c.logo;
    }
    // Only one language is held: nothing keeps the English logo any more.
    EXPECT_TRUE(english.expired());
}

TEST_F(DisplayTest, MissingLanguagePictureIsLoggedAndTheRestLoad) {
    // Removing the file after Launch still works because the game started in English and the
    // Japanese picture is first needed by the switch below.
    std::filesystem::remove(dir / "content" / "GUI" / "j" / "select_mode.png");
    ValueHolder().language = 1;
    Display().SetEJ();
    EXPECT_FALSE(Display().select_mode);
    ASSERT_TRUE(Display().select_type);
    EXPECT_EQ(Display().select_type->Path(), "GUI/j/select_type");
    int logged = 0;
    // The comparison adds 1 for each matching line, so the total also catches a picture that is
    // reported twice.
    for (auto& l : Events("log")) logged += l["text"] == "missing picture: GUI/j/select_mode";
    EXPECT_EQ(logged, 1);
}

TEST_F(DisplayTest, WebButtonsSaveAndOpenThePageOfPlatformAndLanguage) {
    // Only the headless implementation records the opened addresses, hence the cast from the
    // general service.
    auto* app = dynamic_cast<mj::HeadlessServices*>(Engine().GetService<mj::AppServices>());
    ASSERT_NE(app, nullptr);
    auto* platformer = Engine().FindWithTag("Platformer")->Get<CS_Platformer>();
    struct Case {
        const char* platform;
        int language;
        float y;  // app list or home page row
        std::string url;
    };
    const std::string site = "https://mojitoss.example/";
    // The app list page has a platform folder before the language, except on desktop, which has
    // the language alone. The home page row at y 816 depends on the language only.
    const Case cases[] = {
        {"android", 0, 704, site + "apps/android/en/"},
        {"android", 1, 704, site + "apps/android/ja/"},
        {"ios", 0, 704, site + "apps/ios/en/"},
        {"amazon", 1, 704, site + "apps/amazon/ja/"},
        {"desktop", 0, 704, site + "apps/en/"},
        {"desktop", 1, 704, site + "apps/ja/"},
        {"android", 0, 816, site + "en/"},
        {"ios", 1, 816, site + "ja/"},
    };
    for (auto& c : cases) {
        platformer->platform = c.platform;
        ValueHolder().language = c.language;
        // Gives 0.25 for language 0 and 0.5 for language 1. The languages alternate from case to
        // case, so a value left in the store by the previous case cannot pass for a fresh save.
        ValueHolder().soundVolume = 0.25f * (c.language + 1);
        const long selects = Heard("SE oneshot snd/SE/SE_select");
        Tap(320, c.y);
        ASSERT_FALSE(app->OpenedUrls().empty());
        EXPECT_EQ(app->OpenedUrls().back(), c.url) << c.platform << " " << c.language;
        EXPECT_EQ(Heard("SE oneshot snd/SE/SE_select"), selects + 1);
        // Saved before the browser takes over.
        EXPECT_FLOAT_EQ(OpenStore()->GetFloat("soundVolume", -1), ValueHolder().soundVolume);
        EXPECT_EQ(GameManager().pGameState, StateName(GameState::TitleRoot));
    }
}

TEST_F(DisplayTest, HighScoreButtonRaisesTheWaitPopupOverAnAnsweringTitle) {
    Tap(200, 472);
    EXPECT_TRUE(ValueHolder().open_popup_wait_hs);
    EXPECT_EQ(Heard("SE oneshot snd/SE/SE_select"), 1);
    Frames(1);
    // Unlike the pause menu, the letter order popup and the how-to, this popup neither hides the
    // title nor takes its controls away.
    EXPECT_TRUE(DrawnAt("GUI/e/title_root", "80,304,480,576"));
    EXPECT_EQ(DisplayControls(), 6);
}

TEST_F(DisplayTest, MenuButtonOpensThePauseMenuWithoutASoundOfItsOwn) {
    const size_t before = Sounds().size();
    Tap(320, 584);
    EXPECT_TRUE(ValueHolder().open_menu_pause);
    auto sounds = Sounds();
    // Looks only at sounds added since the tap. "SE_s" matches both SE_start and SE_select, the
    // two effects a button could have played.
    for (size_t i = before; i < sounds.size(); ++i)
        EXPECT_EQ(sounds[i].find("SE_s"), std::string::npos) << sounds[i];
    EXPECT_EQ(Screen(), std::vector<std::string>{});
}

TEST_F(DisplayTest, TapsWalkFromTheTitleToAnEndlessGame) {
    auto& gm = GameManager();
    Tap(320, 360);  // start
    EXPECT_EQ(gm.pGameState, StateName(GameState::SelectType));
    EXPECT_EQ(Heard("SE oneshot snd/SE/SE_start"), 1);
    EXPECT_TRUE(DrawnAt("GUI/e/select_type", "80,384,480,328"));
    EXPECT_TRUE(DrawnAt("GUI/e/title_logo", "48,94,544,232"));
    EXPECT_TRUE(DrawnAt("GUI/e/backToTitle", "320,752,240,112"));

    Tap(320, 630);  // lower type
    EXPECT_EQ(gm.pGameType, 1);
    EXPECT_EQ(gm.pGameState, StateName(GameState::SelectMode));
    EXPECT_TRUE(DrawnAt("GUI/e/select_mode", "80,448,480,160"));

    Tap(200, 528);  // endless
    EXPECT_EQ(gm.pGameMode, 0);
    EXPECT_EQ(gm.pGameState, StateName(GameState::SelectDifficulty));
    EXPECT_TRUE(DrawnAt("GUI/e/select_difficulty", "96,400,448,304"));
    EXPECT_EQ(DisplayControls(), 5);  // four quarters and back

    // The middle of the lower right quarter of the 96,400,448,304 picture: 96 + 336 = 432 and 400
    // + 228 = 628. Quarters count from 0 along the rows, so this one is difficulty 3.
    Tap(432, 628);  // lower right quarter
    EXPECT_EQ(gm.pGameDifficulty, 3);
    EXPECT_EQ(gm.pGameState, StateName(GameState::GameStart));
    // One select sound each for type, mode and difficulty; the start sound belongs to the title's
    // button alone.
    EXPECT_EQ(Heard("SE oneshot snd/SE/SE_select"), 3);
    EXPECT_EQ(Heard("SE oneshot snd/SE/SE_start"), 1);
    EXPECT_EQ(Screen(), std::vector<std::string>{});
}

TEST_F(DisplayTest, TimedModeOffersThreeLimits) {
    auto& gm = GameManager();
    Tap(320, 360);
    Tap(320, 466);  // upper type
    EXPECT_EQ(gm.pGameType, 0);
    Tap(440, 528);  // timed
    EXPECT_EQ(gm.pGameMode, 1);
    // Mode 1 leads to the timer screen where mode 0 leads to the difficulty screen. Both use the
    // same four-quarter layout, and the choice lands in pGameDifficulty either way.
    ASSERT_EQ(gm.pGameState, StateName(GameState::SelectTimer));
    EXPECT_TRUE(DrawnAt("GUI/e/select_timer", "96,400,448,304"));
    EXPECT_EQ(DisplayControls(), 4);  // three limits and back

    const long selects = Heard("SE oneshot snd/SE/SE_select");
    Tap(432, 628);  // the fourth quarter has no button
    EXPECT_EQ(gm.pGameState, StateName(GameState::SelectTimer));
    EXPECT_EQ(Heard("SE oneshot snd/SE/SE_select"), selects);

    Tap(432, 476);  // 30 seconds
    EXPECT_EQ(gm.pGameDifficulty, 1);
    EXPECT_EQ(gm.pGameState, StateName(GameState::GameStart));
    EXPECT_EQ(gm.pGameTimer, CS_GameManager::TIMER_1);
}

TEST_F(DisplayTest, BackButtonReturnsToTheTitleKeepingTheChoices) {
    auto& gm = GameManager();
    using enum GameState;
    for (GameState state : {SelectType, SelectMode, SelectDifficulty, SelectTimer}) {
        gm.pGameType = 1;
        gm.pGameMode = 1;
        gm.pGameDifficulty = 2;
        Enter(state);
        const long selects = Heard("SE oneshot snd/SE/SE_select");
        // The middle of the back button, whose picture lies at 320,752 and measures 240 by 112.
        Tap(440, 808);
        EXPECT_EQ(gm.pGameState, StateName(GameState::TitleRoot)) << StateName(state);
        EXPECT_EQ(Heard("SE oneshot snd/SE/SE_select"), selects + 1) << StateName(state);
        // Packs the three choices into one number, 1 * 100 + 1 * 10 + 2 = 112, so a reset of any
        // of them on the way to the title shows up.
        EXPECT_EQ(gm.pGameType * 100 + gm.pGameMode * 10 + gm.pGameDifficulty, 112)
            << StateName(state);
        EXPECT_TRUE(DrawnAt("GUI/e/title_root", "80,304,480,576")) << StateName(state);
    }
}

TEST_F(DisplayTest, CountDownShowsTheCountAndCutInsTheEnd) {
    auto& gm = GameManager();
    struct Case {
        GameState state;
        int count;
        const char* picture;
        const char* rect;
    };
    using enum GameState;
    // A count of 0 draws the same picture as 3. In the last three rows the state alone picks the
    // picture, and it comes from the language folder, while the countdown digits are shared by
    // both languages.
    const Case cases[] = {
        {CountDown, 3, "GUI/common/countdown3", "128,160,384,424"},
        {CountDown, 2, "GUI/common/countdown2", "128,160,384,424"},
        {CountDown, 1, "GUI/common/countdown1", "128,160,384,424"},
        {CountDown, 0, "GUI/common/countdown3", "128,160,384,424"},
        {Miss, 0, "GUI/e/cutIn_miss", "32,224,576,336"},
        {TooLate, 0, "GUI/e/cutIn_tooLate", "32,224,576,336"},
        {TimeUp, 0, "GUI/e/cutIn_timeUp", "32,224,576,336"},
    };
    for (auto& c : cases) {
        // Set without entry actions and with timers far from running out, so
        // the frame shows exactly this state and count.
        gm.pGameState = StateName(c.state);
        gm.pCountDownState = c.count;
        gm.pTimer = c.state == CountDown ? 100.0f : 0.0f;
        Frames(1);
        // Comparing the whole list also rules out a second picture, such as the one from the case
        // before.
        EXPECT_EQ(Screen(), std::vector<std::string>{std::string(c.picture) + "@" + c.rect})
            << StateName(c.state) << " " << c.count;
        EXPECT_EQ(DisplayControls(), 0) << StateName(c.state);
    }
}

TEST_F(DisplayTest, OnlyATimedGameCanBeLeftForTheTitle) {
    auto& gm = GameManager();
    gm.pGameMode = 0;
    gm.pGameDifficulty = 0;
    gm.SetGameState(GameState::GameStart);
    // Lets the game reach Play by its own steps, within 600 frames, so the screen is checked as a
    // real game leaves it.
    ASSERT_TRUE(RunUntilState(GameState::Play, 600));
    Frames(1);
    EXPECT_EQ(Screen(), std::vector<std::string>{});
    EXPECT_EQ(DisplayControls(), 0);

    gm.pGameMode = 1;
    gm.pGameDifficulty = 2;
    gm.SetGameState(GameState::GameStart);
    ASSERT_TRUE(RunUntilState(GameState::Play, 600));
    Frames(1);
    // During play the button sits at 400,96 instead of its place on the selection screens, so the
    // tap below goes to its middle, 520,152.
    EXPECT_EQ(Screen(), std::vector<std::string>{"GUI/e/backToTitle@400,96,240,112"});
    const size_t before = Sounds().size();
    const long jingles = Heard("Jingle oneshot snd/BGM/Jingle_title");
    Tap(520, 152);
    EXPECT_EQ(gm.pGameState, StateName(GameState::TitleRoot));
    auto sounds = Sounds();
    std::vector<std::string> after(sounds.begin() + long(before), sounds.end());
    // Finds the first sound after the tap that starts with the prefix, whatever text follows it.
    auto at = [&](const std::string& prefix) {
        return std::find_if(after.begin(), after.end(),
                            [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    };
    // Both sounds must be found before their order is compared: a missing select sound would give
    // the end iterator, which lies after everything and would let the comparison pass.
    ASSERT_NE(at("BGM stop"), after.end());
    ASSERT_NE(at("SE oneshot snd/SE/SE_select"), after.end());
    EXPECT_LT(at("BGM stop"), at("SE oneshot snd/SE/SE_select"));
    EXPECT_EQ(Heard("Jingle oneshot snd/BGM/Jingle_title"), jingles + 1);
}

TEST_F(DisplayTest, WithoutAGameManagerOnlyTheEmptyScoreBoxIsDrawn) {
    // Display() reaches the display through the game manager, so from here on the test can rely
    // only on what was drawn and logged.
    Engine().Destroy(Engine().FindByName("gGameManager"));
    Frames(1);
    // This second display starts with no game manager to find, which is what produces the single
    // log line; the first one lost its manager while running and adds none.
    Engine().Instantiate(Engine().GetResources().Load<mj::ObjectTemplate>("Pf/Pf_Display"));
    int logged = 0;
    for (auto& l : Events("log"))
        logged += l["text"] == "ディスプレイがゲームマネージャを見つけられん!";
    EXPECT_EQ(logged, 1);
    Frames(1);
    // Both displays, the first having lost its game manager, show zeros and nothing more.
    auto drawn = Drawn();
    // Both displays draw their score zero at the same spot, so the same entry appears twice in the
    // list.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "GUI/common/num_32x32_y_0@336,64,32,32"), 2);
    EXPECT_EQ(Screen(), std::vector<std::string>{});
    EXPECT_EQ(DisplayControls(), 0);
}
