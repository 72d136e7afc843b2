/*
 * Reads a track at one moment by finding the two keys around it and mixing their values, with the
 * end values held outside the keyed range.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>

namespace mj {

glm::vec4 AnimationTrack::Sample(double time) const {
    if (keys.empty()) return glm::vec4(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; the one before it exists since time > front.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](double t, const AnimationKey& k) { return t < k.time; });
    auto prev = next - 1;
    if (interpolation == Interpolation::Step) return prev->value;
    // next is strictly later than prev even beside equal-time keys, so the divisor is above zero;
    // keys at 0 and 0.4 give f = 0.25 at time 0.1.
    float f = static_cast<float>((time - prev->time) / (next->time - prev->time));
    if (property == AnimatedProperty::LocalRotation) {
        return KeyValue(glm::slerp(KeyRotation(prev->value), KeyRotation(next->value), f));
    }
    return glm::mix(prev->value, next->value, f);
}

}  // namespace mj
