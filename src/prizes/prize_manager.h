#pragma once
// CS_PrizeManager: on the play scene's object "Pf_PrizeManager". Before every
// game (GameInit, from the game manager's "game_start") it picks the prize to
// play for and shows it standing at its own position; on "result"
// (CheckResult) it awards at most one prize, writes the ownership at once and
// counts the play day. The collection browser (StartCollection, PressedNumber,
// PressedArrow) shows the prizes page by page, one page per category.
//
// It keeps at most one object on show (pPrize: a prize, or the mystery box in
// place of one not owned) and destroys it before showing the next. Indices use
// PRIZE_NONE (9999) for none. Lookups that fail on creation are logged and the
// reference stays unset; every operation then does what it still can.
#include <memory>
#include <vector>

#include "platform/core/engine.h"

class CS_ValueHolder;
class CS_GameManager;
class CS_SoundMachine;
struct PrizeRecord;

class CS_PrizeManager : public mj::Component {
  public:
    // Set on the scene object.
    std::shared_ptr<mj::ObjectTemplate> Hatena;     // the mystery box
    mj::Ref<mj::Object> Effect_0;                   // carries the CS_Effect shown on every change
    int pPrizeIndex = 9999;                         // the record on show
    int pGottenPrizeIndex = 9999;                   // the record won at the last result
    std::vector<int> pIndexArray;                   // first record of every collection page
    int pIndexIndex = 0;                            // the collection page on show
    std::shared_ptr<mj::ObjectTemplate> pTemplate;  // the prize template loaded last
    mj::Ref<mj::Object> pPrize;
    bool pHatena = false;  // pPrize is the mystery box
    mj::Ref<CS_ValueHolder> gValueHolder;
    mj::Ref<CS_GameManager> gGameManager;
    mj::Ref<CS_SoundMachine> gSoundMachine;

    void OnCreate() override;
    void OnFirstFrame() override;

    // The prize of the game about to start: the first unowned score prize of
    // the game's type, mode and difficulty, else an owned one for decoration.
    void GameInit();
    // Awards at most one prize for the game just ended.
    void CheckResult();
    void MakePrize(int theIndex);
    void MakeHatena(int theIndex);

    void StartCollection();
    // theNumber counts from 0 within the page on show.
    void PressedNumber(int theNumber);
    // -1 the page before, 1 the page after; both wrap around.
    void PressedArrow(int theDirection);

  private:
    const PrizeRecord* Record(int theIndex) const;
    void Award(const PrizeRecord& theRecord);
    // As itself when owned, else as the mystery box.
    void ShowInCollection(int theIndex);
    // The category's music and horizon of record theIndex, and the music started.
    void PlayCategoryOf(int theIndex);
    void ShowEffect();
    void PrepareColText(int theIndex);
    void BuildPages();
};
