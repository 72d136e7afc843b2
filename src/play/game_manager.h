#pragma once
// CS_GameManager: the controller of the play scene (object "gGameManager").
// It owns the game state string pGameState, the timers, score, level, power,
// the melody of letters to come and the letters on the field.
// Its states and what each does on entry and every frame are one table,
// game_manager_states.cpp: SetGameState runs the entry action of a row, the
// per-frame step runs the step of the current row.
#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "play/game_state.h"

namespace mj {
class AudioClip;
class Texture;
}  // namespace mj
class CS_ValueHolder;
class CS_SoundMachine;
class CS_Display;
class CS_PrizeManager;
class CS_Character;
class CS_Goal;

class CS_GameManager : public mj::Component {
  public:
    using Clip = std::shared_ptr<mj::AudioClip>;

    static constexpr int TIMER_0 = 10;
    static constexpr int TIMER_1 = 30;
    static constexpr int TIMER_2 = 60;
    static constexpr float MOVE_EASY = 3.0f;
    static constexpr float MOVE_NORMAL = 2.0f;
    static constexpr float MOVE_HARD = 1.0f;
    static constexpr float MOVE_HELL = 0.6f;
    static constexpr float MOVE_LIMIT = 0.4f;
    static constexpr float MOVE_EASY_B = 3.0f;
    static constexpr float MOVE_NORMAL_B = 2.0f;
    static constexpr float MOVE_HARD_B = 1.5f;
    static constexpr float MOVE_HELL_B = 0.9f;
    static constexpr float MOVE_LIMIT_B = 0.5f;
    static constexpr float MOVE_TIMED = 2.0f;  // the first move time of a timed game, any type

    // Scene data.
    std::shared_ptr<mj::ObjectTemplate> Pf_Display;
    std::shared_ptr<mj::ObjectTemplate> Pf_Character;
    mj::Ref<mj::Object> XZLevel;
    mj::Ref<mj::Object> Goal_0, Goal_1, Goal_2;
    mj::Ref<mj::Object> CameraRoot;
    mj::Ref<mj::Object> PowerGage;
    mj::Ref<mj::Object> Flicker;
    mj::Ref<mj::Object> Clock;
    mj::Ref<mj::Object> Effect_0;
    mj::Ref<mj::Object> Holizont;
    Clip SE_countdown_0, SE_countdown_1, SE_die, SE_okay;
    Clip Jingle_result, Jingle_up, Jingle_down;

    // Game.
    int pGameType = 0;
    int pGameMode = 0;
    int pGameDifficulty = 0;
    std::string pGameState;
    float pTimer = 0;
    float pMoveTimer = 0;
    float pMoveTimer_default = 0;
    float pGameTimer = 0;
    float pStuckTimer = 0;
    int pInputState = 0;
    glm::vec3 pMousePosition{0.0f};
    int pScore = 0;
    int pTempHighScore = 0;
    int pMojiCount = 0;
    std::vector<mj::Ref<mj::Object>> pCharacterArray;
    mj::Ref<CS_Character> pGazedCharacter;
    mj::Ref<CS_Character> pPickingCharacter;
    mj::Ref<CS_Character> pStuckedCharacter;
    int pLevel = 0;
    float pPower = 0;
    std::vector<int> pMelody;
    std::vector<std::vector<int>> pMelodyData;
    int pCountDownState = 0;
    Clip pBGM;
    std::string pBGMPath;
    Clip pJingle_title;
    std::shared_ptr<mj::ObjectTemplate> Pf_Chara_0, Pf_Chara_1, Pf_Chara_2;
    std::shared_ptr<mj::Texture> Texture_goal;
    std::array<Clip, 6> pVoice_0, pVoice_1, pVoice_2;
    mj::Ref<CS_ValueHolder> gValueHolder;
    mj::Ref<CS_SoundMachine> gSoundMachine;
    mj::Ref<CS_Display> gDisplay;
    mj::Ref<CS_PrizeManager> gPrizeManager;
    int pRandomIndex = 0;

    // Told of every change of pGameState, entry actions or not (the trace).
    static std::function<void(const std::string& state)>& StateObserver();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    // Sets pGameState and runs the state's entry action. A name that is no
    // state is kept with a log line; nothing runs until a known state is set.
    void SetGameState(GameState theState);
    void SetGameState(const std::string& theState);
    bool InState(GameState theState) const { return pGameState == StateName(theState); }

    // Language, voices and the category's scenery.
    void SetEJ();
    void SetVoice();
    void ReloadBGMAndHorizont(int theHashIndex);

    // Melody and move timer.
    void MakeMelody();
    float GetRandom();
    void SetMoveTimer();
    // The move time a game of this type, mode and difficulty starts with;
    // none for an endless difficulty outside 0 to 3.
    std::optional<float> FirstMoveTime() const;
    // The shortest move time of the game type, reached at 90 s of game time.
    float MoveLimit() const;

    // Letters on the field (game_manager_carrying.cpp).
    void MakeCharacter();
    void CharacterOutOfBounds(CS_Character* theCS_Character);
    void RemoveFromCharacterArray(mj::Object* theCharacter);
    void ClearCharacters();

    // A letter's trigger contact with a goal (game_manager_delivery.cpp).
    void CharacterGoaled(CS_Character* theCS_Character, CS_Goal* theCS_Goal);

  private:
    // The finger during "play": pick-up, carrying and release, then the
    // distance rule that brings the next letter (game_manager_carrying.cpp).
    void StepInput();
    void StepDistanceRule();
    // The first touch inside the logical screen, in pixels from the bottom-left.
    std::optional<glm::vec2> FirstAcceptedTouch() const;
    void ScoreRightDelivery(CS_Character& c, CS_Goal& g);
    void JudgeWrongDelivery(CS_Character& c, CS_Goal& g, float power);
    void ReleaseIfCarried(CS_Character& c);
    void ReplaceIfFocus(CS_Character& c);
    void PlayVoiceOf(const CS_Character& c, int clip, float pitch);
    // One row of the state table: the state, its name, its entry action and
    // its per-frame step (either may be none).
    struct StateRow {
        GameState state;
        const char* name;
        void (CS_GameManager::*enter)();
        void (CS_GameManager::*step)(float dt);
        bool clock;  // the field clock is shown in this state
    };
    static const StateRow STATES[GAME_STATE_COUNT];
    friend const std::string& StateName(GameState theState);
    friend std::optional<GameState> FindGameState(std::string_view theName);

    // Sets pGameState only, with no entry action (the trace still sees it).
    void ChangeState(const std::string& theState);
    void ChangeState(GameState theState) { ChangeState(StateName(theState)); }
    // Entry actions and per-frame steps of the state table.
    void EnterTitleStart();
    void EnterGameStart();
    void EnterCountDown();
    void EnterPlay();
    void EnterStuck();
    void EnterEnd();
    void EnterTimeUp();
    void EnterResult();
    void EnterCollection();
    void StepGameStart(float dt);
    void StepCountDown(float dt);
    void StepPlay(float dt);
    void StepStuck(float dt);
    void StepCutIn(float dt);
    void StepPower(float dt);
    // Goal i of the three (Goal_0..Goal_2), or none.
    CS_Goal* Goal(int i) const;
    class CS_PowerGage* Gauge() const;
    class CS_Clock* ClockShown() const;
    void SetAllGoalAnimations(const char* name);
    void InitGoals();
    void CrossFadeCamera(const char* clip, double seconds);
    void BuildMelodyData();
};
