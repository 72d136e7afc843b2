/*
 * Swaps the goal's model, passes animation and texture requests on to it and keeps the shadow
 * beneath it. Calls on CS_Goal reach the CS_Goal_Graphic of the model through pGraphic, which Init
 * sets, so they change nothing while no model is there. Animation events come back to
 * CS_Goal_Graphic and lead from a short reaction into the dance.
 */
#include "play/goal.h"

#include "platform/anim/animation.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "platform/scene/mesh_renderer.h"
#include "play/game_manager.h"

namespace {

struct GoalClip {
    std::string_view name;
    const char* clip;
    double fade;
};

// The last value is the fade handed to CrossFade. A name that is not in this table leaves the
// running clip alone.
constexpr GoalClip GOAL_CLIPS[] = {
    {"ready", "Ac_goal_ready", 1.5}, {"dance", "Ac_goal_dance", 3.0}, {"ok", "Ac_goal_ok", 0.1},
    {"stuck", "Ac_goal_stuck", 0.1}, {"die", "Ac_goal_die", 0.1},     {"over", "Ac_goal_over", 0.3},
};

}  // namespace

void CS_Goal::OnFirstFrame() {
    if (mj::Object* gm = GetEngine().FindByName("gGameManager"))
        gGameManager = gm->Get<CS_GameManager>();
    if (mj::Object* s = shadow.Get()) s->GetTransform().localScale = glm::vec3(1.0f);
}

void CS_Goal::OnFrame() {
    mj::Object* g = pGraphic.Get();
    mj::Object* s = shadow.Get();
    if (!g || !s) return;
    const glm::vec3& p = g->GetTransform().localPosition;
    // Only x and z are copied, so the shadow stays at one height while the graphic moves up and
    // down. Both are local positions and line up only while the two parent spaces match.
    s->GetTransform().localPosition = glm::vec3(p.x, -1.95f, p.z);
}

void CS_Goal::Init(int theKind) {
    // The old graphic goes before the range check, so a kind outside 0 to 2 leaves the goal
    // without a graphic.
    GetEngine().Destroy(pGraphic);
    pGraphic.Reset();
    pKind = theKind;
    const std::shared_ptr<mj::ObjectTemplate>* templates[] = {&Pf_goal0, &Pf_goal1, &Pf_goal2};
    if (theKind < 0 || theKind > 2) return;
    mj::Object* g = GetEngine().Instantiate(*templates[theKind]);
    if (!g) return;
    g->GetTransform().SetParent(&GetObject(), false);
    // The local pose is reset after parenting, so the model sits at the goal's origin whatever
    // pose its template has.
    g->GetTransform().localPosition = glm::vec3(0.0f);
    g->GetTransform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    pGraphic = g;
}

void CS_Goal::SetAnimation(std::string_view theAnimation) {
    if (mj::Object* g = pGraphic.Get())
        if (auto* graphic = g->Get<CS_Goal_Graphic>()) graphic->SetAnimation(theAnimation);
}

void CS_Goal::SetTexture(const std::shared_ptr<mj::Texture>& theTexture) {
    mj::Object* g = pGraphic.Get();
    if (!g) {
        mj::Log("pGraphicがないよ");
        return;
    }
    if (auto* graphic = g->Get<CS_Goal_Graphic>()) graphic->SetTexture(theTexture);
}

void CS_Goal_Graphic::SetAnimation(std::string_view theAnimation) {
    auto* anim = GetObject().Get<mj::Animation>();
    if (!anim) return;
    for (auto& c : GOAL_CLIPS)
        if (c.name == theAnimation) anim->CrossFade(c.clip, c.fade);
}

void CS_Goal_Graphic::SetTexture(const std::shared_ptr<mj::Texture>& theTexture) {
    auto* renderer = GetObject().Get<mj::MeshRenderer>();
    // A picture that failed to load keeps the goal's own rather than blanking it.
    if (!renderer || !theTexture) return;
    for (auto& m : renderer->Materials())
        if (m.mainTexture) m.mainTexture = theTexture;
}

void CS_Goal_Graphic::EndOK() {
    if (auto* anim = GetObject().Get<mj::Animation>()) anim->CrossFade("Ac_goal_dance", 0.1);
}

void CS_Goal_Graphic::EndStuck() {
    EndOK();
}

bool CS_Goal_Graphic::OnAnimationEvent(std::string_view operation) {
    if (operation == "EndOK") {
        EndOK();
        return true;
    }
    if (operation == "EndStuck") {
        EndStuck();
        return true;
    }
    return false;
}
