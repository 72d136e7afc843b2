#include "platform/render/camera.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

namespace mj {
namespace {

// The camera's transform without scale: a scaled camera object must not
// stretch what it sees.
glm::mat4 RigidWorld(const glm::mat4& world) {
    glm::mat4 m(1.0f);
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 axis(world[i]);
        const float len = glm::length(axis);
        m[i] = glm::vec4(len > 0.0f ? axis / len : glm::vec3(0.0f), 0.0f);
    }
    m[3] = world[3];
    return m;
}

}  // namespace

glm::mat4 ViewMatrix(const CameraParams& camera) {
    return glm::inverse(RigidWorld(camera.world));
}

glm::mat4 ProjectionMatrix(const CameraParams& camera) {
    return glm::perspective(glm::radians(camera.fovYDeg), camera.aspect, camera.nearZ, camera.farZ);
}

glm::vec3 CameraPosition(const CameraParams& camera) {
    return glm::vec3(camera.world[3]);
}

glm::vec3 CameraForward(const CameraParams& camera) {
    return -glm::normalize(glm::vec3(camera.world[2]));
}

glm::vec3 WorldToScreen(const CameraParams& camera, glm::vec3 worldPoint) {
    const glm::vec4 view = ViewMatrix(camera) * glm::vec4(worldPoint, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(camera) * view;
    // A point on the camera plane has no projection; put it at the centre.
    const float w = clip.w != 0.0f ? clip.w : 1e-20f;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    return {camera.rect.x + (ndc.x * 0.5f + 0.5f) * camera.rect.w,
            camera.rect.y + (ndc.y * 0.5f + 0.5f) * camera.rect.h, -view.z};
}

Ray ScreenPointToRay(const CameraParams& camera, glm::vec2 pixel) {
    const float w = camera.rect.w != 0.0f ? camera.rect.w : 1.0f;
    const float h = camera.rect.h != 0.0f ? camera.rect.h : 1.0f;
    const glm::vec2 ndc((pixel.x - camera.rect.x) / w * 2.0f - 1.0f,
                        (pixel.y - camera.rect.y) / h * 2.0f - 1.0f);
    // Worked in view space, where the pixel's direction is exact, instead of
    // unprojecting through an inverted projection (poor in float at depth).
    const float tanHalf = std::tan(glm::radians(camera.fovYDeg) * 0.5f);
    const glm::vec3 viewDir(ndc.x * tanHalf * camera.aspect, ndc.y * tanHalf, -1.0f);
    const glm::mat4 world = RigidWorld(camera.world);
    Ray ray;
    ray.origin = glm::vec3(world * glm::vec4(viewDir * camera.nearZ, 1.0f));
    ray.direction = glm::normalize(glm::vec3(world * glm::vec4(viewDir, 0.0f)));
    return ray;
}

}  // namespace mj
