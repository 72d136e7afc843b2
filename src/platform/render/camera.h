#pragma once
// Camera math, pure and GL-free: the projection the renderer uses, a world
// point to window pixels, and a ray through a window pixel.
//
// Convention (right-handed, y up, as GL): a camera looks along its own local
// -z with its local +y up and +x to the right. `world` is the camera
// object's world transform; any scale in it is ignored.
//
// The aspect (width / height) shapes the projection; the pixel rectangle
// only says where in the window the picture lands. They are set separately,
// so a 2/3 projection can be squeezed into a rectangle of another shape.
// Pixel positions here count from the BOTTOM-left corner of the window.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace mj {

// x, y, width, height in pixels. For cameras x, y count from the bottom-left
// of the window; for GUI pictures from the top-left (the renderer says which).
struct PixelRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    bool operator==(const PixelRect&) const = default;
};

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, -1.0f};  // unit length
    glm::vec3 At(float distance) const { return origin + direction * distance; }
};

struct CameraParams {
    glm::mat4 world{1.0f};
    float fovYDeg = 60.0f;  // full vertical field of view
    float aspect = 1.0f;    // width / height of the projection
    float nearZ = 0.3f;
    float farZ = 1000.0f;
    PixelRect rect;  // from the bottom-left of the window
    bool operator==(const CameraParams&) const = default;
};

glm::mat4 ViewMatrix(const CameraParams& camera);
glm::mat4 ProjectionMatrix(const CameraParams& camera);
glm::vec3 CameraPosition(const CameraParams& camera);
// Unit vector the camera looks along (its local -z in world space).
glm::vec3 CameraForward(const CameraParams& camera);

// x, y: pixels from the bottom-left of the window; z: distance in front of
// the camera along its view direction (negative behind it).
glm::vec3 WorldToScreen(const CameraParams& camera, glm::vec3 worldPoint);

// The ray from the near plane through the pixel (from the bottom-left),
// pointing away from the camera.
Ray ScreenPointToRay(const CameraParams& camera, glm::vec2 pixelFromBottomLeft);

}  // namespace mj
