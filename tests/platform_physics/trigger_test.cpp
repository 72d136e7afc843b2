// Trigger contacts: fast throws, kinematic carrying, begin once per entry,
// destroyed objects, and what a handler may do.
#include <cmath>

#include "physics_fixture.h"

namespace mj {
namespace {

using TriggerTest = PhysicsFixture;

// The step in which a body starting at x0 and flying at `speed` along +x
// first touches a face at `face`: the first step to end at or beyond it.
long FirstStepAt(float x0, float face, float speed) {
    return static_cast<long>(std::ceil((face - x0) / (speed * FrameTime::FIXED_STEP)));
}

TEST(FastThrowTest, NeverPassesThroughAGoalAndReportsInTheStepItHappens) {
    struct Case {
        float thickness;  // of the trigger box along the throw
        float radius;     // of the thrown sphere
    };
    // 2 units is the goal's size; 0.1 with a small sphere is thinner than a
    // step's travel of 0.8, where looking at the end positions alone misses.
    const Case cases[] = {{2.0f, 0.1f}, {1.0f, 0.25f}, {0.1f, 0.05f}};
    constexpr float SPEED = 40.0f;
    for (const Case& c : cases) {
        for (int run = 0; run < 50; ++run) {
            // Start offsets spread over a whole step's travel, off the exact
            // step boundaries, and a little off the box's axis.
            float x0 = -10.0f - 0.8f * (run + 0.5f) / 50.0f;
            float z0 = 0.01f * (run % 7);
            SCOPED_TRACE(testing::Message() << "thickness " << c.thickness << " run " << run);
            PhysicsWorld world;
            Engine engine;
            InstallPhysics(engine, world);
            Journal journal;
            Object& goal = engine.CreateObject("Goal");
            goal.AddComponent<ContactRecorder>(&journal);
            auto& box = goal.AddComponent<BoxCollider>();
            box.halfExtents = {c.thickness / 2, 1.0f, 1.0f};
            box.isTrigger = true;
            Object& ball = engine.CreateObject("Ball");
            ball.GetTransform().localPosition = {x0, 0.0f, z0};
            ball.AddComponent<ContactRecorder>(&journal);
            ball.AddComponent<SphereCollider>().radius = c.radius;
            ball.AddComponent<RigidBody>().SetVelocity({SPEED, 0.0f, 0.0f});

            for (int i = 0; i < 40; ++i) engine.RunFrame(FrameTime::FIXED_STEP);

            std::string at =
                " @" + std::to_string(FirstStepAt(x0, -c.thickness / 2 - c.radius, SPEED));
            EXPECT_EQ(journal, (Journal{"Goal trigger Ball" + at, "Ball trigger Goal" + at}));
            EXPECT_GT(ball.GetTransform().localPosition.x, 10.0f);  // a trigger stops nothing
        }
    }
}

TEST_F(TriggerTest, KinematicMovesReportStaticTriggersTheyJumpInto) {
    Object& goal = Place("Goal", {5.0f, 0.0f, 0.0f});
    Box(goal, {0.1f, 1.0f, 1.0f}, true);
    Object& hand = Place("Hand", {0.0f, 0.0f, 0.0f});
    Sphere(hand, 0.1f);
    RigidBody& body = Body(hand, true);

    // Steps of 1.5 units jump over the 0.2-unit box between two steps.
    for (int i = 1; i <= 6; ++i) {
        body.MovePosition({1.5f * i, 0.0f, 0.0f});
        Steps(1);
        EXPECT_EQ(body.Position(), glm::vec3(1.5f * i, 0.0f, 0.0f));
    }
    EXPECT_EQ(journal, (Journal{"Goal trigger Hand @4", "Hand trigger Goal @4"}));
}

TEST_F(TriggerTest, AStayingPairReportsOnceAndAgainAfterLeavingAndReentering) {
    Object& goal = Place("Goal", {0.0f, 0.0f, 0.0f});
    Box(goal, {1.0f, 1.0f, 1.0f}, true);
    Object& hand = Place("Hand", {-3.0f, 0.0f, 0.0f});
    Sphere(hand, 0.5f);
    RigidBody& body = Body(hand, true);

    const float path[] = {-2.0f, -1.4f, -1.0f, 0.0f, 0.5f, 0.0f, -1.45f, -1.6f, -1.0f, 0.0f};
    for (float x : path) {
        body.MovePosition({x, 0.0f, 0.0f});
        Steps(1);
    }
    // In at step 2, still in at -1.45 (step 7), apart at step 8, in again at step 9.
    EXPECT_EQ(journal, (Journal{"Goal trigger Hand @2", "Hand trigger Goal @2",
                                "Goal trigger Hand @9", "Hand trigger Goal @9"}));
}

TEST_F(TriggerTest, AColliderBelowABodyIsCarriedAlongAndNeverMeetsItsOwnBody) {
    Object& goal = Place("Goal", {0.0f, 0.0f, 0.0f});
    Box(goal, {0.1f, 1.0f, 1.0f}, true);
    RigidBody& ball = Ball("Ball", {-3.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f});
    Object& tip = Place("Tip", glm::vec3(0.0f));
    tip.GetTransform().SetParent(&ball.GetObject(), false);
    tip.GetTransform().localPosition = {0.5f, 0.0f, 0.0f};
    Sphere(tip, 0.05f, true);  // overlapping the ball's own sphere
    Steps(10);
    // Half a unit ahead of the ball, the tip gets there a step earlier.
    EXPECT_EQ(journal, (Journal{"Goal trigger Tip @3", "Tip trigger Goal @3",
                                "Goal trigger Ball @4", "Ball trigger Goal @4"}));
}

TEST(LateWorldTest, CollidersMadeBeforeTheWorldWasInstalledTakePart) {
    Engine engine;
    Journal journal;
    Object& goal = engine.CreateObject("Goal");
    goal.AddComponent<ContactRecorder>(&journal);
    goal.AddComponent<BoxCollider>().isTrigger = true;
    Object& ball = engine.CreateObject("Ball");
    ball.GetTransform().localPosition = {-3.0f, 0.0f, 0.0f};
    ball.AddComponent<SphereCollider>().radius = 0.25f;
    ball.AddComponent<RigidBody>().SetVelocity({40.0f, 0.0f, 0.0f});
    PhysicsWorld world;
    InstallPhysics(engine, world);
    for (int i = 0; i < 5; ++i) engine.RunFrame(FrameTime::FIXED_STEP);
    EXPECT_EQ(journal, (Journal{"Goal trigger Ball @3"}));
    EXPECT_GT(ball.GetTransform().localPosition.x, 0.0f);
    engine.Destroy(&ball);
    engine.RunFrame(FrameTime::FIXED_STEP);  // leaves the world it joined late
}

TEST_F(TriggerTest, StaticCollidersNeverReportEachOther) {
    Object& goal = Place("Goal", {0.0f, 0.0f, 0.0f});
    Box(goal, {1.0f, 1.0f, 1.0f}, true);
    Object& ground = Place("Ground", {0.0f, 0.0f, 0.0f});
    ground.AddComponent<PlaneCollider>();
    Object& rock = Place("Rock", {0.5f, 0.0f, 0.0f});
    Sphere(rock, 0.5f);
    Steps(3);
    EXPECT_TRUE(journal.empty());
}

TEST_F(TriggerTest, TheOtherColliderIsTheOneTouched) {
    Object& goal = Place("Goal", {0.0f, 0.0f, 0.0f});
    BoxCollider& goalBox = Box(goal, {1.0f, 1.0f, 1.0f}, true);
    RigidBody& ball = Ball("Ball", {-3.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f});

    struct Catcher : Component {
        Collider* seen = nullptr;
        void OnTriggerBegin(Collider& other) override { seen = &other; }
    };
    auto& catcher = ball.GetObject().AddComponent<Catcher>();
    Steps(10);
    EXPECT_EQ(catcher.seen, &goalBox);
}

TEST_F(TriggerTest, ADeliveredBodyTurnedKinematicStopsInsideTheGoal) {
    Object& goal = Place("Goal", {0.0f, 0.0f, 0.0f});
    Box(goal, {1.5f, 1.0f, 1.0f}, true);
    RigidBody& ball = Ball("Ball", {-6.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f});

    struct StopInGoal : Component {
        void OnTriggerBegin(Collider&) override {
            GetObject().Get<RigidBody>()->SetKinematic(true);
        }
    };
    ball.GetObject().AddComponent<StopInGoal>();
    Steps(6);
    glm::vec3 stopped = ball.Position();
    Steps(20);
    EXPECT_EQ(ball.Position(), stopped);
    EXPECT_EQ(ball.Velocity(), glm::vec3(0.0f));
    EXPECT_LE(std::abs(stopped.x), 1.5f + 0.25f);
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(TriggerTest, DestroyedObjectsGetNoCallbacks) {
    Object& goal = Place("Goal", {0.0f, 0.0f, 0.0f});
    Box(goal, {1.0f, 1.0f, 1.0f}, true);
    RigidBody& gone = Ball("Gone", {-3.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f});
    Ball("Late", {-3.0f, 0.0f, 0.8f}, {40.0f, 0.0f, 0.0f});
    // Destroyed before its contact: it never arrives.
    engine.Destroy(&gone.GetObject());
    Steps(10);
    EXPECT_EQ(journal, (Journal{"Goal trigger Late @3", "Late trigger Goal @3"}));
}

TEST_F(TriggerTest, AHandlerThatDestroysItsObjectStopsTheRestOfTheDispatch) {
    // Registered first, the ball's components hear of the contact first.
    RigidBody& ball = Ball("Ball", {-3.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f});
    struct Eraser : Component {
        void OnTriggerBegin(Collider&) override { GetEngine().Destroy(&GetObject()); }
    };
    Object& b = ball.GetObject();
    // The recorder Ball got from Place comes before the eraser: it hears,
    // the recorder added after the eraser does not.
    b.AddComponent<Eraser>();
    b.AddComponent<ContactRecorder>(&journal);
    Object& goal = Place("Goal", {0.0f, 0.0f, 0.0f});
    Box(goal, {1.0f, 1.0f, 1.0f}, true);
    Steps(10);
    EXPECT_EQ(journal, (Journal{"Ball trigger Goal @3"}));
    EXPECT_EQ(engine.FindByName("Ball"), nullptr);
}

TEST_F(TriggerTest, InactiveObjectsTakeNoPartUntilActiveAgain) {
    Object& goal = Place("Goal", {0.0f, 0.0f, 0.0f});
    Box(goal, {1.0f, 1.0f, 1.0f}, true);
    Object& hand = Place("Hand", {0.0f, 0.0f, 0.0f});
    Sphere(hand, 0.5f);
    Body(hand, true);
    goal.SetActive(false);
    Steps(3);
    EXPECT_TRUE(journal.empty());
    goal.SetActive(true);
    Steps(1);
    EXPECT_EQ(journal, (Journal{"Goal trigger Hand @4", "Hand trigger Goal @4"}));
}

}  // namespace
}  // namespace mj
