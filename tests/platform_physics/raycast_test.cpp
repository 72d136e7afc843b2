// Ray casts against one chosen collider.
#include "physics_fixture.h"

namespace mj {
namespace {

using RaycastTest = PhysicsFixture;

constexpr float EPS = 1e-4f;

testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b) {
    if (glm::length(a - b) <= EPS) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST_F(RaycastTest, OnlyTheChosenColliderCountsWhateverStandsInTheWay) {
    Object& nearBox = Place("Near", {0.0f, 0.0f, 5.0f});
    BoxCollider& box = Box(nearBox, {1.0f, 1.0f, 0.5f});
    Object& farBall = Place("Far", {0.0f, 0.0f, 10.0f});
    SphereCollider& ball = Sphere(farBall, 2.0f, true);
    Object& ground = Place("Ground", {0.0f, -1.0f, 0.0f});
    PlaneCollider& plane = ground.AddComponent<PlaneCollider>();

    auto far = Raycast(ball, glm::vec3(0.0f), {0.0f, 0.0f, 3.0f});
    ASSERT_TRUE(far);
    EXPECT_TRUE(Near(far->point, glm::vec3(0.0f, 0.0f, 8.0f)));
    EXPECT_TRUE(Near(far->normal, glm::vec3(0.0f, 0.0f, -1.0f)));
    EXPECT_NEAR(far->distance, 8.0f, EPS);

    auto near = Raycast(box, glm::vec3(0.0f), {0.0f, 0.0f, 1.0f});
    ASSERT_TRUE(near);
    EXPECT_NEAR(near->distance, 4.5f, EPS);
    EXPECT_FALSE(Raycast(plane, glm::vec3(0.0f), {0.0f, 0.0f, 1.0f}));
}

TEST_F(RaycastTest, SpheresAndBoxesFollowTheirObjectsPlaceTurnAndScale) {
    Object& o = Place("Thing", {3.0f, 0.0f, 0.0f});
    BoxCollider& box = Box(o, {1.0f, 0.5f, 0.5f});
    Object& b = Place("Ball", {-3.0f, 0.0f, 0.0f});
    SphereCollider& ball = Sphere(b, 1.0f);
    struct Case {
        const Collider* collider;
        glm::vec3 origin, direction;
        float maxDistance;
        bool hit;
        float distance;
    };
    // The box is turned a quarter about y and scaled twice along its local x,
    // so it reaches 2 units along world z and 0.5 along world x.
    o.GetTransform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    o.GetTransform().localScale = {2.0f, 1.0f, 1.0f};
    const Case cases[] = {
        {&box, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, INFINITY, true, 2.5f},
        {&box, {3.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, INFINITY, true, 8.0f},
        {&box, {3.0f, 0.0f, -100.0f}, {0.0f, 0.0f, 1.0f}, INFINITY, true, 98.0f},  // far
        {&box, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 2.4f, false, 0.0f},         // too short
        {&box, {0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, INFINITY, false, 0.0f},    // away
        {&box, {0.0f, 0.0f, 3.0f}, {1.0f, 0.0f, 0.0f}, INFINITY, false, 0.0f},     // beside it
        {&box, {3.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, INFINITY, false, 0.0f},     // from inside
        {&box, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, INFINITY, false, 0.0f},     // no direction
        {&ball, {0.0f, 0.0f, 0.0f}, {-2.0f, 0.0f, 0.0f}, INFINITY, true, 2.0f},
        {&ball, {-3.0f, 0.0f, -100.0f}, {0.0f, 0.0f, 1.0f}, INFINITY, true, 99.0f},
        {&ball, {-3.0f, 0.0f, -100.0f}, {0.0f, 0.02f, 1.0f}, INFINITY, false, 0.0f},  // passes by
        {&ball, {-3.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}, INFINITY, false, 0.0f},      // from inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.collider->GetObject().name << " from " << c.origin.x << "," << c.origin.z
                     << " towards " << c.direction.x << "," << c.direction.z);
        auto hit = Raycast(c.collider, c.origin, c.direction, c.maxDistance);
        ASSERT_EQ(hit.has_value(), c.hit);
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, EPS);
        }
    }
}

TEST_F(RaycastTest, TheGroundIsHitOnlyFromTheSideItFaces) {
    Object& ground = Place("Ground", {0.0f, -2.0f, 0.0f});
    PlaneCollider& plane = ground.AddComponent<PlaneCollider>();
    struct Case {
        glm::vec3 origin, direction;
        bool hit;
        glm::vec3 point;
    };
    const Case cases[] = {
        // A camera above, looking down and forward through a touch.
        {{0.0f, 10.0f, -10.0f}, {0.0f, -1.0f, 1.0f}, true, {0.0f, -2.0f, 2.0f}},
        {{5.0f, 1.0f, 5.0f}, {0.0f, -1.0f, 0.0f}, true, {5.0f, -2.0f, 5.0f}},
        {{0.0f, -5.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, false, {}},   // from below, upwards
        {{0.0f, -5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, false, {}},  // from below, away
        {{0.0f, 10.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false, {}},   // level with it
        {{0.0f, 10.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, false, {}},   // looking up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from y " << c.origin.y << " along " << c.direction.x
                                        << "," << c.direction.y << "," << c.direction.z);
        auto hit = Raycast(plane, c.origin, c.direction);
        ASSERT_EQ(hit.has_value(), c.hit);
        if (!hit) continue;
        EXPECT_TRUE(Near(hit->point, c.point));
        EXPECT_TRUE(Near(hit->normal, glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    // A tilted ground faces its own up.
    ground.GetTransform().localRotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(1, 0, 0));
    EXPECT_TRUE(Raycast(plane, {0.0f, -5.0f, 0.0f}, {0.0f, 1.0f, 0.0f}));
    EXPECT_FALSE(Raycast(plane, {0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}));
}

TEST_F(RaycastTest, NothingDestroyedOrInactiveIsHit) {
    Object& o = Place("Ball", {0.0f, 0.0f, 5.0f});
    SphereCollider& ball = Sphere(o, 1.0f);
    Object& other = Place("Other", {0.0f, 0.0f, 5.0f});
    SphereCollider& kept = Sphere(other, 1.0f);
    EXPECT_FALSE(Raycast(nullptr, glm::vec3(0.0f), {0.0f, 0.0f, 1.0f}));
    other.SetActive(false);
    EXPECT_FALSE(Raycast(kept, glm::vec3(0.0f), {0.0f, 0.0f, 1.0f}));
    engine.Destroy(&o);
    EXPECT_FALSE(Raycast(ball, glm::vec3(0.0f), {0.0f, 0.0f, 1.0f}));
    Steps(2);  // the world lets go of it; nothing breaks
    Ref<Collider> gone(&kept);
    engine.Destroy(&other);
    Steps(1);
    EXPECT_FALSE(Raycast(gone.Get(), glm::vec3(0.0f), {0.0f, 0.0f, 1.0f}));
}

}  // namespace
}  // namespace mj

namespace mj {
namespace {

// A rays-only plane is there for ray casts alone: a ball flying through it
// is neither pushed nor told, while the ray still meets it from above.
TEST_F(RaycastTest, ARaysOnlyPlaneAnswersRaysAndTouchesNothing) {
    Object& ground = Place("Ground", {0.0f, 0.0f, 0.0f});
    PlaneCollider& plane = ground.AddComponent<PlaneCollider>();
    plane.raysOnly = true;
    RigidBody& ball = Ball("Ball", {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f});
    Steps(10);
    EXPECT_TRUE(journal.empty());
    EXPECT_NEAR(ball.Position().y, 0.0f, 1e-5f);
    EXPECT_NEAR(ball.Position().x, 2.0f, 1e-4f);
    auto hit = Raycast(plane, {0.0f, 5.0f, -5.0f}, {0.0f, -1.0f, 1.0f});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.z, 0.0f, 1e-4f);
    // The same plane without the flag holds the ball up and reports it.
    plane.raysOnly = false;
    Steps(1);
    EXPECT_FALSE(journal.empty());
}

}  // namespace
}  // namespace mj
