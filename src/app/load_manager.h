#pragma once
// CS_LoadManager: the load scene's controller. Makes the value holder (which
// makes the other app-wide objects and loads every setting) and hands over to
// the play scene on its first frame.
#include <memory>

#include "platform/core/engine.h"

class CS_ValueHolder;
class CS_SoundMachine;

class CS_LoadManager : public mj::Component {
  public:
    std::shared_ptr<mj::ObjectTemplate> Pf_ValueHolder;
    mj::Ref<CS_ValueHolder> gValueHolder;
    mj::Ref<CS_SoundMachine> gSoundMachine;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override { Pf_ValueHolder.reset(); }
};
