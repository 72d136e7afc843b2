// The prize stand: the prize manager's object at the back of the field's
// centre, with the sparkle it shows whenever the prize on show changes.
#include "platform/anim/animation.h"
#include "platform/anim/clip_builder.h"
#include "platform/render/mesh.h"
#include "platform/scene/mesh_renderer.h"
#include "play/effect.h"
#include "prizes/prize_manager.h"
#include "scenes/asset_loading.h"
#include "scenes/prize_scene.h"

namespace {

// In front of the middle goal, raised above the ground (y -2) like the letters
// and goals: the collection camera sees the whole prize above its board, and
// in play it stands clear of the waiting letter.
constexpr glm::vec3 STAND_POSITION{0.0f, -0.9f, 4.0f};

// A ring of stars that flares up around the prize and fades as it sinks.
mj::Object& BuildSparkle(mj::Engine& e) {
    mj::Object& effect = e.CreateObject("PrizeEffect");
    effect.GetTransform().localPosition = STAND_POSITION + glm::vec3(0.0f, 1.2f, -0.8f);
    mj::Object& stars = e.CreateObject("Stars");
    stars.GetTransform().SetParent(&effect, false);
    stars.AddComponent<mj::MeshRenderer>().SetMesh(
        LoadSceneAsset<mj::Mesh>(e, "models/effect/levelup"));
    auto& anim = effect.AddComponent<mj::Animation>();
    anim.AddClip(
        mj::ClipBuilder("Ac_effect_0", 0.6)
            .Scale("Stars", {{0, glm::vec3(0.4f)}, {0.2, glm::vec3(1.1f)}, {0.6, glm::vec3(0.0f)}})
            .Position("Stars", {{0, glm::vec3(0.0f)}, {0.6, glm::vec3(0.0f, -0.8f, 0.0f)}})
            .Build());
    effect.AddComponent<CS_Effect>();
    return effect;
}

}  // namespace

void BuildPrizeStand(mj::Engine& e) {
    mj::Object& stand = e.CreateObject("Pf_PrizeManager");
    stand.GetTransform().localPosition = STAND_POSITION;
    auto& pm = stand.AddComponent<CS_PrizeManager>();
    pm.Hatena = LoadSceneAsset<mj::ObjectTemplate>(e, "Pf/Prize/Hatena");
    pm.Effect_0 = &BuildSparkle(e);
}
