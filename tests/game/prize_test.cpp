// The prize manager: which prize a game is played for, what a result wins,
// the play days it counts, and the collection's pages. The stand is built into
// the running play scene when the scene does not carry it; the manager's
// operations are called the way the game manager's states call them.
#include "prizes/prize.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <set>

#include "app/value_holder.h"
#include "game_fixture.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/store/preference_store.h"
#include "platform/system/fixed_clock.h"
#include "play/change_texture.h"
#include "play/game_manager.h"
#include "prizes/prize_manager.h"
#include "scenes/prize_scene.h"
#include "screens/display.h"

namespace {
constexpr int SECONDS_PER_DAY = 24 * 60 * 60;
}

// Plays games in short form against the running play scene. PlayFor sets the combination and lets
// the manager choose a prize; Result then sets score and letters and asks what was won. The
// collection tests call StartCollection and the arrow and number methods instead. Each step is
// followed by a frame, so that created and erased prize objects have settled before they are
// looked at. Ownership, play days and play counts live in the value holder, where tests prepare
// and check them.
class PrizeTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* clip : {"snd/BGM/BGM_floppark", "snd/BGM/BGM_wheelrush",
                                 "snd/BGM/BGM_pawgrabber", "snd/BGM/BGM_sugarscoop"})
            WriteClip(clip);
        Launch();
        Frames(2);
        pm = &PrizeManager();
        // The collection tests listen for category music, which needs the music setting to be on.
        ValueHolder().playBGM = true;
    }

    // Finds the stand or builds it. The templates are registered only if Hatena is not known yet,
    // and before building, so that the stand can use them.
    CS_PrizeManager& PrizeManager() {
        mj::Object* stand = Engine().FindByName("Pf_PrizeManager");
        if (!stand) {
            if (!Engine().Templates().Has("Pf/Prize/Hatena")) RegisterPrizeTemplates(Engine());
            BuildPrizeStand(Engine());
            stand = Engine().FindByName("Pf_PrizeManager");
            Frames(1);  // its first frame builds the pages
        }
        auto* found = stand->Get<CS_PrizeManager>();
        // Linked by hand in both places, because a stand built this late was not there when the
        // game manager and the display started.
        GameManager().gPrizeManager = found;
        GameManager().gDisplay->gPrizeManager = found;
        return *found;
    }

    // One game: the prize chosen at its start, then the result.
    void PlayFor(int type, int mode, int difficulty) {
        auto& gm = GameManager();
        gm.pGameType = type;
        gm.pGameMode = mode;
        gm.pGameDifficulty = difficulty;
        // The choice depends on the three fields above and on what is owned, so both must be in
        // place before this call.
        pm->GameInit();
        Frames(1);
    }
    // Returns the index of the prize won, or PRIZE_NONE. It judges the prize chosen by the last
    // PlayFor, so a game should be started first.
    int Result(int score, int letters = 0) {
        GameManager().pScore = score;
        GameManager().pMojiCount = letters;
        pm->CheckResult();
        Frames(1);
        return pm->pGottenPrizeIndex;
    }
    // The object's name, or an empty string while the stand holds no prize.
    std::string Shown() {
        mj::Object* o = pm->pPrize.Get();
        return o ? o->name : "";
    }
    std::string StoredOwnership() {
        return Engine().GetService<mj::PreferenceStore>()->GetString("prize_own", "");
    }
    std::vector<int> Owned() {
        std::vector<int> out;
        for (auto& r : ValueHolder().prizeTable)
            if (r.own) out.push_back(r.index);
        return out;
    }
    // The test clock moves only when told to, so a day passes exactly here and not by chance
    // around midnight.
    void NextDay() {
        dynamic_cast<mj::FixedClock*>(Engine().GetService<mj::Clock>())->Advance(SECONDS_PER_DAY);
    }
    // Counts over the whole run, so compare with a count taken before the action.
    long Heard(const std::string& sound) {
        auto s = Sounds();
        return std::count(s.begin(), s.end(), sound);
    }

    CS_PrizeManager* pm = nullptr;
};

TEST_F(PrizeTest, ScorePrizesComeFirstTierFirstAndAreWonAtTheirThreshold) {
    struct Case {
        int type, mode, difficulty;
        int first, second;
        const char* model;
    };
    // Each row names the prize offered first for its combination and the one offered after that is
    // won, for example 0 and then 4 for type 0, mode 0, difficulty 0.
    const Case cases[] = {
        {0, 0, 0, 0, 4, "Bear"},
        {1, 1, 1, 23, 26, "Siamese"},
        {0, 1, 2, 10, 13, "Pf_car_00"},
    };
    for (auto& c : cases) {
        const auto& table = ValueHolder().prizeTable;
        PlayFor(c.type, c.mode, c.difficulty);
        EXPECT_EQ(pm->pPrizeIndex, c.first);
        EXPECT_EQ(Shown(), c.model);
        EXPECT_TRUE(pm->Effect_0->GetTransform().Children().front()->ActiveSelf());  // sparkle
        // One point short wins nothing, and the next game must offer the same prize again. The
        // exact threshold then wins it.
        EXPECT_EQ(Result(table[c.first].value0 - 1), PRIZE_NONE) << c.first;
        EXPECT_EQ(table[c.first].own, 0);

        PlayFor(c.type, c.mode, c.difficulty);
        EXPECT_EQ(pm->pPrizeIndex, c.first);
        EXPECT_EQ(Result(table[c.first].value0), c.first);
        EXPECT_EQ(table[c.first].own, 1);
        EXPECT_EQ(StoredOwnership(), PrizeOwnershipString(table));

        PlayFor(c.type, c.mode, c.difficulty);
        EXPECT_EQ(pm->pPrizeIndex, c.second) << c.first;
        EXPECT_EQ(pm->pGottenPrizeIndex, PRIZE_NONE);
    }
    // Nine characters cover the first five flags: prize 0 was won by the first row, prizes 1 to 4
    // were not.
    EXPECT_EQ(StoredOwnership().substr(0, 9), "1_0_0_0_0");
}

TEST_F(PrizeTest, WhenACombinationIsOwnedAnOwnedPrizeIsShownAndNothingIsWon) {
    auto& table = ValueHolder().prizeTable;
    // With these four owned, the combination has nothing left to give, and the manager shows one
    // of them instead of the mystery box.
    for (int i : {0, 4, 28, 34}) table[i].own = 1;
    std::set<int> shown;
    for (int game = 0; game < 24; ++game) {
        // The choice among the owned prizes varies, so many games are played and at least two
        // different ones must turn up.
        PlayFor(0, 0, 0);
        shown.insert(pm->pPrizeIndex);
        EXPECT_FALSE(pm->pHatena);
        EXPECT_EQ(Result(99999), PRIZE_NONE);
    }
    for (int i : shown) EXPECT_TRUE(i == 0 || i == 4 || i == 28 || i == 34) << i;
    EXPECT_GE(shown.size(), 2u);
    EXPECT_EQ(Owned(), (std::vector<int>{0, 4, 28, 34}));
}

TEST_F(PrizeTest, PlayDaysCountOncePerDayAndTheThirdDayWins) {
    auto& vh = ValueHolder();
    const int today = vh.lastPlayDate;
    EXPECT_EQ(vh.dayCount, 0);
    for (int expectedDays : {1, 1, 2, 2, 3}) {
        // Moves the clock only where the expected count rises: after the second and the fourth
        // result. The very first result needs no move, since the count is still 0.
        if (expectedDays > vh.dayCount && vh.dayCount > 0) NextDay();
        PlayFor(0, 0, 1);
        const int won = Result(0);
        EXPECT_EQ(vh.dayCount, expectedDays);
        EXPECT_EQ(won, expectedDays == 3 ? 28 : PRIZE_NONE);
    }
    EXPECT_GT(vh.lastPlayDate, today);
    EXPECT_EQ(OpenStore()->GetInt("dayCount", -1), 3);
    EXPECT_EQ(OpenStore()->GetInt("lastPlayDate", -1), vh.lastPlayDate);

    // A new day's first result that wins the score prize leaves the day for the next result.
    NextDay();
    PlayFor(0, 0, 1);
    // The score prize ends the check before the day is counted, so the count stays at 3. The next
    // result on the same day, with a score of 0, raises it to 4.
    EXPECT_EQ(Result(1000), 1);
    EXPECT_EQ(vh.dayCount, 3);
    PlayFor(0, 0, 1);
    EXPECT_EQ(Result(0), PRIZE_NONE);
    EXPECT_EQ(vh.dayCount, 4);
}

TEST_F(PrizeTest, DayCountingStopsOnceEveryPlayDayPrizeIsOwned) {
    auto& table = ValueHolder().prizeTable;
    // These are the play-day prizes. With none left to win, neither the count nor the date is
    // touched, even though the clock moves on each round.
    for (int i : {28, 29, 30, 31}) table[i].own = 1;
    for (int day = 0; day < 3; ++day) {
        NextDay();
        PlayFor(0, 0, 0);
        EXPECT_EQ(Result(0), PRIZE_NONE);
    }
    EXPECT_EQ(ValueHolder().dayCount, 0);
    EXPECT_EQ(ValueHolder().lastPlayDate, 0);
}

TEST_F(PrizeTest, OneResultWinsOnePrizeInTheOrderScoreDaysPlaysLetters) {
    auto& vh = ValueHolder();
    vh.playCount.fill(1);
    vh.dayCount = 2;  // today is the third play day
    struct Step {
        int score, letters;
        int won;
    };
    // The steps build on each other, as each prize won is out of the running for the next result.
    // 500 letters appear three times: they win 34, then 35, then nothing. The 499 between them
    // shows that 35 needs the full 500.
    const Step steps[] = {
        {1000, 100, 0},  // every kind is due: the score prize alone
        {0, 100, 28},    // the day was not counted above; now it is, and wins
        {0, 100, 32},    // every play count is 1
        {0, 500, 34},    // the first letters prize, though 500 would reach the second
        {0, 499, PRIZE_NONE}, {0, 500, 35}, {0, 500, PRIZE_NONE},
    };
    for (auto& s : steps) {
        PlayFor(0, 0, 0);
        EXPECT_EQ(Result(s.score, s.letters), s.won) << s.score << " " << s.letters;
    }
    EXPECT_EQ(Owned(), (std::vector<int>{0, 28, 32, 34, 35}));
    EXPECT_EQ(OpenStore()->GetString("prize_own", ""), PrizeOwnershipString(vh.prizeTable));
}

TEST_F(PrizeTest, PlayCountPrizesWaitForTheFewestPlayedCombination) {
    auto& vh = ValueHolder();
    vh.playCount.fill(120);
    // The other counts stand at 120, so this one is the minimum. 0 wins nothing, 99 is enough for
    // prize 32 but not for 33, and 100 wins 33.
    vh.playCount[13] = 0;
    PlayFor(1, 1, 2);
    EXPECT_EQ(Result(0), PRIZE_NONE);
    vh.playCount[13] = 99;
    PlayFor(1, 1, 2);
    EXPECT_EQ(Result(0), 32);
    PlayFor(1, 1, 2);
    EXPECT_EQ(Result(0), PRIZE_NONE);
    vh.playCount[13] = 100;
    PlayFor(1, 1, 2);
    EXPECT_EQ(Result(0), 33);
}

TEST_F(PrizeTest, CollectionOpensOnThePrizeJustWonWithItsCategoryMusic) {
    auto& table = ValueHolder().prizeTable;
    struct Case {
        int gotten;
        bool owned;
        int page, shown;
        bool hatena;
        const char* music;
    };
    const Case cases[] = {
        {23, true, 3, 23, false, "BGM play snd/BGM/BGM_pawgrabber"},
        {PRIZE_NONE, false, 0, 0, true, "BGM play snd/BGM/BGM_floppark"},
        {35, true, 4, 35, false, "BGM play snd/BGM/BGM_sugarscoop"},
        {PRIZE_NONE, true, 0, 0, false, "BGM play snd/BGM/BGM_floppark"},
    };
    // The first prize index of each page: page 3 begins at 22 and holds prize 23, page 4 begins at
    // 28 and holds prize 35.
    EXPECT_EQ(pm->pIndexArray, (std::vector<int>{0, 8, 14, 22, 28}));
    for (auto& c : cases) {
        // With nothing won the collection opens on prize 0, so that is the record whose ownership
        // decides between the model and the mystery box.
        const int record = c.gotten == PRIZE_NONE ? 0 : c.gotten;
        table[record].own = c.owned ? 1 : 0;
        pm->pGottenPrizeIndex = c.gotten;
        const long heard = Heard(c.music);
        pm->StartCollection();
        Frames(1);
        EXPECT_EQ(pm->pIndexIndex, c.page) << c.gotten;
        EXPECT_EQ(pm->pPrizeIndex, c.shown);
        EXPECT_EQ(pm->pHatena, c.hatena);
        // A shown object carries the last part of its template path as its name, so the text after
        // the final slash is compared.
        EXPECT_EQ(Shown(), c.hatena ? "Hatena"
                                    : table[record].templatePath.substr(
                                          table[record].templatePath.rfind('/') + 1));
        EXPECT_EQ(Heard(c.music), heard + 1) << c.music;
    }
}

TEST_F(PrizeTest, ArrowsWrapAroundAndNumbersPickWithinThePage) {
    auto& table = ValueHolder().prizeTable;
    table[13].own = 1;
    pm->StartCollection();
    struct Step {
        int arrow, number;  // one of them
        int page, shown;
        bool hatena;
    };
    // Starting on page 0, a step back wraps to page 4 and shows 28, its first prize. On page 1,
    // which begins at 8, number 5 shows 8 + 5 = 13 and number 2 shows 10. Prize 13 is the one
    // owned, so the others appear as the mystery box.
    const Step steps[] = {
        {-1, 0, 4, 28, true}, {1, 0, 0, 0, true},  {1, 0, 1, 8, true},
        {0, 5, 1, 13, false}, {0, 2, 1, 10, true}, {1, 0, 2, 14, true},
    };
    for (auto& s : steps) {
        if (s.arrow)
            pm->PressedArrow(s.arrow);
        else
            pm->PressedNumber(s.number);
        Frames(1);
        EXPECT_EQ(pm->pIndexIndex, s.page) << s.arrow << " " << s.number;
        EXPECT_EQ(pm->pPrizeIndex, s.shown);
        EXPECT_EQ(pm->pHatena, s.hatena);
    }
    EXPECT_EQ(GameManager().pBGMPath, "snd/BGM/BGM_coinslide");
}

TEST_F(PrizeTest, ShowingThePrizeOnShowKeepsItsObjectButReloadsItsText) {
    ValueHolder().prizeTable[13].own = 1;
    pm->StartCollection();
    pm->PressedArrow(1);
    pm->PressedNumber(5);
    Frames(1);
    mj::Object* shown = pm->pPrize.Get();
    ASSERT_NE(shown, nullptr);
    const std::string music = GameManager().pBGMPath;
    const size_t sounds = Sounds().size();
    int textLoads = 0;
    // The comparison adds 1 for a request of exactly this text and 0 for any other path.
    Engine().GetResources().SetRequestListener([&](std::string_view, std::string_view path, bool) {
        textLoads += path == "GUI/e/col_text/col_text_13";
    });
    pm->PressedNumber(5);
    Frames(1);
    // The same address means the object was kept, not erased and made again; music and sounds must
    // stay as they were too.
    EXPECT_EQ(pm->pPrize.Get(), shown);
    EXPECT_EQ(textLoads, 1);
    EXPECT_EQ(GameManager().pBGMPath, music);
    EXPECT_EQ(Sounds().size(), sounds);

    // The mystery box in its place replaces it; the old object is gone.
    mj::Ref<mj::Object> old = shown;
    ValueHolder().prizeTable[13].own = 0;
    pm->PressedNumber(5);
    Frames(1);
    EXPECT_FALSE(old);
    EXPECT_EQ(Shown(), "Hatena");
    int prizes = 0;
    // Searches the whole engine, so a prize left behind would be counted even if the manager no
    // longer points to it. The mystery box is itself the one expected.
    Engine().ForEachObject([&](mj::Object& o) { prizes += o.Get<CS_Prize>() != nullptr; });
    EXPECT_EQ(prizes, 1);
}

TEST_F(PrizeTest, MissingPrizeTemplateIsLoggedAndTheStandStaysEmpty) {
    ValueHolder().prizeTable[0].templatePath = "Prize_zoo/Nothing";
    PlayFor(0, 0, 0);
    // The choice stands although no object could be made, which is why the result below can still
    // win prize 0 and the next game moves on to Kirin.
    EXPECT_EQ(pm->pPrizeIndex, 0);
    EXPECT_FALSE(pm->pPrize);
    int logged = 0;
    for (auto& l : Events("log")) logged += l["text"] == "missing template: Pf/Prize_zoo/Nothing";
    EXPECT_EQ(logged, 1);
    // The game goes on and a result can still win that prize.
    EXPECT_EQ(Result(1000), 0);
    PlayFor(0, 0, 0);
    EXPECT_EQ(Shown(), "Kirin");
}

TEST_F(PrizeTest, PrizeTextureGoesOnTexturedMaterialsOnlyAndIsReleasedWithThePrize) {
    auto write = [&](const std::string& resourcePath) {
        std::filesystem::path file = dir / "content" / (resourcePath + ".png");
        std::filesystem::create_directories(file.parent_path());
        const unsigned char px[4] = {90, 60, 30, 255};
        ASSERT_TRUE(stbi_write_png(file.c_str(), 1, 1, 4, px, 4));
    };
    write("Texture/Prize_zoo/Bear12");
    write("Texture/Prize_zoo/Bear04");
    mj::Object* o =
        Engine().Instantiate(Engine().GetResources().Load<mj::ObjectTemplate>("Pf/Prize_zoo/Bear"));
    ASSERT_NE(o, nullptr);
    auto* prize = o->Get<CS_Prize>();
    mj::Object* mesh = prize->mesh_0.Get();
    ASSERT_NE(mesh, nullptr);
    // A model with a textured fur and untextured eyes.
    std::vector<mj::MeshPrimitive> parts(2);
    // Only the first part gets a texture. The second stays without one, so a texture put on it by
    // mistake would show.
    parts[0].material.mainTexture =
        Engine().GetResources().Load<mj::Texture>("Texture/Prize_zoo/Bear12");
    parts[0].materialName = "fur";
    parts[1].materialName = "eyes";
    auto* renderer = mesh->Get<mj::MeshRenderer>();
    renderer->SetMesh(std::make_shared<mj::Mesh>(parts));
    auto texturePath = [&](int slot) {
        auto& t = renderer->Materials()[slot].mainTexture;
        return t ? t->Path() : std::string("none");
    };

    struct Case {
        const char* path;
        const char* fur;
    };
    // The order matters: an empty path and a picture that does not exist must leave Bear12 in
    // place, and only then does Bear04 replace it.
    const Case cases[] = {
        {"", "Texture/Prize_zoo/Bear12"},
        {"Prize_zoo/NoSuchFur", "Texture/Prize_zoo/Bear12"},
        {"Prize_zoo/Bear04", "Texture/Prize_zoo/Bear04"},
    };
    for (auto& c : cases) {
        prize->SetTexture(c.path);
        EXPECT_EQ(texturePath(0), c.fur) << c.path;
        EXPECT_EQ(texturePath(1), "none") << c.path;
    }
    // A weak pointer watches the texture without keeping it alive, so it can tell whether the last
    // owner has let go.
    std::weak_ptr<mj::Texture> fur = mesh->Get<CS_ChangeTexture>()->pTexture;
    parts.clear();
    prize->Erase();
    // The object is gone after this frame, and its hold on the texture with it.
    Frames(1);
    EXPECT_TRUE(fur.expired());
}
