#pragma once
// Mixing the values that several weighted clips give one property. Weights
// are those of the clips at this moment; where they add up to less than one,
// the property's current value fills the rest, and where they add up to more,
// they are scaled down to one.
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace mj {

struct WeightedValue {
    glm::vec4 value;
    float weight;
};

// Every clip's value for one property of one target, in the order the clips
// started (the newest last).
struct PropertyBlend {
    std::string path;
    AnimatedProperty property;
    int materialSlot;
    std::vector<WeightedValue> values;
};

// Collects the samples of every track of every clip, grouped by property.
class PoseBlend {
  public:
    void Add(const AnimationTrack& track, double time, float weight);
    const std::vector<PropertyBlend>& Properties() const { return properties_; }

  private:
    std::vector<PropertyBlend> properties_;
};

// What is left to the property's own value: 1 minus the clips' weights, or 0.
float CurrentShare(const std::vector<WeightedValue>& values);

glm::vec3 BlendVector(const glm::vec3& current, const std::vector<WeightedValue>& values);
glm::quat BlendRotation(const glm::quat& current, const std::vector<WeightedValue>& values);
// The heaviest clip's value (the newest on a tie), or none when the current
// value's share outweighs every clip.
std::optional<glm::vec2> BlendHeaviest(const std::vector<WeightedValue>& values);

}  // namespace mj
