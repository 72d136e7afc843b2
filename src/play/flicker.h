#pragma once
// CS_Flicker: the move-timer ring, which grows as the move time runs out.
#include "platform/core/engine.h"

class CS_GameManager;

class CS_Flicker : public mj::Component {
  public:
    mj::Ref<mj::Object> pFlicker;
    mj::Ref<CS_GameManager> gGameManager;

    void OnFirstFrame() override;
    void OnFrame() override;
    void Reset();
    void GameInit() {}
};
