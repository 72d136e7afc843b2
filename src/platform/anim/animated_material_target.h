#pragma once
// Where an animation's texture offset tracks deliver their values. A component
// that draws with materials (a mesh renderer) implements it; the Animation
// finds it among the components of the track's target object, so this module
// needs to know nothing about rendering. A slot the target does not have is
// the target's to ignore.
#include <glm/vec2.hpp>

namespace mj {

class AnimatedMaterialTarget {
  public:
    virtual ~AnimatedMaterialTarget() = default;
    virtual void SetAnimatedTextureOffset(int materialSlot, const glm::vec2& offset) = 0;
};

}  // namespace mj
