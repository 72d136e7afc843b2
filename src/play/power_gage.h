#pragma once
// CS_PowerGage and CS_PowerGage_top: the power gauge on the field. A marker
// moves up a column with the power; the top piece shows the level's picture
// from an atlas and animates each level change.
#include <string_view>

#include "platform/anim/animation_event_receiver.h"
#include "platform/core/engine.h"

class CS_PowerGage : public mj::Component {
  public:
    static constexpr int BOTTOM = -1;
    static constexpr int TOP = 6;
    static constexpr float BIT_HALFHEIGHT = 0.25f;

    mj::Ref<mj::Object> bit;
    mj::Ref<mj::Object> top;
    float pRange = 0;
    float pBitBottom = 0;
    int pLevel = 0;

    void OnCreate() override;
    void Init();
    void SetPower(float thePower);
    void SetLevel(int theLevel);
    void SetTopTexture();

    // The atlas cell of a level, as a texture offset.
    static glm::vec2 LevelCell(int level);
};

class CS_PowerGage_top : public mj::Component, public mj::AnimationEventReceiver {
  public:
    mj::Ref<mj::Object> pParent;

    void OnFirstFrame() override;
    void SetTopTexture();
    bool OnAnimationEvent(std::string_view operation) override;
};
