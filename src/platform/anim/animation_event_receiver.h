#pragma once
// A component that runs named operations when an animation asks for them.
//
// When the playback of a clip passes one of the clip's events, the Animation
// asks every component of its own object that implements this interface, in
// the object's component order, to run the event's operation. A component
// runs the operations it knows and returns true; for any other name it does
// nothing and returns false. An event that no component knows is logged (once
// per clip and operation on each Animation): it is a mistake in scene data.
//
// A receiver may play, cross-fade or stop the animation that called it; the
// new playback starts with the next frame's advance.
#include <string_view>

namespace mj {

class AnimationEventReceiver {
  public:
    virtual ~AnimationEventReceiver() = default;
    virtual bool OnAnimationEvent(std::string_view operation) = 0;
};

}  // namespace mj
