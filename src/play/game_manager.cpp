#include "play/game_manager.h"

#include <algorithm>
#include <cmath>

#include "app/platformer.h"
#include "app/sound_machine.h"
#include "app/value_holder.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/system/random_source.h"
#include "play/character.h"
#include "play/clock.h"
#include "play/goal.h"
#include "play/power_gage.h"
#include "prizes/prize_manager.h"
#include "screens/display.h"

std::function<void(const std::string&)>& CS_GameManager::StateObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

void CS_GameManager::OnCreate() {
    mj::Engine& engine = GetEngine();
    if (mj::Object* o = engine.FindWithTag("ValueHolder")) gValueHolder = o->Get<CS_ValueHolder>();
    if (!gValueHolder) mj::Log("ゲームマネージャがバリューホルダを見つけられん!");
    if (mj::Object* o = engine.FindWithTag("SoundMachine"))
        gSoundMachine = o->Get<CS_SoundMachine>();
    if (!gSoundMachine) mj::Log("ゲームマネージャがサウンドマシーンを見つけられん!");
    if (mj::Object* display = engine.Instantiate(Pf_Display)) gDisplay = display->Get<CS_Display>();
    if (mj::Object* o = engine.FindByName("Pf_PrizeManager"))
        gPrizeManager = o->Get<CS_PrizeManager>();
    if (!gPrizeManager) mj::Log("ゲームマネージャがプライズマネージャを見つけられん!");
    InitGoals();
    SetEJ();
}

CS_Goal* CS_GameManager::Goal(int i) const {
    const mj::Ref<mj::Object>* goals[] = {&Goal_0, &Goal_1, &Goal_2};
    mj::Object* o = (i >= 0 && i < 3) ? goals[i]->Get() : nullptr;
    return o ? o->Get<CS_Goal>() : nullptr;
}

void CS_GameManager::InitGoals() {
    for (int k = 0; k < 3; ++k)
        if (CS_Goal* g = Goal(k)) g->Init(k);
}

void CS_GameManager::SetAllGoalAnimations(const char* name) {
    for (int k = 0; k < 3; ++k)
        if (CS_Goal* g = Goal(k)) g->SetAnimation(name);
}

void CS_GameManager::CrossFadeCamera(const char* clip, double seconds) {
    if (mj::Object* root = CameraRoot.Get())
        if (auto* anim = root->Get<mj::Animation>()) anim->CrossFade(clip, seconds);
}

void CS_GameManager::OnFirstFrame() {
    pCharacterArray.clear();
    pMelody.clear();
    pTempHighScore = 0;
    pBGMPath = "";
    SetGameState("title_start");
    BuildMelodyData();
}

void CS_GameManager::ChangeState(const std::string& theState) {
    pGameState = theState;
    if (auto& obs = StateObserver()) obs(theState);
}

void CS_GameManager::SetGameState(const std::string& theState) {
    ChangeState(theState);
    CS_SoundMachine* sm = gSoundMachine.Get();
    if (theState == "title_start") {
        CrossFadeCamera("Ac_camera_title", 1.0);
        InitGoals();
        SetAllGoalAnimations("ready");
        for (int k = 0; k < 3; ++k)
            if (CS_Goal* g = Goal(k)) g->SetTexture(Texture_goal);
        if (!pJingle_title)
            pJingle_title = GetEngine().GetResources().Load<mj::AudioClip>("snd/BGM/Jingle_title");
        if (sm) sm->PlayJingle(pJingle_title);
        SetGameState("title_root");
    } else if (theState == "game_start") {
        EnterGameStart();
    } else if (theState == "count_down") {
        CrossFadeCamera("Ac_camera_play", 2.0);
        SetAllGoalAnimations("dance");
        pCountDownState = 3;
        pTimer = 1;
        if (sm) sm->PlaySE(SE_countdown_1);
    } else if (theState == "play") {
        pTimer = 1;
        MakeCharacter();
        pInputState = 0;
        if (sm) sm->PlayBGM(pBGM);
    } else if (theState == "stuck") {
        pStuckTimer = 1;
    } else if (theState == "miss" || theState == "too_late") {
        EnterEnd();
    } else if (theState == "time_up") {
        SetAllGoalAnimations("over");
        EnterEnd();
    } else if (theState == "result") {
        EnterResult();
    } else if (theState == "collection") {
        CrossFadeCamera("Ac_camera_collection", 1.0);
        if (auto* pm = gPrizeManager.Get()) pm->StartCollection();
    }
}

void CS_GameManager::EnterEnd() {
    if (auto* sm = gSoundMachine.Get()) {
        sm->StopBGM();
        sm->PlaySE(SE_die);
    }
    pTimer = 0;
}

void CS_GameManager::EnterGameStart() {
    CS_ValueHolder* vh = gValueHolder.Get();
    if (vh && vh->displayHelp) {
        vh->open_howTo = 1;
        ChangeState("display_help");
        return;
    }
    const int t = pGameType == 0 ? 0 : 1;
    if (pGameMode == 1) {
        pMoveTimer_default = 2.0f;
        static constexpr int TIMERS[] = {TIMER_0, TIMER_1, TIMER_2};
        if (pGameDifficulty >= 0 && pGameDifficulty <= 2) {
            pGameTimer = float(TIMERS[pGameDifficulty]);
            if (vh) pTempHighScore = *vh->HighScoreField(t, 1, pGameDifficulty);
        } else {
            pGameTimer = 0;
        }
    } else {
        pGameTimer = 0;
        static constexpr float MOVES_A[] = {MOVE_EASY, MOVE_NORMAL, MOVE_HARD, MOVE_HELL};
        static constexpr float MOVES_B[] = {MOVE_EASY_B, MOVE_NORMAL_B, MOVE_HARD_B, MOVE_HELL_B};
        if (pGameDifficulty >= 0 && pGameDifficulty <= 3) {
            pMoveTimer_default = (pGameType == 0 ? MOVES_A : MOVES_B)[pGameDifficulty];
            if (vh) pTempHighScore = *vh->HighScoreField(t, 0, pGameDifficulty);
        }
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

CS_PowerGage* CS_GameManager::Gauge() const {
    mj::Object* o = PowerGage.Get();
    return o ? o->Get<CS_PowerGage>() : nullptr;
}

CS_Clock* CS_GameManager::ClockShown() const {
    mj::Object* o = Clock.Get();
    return o ? o->Get<CS_Clock>() : nullptr;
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
            vh->playCount[*combo] += 1;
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

void CS_GameManager::OnFrame() {
    const float dt = float(GetEngine().Time().deltaTime);
    const std::string& s = pGameState;
    CS_SoundMachine* sm = gSoundMachine.Get();
    if (s == "game_start") {
        pTimer += dt;
        if (pTimer > 0.5f) SetGameState("count_down");
    } else if (s == "count_down") {
        pTimer -= dt;
        if (pTimer <= 0) {
            pCountDownState -= 1;
            pTimer += 1;
            if (pCountDownState < 1) {
                if (sm) sm->PlaySE(SE_countdown_0);
                SetGameState("play");
            } else if (sm) {
                sm->PlaySE(SE_countdown_1);
            }
        }
    } else if (s == "play") {
        pMoveTimer -= dt;
        if (pMoveTimer <= 0) {
            pMoveTimer = 0;
            if (pGameMode == 0) {
                SetAllGoalAnimations("over");
                SetGameState("too_late");
            }
        }
        if (pGameMode == 1) {
            pGameTimer -= dt;
            if (pGameTimer < 0) {
                pGameTimer = 0;
                SetGameState("time_up");
            }
        } else {
            pGameTimer += dt;
        }
        if (CS_Clock* clock = ClockShown()) clock->SetNumber(pGameTimer);
    } else if (s == "stuck") {
        pStuckTimer -= dt;
        if (pStuckTimer <= 0) {
            pStuckTimer = 0;
            ChangeState("play");
            if (CS_Character* c = pStuckedCharacter.Get()) c->Erase();
        }
        pMoveTimer = std::max(0.0f, pMoveTimer - dt);
        pGameTimer -= dt;
        if (pGameTimer < 0) {
            pGameTimer = 0;
            SetGameState("time_up");
        }
        if (CS_Clock* clock = ClockShown()) clock->SetNumber(pGameTimer);
    } else if (s == "miss" || s == "too_late" || s == "time_up") {
        pTimer += dt;
        if (pTimer >= 2) SetGameState("result");
    }
    if (pGameState == "play") {
        StepInput();
        StepDistanceRule();
        StepPower(dt);
    }
}

void CS_GameManager::StepPower(float dt) {
    pPower -= dt * (pPower / 10.0f + 18.0f);
    if (pPower <= 0) pPower = 0;
    CS_PowerGage* gauge = Gauge();
    if (gauge) gauge->SetPower(pPower);
    static constexpr float FALL_BELOW[] = {0, 0, 20, 45, 70, 90};  // by level
    if (pLevel >= 2 && pLevel <= 5 && pPower < FALL_BELOW[pLevel]) {
        pLevel -= 1;
        if (gauge) gauge->SetLevel(pLevel);
        if (auto* sm = gSoundMachine.Get()) sm->PlayJingle(Jingle_down);
    }
}

void CS_GameManager::BuildMelodyData() {
    pMelodyData = {
        {0, 1},
        {1, 2},
        {2, 0},
        {0, 0, 1, 1},
        {1, 1, 2, 2},
        {2, 2, 0, 0},
        {0, 0, 0, 1, 1, 1},
        {1, 1, 1, 2, 2, 2},
        {2, 2, 2, 0, 0, 0},
        {0, 0, 1, 2, 2, 1},
        {1, 1, 2, 0, 0, 2},
        {2, 2, 0, 1, 1, 0},
        {0, 0, 1, 2},
        {0, 0, 2, 1},
        {1, 1, 2, 0},
        {1, 1, 0, 2},
        {2, 2, 0, 1},
        {2, 2, 1, 0},
        {0, 0, 0, 1, 2},
        {0, 0, 0, 2, 1},
        {1, 1, 1, 2, 0},
        {1, 1, 1, 0, 2},
        {2, 2, 2, 0, 1},
        {2, 2, 2, 1, 0},
        {0, 1, 1, 2, 2, 2},
        {0, 2, 2, 1, 1, 1},
        {1, 2, 2, 0, 0, 0},
        {1, 0, 0, 2, 2, 2},
        {2, 0, 0, 1, 1, 1},
        {2, 1, 1, 0, 0, 0},
    };
}

void CS_GameManager::MakeMelody() {
    if (pMelody.empty()) {
        if (pGameType == 0)
            pMelody = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 0, 0, 1, 1, 1, 2, 2, 2, 0, 1, 2};
        else
            pMelody = {0, 1, 2};
    }
    if (pMelodyData.empty()) return;
    const int n = int(pMelodyData.size());
    int i = int(GetRandom() * float(n));
    if (i >= n) i = n - 1;
    const std::vector<int>& pattern = pMelodyData[i];
    const int L = int(pattern.size());
    int s = int(GetRandom() * float(L));
    if (s >= L) s = L - 1;
    int k = int(GetRandom() * 20.0f) + 10;
    for (int j = 0; j < k; ++j) pMelody.push_back(pattern[(s + j) % L]);
}

float CS_GameManager::GetRandom() {
    if (pGameType == 1) {
        auto* random = GetEngine().GetService<mj::RandomSource>();
        return random ? random->Value() : 0.0f;
    }
    float value = 0;
    CS_ValueHolder* vh = gValueHolder.Get();
    int seq = -1;
    if (pGameMode == 0 && pGameDifficulty >= 0 && pGameDifficulty <= 3) seq = pGameDifficulty;
    if (pGameMode == 1 && pGameDifficulty >= 0 && pGameDifficulty <= 2) seq = 4 + pGameDifficulty;
    if (vh && seq >= 0 && pRandomIndex < int(vh->fixedRandom[seq].size()))
        value = vh->fixedRandom[seq][pRandomIndex];
    pRandomIndex += 1;
    int length = vh ? int(vh->fixedRandom[0].size()) : FIXED_RANDOM_LENGTH;
    if (pRandomIndex >= length) pRandomIndex = 0;
    return value;
}

void CS_GameManager::SetMoveTimer() {
    struct Range {
        float limit, range;
    };
    static constexpr Range TYPE0_ENDLESS[] = {
        {0.4f, 2.6f}, {0.4f, 1.6f}, {0.4f, 0.6f}, {0.4f, 0.2f}};
    static constexpr Range TYPE1_ENDLESS[] = {
        {0.5f, 2.5f}, {0.5f, 1.5f}, {0.5f, 1.0f}, {0.5f, 0.4f}};
    Range r;
    const bool typeA = pGameType == 0;
    if (pGameMode == 1) {
        r = typeA ? Range{MOVE_LIMIT, 1.6f} : Range{MOVE_LIMIT_B, 1.5f};
    } else if (pGameDifficulty >= 0 && pGameDifficulty <= 3) {
        r = (typeA ? TYPE0_ENDLESS : TYPE1_ENDLESS)[pGameDifficulty];
    } else {
        r = typeA ? Range{MOVE_LIMIT, -0.4f} : Range{MOVE_LIMIT_B, -0.5f};
    }
    float f = std::max(90.0f - pGameTimer, 0.0f) / 90.0f;
    pMoveTimer = pMoveTimer_default = r.limit + r.range * f;
}
