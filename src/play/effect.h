#pragma once
// CS_Effect: a group of child objects shown with one clip (the level-up burst).
#include "platform/core/engine.h"

class CS_GameManager;

class CS_Effect : public mj::Component {
  public:
    mj::Ref<mj::Object> pFlicker;
    mj::Ref<CS_GameManager> gGameManager;

    void OnFirstFrame() override;
    void Show();
};
