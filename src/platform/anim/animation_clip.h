#pragma once
// An animation clip: plain data, built once (usually by ClipBuilder) and shared
// read-only between every Animation that plays it.
//
// Each track drives one property of one object, named by a path of child names
// relative to the animated object ("" is the object itself, "Graphic/Top" a
// grandchild). Keys are sorted by time; before the first key a track holds the
// first value, after the last key the last value. Rotations interpolate by
// slerp, everything else linearly, or in steps (a step track keeps a key's value
// until the next key's time, which is what an atlas cell swap wants).
//
// Events name an operation that the animated object's components are asked to
// run when playback passes the event's time (see animation_event_receiver.h).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace mj {

enum class WrapMode {
    Once,  // plays to the end and holds the last pose
    Loop,  // starts over at the end
};

enum class AnimatedProperty {
    LocalPosition,      // vec3
    LocalRotation,      // quat
    LocalScale,         // vec3
    MainTextureOffset,  // vec2 of one material slot, delivered to an AnimatedMaterialTarget
};

enum class Interpolation { Linear, Step };

// One key's value in a single shape for every property: a vec3 in xyz, a vec2
// in xy, a quaternion as (x, y, z, w).
struct AnimationKey {
    double time = 0;
    glm::vec4 value{0.0f};
};

struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    Interpolation interpolation = Interpolation::Linear;
    int materialSlot = 0;  // texture offset tracks only
    std::vector<AnimationKey> keys;

    // The value at a time within the clip; an empty track gives zeros.
    glm::vec4 Sample(double time) const;
};

struct AnimationEvent {
    double time = 0;
    std::string operation;
};

struct AnimationClip {
    std::string name;
    double length = 0;  // seconds
    WrapMode wrap = WrapMode::Once;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time, each within [0, length]
};

// Conversions between a property's own type and the key shape.
inline glm::vec4 KeyValue(const glm::vec3& v) {
    return glm::vec4(v, 0.0f);
}
inline glm::vec4 KeyValue(const glm::vec2& v) {
    return glm::vec4(v, 0.0f, 0.0f);
}
inline glm::vec4 KeyValue(const glm::quat& q) {
    return glm::vec4(q.x, q.y, q.z, q.w);
}
inline glm::quat KeyRotation(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}

}  // namespace mj
