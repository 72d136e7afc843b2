/*
 * Gathers tracks and events in one clip through chained calls, then hands out a shared read-only
 * copy of it. The typed track methods all funnel into AddTrack, which turns their keys into the
 * common vec4 shape and sorts them at once. Events are clamped as they arrive, against the length
 * the constructor fixed, but sorted only in Build.
 */
#include "platform/anim/clip_builder.h"

#include <algorithm>

#include "platform/core/log.h"

namespace mj {

ClipBuilder::ClipBuilder(std::string name, double length) {
    clip_.name = std::move(name);
    if (length < 0) {
        Log("clip '" + clip_.name + "': negative length " + std::to_string(length) +
            ", taken as 0");
        // Event clamps to the range 0 to length, and std::clamp needs an upper bound that is not
        // below the lower one.
        length = 0;
    }
    clip_.length = length;
}

ClipBuilder& ClipBuilder::Once() {
    clip_.wrap = WrapMode::Once;
    return *this;
}

ClipBuilder& ClipBuilder::Loop() {
    clip_.wrap = WrapMode::Loop;
    return *this;
}

template <class V>
ClipBuilder& ClipBuilder::AddTrack(std::string path, AnimatedProperty property,
                                   Interpolation interpolation, int materialSlot,
                                   const std::vector<Key<V>>& keys) {
    // Checked before emplace_back, so a dropped track leaves no empty entry in the clip.
    if (keys.empty()) {
        Log("clip '" + clip_.name + "': a track of '" + path + "' has no keys and was dropped");
        return *this;
    }
    AnimationTrack& track = clip_.tracks.emplace_back();
    track.path = std::move(path);
    track.property = property;
    track.interpolation = interpolation;
    track.materialSlot = materialSlot;
    for (const Key<V>& k : keys) track.keys.push_back({k.time, KeyValue(k.value)});
    // Stability is what makes a jump work: with keys A at 0, B and C at 0.3 and D at 0.6, Sample
    // heads for B before 0.3 and starts from C at 0.3.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
    return *this;
}

ClipBuilder& ClipBuilder::Position(std::string path, std::vector<Key<glm::vec3>> keys) {
    return AddTrack(std::move(path), AnimatedProperty::LocalPosition, Interpolation::Linear, 0,
                    keys);
}

ClipBuilder& ClipBuilder::Rotation(std::string path, std::vector<Key<glm::quat>> keys) {
    // Linear here leads to slerp, since Sample picks it by the property.
    return AddTrack(std::move(path), AnimatedProperty::LocalRotation, Interpolation::Linear, 0,
                    keys);
}

ClipBuilder& ClipBuilder::Scale(std::string path, std::vector<Key<glm::vec3>> keys) {
    return AddTrack(std::move(path), AnimatedProperty::LocalScale, Interpolation::Linear, 0, keys);
}

ClipBuilder& ClipBuilder::TextureOffset(std::string path, int materialSlot,
                                        std::vector<Key<glm::vec2>> keys,
                                        Interpolation interpolation) {
    return AddTrack(std::move(path), AnimatedProperty::MainTextureOffset, interpolation,
                    materialSlot, keys);
}

ClipBuilder& ClipBuilder::Event(double time, std::string operation) {
    // A time inside the clip comes back unchanged, so the exact comparison below spots only moved
    // events: in a clip of 0.6 s, 0.8 becomes 0.6.
    double at = std::clamp(time, 0.0, clip_.length);
    if (at != time) {
        Log("clip '" + clip_.name + "': event '" + operation + "' at " + std::to_string(time) +
            " s lies outside the clip, moved to " + std::to_string(at) + " s");
    }
    clip_.events.push_back({at, std::move(operation)});
    return *this;
}

std::shared_ptr<const AnimationClip> ClipBuilder::Build() {
    std::stable_sort(
        clip_.events.begin(), clip_.events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    // Copies the clip, so later calls on the builder leave clips already built as they are.
    return std::make_shared<const AnimationClip>(clip_);
}

}  // namespace mj
