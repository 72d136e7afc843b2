// The result and collection screens, read from what the display drew (in
// logical units, on a tall screen) and driven by taps on their buttons.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "app/platformer.h"
#include "app/value_holder.h"
#include "game_fixture.h"
#include "platform/gui/gui.h"
#include "platform/render/texture.h"
#include "platform/system/headless_services.h"
#include "play/game_manager.h"
#include "prizes/prize_manager.h"
#include "scenes/prize_scene.h"
#include "screens/display.h"

namespace {
// Screen() keeps the draw items at this depth and drops the rest, so a picture drawn at another
// depth is invisible to the helpers below.
constexpr int DISPLAY_DEPTH = 1000;
}

class ResultScreenTest : public GameFixture {
  protected:
    // The pictures and sound clips are written before Launch(), and the holder, stand and managers
    // are fetched after it, because those objects belong to the running engine.
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* clip :
             {"snd/SE/SE_select", "snd/BGM/BGM_floppark", "snd/BGM/BGM_wheelrush"})
            WriteClip(clip);
        for (auto& [name, field] : CS_Display::TemplatePictures())
            WritePicture(std::string("GUI/common/") + name);
        for (auto& [name, field] : CS_Display::LanguagePictures())
            WritePicture("GUI/e/" + std::string(name));
        // Names carry two digits, so 7 becomes col_text_07 and 35 stays col_text_35.
        for (int i = 0; i < PRIZE_COUNT; ++i)
            WritePicture("GUI/e/col_text/col_text_" + std::string(i < 10 ? "0" : "") +
                         std::to_string(i));
        // Just one description is written for the second language.
        // DescriptionFollowsThePrizeAndTheLanguage relies on number 12 being absent there, so
        // adding more files here can break it.
        WritePicture("GUI/j/col_text/col_text_35");
        options.screenW = 1080;
        options.screenH = 1920;
        Launch();
        Frames(2);
        ValueHolder().displayHelp = false;
        ValueHolder().playBGM = true;
        mj::Object* stand = Engine().FindByName("Pf_PrizeManager");
        // The stand may already be in the scene. If it is not, it is built here, with its
        // templates registered first unless the engine has them, and one frame runs before its
        // component is used.
        if (!stand) {
            if (!Engine().Templates().Has("Pf/Prize/Hatena")) RegisterPrizeTemplates(Engine());
            BuildPrizeStand(Engine());
            stand = Engine().FindByName("Pf_PrizeManager");
            Frames(1);
        }
        pm = stand->Get<CS_PrizeManager>();
        // The game manager and the display each hold their own pointer to the prize manager. Both
        // must point at the one the tests change, or the screens would show other data.
        GameManager().gPrizeManager = pm;
        Display().gPrizeManager = pm;
    }

    // Writes a one-pixel RGBA file (four bytes per row), creating its folders as needed. A failed
    // ASSERT leaves just this helper, so SetUp would carry on after it.
    void WritePicture(const std::string& resourcePath) {
        std::filesystem::path file = dir / "content" / (resourcePath + ".png");
        std::filesystem::create_directories(file.parent_path());
        const unsigned char px[4] = {120, 200, 80, 255};
        ASSERT_TRUE(stbi_write_png(file.c_str(), 1, 1, 4, px, 4));
    }
    CS_Display& Display() { return *GameManager().gDisplay; }

    // Shows a screen without running its state's entry actions.
    void Show(GameState state) {
        // The state is assigned by name, then one frame runs so that the draw list belongs to the
        // new screen.
        GameManager().pGameState = StateName(state);
        Frames(1);
    }
    struct Drawn {
        std::string path;
        int x, y, w, h;  // logical
    };
    // Turns device pixels back into logical units by taking off the offset and dividing by the
    // scale. On 1080 x 1920 the scale is 1.6875 and the top offset 150, so a picture at device y
    // 325.5 gives (325.5 - 150) / 1.6875 = 104. Sizes are scaled but not shifted. Rounding lets
    // the tests compare whole numbers.
    std::vector<Drawn> Screen() {
        auto& vh = ValueHolder();
        std::vector<Drawn> out;
        for (auto& item : Engine().GetService<mj::Gui>()->DrawList()) {
            if (item.depth != DISPLAY_DEPTH) continue;
            auto l = [](float v) { return int(std::lround(v)); };
            out.push_back({item.path, l((item.rect.x - vh.offsetX) / vh.Hi_w),
                           l((item.rect.y - vh.offsetY) / vh.Hi_h), l(item.rect.w / vh.Hi_w),
                           l(item.rect.h / vh.Hi_h)});
        }
        return out;
    }
    bool DrawnAt(const std::string& path, int x, int y, int w, int h) {
        auto s = Screen();
        return std::any_of(s.begin(), s.end(), [&](const Drawn& d) {
            return d.path == path && d.x == x && d.y == y && d.w == w && d.h == h;
        });
    }
    // Searching backwards from position 0 can match only at the start of the path, so this is a
    // prefix test. "col_num_q" therefore does not count "col_num_sel_q", while "col_num" counts
    // both.
    int CountDrawn(const std::string& prefix) {
        auto s = Screen();
        return int(std::count_if(s.begin(), s.end(),
                                 [&](const Drawn& d) { return d.path.rfind(prefix, 0) == 0; }));
    }
    // The digit row of a colour set at logical y, read left to right; "." for the dot.
    std::string Row(const std::string& set, int y, int* left = nullptr) {
        const std::string prefix = "GUI/common/num_32x32_" + set + "_";
        std::vector<Drawn> cells;
        for (auto& d : Screen())
            if (d.path.rfind(prefix, 0) == 0 && d.y == y) cells.push_back(d);
        // Reading order comes from the x positions, so the order in which the digits were drawn
        // does not matter.
        std::sort(cells.begin(), cells.end(), [](auto& a, auto& b) { return a.x < b.x; });
        std::string text;
        for (auto& c : cells) {
            // What follows the prefix is the digit itself or "dot": the cells 1, dot, 8, 8 read as
            // "1.88".
            const std::string glyph = c.path.substr(prefix.size());
            text += glyph == "dot" ? "." : glyph;
        }
        // With no matching digits the caller's value stays as it was, which is why the test below
        // starts from -1.
        if (left && !cells.empty()) *left = cells.front().x;
        return text;
    }
    // Counts exact matches among the sounds recorded so far. Most callers take a count before a
    // tap and compare it with the count after.
    long Heard(const std::string& sound) {
        auto s = Sounds();
        return std::count(s.begin(), s.end(), sound);
    }

    CS_PrizeManager* pm = nullptr;
};

TEST_F(ResultScreenTest, DeliveriesAndSecondsPerDelivery) {
    struct Case {
        int mode, difficulty;
        float timer;
        int letters;
        const char* seconds;
    };
    // In mode 0 the time is the timer: 100 / 8 gives 12.50. In mode 1 the timer is 0 and the time
    // follows from the difficulty: 10 seconds for 0 (10 / 3 = 3.33) and 30 for 1 (30 / 8 = 3.75),
    // while difficulty 3 shows 0.00. Zero letters also show 0.00 instead of dividing. Halves go to
    // the even hundredth both ways: 30 / 16 = 1.875 becomes 1.88, and 10 / 80 = 0.125 becomes
    // 0.12.
    const Case cases[] = {
        {0, 0, 37.0f, 0, "0.00"}, {1, 1, 0.0f, 8, "3.75"},    {1, 1, 0.0f, 16, "1.88"},
        {1, 1, 0.0f, 80, "0.38"}, {0, 2, 100.0f, 8, "12.50"}, {0, 2, 100.0f, 400, "0.25"},
        {0, 0, 0.4f, 8, "0.05"},  {1, 0, 0.0f, 3, "3.33"},    {1, 3, 0.0f, 5, "0.00"},
        {1, 0, 0.0f, 80, "0.12"},  // 12.5 hundredths: a half goes to the even neighbour
    };
    for (auto& c : cases) {
        auto& gm = GameManager();
        gm.pGameMode = c.mode;
        gm.pGameDifficulty = c.difficulty;
        gm.pGameTimer = c.timer;
        gm.pMojiCount = c.letters;
        Show(GameState::Result);
        EXPECT_TRUE(DrawnAt("GUI/e/result_data", 120, 104, 216, 96));
        int left = -1;
        EXPECT_EQ(Row("or", 112, &left), std::to_string(c.letters));
        EXPECT_EQ(left, 336);
        EXPECT_EQ(Row("r", 160, &left), c.seconds) << c.letters << " in " << c.timer;
        EXPECT_EQ(left, 336);
    }
}

TEST_F(ResultScreenTest, PanelsShowForAPrizeWonAndForABeatenHighScore) {
    struct Case {
        int gotten, high, score;
        bool prizePanel, highPanel;
    };
    // Index 0 and PRIZE_NONE - 1 are the ends of the valid range, and both count as a prize;
    // PRIZE_NONE does not. The score must be above the old high score: 500 against 500 shows no
    // panel, 500 against 499 does. The two panels are independent of each other.
    const Case cases[] = {
        {PRIZE_NONE, 500, 500, false, false},
        {PRIZE_NONE, 0, 0, false, false},
        {4, 500, 500, true, false},
        {0, 499, 500, true, true},
        {PRIZE_NONE - 1, 499, 500, true, true},
        {PRIZE_NONE, 0, 1, false, true},
    };
    for (auto& c : cases) {
        pm->pGottenPrizeIndex = c.gotten;
        GameManager().pTempHighScore = c.high;
        GameManager().pScore = c.score;
        Show(GameState::Result);
        EXPECT_EQ(DrawnAt("GUI/e/result_collection", 24, 208, 304, 256), c.prizePanel) << c.gotten;
        EXPECT_EQ(DrawnAt("GUI/e/result_highscore", 304, 208, 304, 256), c.highPanel)
            << c.high << " " << c.score;
        EXPECT_TRUE(DrawnAt("GUI/e/result_navi", 80, 592, 480, 160));
    }
}

TEST_F(ResultScreenTest, ResultButtons) {
    // A prize and a score above zero are set so that both panels, which are also buttons, are
    // there to be tapped.
    pm->pGottenPrizeIndex = 0;
    GameManager().pScore = 10;
    struct Case {
        float x, y;
        GameState state;
    };
    using enum GameState;
    // The first two points lie inside the panels at x 304 and x 24, each 152 units from the left
    // edge. The last two fall in the right and left halves of the single navigation picture, which
    // spans x 80 to 560.
    const Case cases[] = {
        {456, 408, Result},  // high score: the wait popup over the result
        {176, 408, Collection},
        {440, 672, TitleRoot},
        {200, 672, GameStart},
    };
    for (auto& c : cases) {
        // The first case leaves the popup open, so it is closed again before each case; otherwise
        // the last check would see the old flag.
        ValueHolder().open_popup_wait_hs = false;
        Show(GameState::Result);
        const long selects = Heard("SE oneshot snd/SE/SE_select");
        Tap(c.x, c.y);
        EXPECT_EQ(GameManager().pGameState, StateName(c.state));
        EXPECT_EQ(Heard("SE oneshot snd/SE/SE_select"), selects + 1) << StateName(c.state);
        EXPECT_EQ(ValueHolder().open_popup_wait_hs, c.state == Result);
    }
}

TEST_F(ResultScreenTest, CollectionPagesNumbersAndArrows) {
    auto& table = ValueHolder().prizeTable;
    // Record 3 is on page 0 and record 10 on page 1, so each page has one owned prize among
    // unknown ones.
    table[3].own = 1;
    table[10].own = 1;
    pm->pGottenPrizeIndex = PRIZE_NONE;
    pm->StartCollection();
    Show(GameState::Collection);
    EXPECT_TRUE(DrawnAt("GUI/common/collection_board", 0, 456, 640, 432));
    EXPECT_TRUE(DrawnAt("GUI/e/col_text/col_text_00", 24, 464, 592, 112));
    EXPECT_TRUE(DrawnAt("GUI/e/col_gameTitle_2", 48, 592, 160, 144));  // floppark
    EXPECT_TRUE(DrawnAt("GUI/e/collection_title", 224, 784, 192, 64));
    // Page 0: eight slots, no mask; record 0 selected but not owned, record 3 owned.
    EXPECT_EQ(CountDrawn("GUI/common/collection_board_mask"), 0);
    EXPECT_TRUE(DrawnAt("GUI/common/col_num_sel_q", 248, 584, 64, 64));
    EXPECT_TRUE(DrawnAt("GUI/common/col_num_4", 536, 584, 64, 64));
    // Eight slots, less the selected one (col_num_sel_q) and the owned one (col_num_4), leave six
    // plain question marks.
    EXPECT_EQ(CountDrawn("GUI/common/col_num_q"), 6);
    EXPECT_TRUE(DrawnAt("GUI/common/col_num_q", 536, 680, 64, 64));  // slot 8

    Tap(524, 814);  // right arrow: page 1, six prizes
    EXPECT_EQ(pm->pIndexIndex, 1);
    EXPECT_EQ(pm->pPrizeIndex, 8);
    // Page 1 holds records 8 to 13. The mask covers the last two places of the second row, so six
    // numbers remain, the selected one included.
    EXPECT_TRUE(DrawnAt("GUI/common/collection_board_mask", 424, 664, 192, 96));
    EXPECT_EQ(CountDrawn("GUI/common/col_num"), 6);
    EXPECT_TRUE(DrawnAt("GUI/e/col_gameTitle_0", 48, 592, 160, 144));  // wheelrush

    // Numbers stand 96 units apart from x 248, so the third is at 440 and its centre at 472. Page
    // 1 starts at record 8, so the third number is record 8 + 2 = 10.
    Tap(472, 616);  // number 3 of the page: record 10, owned
    EXPECT_EQ(pm->pPrizeIndex, 10);
    EXPECT_FALSE(pm->pHatena);
    Frames(1);
    EXPECT_TRUE(DrawnAt("GUI/common/col_num_sel_3", 440, 584, 64, 64));
    EXPECT_TRUE(DrawnAt("GUI/e/col_text/col_text_10", 24, 464, 592, 112));

    Tap(116, 814);  // left arrow: page 0 again
    EXPECT_EQ(pm->pIndexIndex, 0);
    EXPECT_EQ(pm->pPrizeIndex, 0);
    // Three taps so far, each with one select sound: right arrow, number, left arrow.
    EXPECT_EQ(Heard("SE oneshot snd/SE/SE_select"), 3);

    // Counted just before the tap, so that a stop from the earlier page changes is not taken for
    // the one made by the back button.
    const long stops = Heard("BGM stop snd/BGM/BGM_floppark");
    Tap(320, 816);  // back: the category music stops
    EXPECT_EQ(GameManager().pGameState, StateName(GameState::TitleRoot));
    EXPECT_EQ(Heard("BGM stop snd/BGM/BGM_floppark"), stops + 1);
}

TEST_F(ResultScreenTest, CategoryTitleLinksByPlatformAndLanguage) {
    // The headless services record the addresses the game asks to open, so the test can read them
    // without a browser.
    auto* app = dynamic_cast<mj::HeadlessServices*>(Engine().GetService<mj::AppServices>());
    ASSERT_NE(app, nullptr);
    auto* platformer = Engine().FindWithTag("Platformer")->Get<CS_Platformer>();
    const std::string site = "https://mojitoss.example/titles/";
    struct Case {
        const char* platform;
        int language, record;
        bool sound;
        std::string page;  // "" for none
    };
    // The sound and the page are separate results: android gives neither, while desktop, the third
    // language and a title with no amazon page give the sound alone. The ios pages end in a
    // language part; the amazon page has none.
    const Case cases[] = {
        {"android", 0, 0, false, ""},
        {"ios", 0, 0, true, site + "floppark/ios/en/"},
        {"ios", 1, 23, true, site + "pawgrabber/ios/ja/"},
        {"ios", 2, 23, true, ""},
        {"amazon", 0, 8, true, ""},
        {"amazon", 1, 30, true, site + "sugarscoop/amazon/"},
        {"desktop", 0, 0, true, ""},
    };
    for (auto& c : cases) {
        platformer->platform = c.platform;
        ValueHolder().language = c.language;
        pm->MakeHatena(c.record);
        Show(GameState::Collection);
        const size_t opened = app->OpenedUrls().size();
        const long selects = Heard("SE oneshot snd/SE/SE_select");
        Tap(128, 660);
        EXPECT_EQ(Heard("SE oneshot snd/SE/SE_select"), selects + (c.sound ? 1 : 0)) << c.platform;
        // This must stop the test on a mismatch, since back() below needs a list that is not
        // empty.
        ASSERT_EQ(app->OpenedUrls().size(), opened + (c.page.empty() ? 0 : 1)) << c.platform;
        if (!c.page.empty()) {
            EXPECT_EQ(app->OpenedUrls().back(), c.page);
        }
        EXPECT_EQ(GameManager().pGameState, StateName(GameState::Collection));
    }
}

TEST_F(ResultScreenTest, DescriptionFollowsThePrizeAndTheLanguage) {
    Display().PrepareColText(7);
    ASSERT_TRUE(Display().col_text);
    EXPECT_EQ(Display().col_text->Path(), "GUI/e/col_text/col_text_07");
    // A weak pointer does not keep the picture alive, so it expires only if the display drops its
    // last reference when the next description is loaded.
    std::weak_ptr<mj::Picture> english = Display().col_text;
    ValueHolder().language = 1;
    Display().PrepareColText(35);
    ASSERT_TRUE(Display().col_text);
    EXPECT_EQ(Display().col_text->Path(), "GUI/j/col_text/col_text_35");
    EXPECT_TRUE(english.expired());

    // A description that does not exist is logged; the slot stays empty.
    Display().PrepareColText(12);
    // Picture 35 was in the slot before this call, so an empty slot shows that a failed load does
    // not leave the old description up.
    EXPECT_FALSE(Display().col_text);
    int logged = 0;
    for (auto& l : Events("log"))
        logged += l["text"] == "missing picture: GUI/j/col_text/col_text_12";
    EXPECT_EQ(logged, 1);
}
