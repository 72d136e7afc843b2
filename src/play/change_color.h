#pragma once
// CS_ChangeColor: tints the first material of its object's renderer (the
// horizon) with one of the category colours; its own copy, so nothing else
// changes colour with it.
#include <glm/glm.hpp>

#include "platform/core/engine.h"

class CS_ChangeColor : public mj::Component {
  public:
    void OnFirstFrame() override { SetColor(100); }
    void SetColor(int theColor);
    // The colour of an index; any index outside the table is the default.
    static glm::vec4 ColorOf(int theColor);
};
