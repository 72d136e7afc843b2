/*
 * Hides the object's direct children on the first frame, until Show turns them on and plays the
 * clip for them.
 */
#include "play/effect.h"

#include "platform/anim/animation.h"

void CS_Effect::OnFirstFrame() {
    if (auto* anim = GetObject().Get<mj::Animation>()) anim->Stop();
    for (mj::Object* c : GetObject().GetTransform().Children()) c->SetActive(false);
}

void CS_Effect::Show() {
    for (mj::Object* c : GetObject().GetTransform().Children()) c->SetActive(true);
    if (auto* anim = GetObject().Get<mj::Animation>()) anim->Play("Ac_effect_0");
}
