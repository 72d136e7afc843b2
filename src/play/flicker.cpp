/*
 * Scales a ring object each frame by the share of the move time already used, with both timers
 * read from the game manager found by name on the first frame.
 */
#include "play/flicker.h"

#include <algorithm>

#include "play/game_manager.h"

void CS_Flicker::OnFirstFrame() {
    if (mj::Object* gm = GetEngine().FindByName("gGameManager"))
        gGameManager = gm->Get<CS_GameManager>();
}

void CS_Flicker::OnFrame() {
    CS_GameManager* gm = gGameManager.Get();
    mj::Object* ring = pFlicker.Get();
    if (!gm || !ring || gm->pMoveTimer <= 0 || gm->pMoveTimer_default <= 0) return;
    // With 2 s given and 0.5 s left the scale is 0.75; the floor matches the size Reset sets.
    float s = std::max(0.01f, (gm->pMoveTimer_default - gm->pMoveTimer) / gm->pMoveTimer_default);
    ring->GetTransform().localScale = glm::vec3(s, 1.0f, s);
}

void CS_Flicker::Reset() {
    if (mj::Object* ring = pFlicker.Get())
        ring->GetTransform().localScale = glm::vec3(0.01f, 1.0f, 0.01f);
}
