/*
 * Measures the gap between two placed Bullet objects and finds whether they met while moving
 * there. Separation gathers contact points through ClosestDistance and keeps the smallest
 * distance. SweptTouch folds both motions into one relative motion, which Sweep casts as a convex
 * shape against the other object held at its current pose.
 */
#include "platform/physics/contact_tests.h"

#include <algorithm>

namespace mj {

namespace {

struct ClosestDistance : btCollisionWorld::ContactResultCallback {
    std::optional<float> nearest;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float d = cp.getDistance();
        if (!nearest || d < *nearest) nearest = d;
        return 0;
    }
};

struct FirstTouch : btCollisionWorld::ConvexResultCallback {
    bool touched = false;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        touched = true;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

// A displacement this small is no journey worth sweeping.
constexpr float MIN_TRAVEL = 1e-6f;

bool Sweep(btCollisionObject& mover, const btTransform& from, btCollisionObject& target) {
    const btCollisionShape* shape = mover.getCollisionShape();
    // The cast to btConvexShape below relies on this check; two planes therefore never sweep.
    if (!shape->isConvex()) return false;
    const btTransform& to = mover.getWorldTransform();
    // Both the shift and the turn must be negligible; a pure rotation is still swept.
    if ((to.getOrigin() - from.getOrigin()).length2() < MIN_TRAVEL * MIN_TRAVEL &&
        to.getRotation().angleShortestPath(from.getRotation()) < MIN_TRAVEL)
        return false;
    FirstTouch touch;
    btCollisionWorld::objectQuerySingle(static_cast<const btConvexShape*>(shape), from, to, &target,
                                        target.getCollisionShape(), target.getWorldTransform(),
                                        touch, 0);
    return touch.touched;
}

}  // namespace

std::optional<float> Separation(btCollisionWorld& queries, btCollisionObject& a,
                                btCollisionObject& b, float reach) {
    ClosestDistance closest;
    closest.m_closestDistanceThreshold = reach;
    queries.contactPairTest(&a, &b, closest);
    // Bullet may report points a little beyond the reach asked for.
    if (closest.nearest && *closest.nearest > reach) return std::nullopt;
    return closest.nearest;
}

bool SweptTouch(btCollisionObject& a, const btTransform& fromA, btCollisionObject& b,
                const btTransform& fromB) {
    // Where each started, seen from the other's current pose.
    const btTransform& nowA = a.getWorldTransform();
    const btTransform& nowB = b.getWorldTransform();
    // The start pose is a's old place relative to b, carried to where b is now. Without rotation,
    // if a goes from x=0 to 10 while b goes from 5 to 8, a starts 5 behind b, so it sweeps from 3
    // to 10 against b at 8.
    if (a.getCollisionShape()->isConvex()) return Sweep(a, nowB * fromB.inverse() * fromA, b);
    // A plane cannot be swept; sweep the other side the opposite way.
    return Sweep(b, nowA * fromA.inverse() * fromB, a);
}

}  // namespace mj
