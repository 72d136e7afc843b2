#pragma once
// ClipBuilder: how scene code writes a clip.
//
//   auto ok = ClipBuilder("Ac_goal_ok", 0.6)
//                 .Once()
//                 .Position("", {{0, {0, 0, 0}}, {0.3, {0, 0.5, 0}}, {0.6, {0, 0, 0}}})
//                 .Event(0.6, "EndOK")
//                 .Build();
//
// Keys may be given in any order (they are sorted, equal times keep their
// order, which makes a jump). Mistakes in the data are logged with the clip's
// name and repaired rather than thrown: a negative length becomes 0, a track
// without keys is dropped, an event outside the clip is moved to its nearer
// end. A clip is "once" unless Loop() is asked for.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace mj {

template <class V>
struct Key {
    double time;
    V value;
};

class ClipBuilder {
  public:
    ClipBuilder(std::string name, double length);

    ClipBuilder& Once();
    ClipBuilder& Loop();
    ClipBuilder& Position(std::string path, std::vector<Key<glm::vec3>> keys);
    ClipBuilder& Rotation(std::string path, std::vector<Key<glm::quat>> keys);
    ClipBuilder& Scale(std::string path, std::vector<Key<glm::vec3>> keys);
    // Steps by default: an atlas cell is either shown or not.
    ClipBuilder& TextureOffset(std::string path, int materialSlot, std::vector<Key<glm::vec2>> keys,
                               Interpolation interpolation = Interpolation::Step);
    ClipBuilder& Event(double time, std::string operation);

    std::shared_ptr<const AnimationClip> Build();

  private:
    template <class V>
    ClipBuilder& AddTrack(std::string path, AnimatedProperty property, Interpolation interpolation,
                          int materialSlot, const std::vector<Key<V>>& keys);

    AnimationClip clip_;
};

}  // namespace mj
