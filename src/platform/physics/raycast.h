#pragma once
// A ray cast against one chosen collider, whatever else stands in the way.
// Works from the collider's current transform, with or without a world.
// A ray starting inside a sphere or box does not hit it; a plane is hit only
// by rays coming from the side it faces.
#include <glm/glm.hpp>
#include <limits>
#include <optional>

namespace mj {

class Collider;

struct RayHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit, facing the ray
    float distance = 0.0f;   // along the normalised direction
};

// None for a none, destroyed or inactive collider, a zero direction, or a miss.
std::optional<RayHit> Raycast(const Collider* collider, const glm::vec3& origin,
                              const glm::vec3& direction,
                              float maxDistance = std::numeric_limits<float>::infinity());
inline std::optional<RayHit> Raycast(const Collider& collider, const glm::vec3& origin,
                                     const glm::vec3& direction,
                                     float maxDistance = std::numeric_limits<float>::infinity()) {
    return Raycast(&collider, origin, direction, maxDistance);
}

}  // namespace mj
