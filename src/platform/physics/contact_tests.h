#pragma once
// Internal: the two questions contact detection asks of a pair of placed
// Bullet objects: how far apart are they now, and did one touch the other
// on its way from where both stood before.
#include <btBulletCollisionCommon.h>

#include <optional>

namespace mj {

// The smallest distance between the two within `reach` (negative when they
// overlap), or none when they are farther apart than that.
std::optional<float> Separation(btCollisionWorld& queries, btCollisionObject& a,
                                btCollisionObject& b, float reach);

// Whether a, moving from fromA to its current pose while b moved from fromB to
// its current pose, touched b on the way. The motion is taken relative to b,
// so two bodies moving together never sweep into each other.
bool SweptTouch(btCollisionObject& a, const btTransform& fromA, btCollisionObject& b,
                const btTransform& fromB);

}  // namespace mj
