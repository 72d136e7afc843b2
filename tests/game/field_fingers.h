#pragma once
// A finger on the field for the play tests: ground points become touch
// pixels through the main camera, and a throw is the moves a player makes
// (down on the waiting letter, one drag step, lift). A finger read in one
// frame moves the letter in a later frame's physics step (0.02 s), so each
// position is held for three frames at 60 frames a second.
#include <glm/glm.hpp>

#include "game_fixture.h"
#include "platform/input/touch_input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/camera.h"
#include "play/character.h"
#include "play/game_manager.h"

class FieldFingers : public GameFixture {
  protected:
    // Boots, starts a game and runs until "play" has made the first letter.
    void StartPlaying(int type, int mode, int difficulty) {
        Launch();
        Frames(1);
        StartGame(type, mode, difficulty);
        ASSERT_TRUE(RunUntilState(GameState::Play));
    }

    const mj::Camera& MainCamera() {
        return *Engine().FindWithTag("MainCamera")->Get<mj::Camera>();
    }
    glm::vec2 PixelOf(const glm::vec3& world) {
        glm::vec3 s = MainCamera().WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    void Down(glm::vec2 px, long hold = 3) {
        session->QueueInput([px](mj::TouchInput& in) {
            in.ScriptDown(mj::TouchInput::MOUSE_TOUCH_ID, px.x, px.y);
        });
        Frames(hold);
    }
    void Move(glm::vec2 px, long hold = 3) {
        session->QueueInput([px](mj::TouchInput& in) {
            in.ScriptMove(mj::TouchInput::MOUSE_TOUCH_ID, px.x, px.y);
        });
        Frames(hold);
    }
    // A lifted touch is still listed in the frame it ends, so the release comes a frame later.
    void Up(long hold = 2) {
        session->QueueInput(
            [](mj::TouchInput& in) { in.ScriptUp(mj::TouchInput::MOUSE_TOUCH_ID); });
        Frames(hold);
    }
    void DownAt(const glm::vec3& ground, long hold = 3) { Down(PixelOf(ground), hold); }
    void MoveTo(const glm::vec3& ground, long hold = 3) { Move(PixelOf(ground), hold); }

    // Picks up the waiting letter, drags it to `release` and lets go.
    void Throw(const glm::vec3& release) {
        DownAt(glm::vec3(0.0f), 1);
        MoveTo(release);
        Up();
    }
    // A throw at full speed from 4.5 units out, straight at goal `kind`.
    void ThrowAt(int kind) { Throw(Toward(kind, 4.5f)); }

    glm::vec3 GoalPosition(int kind) {
        const mj::Ref<mj::Object>* goals[] = {&GameManager().Goal_0, &GameManager().Goal_1,
                                              &GameManager().Goal_2};
        return goals[kind]->Get()->GetTransform().WorldPosition();
    }
    // The ground point `distance` from the centre on the way to goal `kind`.
    glm::vec3 Toward(int kind, float distance) {
        glm::vec3 g = GoalPosition(kind);
        return glm::normalize(glm::vec3(g.x, 0.0f, g.z)) * distance;
    }

    CS_Character* Focus() { return GameManager().pGazedCharacter.Get(); }
    glm::vec3 VelocityOf(CS_Character* c) { return c->Body()->Velocity(); }
};
