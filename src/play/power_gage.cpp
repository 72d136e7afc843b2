/*
 * Moves the power marker along its column and changes the level picture in step with an animation.
 * SetLevel stores the level and starts a clip on the top piece; the clip's "SetTopTexture" event
 * reaches CS_PowerGage_top, which calls back through pParent to set the new picture.
 */
#include "play/power_gage.h"

#include "platform/anim/animation.h"
#include "platform/scene/mesh_renderer.h"

// The atlas has two columns. Level 4 gives l = 3, column 1 and row 1, so the offset is (0.5,
// 0.328125); level 0 shares the cell of level 1.
glm::vec2 CS_PowerGage::LevelCell(int level) {
    int l = level - 1;
    if (l < 0) l = 0;
    return {float(l % 2) * 0.5f, float(l / 2) * 0.328125f};
}

void CS_PowerGage::OnCreate() {
    // Both values must be set before SetPower reads them. Power 0 puts the marker at -0.75 and
    // power 100 at 5.75, a BIT_HALFHEIGHT inside BOTTOM and TOP.
    pRange = 6.5f;
    pBitBottom = -0.75f;
    SetPower(0);
    pLevel = 1;
    SetTopTexture();
}

void CS_PowerGage::Init() {
    SetPower(0);
    pLevel = 1;
    SetTopTexture();
}

void CS_PowerGage::SetPower(float thePower) {
    if (mj::Object* b = bit.Get())
        b->GetTransform().localPosition =
            glm::vec3(0.0f, pBitBottom + thePower / 100.0f * pRange, 0.0f);
}

void CS_PowerGage::SetLevel(int theLevel) {
    if (theLevel == pLevel) return;
    if (mj::Object* t = top.Get())
        if (auto* anim = t->Get<mj::Animation>()) {
            anim->Stop();
            anim->Play(theLevel > pLevel ? "Ac_pgage_increase" : "Ac_pgage_decrease");
        }
    // Stored after the comparison above, which needs the old level to choose the clip.
    pLevel = theLevel;
}

void CS_PowerGage::SetTopTexture() {
    mj::Object* t = top.Get();
    auto* renderer = t ? t->Get<mj::MeshRenderer>() : nullptr;
    if (!renderer || !renderer->GetMesh()) return;
    int slot = renderer->GetMesh()->PrimitiveIndex("level");
    if (slot >= 0 && slot < int(renderer->Materials().size()))
        renderer->Materials()[slot].mainTextureOffset = LevelCell(pLevel);
}

void CS_PowerGage_top::OnFirstFrame() {
    if (auto* anim = GetObject().Get<mj::Animation>()) anim->Stop();
}

void CS_PowerGage_top::SetTopTexture() {
    if (mj::Object* p = pParent.Get())
        if (auto* gauge = p->Get<CS_PowerGage>()) gauge->SetTopTexture();
}

bool CS_PowerGage_top::OnAnimationEvent(std::string_view operation) {
    if (operation != "SetTopTexture") return false;
    SetTopTexture();
    return true;
}
