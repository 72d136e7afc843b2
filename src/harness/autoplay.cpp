/*
 * Plays the game a frame at a time by queueing finger events under the mouse's touch id.
 * BeforeFrame reads the game manager's state, starts a game from the title or the result, and
 * during play steps phase_ from Idle through Pressed and Dragging back to Idle, with at most one
 * event queued per call. What an event did shows in the game's state at the next call.
 */
#include "harness/autoplay.h"

#include "app/value_holder.h"
#include "platform/input/touch_input.h"
#include "platform/scene/camera.h"
#include "play/character.h"
#include "play/game_manager.h"

namespace {

constexpr int DRAG_STEPS = 4;            // frames of drag before letting go
constexpr float DRAG_STEP_UNITS = 1.6f;  // a quick flick: thrown at full speed
constexpr int RESULT_PAUSE_FRAMES = 60;  // the result stays up this long

}  // namespace

void Autoplay::BeforeFrame(mj::Engine& engine,
                           const std::function<void(std::function<void(mj::TouchInput&)>)>& queue) {
    mj::Object* gmObject = engine.FindByName("gGameManager");
    CS_GameManager* gm = gmObject ? gmObject->Get<CS_GameManager>() : nullptr;
    if (!gm) return;
    // The count rises only in Result, as the state is tested first: calls 1 to 60 wait and call 61
    // starts the next game.
    if (gm->InState(GameState::TitleRoot) ||
        (gm->InState(GameState::Result) && ++resultFrames_ > RESULT_PAUSE_FRAMES)) {
        resultFrames_ = 0;
        gm->pGameType = start_.type;
        gm->pGameMode = start_.mode;
        gm->pGameDifficulty = start_.difficulty;
        if (auto* vh = gm->gValueHolder.Get()) vh->displayHelp = false;
        gm->SetGameState(GameState::GameStart);
        return;
    }

    mj::Object* camObject = engine.FindByName("Main Camera");
    mj::Camera* camera = camObject ? camObject->Get<mj::Camera>() : nullptr;
    if (!camera) return;
    auto toScreen = [camera](glm::vec3 world) {
        glm::vec3 p = camera->WorldToScreenPoint(world);
        return glm::vec2(p.x, p.y);
    };

    if (!gm->InState(GameState::Play)) {
        // Play ended with the finger still down: lift it, or the next game would begin with a held
        // touch.
        if (phase_ != Phase::Idle)
            queue([](mj::TouchInput& in) { in.ScriptUp(mj::TouchInput::MOUSE_TOUCH_ID); });
        phase_ = Phase::Idle;
        return;
    }

    CS_Character* focus = gm->pGazedCharacter.Get();
    switch (phase_) {
        case Phase::Idle: {
            if (!focus || focus->pMode != 0) return;
            glm::vec2 p = toScreen(focus->Position());
            queue([p](mj::TouchInput& in) {
                in.ScriptDown(mj::TouchInput::MOUSE_TOUCH_ID, p.x, p.y);
            });
            phase_ = Phase::Pressed;
            dragStep_ = 0;
            return;
        }
        case Phase::Pressed:
        case Phase::Dragging: {
            CS_Character* carried = gm->pPickingCharacter.Get();
            // Nothing is carried, or the four steps are done: let go and return to Idle, so a
            // press that missed is tried again.
            if (!carried || dragStep_ >= DRAG_STEPS) {
                queue([](mj::TouchInput& in) { in.ScriptUp(mj::TouchInput::MOUSE_TOUCH_ID); });
                phase_ = Phase::Idle;
                return;
            }
            const mj::Ref<mj::Object>* goals[] = {&gm->Goal_0, &gm->Goal_1, &gm->Goal_2};
            mj::Object* goalObject = (carried->pKind >= 0 && carried->pKind < 3)
                                         ? goals[carried->pKind]->Get()
                                         : nullptr;
            if (!goalObject) return;
            glm::vec3 target = goalObject->GetTransform().WorldPosition();
            // Height is dropped so the direction lies flat; its length of 1 leaves the distance to
            // the step alone.
            glm::vec3 dir = glm::normalize(glm::vec3(target.x, 0.0f, target.z));
            ++dragStep_;
            // Distances count from the world's origin: 1.6, 3.2, 4.8 and 6.4 units over the four
            // steps.
            glm::vec2 p = toScreen(dir * (DRAG_STEP_UNITS * float(dragStep_)));
            queue([p](mj::TouchInput& in) {
                in.ScriptMove(mj::TouchInput::MOUSE_TOUCH_ID, p.x, p.y);
            });
            phase_ = Phase::Dragging;
            return;
        }
    }
}
