/*
 * Plays named clips on an object and the objects below it. Play, CrossFade and Stop only edit the
 * list of playbacks; Advance then moves times and fades on, writes the weighted pose and last runs
 * the events that were passed. An ended clip stays in the list, so its final pose holds until
 * something replaces it. Event receivers may change the list or destroy the component, so events
 * are gathered first and checked again by playback serial before they fire.
 */
#include "platform/anim/animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/anim/animated_material_target.h"
#include "platform/anim/animation_event_receiver.h"
#include "platform/anim/pose_blend.h"
#include "platform/core/log.h"

namespace mj {
namespace {

// Frame times add up in floating point: a clip whose time is this close to an
// event or to its end has reached it.
constexpr double TIME_EPS = 1e-9;
constexpr float WEIGHT_EPS = 1e-5f;
// A long stall over a short loop would otherwise fire its events without end.
constexpr int MAX_LOOP_PASSES = 64;

// A loop needs a real length: CollectEvents divides by it and ApplyPose takes the time modulo it.
// A looping clip of no length is played as one that ends.
bool Loops(const AnimationClip& clip) {
    return clip.wrap == WrapMode::Loop && clip.length > TIME_EPS;
}

}  // namespace

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) {
        Log("animation on '" + GetObject().name + "': AddClip was given no clip");
        return;
    }
    std::string name = clip->name;
    clips_[name] = std::move(clip);
}

std::shared_ptr<const AnimationClip> Animation::FindClip(std::string_view name,
                                                         const char* request) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    Log("animation on '" + GetObject().name + "': no clip '" + std::string(name) + "' to " +
        request);
    return nullptr;
}

// The serial marks this one run of the clip, so events gathered from an earlier run of the same
// clip do not match it. Equal fade ends mean no fade is under way.
Animation::Playback& Animation::Start(std::shared_ptr<const AnimationClip> clip, float weight) {
    Playback& p = playing_.emplace_back();
    p.clip = std::move(clip);
    p.weight = p.fadeFrom = p.fadeTo = weight;
    p.serial = nextSerial_++;
    return p;
}

void Animation::Play(std::string_view name) {
    auto clip = FindClip(name, "play");
    if (!clip) return;
    // Cleared only after the lookup succeeded: an unknown name leaves the present clips playing.
    playing_.clear();
    held_.clear();
    current_ = clip->name;
    Start(std::move(clip), 1.0f);
}

void Animation::CrossFade(std::string_view name, double seconds) {
    auto clip = FindClip(name, "cross-fade to");
    if (!clip) return;
    auto running = std::find_if(playing_.begin(), playing_.end(), [&](const Playback& p) {
        return !p.ended && p.clip->name == clip->name;
    });
    // Already at full weight and staying there, so repeated requests change nothing. During a fade
    // a new request goes on and starts the fade time again from the present weight.
    if (running != playing_.end() && running->fadeTo >= 1 && running->weight >= 1 - WEIGHT_EPS)
        return;

    // A clip that ended (or was never started) starts over; one still running
    // keeps its time and fades up from the weight it has.
    uint64_t target = 0;
    if (running != playing_.end()) {
        target = running->serial;
    } else {
        std::erase_if(playing_, [&](const Playback& p) { return p.clip->name == clip->name; });
        // Weight 0 lets the clip come in gradually even when nothing else plays; HeldOr supplies
        // the pose it blends from.
        target = Start(clip, 0.0f).serial;
    }
    if (seconds < 0) seconds = 0;
    for (Playback& p : playing_) {
        // Fades start from the present weights, so interrupting one causes no jump: with A at 0.75
        // and B at 0.25, a fade to C takes A and B down from there.
        p.fadeFrom = p.weight;
        p.fadeTo = p.serial == target ? 1.0f : 0.0f;
        p.fadeTime = seconds;
        p.fadeElapsed = 0;
        // Advance skips a fade of no length, so the final weight has to be set here.
        if (seconds == 0) p.weight = p.fadeTo;
    }
    std::erase_if(playing_, [](const Playback& p) { return p.fadeTo <= 0 && p.weight <= 0; });
    held_.clear();
    current_ = clip->name;
}

void Animation::Stop() {
    playing_.clear();
    held_.clear();
    current_.clear();
}

// A clip that is fading out still counts as playing until it ends or is dropped.
bool Animation::IsPlaying(std::string_view name) const {
    return std::any_of(playing_.begin(), playing_.end(),
                       [&](const Playback& p) { return !p.ended && p.clip->name == name; });
}

bool Animation::IsPlaying() const {
    return std::any_of(playing_.begin(), playing_.end(),
                       [](const Playback& p) { return !p.ended; });
}

void Animation::Advance(double dt) {
    if (dt <= 0 || playing_.empty()) return;
    std::vector<PassedEvent> passed;
    for (Playback& p : playing_) {
        if (p.fadeElapsed < p.fadeTime) {
            p.fadeElapsed = std::min(p.fadeTime, p.fadeElapsed + dt);
            float f = static_cast<float>(p.fadeElapsed / p.fadeTime);
            p.weight = p.fadeFrom + (p.fadeTo - p.fadeFrom) * f;
        }
        if (p.ended) continue;
        const AnimationClip& clip = *p.clip;
        double from = p.time;
        double to = from + dt;
        // A clip that does not loop stops exactly at its length: at 0.99 of 1.0, a step of 0.02
        // gives 1.0 and ends it. A loop's time is left to grow, as CollectEvents counts cycles
        // from it.
        if (!Loops(clip) && to >= clip.length - TIME_EPS) {
            to = std::max(clip.length, 0.0);
            p.ended = true;
        }
        CollectEvents(p, from, to, passed);
        p.time = to;
    }
    std::erase_if(playing_, [](const Playback& p) { return p.fadeTo <= 0 && p.weight <= 0; });
    ApplyPose();
    FireEvents(passed);
}

void Animation::CollectEvents(const Playback& p, double from, double to,
                              std::vector<PassedEvent>& out) const {
    // Each advance takes in the events in (from, to]; the first one also those
    // at the very start.
    const AnimationClip& clip = *p.clip;
    // One advance's upper bound is the next one's lower bound, so an event near the border is
    // taken once, neither missed nor repeated.
    double lo = from <= 0 ? -std::numeric_limits<double>::infinity() : from + TIME_EPS;
    double hi = to + TIME_EPS;
    for (const AnimationEvent& e : clip.events) {
        if (!Loops(clip)) {
            if (e.time >= lo && e.time < hi) out.push_back({e.time - from, p.serial, &e, p.clip});
            continue;
        }
        // A loop passes the event once a cycle, at e.time + k * length.
        double k = std::isinf(lo) ? 0 : std::max(0.0, std::ceil((lo - e.time) / clip.length));
        // With length 2, an event at 0.5 and a step from 3.9 to 4.6, k starts at 2: the event is
        // passed at 4.5, and the next, at 6.5, ends the search.
        for (int pass = 0; pass < MAX_LOOP_PASSES; ++pass, ++k) {
            double at = e.time + k * clip.length;
            if (at >= hi) break;
            if (at >= lo) out.push_back({at - from, p.serial, &e, p.clip});
        }
    }
}

void Animation::ApplyPose() {
    PoseBlend blend;
    for (const Playback& p : playing_) {
        const AnimationClip& clip = *p.clip;
        double t = Loops(clip) ? std::fmod(p.time, clip.length) : std::min(p.time, clip.length);
        for (const AnimationTrack& track : clip.tracks) blend.Add(track, t, p.weight);
    }
    for (const PropertyBlend& prop : blend.Properties()) {
        Object* target = FindTarget(prop.path);
        if (!target) continue;
        Transform& tf = target->GetTransform();
        switch (prop.property) {
            case AnimatedProperty::LocalPosition:
                tf.localPosition =
                    BlendVector(glm::vec3(HeldOr(prop, KeyValue(tf.localPosition))), prop.values);
                break;
            case AnimatedProperty::LocalScale:
                tf.localScale =
                    BlendVector(glm::vec3(HeldOr(prop, KeyValue(tf.localScale))), prop.values);
                break;
            case AnimatedProperty::LocalRotation:
                tf.localRotation = BlendRotation(
                    KeyRotation(HeldOr(prop, KeyValue(tf.localRotation))), prop.values);
                break;
            case AnimatedProperty::MainTextureOffset: {
                auto offset = BlendHeaviest(prop.values);
                if (!offset) break;
                AnimatedMaterialTarget* material = target->Get<AnimatedMaterialTarget>();
                if (!material) {
                    LogOnce("material:" + prop.path,
                            "animation on '" + GetObject().name + "': '" + target->name +
                                "' has no material to take a texture offset");
                    break;
                }
                material->SetAnimatedTextureOffset(prop.materialSlot, *offset);
                break;
            }
        }
    }
}

// Remembers the value a property had when clips first covered it only in part, and returns that on
// later frames. Blending from the live value would feed each result back in: halfway from 0 to 10
// would give 5, then 7.5, instead of staying at 5.
glm::vec4 Animation::HeldOr(const PropertyBlend& prop, const glm::vec4& now) {
    if (CurrentShare(prop.values) <= 0) return now;
    for (const HeldValue& h : held_)
        if (h.property == prop.property && h.path == prop.path) return h.value;
    held_.push_back({prop.path, prop.property, now});
    return now;
}

// Walks child names from this object, so "arm/hand" is a child of a child and an empty path is the
// object itself. The first live child of a name wins.
Object* Animation::FindTarget(const std::string& path) {
    Object* o = &GetObject();
    size_t start = 0;
    while (o && start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string_view part(path.data() + start, end - start);
        Object* next = nullptr;
        for (Object* child : o->GetTransform().Children()) {
            if (!child->IsDestroyed() && child->name == part) {
                next = child;
                break;
            }
        }
        o = next;
        start = end + 1;
    }
    if (!o) {
        LogOnce("path:" + path,
                "animation on '" + GetObject().name + "': no object at '" + path + "' to animate");
    }
    return o;
}

void Animation::FireEvents(std::vector<PassedEvent>& passed) {
    // Events of several clips run in the order they fell within the step; the stable sort keeps
    // the gathered order for ties.
    std::stable_sort(passed.begin(), passed.end(), [](const PassedEvent& a, const PassedEvent& b) {
        return a.frameOffset < b.frameOffset;
    });
    // Tells after each receiver call whether this component still exists; members must not be
    // touched once it is gone.
    Ref<Animation> self(this);
    Object& object = GetObject();
    for (const PassedEvent& e : passed) {
        // A clip being faded out has been replaced (perhaps by a receiver of an
        // earlier event), one stopped or restarted is gone: neither fires.
        bool stillRuns = std::any_of(playing_.begin(), playing_.end(), [&](const Playback& p) {
            return p.serial == e.serial && p.fadeTo > 0;
        });
        if (!stillRuns) continue;
        bool handled = false;
        // By index: a receiver may add components.
        for (size_t i = 0; i < object.Components().size(); ++i) {
            Component* c = object.Components()[i].get();
            if (c->IsDestroyed()) continue;
            auto* receiver = dynamic_cast<AnimationEventReceiver*>(c);
            // The event goes to all receivers, not just the first that handles it.
            if (receiver && receiver->OnAnimationEvent(e.event->operation)) handled = true;
            if (!self) return;  // a receiver destroyed us
        }
        if (!handled) {
            LogOnce("event:" + e.clip->name + "/" + e.event->operation,
                    "animation on '" + object.name + "': no component runs '" + e.event->operation +
                        "' of clip '" + e.clip->name + "'");
        }
    }
}

void Animation::LogOnce(const std::string& key, const std::string& line) {
    if (logged_.insert(key).second) Log(line);
}

void AdvanceAnimations(Engine& engine, double dt) {
    if (dt <= 0) return;
    engine.ForEachObject([dt](Object& o) {
        if (!o.ActiveInHierarchy()) return;
        for (size_t i = 0; i < o.Components().size(); ++i) {
            auto* a = dynamic_cast<Animation*>(o.Components()[i].get());
            if (!a || a->IsDestroyed() || !a->HasStarted()) continue;
            a->Advance(dt);
            // An event receiver may have destroyed or switched off the object during Advance, so
            // its remaining animations are left alone.
            if (o.IsDestroyed() || !o.ActiveInHierarchy()) return;
        }
    });
}

}  // namespace mj
