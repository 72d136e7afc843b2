// Rigid bodies: straight flight, moves by code, gravity, collisions with
// solids, bad settings, and bit-identical runs.
#include <cstring>

#include "physics_fixture.h"

namespace mj {
namespace {

using BodyTest = PhysicsFixture;

// A step lasts 0.02 s, so 25 steps carry the ball 30 * 0.5 = 15 along x and -40 * 0.5 = -20 along
// z. Those sums may round, but y has no velocity and must stay exactly 0.
TEST_F(BodyTest, AThrownBodyFliesStraightAndItsObjectFollows) {
    RigidBody& ball = Ball("Ball", {0.0f, 0.0f, 0.0f}, {30.0f, 0.0f, -40.0f});
    Steps(25);  // half a second
    EXPECT_NEAR(ball.Position().x, 15.0f, 1e-3f);
    EXPECT_NEAR(ball.Position().z, -20.0f, 1e-3f);
    EXPECT_EQ(ball.Position().y, 0.0f);
    EXPECT_EQ(ball.Velocity(), glm::vec3(30.0f, 0.0f, -40.0f));
    EXPECT_EQ(ball.GetObject().GetTransform().localPosition, ball.Position());
}

TEST_F(BodyTest, ABodyMovedByCodeFliesOnFromThere) {
    RigidBody& ball = Ball("Ball", {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f});
    Steps(5);
    // The ball has reached x = 1 here. The write puts it back to x = 0 but keeps its velocity, so
    // five more steps of 0.2 give 1 again; ignoring the write would give 2.
    ball.GetObject().GetTransform().localPosition = {0.0f, 0.0f, 7.0f};
    Steps(5);
    EXPECT_NEAR(ball.Position().x, 1.0f, 1e-4f);
    EXPECT_EQ(ball.Position().z, 7.0f);
}

TEST_F(BodyTest, ACenteredColliderMovesItsObjectByTheSameAmount) {
    Object& o = Place("Ball", {1.0f, 2.0f, 3.0f});
    auto& c = Sphere(o, 0.5f);
    // The sphere sits one unit above its object. That offset must not leak into the position: y
    // stays 2, not 3, while z goes from 3 to 4.
    c.center = {0.0f, 1.0f, 0.0f};
    RigidBody& body = Body(o, false, {0.0f, 0.0f, 5.0f});
    Steps(10);
    EXPECT_NEAR(body.Position().z, 4.0f, 1e-4f);
    EXPECT_NEAR(body.Position().y, 2.0f, 1e-5f);
}

TEST_F(BodyTest, AWaitingKinematicBodyStaysUntilReleasedAndThrown) {
    Object& o = Place("Chara", {0.0f, 0.0f, 0.0f});
    Sphere(o, 0.5f);
    RigidBody& body = Body(o, true, {40.0f, 0.0f, 0.0f});
    Steps(10);
    EXPECT_EQ(body.Position(), glm::vec3(0.0f));
    body.SetKinematic(false);
    // Ten steps at 20 give z = 4. An x of exactly 0 shows that the earlier velocity of 40 was
    // replaced, not added to.
    body.SetVelocity({0.0f, 0.0f, 20.0f});
    Steps(10);
    EXPECT_NEAR(body.Position().z, 4.0f, 1e-4f);
    EXPECT_EQ(body.Position().x, 0.0f);
}

TEST_F(BodyTest, GravityPullsOnlyBodiesThatUseIt) {
    RigidBody& falling = Ball("Falling", {0.0f, 10.0f, 0.0f}, glm::vec3(0.0f));
    falling.useGravity = true;
    RigidBody& floating = Ball("Floating", {5.0f, 10.0f, 0.0f}, glm::vec3(0.0f));
    Steps(50);
    EXPECT_LT(falling.Position().y, 10.0f - 4.0f);  // about 4.9 after a second
    EXPECT_GT(falling.Position().y, 10.0f - 5.5f);
    EXPECT_EQ(floating.Position().y, 10.0f);
}

TEST_F(BodyTest, AFastBodyHitsAThinWallInsteadOfPassingThrough) {
    Object& wall = Place("Wall", {0.0f, 0.0f, 0.0f});
    Box(wall, {0.1f, 2.0f, 2.0f});
    // A step covers 0.8 units, but the wall is only 0.2 thick. The sphere touches with its centre
    // at -0.1 - 0.25 = -0.35: 12 steps reach -0.7 and the 13th would end at 0.1, so the contact
    // falls in step 13.
    RigidBody& ball = Ball("Ball", {-10.3f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f});
    Steps(40);
    EXPECT_LT(ball.Position().x, -0.1f);
    EXPECT_LT(ball.Velocity().x, 1.0f);
    EXPECT_EQ(journal, (Journal{"Wall collision Ball @13", "Ball collision Wall @13"}));
}

TEST_F(BodyTest, ABodyRestingOnTheGroundReportsItsLandingOnce) {
    Object& ground = Place("Ground", {0.0f, 0.0f, 0.0f});
    ground.AddComponent<PlaneCollider>();
    RigidBody& ball = Ball("Ball", {0.0f, 1.0f, 0.0f}, glm::vec3(0.0f));
    ball.useGravity = true;
    Steps(150);
    EXPECT_NEAR(ball.Position().y, 0.25f, 0.02f);
    // One entry for each of the two objects: the steps spent resting after the landing add none.
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].rfind("Ground collision Ball @", 0), 0u) << journal[0];
}

TEST_F(BodyTest, KinematicBodiesBumpNoStaticSolid) {
    Object& wall = Place("Wall", {0.0f, 0.0f, 0.0f});
    Box(wall, {1.0f, 1.0f, 1.0f});
    Object& hand = Place("Hand", {-3.0f, 0.0f, 0.0f});
    Sphere(hand, 0.5f);
    RigidBody& body = Body(hand, true);
    for (int i = 1; i <= 6; ++i) {
        // The target is set before the step that carries it out. The hand advances one unit a
        // step, through the wall's span from -1 to 1.
        body.MovePosition({-3.0f + i, 0.0f, 0.0f});
        Steps(1);
    }
    EXPECT_EQ(body.Position(), glm::vec3(3.0f, 0.0f, 0.0f));
    EXPECT_TRUE(journal.empty());
}

TEST_F(BodyTest, AKinematicBodyPushesADynamicOneAndBothHearOfIt) {
    Object& hand = Place("Hand", {-2.0f, 0.0f, 0.0f});
    Sphere(hand, 0.5f);
    RigidBody& pusher = Body(hand, true);
    RigidBody& ball = Ball("Ball", {0.0f, 0.0f, 0.0f}, glm::vec3(0.0f));
    for (int i = 1; i <= 20; ++i) {
        // Contact starts with the centres 0.5 + 0.25 = 0.75 apart, so the pusher, moving 0.1 a
        // step, reaches the ball in step 13.
        pusher.MovePosition({-2.0f + 0.1f * i, 0.0f, 0.0f});
        Steps(1);
    }
    EXPECT_GT(ball.Position().x, 0.1f);
    ASSERT_EQ(journal.size(), 2u);
}

TEST_F(BodyTest, ABodyWithoutPositiveMassIsLoggedAndStillFlies) {
    RigidBody& ball = Ball("Ball", {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f});
    ball.mass = 0.0f;
    Steps(10);
    EXPECT_NEAR(ball.Position().x, 2.0f, 1e-4f);
    // Ten steps leave one line: the bad mass is not logged again at each step.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("Ball"), std::string::npos);
    EXPECT_NE(logLines[0].find("mass"), std::string::npos);
}

// A plain TEST, because the fixture would install a world. The velocity is stored, but neither it
// nor the MovePosition target moves the body.
TEST(NoWorldTest, BodiesAndCollidersWithoutAWorldKeepTheirValuesAndMoveNothing) {
    Engine engine;
    Object& o = engine.CreateObject("Ball");
    o.AddComponent<SphereCollider>();
    RigidBody& body = o.AddComponent<RigidBody>();
    body.SetVelocity({1.0f, 2.0f, 3.0f});
    body.MovePosition({4.0f, 0.0f, 0.0f});
    for (int i = 0; i < 5; ++i) engine.RunFrame(FrameTime::FIXED_STEP);
    EXPECT_EQ(body.Velocity(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(body.Position(), glm::vec3(0.0f));
}

// A busy little field: thrown balls, a falling one, walls, a ground, goals
// and a carried body.
std::vector<glm::vec3> RunField(Journal& journal) {
    PhysicsWorld world;
    Engine engine;
    InstallPhysics(engine, world);
    // The explicit Object& matters: a deduced return type would be a copy, and components would be
    // added to that.
    auto add = [&](const char* name, glm::vec3 p) -> Object& {
        Object& o = engine.CreateObject(name);
        o.GetTransform().localPosition = p;
        o.AddComponent<ContactRecorder>(&journal);
        return o;
    };
    add("Ground", {0.0f, -2.0f, 0.0f}).AddComponent<PlaneCollider>();
    for (int k = 0; k < 3; ++k) {
        auto& goal = add("Goal", {-6.0f + 6.0f * k, 0.0f, 8.0f}).AddComponent<BoxCollider>();
        goal.halfExtents = {1.5f, 1.5f, 1.5f};
        goal.isTrigger = true;
    }
    add("Wall", {0.0f, 0.0f, -6.0f}).AddComponent<BoxCollider>().halfExtents = {8.0f, 3.0f, 0.2f};
    std::vector<RigidBody*> bodies;
    for (int k = 0; k < 8; ++k) {
        Object& o = add("Ball", {0.3f * k, 0.5f * (k % 3), 0.0f});
        o.AddComponent<SphereCollider>().radius = 0.3f + 0.05f * k;
        RigidBody& b = o.AddComponent<RigidBody>();
        b.useGravity = k % 2 == 0;
        b.mass = 1.0f + k;
        // Directions fan out by 0.7 radians a ball, at speeds from 20 to 37.5. Ball 0 starts along
        // +z towards the middle goal, ball 4 at about (10, 0, -28) towards the wall.
        float a = 0.7f * k;
        b.SetVelocity({std::sin(a) * (20.0f + 2.5f * k), 0.0f, std::cos(a) * (20.0f + 2.5f * k)});
        bodies.push_back(&b);
    }
    Object& hand = add("Hand", {0.0f, 0.0f, 3.0f});
    hand.AddComponent<SphereCollider>().radius = 0.5f;
    RigidBody& carried = hand.AddComponent<RigidBody>();
    carried.isKinematic = true;
    bodies.push_back(&carried);
    for (int i = 0; i < 200; ++i) {
        carried.MovePosition({std::sin(0.05f * i) * 4.0f, 0.0f, 3.0f});
        engine.RunFrame(FrameTime::FIXED_STEP);
    }
    std::vector<glm::vec3> at;
    for (RigidBody* b : bodies) {
        at.push_back(b->Position());
        at.push_back(b->Velocity());
    }
    return at;
}

TEST(DeterminismTest, TwoIdenticalRunsEndBitForBitAlike) {
    Journal first, second;
    std::vector<glm::vec3> a = RunField(first), b = RunField(second);
    ASSERT_EQ(a.size(), b.size());
    // Comparing bytes is stricter than ==, as it also tells 0 from -0. The size check above keeps
    // memcmp within both arrays.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(glm::vec3)), 0);
    EXPECT_EQ(first, second);
    // Two empty journals would also be equal, so the field must have produced contacts for the
    // comparison to mean anything.
    EXPECT_FALSE(first.empty());
}

}  // namespace
}  // namespace mj
