// Carrying letters with one finger: what picks a letter up, what releases
// it, how a release throws it, and when the next letter comes.
#include <glm/gtx/norm.hpp>

#include "app/value_holder.h"
#include "field_fingers.h"

class CarryingTest : public FieldFingers {
  protected:
    // Counts log lines whose whole text is equal to the given one, so a message with anything
    // added is not counted.
    int LogCount(const std::string& text) {
        int n = 0;
        for (auto& e : Events("log"))
            if (e["text"] == text) ++n;
        return n;
    }
    // Puts the waiting letter's sphere under a pixel, as if the letter stood there.
    void PlaceFocusUnder(glm::vec2 px) {
        // Follows the ray through the pixel down to the height of the sphere's centre. From a
        // height of 10 with a downward part of -0.5, a centre at height 0 is met at t = 20. The
        // centre does not sit at the object's own position, so that difference is taken off again
        // before the object is moved. The ray must not be level, or the division fails.
        mj::Ray ray = MainCamera().ScreenPointToRay(px);
        CS_Character* c = Focus();
        glm::vec3 centre = c->Shape()->WorldShape().position;
        glm::vec3 lift = centre - c->Position();
        float t = (centre.y - ray.origin.y) / ray.direction.y;
        c->GetObject().GetTransform().SetWorldPosition(ray.At(t) - lift);
    }
};

TEST_F(CarryingTest, OnlyTouchesInsideTheLogicalScreenPickUp) {
    // A wide screen: bars left and right of the logical screen.
    options.screenW = 960;
    options.screenH = 960;
    StartPlaying(0, 0, 0);
    auto& vh = ValueHolder();
    // Without real bars the outer cases below would test nothing.
    ASSERT_GT(vh.offsetX, 10.0f);
    const float y = 480.0f;
    struct Case {
        float x;
        bool picks;
    };
    // Both edges belong to the logical screen: a touch exactly on offsetX or rightLine picks up,
    // and one 3 pixels further out does not.
    const Case cases[] = {{vh.offsetX - 3, false},
                          {vh.offsetX, true},
                          {vh.rightLine, true},
                          {vh.rightLine + 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        GameManager().pMoveTimer = 3.0f;  // keep the game going
        // The letter is moved under the finger even for the touches in the bars, so a touch that
        // picks nothing up is refused because of its place on the screen and not because it
        // missed.
        PlaceFocusUnder({c.x, y});
        Down({c.x, y}, 1);
        EXPECT_EQ(GameManager().pInputState, c.picks ? 1 : 0);
        Up(2);
    }
}

TEST_F(CarryingTest, DraggingIntoABarReleasesTheLetter) {
    options.screenW = 960;
    options.screenH = 960;
    StartPlaying(0, 0, 0);
    CS_Character* c = Focus();
    DownAt(glm::vec3(0.0f));
    // pMode is 0 while a letter waits, 1 while it is carried and 2 once it is released.
    ASSERT_EQ(c->pMode, 1);
    // The finger never lifts here; entering the bar alone has to end the carrying and clear the
    // picked letter and the stored position.
    Move({ValueHolder().offsetX - 5, 480.0f}, 1);
    EXPECT_EQ(c->pMode, 2);
    EXPECT_EQ(GameManager().pInputState, 0);
    EXPECT_EQ(GameManager().pPickingCharacter.Get(), nullptr);
    EXPECT_EQ(GameManager().pMousePosition, glm::vec3(0.0f));
}

TEST_F(CarryingTest, OnlyAFingerOverTheWaitingLetterPicksItUp) {
    StartPlaying(0, 0, 0);
    CS_Character* c = Focus();
    // The finger goes down beside the letter and stays down, so the pickup that follows cannot
    // depend on a new touch.
    DownAt({3.0f, 0.0f, -2.0f}, 3);
    EXPECT_EQ(GameManager().pInputState, 0);
    EXPECT_EQ(c->pMode, 0);
    // The same finger, still down, slides onto the letter.
    MoveTo(glm::vec3(0.0f), 1);
    EXPECT_EQ(GameManager().pInputState, 1);
    EXPECT_EQ(GameManager().pPickingCharacter.Get(), c);
    EXPECT_EQ(c->pMode, 1);
    // While carried it follows the ground point under the finger.
    MoveTo({1.0f, 0.0f, 1.0f}, 2);
    EXPECT_LT(glm::distance(c->Position(), glm::vec3(1.0f, 0.0f, 1.0f)), 1e-3f);
}

TEST_F(CarryingTest, ReleaseThrowsByTheLastDragStep) {
    // The speed is 20 times the length of the last drag step, within limits. A step of 1.5 gives
    // 30. A step of 3 would give 60 but is held at 40, and one of 0.25 would give 5 but is raised
    // to 20. With no step at all there is no direction to follow, so +z is used.
    struct Case {
        const char* name;
        glm::vec3 dragTo;  // one drag step from the centre, then release
        glm::vec3 velocity;
        bool loggedMiddleThrow;
    };
    const Case cases[] = {
        {"no drag at the centre goes along +z", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 20.0f}, false},
        {"a step under 0.32 throws outwards", {-0.25f, 0.0f, 0.0f}, {-20.0f, 0.0f, 0.0f}, false},
        {"a step of 1.5 keeps its length", {1.5f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f}, true},
        {"a long step throws at 40 along it", {0.0f, 0.0f, -3.0f}, {0.0f, 0.0f, -40.0f}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StartPlaying(0, 0, 0);
        CS_Character* c = Focus();
        Throw(k.dragTo);
        ASSERT_EQ(c->pMode, 2);
        glm::vec3 v = VelocityOf(c);
        EXPECT_LT(glm::distance(v, k.velocity), 1e-3f) << v.x << " " << v.y << " " << v.z;
        // The log line belongs to the branch that keeps the length of the step, so its count shows
        // which branch ran.
        EXPECT_EQ(LogCount("2未満なので、そのまま"), k.loggedMiddleThrow ? 1 : 0);
        EndRun();
    }
}

TEST_F(CarryingTest, CarryingFiveUnitsOutBringsTheNextLetter) {
    StartPlaying(0, 0, 0);
    CS_Character* first = Focus();
    DownAt(glm::vec3(0.0f), 1);
    MoveTo({-2.5f, 0.0f, -2.0f});
    EXPECT_EQ(Focus(), first);  // 3.2 units out
    // This point is the root of 4.5² + 3², about 5.4 units out, just past the limit of five.
    MoveTo({-4.5f, 0.0f, -3.0f});
    CS_Character* next = Focus();
    // The new letter takes over as the waiting one while the finger still holds the first, so the
    // waiting letter and the carried letter can be two different objects.
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);
    EXPECT_EQ(next->pMode, 0);
    EXPECT_EQ(next->Position(), glm::vec3(0.0f));
    EXPECT_EQ(first->pMode, 1);  // still carried
    EXPECT_EQ(GameManager().pCharacterArray.size(), 2u);
    // The melody's second kind.
    EXPECT_EQ(next->pKind, 1);
}

TEST_F(CarryingTest, ALetterThatMissesIsLostBeyondFifteenUnits) {
    StartPlaying(0, 0, 0);
    // The Ref turns false when the letter is destroyed, which a plain pointer could not tell.
    mj::Ref<CS_Character> thrown = Focus();
    Throw({0.0f, 0.0f, -3.0f});  // towards the camera, where no goal stands
    // At 40 units a second, twelve frames carry the letter about 8 units on from its release at 3,
    // still short of fifteen. The 30 frames after that take it well past.
    Frames(12);
    ASSERT_TRUE(thrown);
    EXPECT_GT(glm::length(thrown->Position()), 5.0f);
    Frames(30);
    EXPECT_FALSE(thrown);
    EXPECT_EQ(GameManager().pCharacterArray.size(), 1u);
    ASSERT_NE(Focus(), nullptr);
    EXPECT_EQ(Focus()->pMode, 0);
    EXPECT_EQ(GameManager().pScore, 0);
}

TEST_F(CarryingTest, TouchesOutsidePlayAreIgnoredAndTheNextGameClearsTheField) {
    StartPlaying(0, 0, 3);  // 0.6 s to deliver
    mj::Ref<CS_Character> carried = Focus();
    DownAt(glm::vec3(0.0f), 1);
    MoveTo({1.0f, 0.0f, 1.0f});
    ASSERT_TRUE(RunUntilState(GameState::TooLate, 120));
    // Taken after the state has changed, so the move and the lift that follow can be compared with
    // it. Neither may have an effect: the letter remains carried and the input state stays 1.
    const glm::vec3 held = GameManager().pMousePosition;
    MoveTo({-2.0f, 0.0f, 2.0f});
    Up(3);
    EXPECT_EQ(GameManager().pMousePosition, held);
    EXPECT_EQ(carried->pMode, 1);
    EXPECT_EQ(GameManager().pInputState, 1);
    ASSERT_TRUE(RunUntilState(GameState::Result, 200));
    StartGame(0, 0, 3);
    // The old letter is gone after this frame, and the new game has not yet put one of its own on
    // the field.
    Frames(1);
    EXPECT_FALSE(carried);
    EXPECT_TRUE(GameManager().pCharacterArray.empty());
}

TEST_F(CarryingTest, ATriggerThatIsNoGoalTakesTheLetterAway) {
    StartPlaying(0, 0, 0);
    mj::Object& stray = Engine().CreateObject("Stray");
    // The box reaches from z = -3.5 to -4.5. That is inside the five units at which a next letter
    // would come, so the thrown letter is still the waiting one when it hits.
    stray.GetTransform().localPosition = {0.0f, 0.0f, -4.0f};
    auto& box = stray.AddComponent<mj::BoxCollider>();
    box.isTrigger = true;
    box.halfExtents = glm::vec3(1.0f, 2.0f, 0.5f);
    mj::Ref<CS_Character> thrown = Focus();
    Throw({0.0f, 0.0f, -2.5f});
    Frames(6);
    EXPECT_FALSE(thrown);
    EXPECT_EQ(LogCount("キャラクターがなんかわからんものにヒットした！"), 1);
    // It was still the waiting letter, and no next one comes in its place.
    EXPECT_EQ(Focus(), nullptr);
    EXPECT_TRUE(GameManager().pCharacterArray.empty());
}

TEST_F(CarryingTest, WithoutTheLetterTemplatePlayGoesOnWithNoLetters) {
    Launch();
    Frames(1);
    // The template is removed after loading and before the game starts, so the first attempt to
    // make a letter already finds none.
    GameManager().Pf_Character = nullptr;
    StartGame(0, 0, 0);
    ASSERT_TRUE(RunUntilState(GameState::Play));
    EXPECT_EQ(LogCount("Pf_Character がないのでキャラクターを作れない!"), 1);
    EXPECT_EQ(Focus(), nullptr);
    DownAt(glm::vec3(0.0f));
    EXPECT_EQ(GameManager().pInputState, 0);
    // The move time runs down without a letter too, so the game still comes to its end.
    EXPECT_TRUE(RunUntilState(GameState::TooLate, 200));
}

TEST_F(CarryingTest, AFingerAnywhereOnTheLetterPicksItUp) {
    // The top, the middle and the foot of the 1.6-tall letter, as the player sees them.
    for (float y : {0.7f, 0.0f, -0.7f}) {
        StartPlaying(0, 0, 0);
        // The pixel is taken from a point on the letter itself, not from the ground below it. The
        // heights of 0.7 and -0.7 lie 0.1 inside the ends of a letter that reaches 0.8 up and
        // down.
        Down(PixelOf({0.0f, y, 0.0f}));
        EXPECT_EQ(GameManager().pInputState, 1) << "touch at letter height " << y;
        EndRun();
    }
}
