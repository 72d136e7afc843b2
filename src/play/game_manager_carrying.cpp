// The game manager's side of carrying letters: making them, the finger's
// pick-up, carrying and release in "play", the distance rule that brings
// the next letter, and the list of letters on the field.
#include <algorithm>

#include "app/value_holder.h"
#include "platform/core/log.h"
#include "platform/input/touch_input.h"
#include "platform/physics/collider.h"
#include "platform/physics/raycast.h"
#include "platform/scene/camera.h"
#include "play/character.h"
#include "play/game_manager.h"

namespace {

// The next letter comes once the focus letter is this far from the centre.
constexpr float NEXT_CHARACTER_DISTANCE = 5.0f;

const mj::Camera* MainCamera(const mj::Engine& engine) {
    mj::Object* o = engine.FindWithTag("MainCamera");
    return o ? o->Get<mj::Camera>() : nullptr;
}

const mj::Collider* ColliderOf(const mj::Object* o) {
    return o ? o->Get<mj::Collider>() : nullptr;
}

}  // namespace

// Takes the next kind from the front of the melody, builds a letter of that kind and makes it the
// focus, the one letter a finger can pick up.
void CS_GameManager::MakeCharacter() {
    mj::Object* o = GetEngine().Instantiate(Pf_Character);
    CS_Character* c = o ? o->Get<CS_Character>() : nullptr;
    if (!c) {
        mj::Log("Pf_Character がないのでキャラクターを作れない!");
        // The object exists but has no CS_Character, so it is destroyed here instead of staying in
        // the scene outside pCharacterArray.
        if (o) GetEngine().Destroy(o);
        return;
    }
    pCharacterArray.emplace_back(o);
    // Stays -1 when the melody is empty; Init is then skipped, as no template belongs to that
    // kind.
    int kind = -1;
    if (!pMelody.empty()) {
        kind = pMelody.front();
        pMelody.erase(pMelody.begin());
    }
    // One refill adds at least ten letters, so topping up below ten keeps the queue from running
    // dry between letters.
    if (pMelody.size() < 10) MakeMelody();
    const std::shared_ptr<mj::ObjectTemplate>* templates[] = {&Pf_Chara_0, &Pf_Chara_1,
                                                              &Pf_Chara_2};
    if (kind >= 0 && kind <= 2) c->Init(kind, *templates[kind]);
    pGazedCharacter = c;
}

// Without a value holder the whole screen counts. The result is empty when there is no touch
// service or no touch lies inside the area.
std::optional<glm::vec2> CS_GameManager::FirstAcceptedTouch() const {
    const auto* input = GetEngine().GetService<mj::TouchInput>();
    if (!input) return std::nullopt;
    // The height turns the metrics over: with H = 1000, offsetY = 50 and bottomLine = 900, touches
    // with y from 100 to 950 are accepted.
    const float H = float(GetEngine().ScreenHeight());
    float left = 0, right = float(GetEngine().ScreenWidth()), top = 0, bottom = H;
    if (const CS_ValueHolder* vh = gValueHolder.Get()) {
        left = vh->offsetX;
        right = vh->rightLine;
        top = vh->offsetY;
        bottom = vh->bottomLine;
    }
    // The metrics count from the top; touches from the bottom. Edges belong to the screen.
    for (const mj::Touch& t : input->Touches())
        if (t.x >= left && t.x <= right && t.y >= H - bottom && t.y <= H - top)
            return glm::vec2(t.x, t.y);
    return std::nullopt;
}

// pInputState is 1 while a letter is carried and 0 otherwise. A frame handles either the carrying
// or a possible pick-up, not both.
void CS_GameManager::StepInput() {
    const std::optional<glm::vec2> touch = FirstAcceptedTouch();
    if (pInputState == 1) {
        if (!touch) {
            // The carrying state is reset below even if the letter is already gone.
            if (CS_Character* c = pPickingCharacter.Get()) c->Detach();
            pInputState = 0;
            pPickingCharacter = nullptr;
            pMousePosition = glm::vec3(0.0f);
            return;
        }
        const mj::Camera* camera = MainCamera(GetEngine());
        if (!camera) return;
        const mj::Ray ray = camera->ScreenPointToRay(*touch);
        // When the ray misses the ground, pMousePosition keeps the last point that was hit.
        if (auto hit = mj::Raycast(ColliderOf(XZLevel.Get()), ray.origin, ray.direction))
            pMousePosition = hit->point;
        return;
    }
    if (!touch) return;
    CS_Character* focus = pGazedCharacter.Get();
    const mj::Camera* camera = MainCamera(GetEngine());
    if (!focus || !camera) return;
    const mj::Ray ray = camera->ScreenPointToRay(*touch);
    // The touch must hit the focus letter's own shape. This is tested on every frame with a finger
    // down, so a finger that slides onto the letter picks it up too.
    if (!mj::Raycast(focus->Shape(), ray.origin, ray.direction)) return;
    auto ground = mj::Raycast(ColliderOf(XZLevel.Get()), ray.origin, ray.direction);
    pMousePosition = ground ? ground->point : glm::vec3(0.0f);
    pPickingCharacter = focus;
    focus->PickUp();
    pInputState = 1;
}

void CS_GameManager::StepDistanceRule() {
    CS_Character* focus = pGazedCharacter.Get();
    if (!focus || glm::length(focus->Position()) <= NEXT_CHARACTER_DISTANCE) return;
    // The old focus letter flies or stays carried and can still be delivered.
    pGazedCharacter = nullptr;
    // MakeCharacter can return without a new letter. The focus is already cleared by then, so the
    // old letter does not trigger this rule again on every frame.
    MakeCharacter();
}

// The two steps are independent: after the distance rule has moved the focus on, a letter can
// still be carried without being the focus.
void CS_GameManager::CharacterOutOfBounds(CS_Character* theCS_Character) {
    if (!theCS_Character) return;
    ReleaseIfCarried(*theCS_Character);
    ReplaceIfFocus(*theCS_Character);
}

// Resets only the manager's side of carrying and does not call Detach, unlike the finger's release
// in StepInput. Does nothing for a letter that is not the carried one.
void CS_GameManager::ReleaseIfCarried(CS_Character& c) {
    if (pPickingCharacter.Get() != &c) return;
    pInputState = 0;
    pPickingCharacter = nullptr;
}

// A letter that has lost the focus was already replaced by the distance rule, so only the focus
// letter brings a new one; otherwise one letter would bring two successors.
void CS_GameManager::ReplaceIfFocus(CS_Character& c) {
    if (pGazedCharacter.Get() != &c) return;
    pGazedCharacter = nullptr;
    MakeCharacter();
}

// Compares object pointers and removes the first match; an object that is not listed changes
// nothing.
void CS_GameManager::RemoveFromCharacterArray(mj::Object* theCharacter) {
    auto it = std::find_if(pCharacterArray.begin(), pCharacterArray.end(),
                           [&](const mj::Ref<mj::Object>& o) { return o.Get() == theCharacter; });
    if (it != pCharacterArray.end()) pCharacterArray.erase(it);
}

void CS_GameManager::ClearCharacters() {
    // Erase edits the list, so walk a copy, newest first.
    const std::vector<mj::Ref<mj::Object>> characters = pCharacterArray;
    for (auto it = characters.rbegin(); it != characters.rend(); ++it)
        if (mj::Object* o = it->Get())
            if (CS_Character* c = o->Get<CS_Character>()) c->Erase();
    // Drops what the loop skipped: references with no object and objects without a CS_Character.
    pCharacterArray.clear();
}
