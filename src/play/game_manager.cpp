// Creation, the first frame, and the helpers the other game manager files
// share: the goals, the camera, the gauge and the clock. The states are in
// game_manager_states.cpp.
#include "play/game_manager.h"

#include "app/sound_machine.h"
#include "app/value_holder.h"
#include "platform/anim/animation.h"
#include "platform/core/log.h"
#include "play/clock.h"
#include "play/goal.h"
#include "play/power_gage.h"
#include "prizes/prize_manager.h"
#include "screens/display.h"

// The observer is one static shared by every game manager. It is empty until somebody assigns it,
// so ChangeState tests it before calling.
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
    // Comes after the lookups above, because it reads the language from gValueHolder and passes
    // the change on to gDisplay.
    SetEJ();
}

// Gives null for an index outside 0 to 2, an unset reference or an object without a CS_Goal, so
// every caller tests the result.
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
    // The entry action runs inside this call and moves on to title_root before it returns. It
    // draws no melody, so the patterns can be built afterwards.
    SetGameState(GameState::TitleStart);
    BuildMelodyData();
}

CS_PowerGage* CS_GameManager::Gauge() const {
    mj::Object* o = PowerGage.Get();
    return o ? o->Get<CS_PowerGage>() : nullptr;
}

CS_Clock* CS_GameManager::ClockShown() const {
    mj::Object* o = Clock.Get();
    return o ? o->Get<CS_Clock>() : nullptr;
}

void CS_GameManager::StepPower(float dt) {
    // The drain grows with the power itself: 28 per second at 100, 23 at 50 and close to 18 near
    // zero.
    pPower -= dt * (pPower / 10.0f + 18.0f);
    if (pPower <= 0) pPower = 0;
    CS_PowerGage* gauge = Gauge();
    if (gauge) gauge->SetPower(pPower);
    static constexpr float FALL_BELOW[] = {0, 0, 20, 45, 70, 90};  // by level
    // Each threshold lies below the power that raised the level, so the level does not flip back
    // and forth at the border: level 3 is reached at 50 and lost below 45. At most one level is
    // lost per frame, and level 1 is the floor.
    if (pLevel >= 2 && pLevel <= 5 && pPower < FALL_BELOW[pLevel]) {
        pLevel -= 1;
        if (gauge) gauge->SetLevel(pLevel);
        if (auto* sm = gSoundMachine.Get()) sm->PlayJingle(Jingle_down);
    }
}
