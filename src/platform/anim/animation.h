#pragma once
// Animation: a component that plays named clips on its object and the object's
// descendants.
//
// - Play(name) starts a clip from its beginning at full weight and stops every
//   other; playing the clip that already plays starts it over.
// - CrossFade(name, seconds) raises the clip's weight linearly from 0 to 1 over
//   the time while every other clip's weight falls linearly to 0 (a clip that
//   is still running keeps its place instead of starting over). Cross-fading
//   to the clip that already plays at full weight does nothing.
// - Stop() stops every clip; the pose stays where it is.
// - A name the component has no clip for is logged with the object's name and
//   changes nothing.
//
// Blending: positions and scales mix by weight, rotations slerp, a texture
// offset takes the value of the heaviest clip. While the weights add up to less
// than one (fading in from a stopped pose, or a property that only the clip
// fading out animates) the rest is the property's value as it stood when the
// fade began, so a fade always starts from where the object was, and moves
// linearly from there whatever the frame rate.
//
// Time: AdvanceAnimations moves every clip by the frame's scaled time, then
// writes the pose, then runs the events passed, in time order. An event fires
// once each time playback passes its time, an event at the end of a "once" clip
// when the clip ends. A clip that is being faded out has been replaced and
// fires no more events. A time of 0 (time scale 0) changes nothing at all, so
// a clip played meanwhile shows its pose with the first advance.
// A "once" clip that has ended holds its last pose; it no longer counts as
// playing but keeps its weight in the blend until it is faded out or stopped.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/engine.h"

namespace mj {

struct PropertyBlend;

class Animation : public Component {
  public:
    // Adds a clip under its own name, replacing one of the same name (a clip
    // already running keeps the data it started with). None is logged.
    void AddClip(std::shared_ptr<const AnimationClip> clip);
    bool HasClip(std::string_view name) const { return clips_.find(name) != clips_.end(); }

    void Play(std::string_view name);
    void CrossFade(std::string_view name, double seconds);
    void Stop();

    // A clip is playing while its time still moves (also while fading out).
    bool IsPlaying(std::string_view name) const;
    bool IsPlaying() const;
    // The clip last given to Play or CrossFade; empty after Stop.
    const std::string& CurrentClip() const { return current_; }

    // Moves every clip by dt seconds, writes the pose and fires the events
    // passed. AdvanceAnimations calls it for every active component.
    void Advance(double dt);

  private:
    struct Playback {
        std::shared_ptr<const AnimationClip> clip;
        double time = 0;  // seconds since the start; a loop's cycles are not folded away
        bool ended = false;
        float weight = 1;
        float fadeFrom = 1, fadeTo = 1;
        double fadeTime = 0, fadeElapsed = 0;
        uint64_t serial = 0;  // tells a restarted playback from the one before it
    };
    struct PassedEvent {
        double frameOffset;  // seconds into this advance
        uint64_t serial;
        const AnimationEvent* event;
        std::shared_ptr<const AnimationClip> clip;
    };

    std::shared_ptr<const AnimationClip> FindClip(std::string_view name, const char* request);
    Playback& Start(std::shared_ptr<const AnimationClip> clip, float weight);
    void CollectEvents(const Playback& p, double from, double to,
                       std::vector<PassedEvent>& out) const;
    void ApplyPose();
    void FireEvents(std::vector<PassedEvent>& passed);
    Object* FindTarget(const std::string& path);
    void LogOnce(const std::string& key, const std::string& line);

    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
    // A property's value when the current fade began, taken the first time the
    // clips' weights leave it a share.
    struct HeldValue {
        std::string path;
        AnimatedProperty property;
        glm::vec4 value;
    };
    // The held value where the clips leave the property a share, else `now`.
    glm::vec4 HeldOr(const PropertyBlend& prop, const glm::vec4& now);

    std::vector<Playback> playing_;
    std::vector<HeldValue> held_;
    std::string current_;
    uint64_t nextSerial_ = 1;
    std::set<std::string> logged_;
};

// Advances every started Animation on an active object; wire it into
// FrameStages::animate, which passes the frame's scaled time.
void AdvanceAnimations(Engine& engine, double dt);

}  // namespace mj
