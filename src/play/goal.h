#pragma once
// CS_Goal and CS_Goal_Graphic: the three goals of the field. A goal holds
// one graphic of its kind (made from Pf_goal0/1/2, replaced by Init), whose
// animation shows how the goal feels ("ready", "dance", "ok", "stuck",
// "die", "over"), and a shadow on the ground that follows the graphic.
#include <memory>
#include <string_view>

#include "platform/anim/animation_event_receiver.h"
#include "platform/core/engine.h"

namespace mj {
class Texture;
}
class CS_GameManager;

class CS_Goal : public mj::Component {
  public:
    std::shared_ptr<mj::ObjectTemplate> Pf_goal0, Pf_goal1, Pf_goal2;
    mj::Ref<mj::Object> shadow;
    int pKind = 0;
    mj::Ref<mj::Object> pGraphic;
    mj::Ref<CS_GameManager> gGameManager;

    void OnFirstFrame() override;
    void OnFrame() override;

    void Init(int theKind);
    void SetAnimation(std::string_view theAnimation);
    void SetTexture(const std::shared_ptr<mj::Texture>& theTexture);
};

class CS_Goal_Graphic : public mj::Component, public mj::AnimationEventReceiver {
  public:
    std::shared_ptr<mj::Texture> texture_0, texture_1;  // scene data; nothing reads them

    void SetAnimation(std::string_view theAnimation);
    void SetTexture(const std::shared_ptr<mj::Texture>& theTexture);
    void EndOK();
    void EndStuck();
    bool OnAnimationEvent(std::string_view operation) override;
};
