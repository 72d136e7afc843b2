#include "platform/anim/pose_blend.h"

namespace mj {
namespace {

// Weights this close to a whole are whole: fades add up in floating point.
constexpr float WEIGHT_EPS = 1e-5f;

float TotalWeight(const std::vector<WeightedValue>& values) {
    float total = 0;
    for (const WeightedValue& v : values) total += v.weight;
    return total;
}

}  // namespace

float CurrentShare(const std::vector<WeightedValue>& values) {
    float rest = 1.0f - TotalWeight(values);
    return rest > WEIGHT_EPS ? rest : 0.0f;
}

void PoseBlend::Add(const AnimationTrack& track, double time, float weight) {
    if (track.keys.empty() || weight <= 0) return;
    PropertyBlend* blend = nullptr;
    for (PropertyBlend& b : properties_) {
        if (b.property == track.property && b.path == track.path &&
            b.materialSlot == track.materialSlot) {
            blend = &b;
            break;
        }
    }
    if (!blend) {
        blend = &properties_.emplace_back(
            PropertyBlend{track.path, track.property, track.materialSlot, {}});
    }
    blend->values.push_back({track.Sample(time), weight});
}

glm::vec3 BlendVector(const glm::vec3& current, const std::vector<WeightedValue>& values) {
    float share = CurrentShare(values);
    glm::vec3 sum = current * share;
    float total = share;
    for (const WeightedValue& v : values) {
        sum += glm::vec3(v.value) * v.weight;
        total += v.weight;
    }
    return total > 0 ? sum / total : current;
}

glm::quat BlendRotation(const glm::quat& current, const std::vector<WeightedValue>& values) {
    // Slerp towards each value in turn by its share of the weight so far: the
    // order does not matter for two values and hardly for more.
    float total = CurrentShare(values);
    glm::quat q = current;
    for (const WeightedValue& v : values) {
        if (v.weight <= 0) continue;
        total += v.weight;
        q = glm::slerp(q, KeyRotation(v.value), v.weight / total);
    }
    return glm::normalize(q);
}

std::optional<glm::vec2> BlendHeaviest(const std::vector<WeightedValue>& values) {
    const WeightedValue* best = nullptr;
    for (const WeightedValue& v : values)
        if (!best || v.weight >= best->weight) best = &v;
    if (!best || CurrentShare(values) > best->weight) return std::nullopt;
    return glm::vec2(best->value);
}

}  // namespace mj
