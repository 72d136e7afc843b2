/*
 * Finds where a ray meets one collider by solving its shape's equation directly. Raycast() refuses
 * unusable input, normalises the direction and takes the collider's world shape; a helper for a
 * plane, sphere or box then answers, and the distance limit is applied last. The helpers count on
 * that unit direction: it makes their ray parameter t a distance.
 */
#include "platform/physics/raycast.h"

#include <cmath>

#include "platform/physics/collider.h"

namespace mj {

// Worked out here rather than by Bullet: its plane answers rays from both
// sides, and its convex casts land a few hundred-thousandths of the ray's
// length off the surface. These shapes have exact answers.
namespace {

std::optional<RayHit> HitPlane(const ColliderShape& s, const glm::vec3& origin,
                               const glm::vec3& dir) {
    glm::vec3 up = s.rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    float height = glm::dot(origin - s.position, up);
    float approach = glm::dot(dir, up);
    // A ray parallel to the plane has approach 0 and leaves here, so the division below never
    // meets a zero.
    if (height < 0.0f || approach >= 0.0f) return std::nullopt;
    float t = height / -approach;
    return RayHit{origin + dir * t, up, t};
}

std::optional<RayHit> HitSphere(const ColliderShape& s, const glm::vec3& origin,
                                const glm::vec3& dir) {
    float r = s.size.x;
    glm::vec3 fromCentre = origin - s.position;
    float along = glm::dot(fromCentre, dir);
    float outside = glm::dot(fromCentre, fromCentre) - r * r;
    if (outside <= 0.0f || along > 0.0f) return std::nullopt;
    // With a unit dir the hit solves t*t + 2*along*t + outside = 0. From 5 before the centre of a
    // sphere of radius 1, along is -5, outside 24 and disc 1, so the nearer root is 5 - 1 = 4.
    float disc = along * along - outside;
    if (disc < 0.0f) return std::nullopt;
    float t = -along - std::sqrt(disc);
    glm::vec3 p = origin + dir * t;
    glm::vec3 n = p - s.position;
    float len = glm::length(n);
    return RayHit{p, len > 0.0f ? n / len : -dir, t};
}

std::optional<RayHit> HitBox(const ColliderShape& s, const glm::vec3& origin,
                             const glm::vec3& dir) {
    // Slabs in the box's own frame.
    glm::quat toBox = glm::inverse(s.rotation);
    glm::vec3 o = toBox * (origin - s.position);
    glm::vec3 d = toBox * dir;
    float enter = -INFINITY, leave = INFINITY;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        float h = s.size[i];
        // A ray parallel to this pair of faces never crosses them: it is between them all the way
        // or misses.
        if (d[i] == 0.0f) {
            if (std::abs(o[i]) > h) return std::nullopt;
            continue;
        }
        float t0 = (-h - o[i]) / d[i], t1 = (h - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        // The ray is inside the box only once it has entered all slabs, so the latest entry
        // counts, and its axis gives the face for the normal.
        if (t0 > enter) {
            enter = t0;
            enterAxis = i;
        }
        leave = std::min(leave, t1);
    }
    // Starting inside (enter < 0) is no hit, as for spheres.
    if (enterAxis < 0 || enter > leave || enter < 0.0f) return std::nullopt;
    glm::vec3 n(0.0f);
    n[enterAxis] = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
    return RayHit{origin + dir * enter, s.rotation * n, enter};
}

}  // namespace

std::optional<RayHit> Raycast(const Collider* collider, const glm::vec3& origin,
                              const glm::vec3& direction, float maxDistance) {
    if (!collider || !collider->IsEnabled()) return std::nullopt;
    float len = glm::length(direction);
    // The negated comparisons refuse NaN too, which a plain len <= 0 would let through.
    if (!(len > 0.0f) || !std::isfinite(len) || !(maxDistance >= 0.0f)) return std::nullopt;
    glm::vec3 dir = direction / len;
    ColliderShape s = collider->WorldShape();
    std::optional<RayHit> hit;
    switch (s.kind) {
        case ColliderShape::Kind::PLANE:
            hit = HitPlane(s, origin, dir);
            break;
        case ColliderShape::Kind::SPHERE:
            hit = HitSphere(s, origin, dir);
            break;
        case ColliderShape::Kind::BOX:
            hit = HitBox(s, origin, dir);
            break;
    }
    if (hit && hit->distance > maxDistance) return std::nullopt;
    return hit;
}

}  // namespace mj
