/*
 * Chooses, shows and awards prizes from the value holder's prizeTable, and pages through them in
 * the collection. GameInit clears the last win and puts a prize on show; CheckResult later reads
 * pPrizeIndex to learn which score prize was played for, so GameInit has to run before each game.
 * Game and collection share pPrize, pPrizeIndex and pHatena, which MakePrize and MakeHatena keep
 * in step. A record's index must equal its position in the table, since the code uses the two
 * interchangeably.
 */
#include "prizes/prize_manager.h"

#include <algorithm>
#include <cmath>

#include "app/sound_machine.h"
#include "app/value_holder.h"
#include "platform/core/log.h"
#include "platform/system/random_source.h"
#include "play/effect.h"
#include "play/game_manager.h"
#include "prizes/prize.h"
#include "screens/display.h"

namespace {

constexpr int SCORE_PRIZE = 0, PLAY_DAYS_PRIZE = 1, PLAY_COUNT_PRIZE = 2, LETTERS_PRIZE = 3;
// Larger than any play count a player reaches: the start of the smallest.
constexpr int PLAY_COUNT_CEILING = 99999999;

}  // namespace

void CS_PrizeManager::OnCreate() {
    mj::Engine& engine = GetEngine();
    if (mj::Object* o = engine.FindWithTag("ValueHolder")) gValueHolder = o->Get<CS_ValueHolder>();
    if (!gValueHolder) mj::Log("プライズマネージャがバリューホルダを見つけられん!");
    if (mj::Object* o = engine.FindByName("gGameManager")) gGameManager = o->Get<CS_GameManager>();
    if (!gGameManager) mj::Log("プライズマネージャがゲームマネージャを見つけられん!");
    if (mj::Object* o = engine.FindWithTag("SoundMachine"))
        gSoundMachine = o->Get<CS_SoundMachine>();
    if (!gSoundMachine) mj::Log("プライズマネージャがサウンドマシーンを見つけられん!");
}

void CS_PrizeManager::OnFirstFrame() {
    // The pages are built only here, so the prize table has to be filled before this runs.
    BuildPages();
    pIndexIndex = 0;
    pPrizeIndex = PRIZE_NONE;
    pGottenPrizeIndex = PRIZE_NONE;
}

void CS_PrizeManager::BuildPages() {
    pIndexArray.clear();
    const CS_ValueHolder* vh = gValueHolder.Get();
    if (!vh) return;
    // A page is one category, and never more than the eight number buttons.
    std::string previous;
    int count = 0;
    for (const PrizeRecord& r : vh->prizeTable) {
        // Ten records of one game from index 0 start pages at 0 and 8: the ninth turns the count
        // back to 1. Records of one game must stand together, because a page also starts wherever
        // the game changes.
        count = count + 1 == 9 ? 1 : count + 1;
        if (count == 1 || r.game != previous) {
            pIndexArray.push_back(r.index);
            previous = r.game;
            count = 1;
        }
    }
}

const PrizeRecord* CS_PrizeManager::Record(int theIndex) const {
    const CS_ValueHolder* vh = gValueHolder.Get();
    if (!vh || theIndex < 0 || theIndex >= int(vh->prizeTable.size())) return nullptr;
    return &vh->prizeTable[theIndex];
}

void CS_PrizeManager::GameInit() {
    pGottenPrizeIndex = PRIZE_NONE;
    const CS_ValueHolder* vh = gValueHolder.Get();
    const CS_GameManager* gm = gGameManager.Get();
    std::vector<const PrizeRecord*> candidates, ownedSpecials;
    if (vh && gm) {
        for (const PrizeRecord& r : vh->prizeTable) {
            if (r.prizeType == SCORE_PRIZE) {
                if (r.gameType == gm->pGameType && r.gameMode == gm->pGameMode &&
                    r.gameDifficulty == gm->pGameDifficulty)
                    candidates.push_back(&r);
            } else if (r.own > 0) {
                // Owned prizes of the other kinds join the decoration whatever the game's type,
                // mode and difficulty.
                ownedSpecials.push_back(&r);
            }
        }
    }
    int chosen = PRIZE_NONE;
    auto unowned = std::find_if(candidates.begin(), candidates.end(),
                                [](const PrizeRecord* r) { return r->own == 0; });
    if (unowned != candidates.end()) {
        chosen = (*unowned)->index;
    } else if (const int all = int(candidates.size() + ownedSpecials.size()); all > 0) {
        // Everything of this combination is owned: show one owned prize for decoration.
        auto* random = GetEngine().GetService<mj::RandomSource>();
        // One draw covers both lists. With 3 candidates and 2 specials, a value of 0.7 gives
        // floor(3.5) = 3, which is ownedSpecials[0].
        int r = int(std::floor((random ? random->Value() : 0.0f) * float(all)));
        // A random value of exactly 1 would otherwise index one past the end.
        r = std::clamp(r, 0, all - 1);
        const int a = int(candidates.size());
        chosen = (r < a ? candidates[r] : ownedSpecials[r - a])->index;
    }
    if (chosen == PRIZE_NONE) {
        mj::Log("プライズマネージャの景品生成が、なんかおかしいぞ！");
        return;
    }
    MakePrize(chosen);
}

// The caller has already checked the value holder. Setting pGottenPrizeIndex is what stops the
// later checks of CheckResult from awarding a second prize.
void CS_PrizeManager::Award(const PrizeRecord& theRecord) {
    pGottenPrizeIndex = theRecord.index;
    CS_ValueHolder* vh = gValueHolder.Get();
    vh->prizeTable[theRecord.index].own = 1;
    vh->SetPrefs(setting_key::PRIZE_TABLE);
}

void CS_PrizeManager::CheckResult() {
    CS_ValueHolder* vh = gValueHolder.Get();
    const CS_GameManager* gm = gGameManager.Get();
    if (!vh || !gm) return;

    // The score prize, only the one this game was played for.
    if (const PrizeRecord* p = Record(pPrizeIndex);
        p && p->prizeType == SCORE_PRIZE && p->own == 0 && gm->pScore >= p->value0)
        Award(*p);

    // Of each other kind only the first unowned record counts: they stand in
    // rising order of their thresholds.
    const PrizeRecord* firstUnowned[4] = {};
    // This scan runs after the score prize was handled and keeps the first match of each kind, so
    // table order decides which record is tried.
    for (const PrizeRecord& r : vh->prizeTable)
        if (r.own == 0 && r.prizeType > SCORE_PRIZE && r.prizeType <= LETTERS_PRIZE &&
            !firstUnowned[r.prizeType])
            firstUnowned[r.prizeType] = &r;

    // A day counts only while a play-days prize is left to win, and not on a
    // result that has already won something.
    if (const PrizeRecord* days = firstUnowned[PLAY_DAYS_PRIZE];
        days && pGottenPrizeIndex == PRIZE_NONE) {
        // The call comes first, so dayCount is compared after CountPlayDay has run, and only if it
        // returned true.
        if (vh->CountPlayDay() && vh->dayCount >= days->value0) Award(*days);
    }
    if (const PrizeRecord* plays = firstUnowned[PLAY_COUNT_PRIZE];
        plays && pGottenPrizeIndex == PRIZE_NONE) {
        int fewest = PLAY_COUNT_CEILING;
        // The lowest count decides, so all entries must reach the threshold: counts of 5, 3 and 8
        // win a prize at 3 but not one at 4.
        for (int count : vh->playCount) fewest = std::min(fewest, count);
        if (fewest >= plays->value0) Award(*plays);
    }
    if (const PrizeRecord* letters = firstUnowned[LETTERS_PRIZE];
        letters && pGottenPrizeIndex == PRIZE_NONE) {
        if (gm->pMojiCount >= letters->value0) Award(*letters);
    }
}

void CS_PrizeManager::PrepareColText(int theIndex) {
    if (mj::Object* o = GetEngine().FindWithTag("Display"))
        if (auto* display = o->Get<CS_Display>()) display->PrepareColText(theIndex);
}

void CS_PrizeManager::ShowEffect() {
    if (mj::Object* o = Effect_0.Get())
        if (auto* effect = o->Get<CS_Effect>()) effect->Show();
}

void CS_PrizeManager::MakePrize(int theIndex) {
    PrepareColText(theIndex);
    // The same prize is not rebuilt, but a mystery box of the same index is replaced by the prize
    // itself. The text above is prepared either way.
    if (theIndex == pPrizeIndex && !pHatena) return;
    pHatena = false;
    pPrizeIndex = theIndex;
    if (mj::Object* old = pPrize.Get()) {
        if (auto* prize = old->Get<CS_Prize>()) prize->Erase();
        pTemplate = nullptr;
    }
    pPrize = nullptr;
    const PrizeRecord* record = Record(theIndex);
    // The old object is gone by now, so an index without a record leaves the stand empty.
    if (!record) return;
    const std::string path = "Pf/" + record->templatePath;
    pTemplate = GetEngine().GetResources().Load<mj::ObjectTemplate>(path);
    // Nothing stands in for a prize whose template is missing; the stand stays empty.
    if (!pTemplate) mj::Log("missing template: " + path);
    const glm::vec3 at = GetObject().GetTransform().WorldPosition();
    pPrize = GetEngine().Instantiate(pTemplate, at);
    if (mj::Object* shown = pPrize.Get())
        if (auto* prize = shown->Get<CS_Prize>()) prize->SetTexture(record->texturePath);
    ShowEffect();
}

void CS_PrizeManager::MakeHatena(int theIndex) {
    PrepareColText(theIndex);
    // The mirror of the check in MakePrize: only a box already standing for this index is kept.
    if (theIndex == pPrizeIndex && pHatena) return;
    pHatena = true;
    pPrizeIndex = theIndex;
    if (mj::Object* old = pPrize.Get())
        if (auto* prize = old->Get<CS_Prize>()) prize->Erase();
    pPrize = GetEngine().Instantiate(Hatena, GetObject().GetTransform().WorldPosition());
    ShowEffect();
}

void CS_PrizeManager::ShowInCollection(int theIndex) {
    const PrizeRecord* record = Record(theIndex);
    // An index without a record also ends up as the mystery box.
    if (record && record->own != 0)
        MakePrize(theIndex);
    else
        MakeHatena(theIndex);
}

void CS_PrizeManager::PlayCategoryOf(int theIndex) {
    CS_GameManager* gm = gGameManager.Get();
    if (!gm) return;
    gm->ReloadBGMAndHorizont(theIndex);
    // pBGM is read after the reload call, so the music started is the one that call leaves there.
    if (auto* sm = gSoundMachine.Get()) sm->PlayBGM(gm->pBGM);
}

void CS_PrizeManager::StartCollection() {
    // A prize just won opens the collection at its own page; otherwise it opens at record 0.
    const int index = pGottenPrizeIndex < PRIZE_NONE ? pGottenPrizeIndex : 0;
    // The page of `index`: the one before the first page that starts after it.
    pIndexIndex = int(pIndexArray.size()) - 1;
    // The page starts must rise. With starts 0, 8 and 11, index 9 stops at page 2 and steps back
    // to page 1, while index 12 finds no later start and keeps the last page. Without pages the
    // result is -1, which PressedNumber turns away.
    for (size_t page = 0; page < pIndexArray.size(); ++page) {
        if (pIndexArray[page] > index) {
            pIndexIndex = int(page) - 1;
            break;
        }
    }
    ShowInCollection(index);
    PlayCategoryOf(index);
}

void CS_PrizeManager::PressedNumber(int theNumber) {
    if (pIndexIndex < 0 || pIndexIndex >= int(pIndexArray.size())) return;
    // The caller keeps theNumber within the page; a larger one reaches into the records that
    // follow it.
    ShowInCollection(pIndexArray[pIndexIndex] + theNumber);
}

void CS_PrizeManager::PressedArrow(int theDirection) {
    const int pages = int(pIndexArray.size());
    if (pages == 0) return;
    // Adding pages keeps the left side of % from going negative: with 5 pages, page 0 goes to (0 -
    // 1 + 5) % 5 = 4.
    if (theDirection == -1) pIndexIndex = (pIndexIndex - 1 + pages) % pages;
    if (theDirection == 1) pIndexIndex = (pIndexIndex + 1) % pages;
    const int index = pIndexArray[pIndexIndex];
    ShowInCollection(index);
    PlayCategoryOf(index);
}
