// The game manager's judgement of a letter that entered a goal: a right
// delivery scores, adds power and may raise the level; a wrong one ends an
// endless game or pauses a timed one.
#include <cmath>

#include "app/sound_machine.h"
#include "app/value_holder.h"
#include "platform/system/random_source.h"
#include "play/character.h"
#include "play/effect.h"
#include "play/flicker.h"
#include "play/game_manager.h"
#include "play/goal.h"
#include "play/power_gage.h"
#include "screens/display.h"

namespace {

constexpr float RIGHT_POWER = 13.0f;
constexpr float MAX_POWER = 100.0f;
// Power at which each level steps up to the next, by level.
constexpr float LEVEL_UP_AT[] = {0, 25, 50, 75, 98};
constexpr int MAX_LEVEL = 5;
// Beyond this the score stays, so it never overflows.
constexpr int SCORE_CEILING = 2147480000;
// A wrong delivery speaks the sixth word of the letter's voice set.
constexpr int WRONG_VOICE = 5;
constexpr int RIGHT_VOICES = 5;

// Power that doubles a right delivery's voice pitch, by voice kind (0 or
// another) and language (Japanese or another): the higher voices rise less.
float PitchDivisor(int voiceKind, int language) {
    if (voiceKind == 0) return language == 1 ? 100.0f : 150.0f;
    return language == 1 ? 200.0f : 250.0f;
}

}  // namespace

void CS_GameManager::CharacterGoaled(CS_Character* theCS_Character, CS_Goal* theCS_Goal) {
    if (!theCS_Character || !theCS_Goal) return;
    if (theCS_Character->pKind == theCS_Goal->pKind)
        ScoreRightDelivery(*theCS_Character, *theCS_Goal);
    else
        JudgeWrongDelivery(*theCS_Character, *theCS_Goal, pPower);
}

void CS_GameManager::PlayVoiceOf(const CS_Character& c, int clip, float pitch) {
    const std::array<Clip, 6>* sets[] = {&pVoice_0, &pVoice_1, &pVoice_2};
    if (c.pKind < 0 || c.pKind > 2) return;
    if (CS_SoundMachine* sm = gSoundMachine.Get()) sm->PlayVoice((*sets[c.pKind])[clip], pitch);
}

void CS_GameManager::JudgeWrongDelivery(CS_Character& c, CS_Goal& g, float power) {
    PlayVoiceOf(c, WRONG_VOICE, 1.0f + power / 100.0f);
    if (pGameMode == 1) {
        g.SetAnimation("stuck");
        pStuckedCharacter = &c;
        ReleaseIfCarried(c);
        ReplaceIfFocus(c);
        SetGameState(GameState::Stuck);
        return;
    }
    g.SetAnimation("die");
    // The other two goals, in turn after this one.
    for (int step = 1; step <= 2; ++step)
        if (CS_Goal* other = Goal((g.pKind + step) % 3)) other->SetAnimation("over");
    SetGameState(GameState::Miss);
}

void CS_GameManager::ScoreRightDelivery(CS_Character& c, CS_Goal& g) {
    CS_SoundMachine* sm = gSoundMachine.Get();
    pPower = std::min(pPower + RIGHT_POWER, MAX_POWER);
    if (pLevel >= 1 && pLevel < MAX_LEVEL && pPower >= LEVEL_UP_AT[pLevel]) {
        pLevel += 1;
        if (CS_PowerGage* gauge = Gauge()) gauge->SetLevel(pLevel);
        if (sm) sm->PlayJingle(Jingle_up);
        if (mj::Object* o = Effect_0.Get())
            if (CS_Effect* effect = o->Get<CS_Effect>()) effect->Show();
    }

    const float r = pMoveTimer_default != 0 ? pMoveTimer / pMoveTimer_default : 0.0f;
    const float v = 10.0f * r * r;
    const int base = v > 0 ? int(std::ceil(v)) : 0;
    if (CS_Display* display = gDisplay.Get())
        display->FloatingScore(base, pLevel, g.GetObject().GetTransform().WorldPosition(), pLevel);
    if (pScore < SCORE_CEILING) pScore += base * pLevel;
    pMojiCount += 1;

    ReleaseIfCarried(c);
    ReplaceIfFocus(c);
    SetMoveTimer();
    if (mj::Object* o = Flicker.Get())
        if (CS_Flicker* ring = o->Get<CS_Flicker>()) ring->Reset();
    if (sm) sm->PlaySE(SE_okay);

    // The voice's word comes from the platform's random numbers, leaving the
    // melody's sequence alone.
    auto* random = GetEngine().GetService<mj::RandomSource>();
    int n = int((random ? random->Value() : 0.0f) * float(RIGHT_VOICES));
    if (n == RIGHT_VOICES) n = RIGHT_VOICES - 1;
    const CS_ValueHolder* vh = gValueHolder.Get();
    const float D = vh ? PitchDivisor(vh->voiceKind, vh->language) : PitchDivisor(0, 0);
    PlayVoiceOf(c, n, 1.0f + pPower / D);

    g.SetAnimation("ok");
    c.Erase();
}
