// The game's flow: every state of the play scene, what entering it does and
// what it does every frame. SetGameState and the per-frame step dispatch
// through this table; its names are the strings pGameState holds.
//
// The title leads to the selection screens, whose last choice starts a game.
// A game counts down, is played, ends in one of three cut-ins and shows its
// result, from which the player plays again, returns to the title or opens
// the collection.
#include <algorithm>
#include <array>
#include <cassert>

#include "app/platformer.h"
#include "app/sound_machine.h"
#include "app/value_holder.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "play/character.h"
#include "play/clock.h"
#include "play/game_manager.h"
#include "play/goal.h"
#include "play/power_gage.h"
#include "prizes/prize_manager.h"

using GM = CS_GameManager;

// clang-format off
const GM::StateRow GM::STATES[GAME_STATE_COUNT] = {
    // state                       name                  on entry               every frame          clock    leads to
    {GameState::TitleStart,        "title_start",        &GM::EnterTitleStart,  nullptr,             false},  // jingle, then title_root at once
    {GameState::TitleRoot,         "title_root",         nullptr,               nullptr,             false},  // title menu: select_type, collection, pause menu
    {GameState::SelectType,        "select_type",        nullptr,               nullptr,             false},  // -> select_mode
    {GameState::SelectMode,        "select_mode",        nullptr,               nullptr,             false},  // -> select_difficulty (endless) or select_timer (timed)
    {GameState::SelectDifficulty,  "select_difficulty",  nullptr,               nullptr,             false},  // -> game_start
    {GameState::SelectTimer,       "select_timer",       nullptr,               nullptr,             false},  // -> game_start
    {GameState::GameStart,         "game_start",         &GM::EnterGameStart,   &GM::StepGameStart,  true},   // new game; display_help first for a new player; count_down after 0.5 s
    {GameState::DisplayHelp,       "display_help",       nullptr,               nullptr,             true},   // the how-to; closing it enters game_start again
    {GameState::CountDown,         "count_down",         &GM::EnterCountDown,   &GM::StepCountDown,  true},   // 3, 2, 1, then play
    {GameState::Play,              "play",               &GM::EnterPlay,        &GM::StepPlay,       true},   // letters thrown; -> stuck, miss, too_late or time_up
    {GameState::Stuck,             "stuck",              &GM::EnterStuck,       &GM::StepStuck,      true},   // timed game, wrong goal: 1 s pause, back to play
    {GameState::Miss,              "miss",               &GM::EnterEnd,         &GM::StepCutIn,      true},   // endless game, wrong goal: result after 2 s
    {GameState::TooLate,           "too_late",           &GM::EnterEnd,         &GM::StepCutIn,      true},   // endless game, move time out: result after 2 s
    {GameState::TimeUp,            "time_up",            &GM::EnterTimeUp,      &GM::StepCutIn,      true},   // timed game over: result after 2 s
    {GameState::Result,            "result",             &GM::EnterResult,      nullptr,             false},  // score kept, prize awarded; -> game_start, title_start, collection
    {GameState::Collection,        "collection",         &GM::EnterCollection,  nullptr,             false},  // the prize browser; -> title_start
};
// clang-format on

const std::string& StateName(GameState theState) {
    static const std::array<std::string, GAME_STATE_COUNT> NAMES = [] {
        std::array<std::string, GAME_STATE_COUNT> names;
        for (int i = 0; i < GAME_STATE_COUNT; ++i) {
            assert(GM::STATES[i].state == GameState(i) && "the state table is in GameState order");
            names[i] = GM::STATES[i].name;
        }
        return names;
    }();
    const int i = int(theState);
    assert(i >= 0 && i < GAME_STATE_COUNT && "a GameState is a row of the state table");
    return NAMES[i];
}

std::optional<GameState> FindGameState(std::string_view theName) {
    for (const GM::StateRow& row : GM::STATES)
        if (theName == row.name) return row.state;
    return std::nullopt;
}

void CS_GameManager::SetGameState(GameState theState) {
    SetGameState(StateName(theState));
}

void CS_GameManager::SetGameState(const std::string& theState) {
    ChangeState(theState);
    const std::optional<GameState> state = FindGameState(theState);
    if (!state) {
        mj::Log("no game state named \"" + theState +
                "\": kept, nothing runs until a known state is set");
        return;
    }
    if (auto enter = STATES[int(*state)].enter) (this->*enter)();
}

void CS_GameManager::ChangeState(const std::string& theState) {
    pGameState = theState;
    // The field clock stands where the title logo, the result's rows and the
    // collection's score box fall, so it is shown only while a game is under way.
    if (const std::optional<GameState> state = FindGameState(theState))
        if (CS_Clock* clock = ClockShown()) clock->SetShown(STATES[int(*state)].clock);
    if (auto& obs = StateObserver()) obs(theState);
}

void CS_GameManager::OnFrame() {
    const float dt = float(GetEngine().Time().deltaTime);
    if (const std::optional<GameState> state = FindGameState(pGameState))
        if (auto step = STATES[int(*state)].step) (this->*step)(dt);
    // The field runs only in play, also when the step above has just returned to it.
    if (InState(GameState::Play)) {
        StepInput();
        StepDistanceRule();
        StepPower(dt);
    }
}

// Entry actions.

void CS_GameManager::EnterTitleStart() {
    CrossFadeCamera("Ac_camera_title", 1.0);
    InitGoals();
    SetAllGoalAnimations("ready");
    for (int k = 0; k < 3; ++k)
        if (CS_Goal* g = Goal(k)) g->SetTexture(Texture_goal);
    if (!pJingle_title)
        pJingle_title = GetEngine().GetResources().Load<mj::AudioClip>("snd/BGM/Jingle_title");
    if (auto* sm = gSoundMachine.Get()) sm->PlayJingle(pJingle_title);
    SetGameState(GameState::TitleRoot);
}

void CS_GameManager::EnterGameStart() {
    CS_ValueHolder* vh = gValueHolder.Get();
    if (vh && vh->displayHelp) {
        vh->open_howTo = 1;
        ChangeState(GameState::DisplayHelp);
        return;
    }
    const int t = pGameType == 0 ? 0 : 1;
    // The record to beat; only called for a mode and difficulty that have one.
    auto recordToBeat = [&](int mode) {
        const int* high = vh->HighScoreField(t, mode, pGameDifficulty);
        assert(high && "every game type, mode and difficulty in range keeps a high score");
        return *high;
    };
    // An endless difficulty with no first move time keeps the last game's.
    if (std::optional<float> first = FirstMoveTime()) pMoveTimer_default = *first;
    if (pGameMode == 1) {
        static constexpr int TIMERS[] = {TIMER_0, TIMER_1, TIMER_2};
        if (pGameDifficulty >= 0 && pGameDifficulty <= 2) {
            pGameTimer = float(TIMERS[pGameDifficulty]);
            if (vh) pTempHighScore = recordToBeat(1);
        } else {
            pGameTimer = 0;
        }
    } else {
        pGameTimer = 0;
        if (pGameDifficulty >= 0 && pGameDifficulty <= 3 && vh) pTempHighScore = recordToBeat(0);
    }
    pMoveTimer = pMoveTimer_default;

    pMelody.clear();
    pRandomIndex = 0;
    MakeMelody();
    ClearCharacters();
    if (auto* pm = gPrizeManager.Get()) pm->GameInit();
    ReloadBGMAndHorizont(gPrizeManager ? gPrizeManager->pPrizeIndex : PRIZE_NONE);

    if (auto* sm = gSoundMachine.Get()) sm->StopJingle();
    pScore = 0;
    pLevel = 1;
    pPower = 0;
    pMojiCount = 0;
    if (CS_PowerGage* gauge = Gauge()) gauge->Init();
    if (CS_Clock* clock = ClockShown()) {
        clock->GameInit(pGameMode);
        clock->SetNumber(pGameTimer);
    }
    pTimer = 0;
}

void CS_GameManager::EnterCountDown() {
    CrossFadeCamera("Ac_camera_play", 2.0);
    SetAllGoalAnimations("dance");
    pCountDownState = 3;
    pTimer = 1;
    if (auto* sm = gSoundMachine.Get()) sm->PlaySE(SE_countdown_1);
}

void CS_GameManager::EnterPlay() {
    pTimer = 1;
    MakeCharacter();
    pInputState = 0;
    if (auto* sm = gSoundMachine.Get()) sm->PlayBGM(pBGM);
}

void CS_GameManager::EnterStuck() {
    pStuckTimer = 1;
}

void CS_GameManager::EnterEnd() {
    if (auto* sm = gSoundMachine.Get()) {
        sm->StopBGM();
        sm->PlaySE(SE_die);
    }
    pTimer = 0;
}

void CS_GameManager::EnterTimeUp() {
    SetAllGoalAnimations("over");
    EnterEnd();
}

void CS_GameManager::EnterResult() {
    CrossFadeCamera("Ac_camera_result", 1.0);
    CS_ValueHolder* vh = gValueHolder.Get();
    if (vh && pScore > pTempHighScore) {
        auto combo = ScoreCombinationIndex(pGameType, pGameMode, pGameDifficulty);
        if (combo) {
            const ScoreCombination& c = SCORE_COMBINATIONS[*combo];
            vh->highScore[*combo] = pScore;
            vh->SetPrefs(HighScoreKey(c));
            vh->playCount[*combo] = CountOneMore(vh->playCount[*combo]);
            vh->SetPrefs(PlayCountKey(c));
        }
        if (mj::Object* p = GetEngine().FindWithTag("Platformer"))
            if (auto* platformer = p->Get<CS_Platformer>())
                platformer->SynchronizeHighScore(pScore);
    }
    if (auto* pm = gPrizeManager.Get()) pm->CheckResult();
    if (auto* sm = gSoundMachine.Get()) sm->PlayJingle(Jingle_result);
    pTimer = 0;
}

void CS_GameManager::EnterCollection() {
    CrossFadeCamera("Ac_camera_collection", 1.0);
    if (auto* pm = gPrizeManager.Get()) pm->StartCollection();
}

// Per-frame steps.

void CS_GameManager::StepGameStart(float dt) {
    pTimer += dt;
    if (pTimer > 0.5f) SetGameState(GameState::CountDown);
}

void CS_GameManager::StepCountDown(float dt) {
    pTimer -= dt;
    if (pTimer > 0) return;
    pCountDownState -= 1;
    pTimer += 1;
    CS_SoundMachine* sm = gSoundMachine.Get();
    if (pCountDownState < 1) {
        if (sm) sm->PlaySE(SE_countdown_0);
        SetGameState(GameState::Play);
    } else if (sm) {
        sm->PlaySE(SE_countdown_1);
    }
}

void CS_GameManager::StepPlay(float dt) {
    pMoveTimer -= dt;
    if (pMoveTimer <= 0) {
        pMoveTimer = 0;
        if (pGameMode == 0) {
            SetAllGoalAnimations("over");
            SetGameState(GameState::TooLate);
        }
    }
    if (pGameMode == 1) {
        pGameTimer -= dt;
        if (pGameTimer < 0) {
            pGameTimer = 0;
            SetGameState(GameState::TimeUp);
        }
    } else {
        pGameTimer += dt;
    }
    if (CS_Clock* clock = ClockShown()) clock->SetNumber(pGameTimer);
}

void CS_GameManager::StepStuck(float dt) {
    pStuckTimer -= dt;
    if (pStuckTimer <= 0) {
        pStuckTimer = 0;
        // Straight back: no entry action, so the music goes on.
        ChangeState(GameState::Play);
        if (CS_Character* c = pStuckedCharacter.Get()) c->Erase();
    }
    // The move time does not end a timed game.
    pMoveTimer = std::max(0.0f, pMoveTimer - dt);
    pGameTimer -= dt;
    if (pGameTimer < 0) {
        pGameTimer = 0;
        SetGameState(GameState::TimeUp);
    }
    if (CS_Clock* clock = ClockShown()) clock->SetNumber(pGameTimer);
}

void CS_GameManager::StepCutIn(float dt) {
    pTimer += dt;
    if (pTimer >= 2) SetGameState(GameState::Result);
}
