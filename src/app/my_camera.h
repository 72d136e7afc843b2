#pragma once
// MyCamera: fits the camera of its object to the logical screen on its first
// frame: aspect 2/3, and a pixel rectangle over the logical screen's area.
// The value holder fits it again whenever the screen changes size.
#include "platform/core/engine.h"

class MyCamera : public mj::Component {
  public:
    void OnFirstFrame() override { SetAspectAndRect(); }
    void SetAspectAndRect();
};
