#pragma once
// Camera: a component that renders the scene through its object's place.
// It looks along its object's local -z (see render/camera.h). The pixel
// rectangle counts from the bottom-left of the window; a rectangle of zero
// size means the whole window, and an aspect of 0 means the rectangle's own.
#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/render/camera.h"

namespace mj {

class Camera : public Component {
  public:
    float fovYDeg = 60.0f;
    float nearZ = 0.3f;
    float farZ = 1000.0f;
    float aspect = 0.0f;
    PixelRect pixelRect;
    glm::vec4 clearColor{0.55f, 0.75f, 0.95f, 1.0f};
    bool clears = true;

    // The projection as it stands, for a window of the engine's screen size.
    CameraParams Params() const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const {
        return WorldToScreen(Params(), world);
    }
    Ray ScreenPointToRay(const glm::vec2& pixelFromBottomLeft) const {
        return mj::ScreenPointToRay(Params(), pixelFromBottomLeft);
    }
};

}  // namespace mj
