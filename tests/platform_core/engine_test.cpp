// The engine core's contracts: hook order, nested creation, references to
// destroyed objects, deferred destruction and scene loads.
#include "platform/core/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mj {
namespace {

// Shared by all probes so that calls from different objects land in one ordered list. Tests clear
// it midway to look at a single frame.
std::vector<std::string> gCalls;

// Records every hook call as "<label>.<hook>".
class Probe : public Component {
  public:
    explicit Probe(std::string label) : label_(std::move(label)) {}
    void OnCreate() override {
        // The hook is logged before the callback runs, so anything the callback records comes
        // after it.
        gCalls.push_back(label_ + ".create");
        if (onCreate) onCreate(*this);
    }
    void OnFirstFrame() override { gCalls.push_back(label_ + ".first"); }
    void OnFrame() override {
        gCalls.push_back(label_ + ".frame");
        if (onFrame) onFrame(*this);
    }
    void OnLateFrame() override { gCalls.push_back(label_ + ".late"); }
    void OnPhysicsStep() override { gCalls.push_back(label_ + ".physics"); }
    void OnGui() override { gCalls.push_back(label_ + ".gui"); }
    void OnDestroy() override { gCalls.push_back(label_ + ".destroy"); }
    // Optional extras run from the matching hook. They are set after AddComponent returns, so
    // onCreate takes effect only where the engine holds OnCreate back until then, as Instantiate
    // does for a template.
    std::function<void(Probe&)> onCreate;
    std::function<void(Probe&)> onFrame;

  private:
    std::string label_;
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { gCalls.clear(); }
    Engine engine;
};

TEST_F(EngineTest, HooksRunInFrameOrder) {
    // The builder runs when the scene loads, not when it is registered.
    engine.RegisterScene("S", [](Engine& e) { e.CreateObject("a").AddComponent<Probe>("a"); });
    engine.LoadSceneNow("S");
    // Loading runs the create hook at once; OnFirstFrame waits for the first RunFrame.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.create"}));
    gCalls.clear();
    // 0.02 s: exactly one physics step.
    engine.RunFrame(0.02);
    EXPECT_EQ(gCalls,
              (std::vector<std::string>{"a.first", "a.physics", "a.frame", "a.late", "a.gui"}));
    gCalls.clear();
    // A 60 Hz frame carries 1/60 s: no step yet, the next frame has one.
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.frame", "a.late", "a.gui"}));
    gCalls.clear();
    // Unused time carries over: 2/60 is about 0.033 s, enough for one 0.02 s step, with about
    // 0.013 s left.
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.physics", "a.frame", "a.late", "a.gui"}));
}

TEST_F(EngineTest, TimeScaleZeroFreezesScaledTimeAndPhysicsButNotGui) {
    engine.RegisterScene("S", [](Engine& e) { e.CreateObject("a").AddComponent<Probe>("a"); });
    engine.LoadSceneNow("S");
    // Gets OnFirstFrame out of the way, so the list below holds the repeating hooks alone.
    engine.RunFrame(0.02);
    engine.SetTimeScale(0);
    gCalls.clear();
    double before = engine.Time().time;
    // Half a second would be worth many physics steps if it were not scaled to nothing.
    engine.RunFrame(0.5);
    EXPECT_EQ(engine.Time().time, before);
    EXPECT_EQ(engine.Time().deltaTime, 0.0);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.frame", "a.late", "a.gui"}));
}

TEST_F(EngineTest, LongStallIsClampedToAFewSteps) {
    engine.RegisterScene("S", [](Engine& e) { e.CreateObject("a").AddComponent<Probe>("a"); });
    engine.LoadSceneNow("S");
    // 10 s would be 500 steps of 0.02 s; the limit cuts that off.
    engine.RunFrame(10.0);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "a.physics"),
              Engine::MAX_PHYSICS_STEPS_PER_FRAME);
    gCalls.clear();
    engine.RunFrame(0.02);
    // One step, not another full batch: the time beyond the limit is dropped and does not carry
    // into later frames.
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "a.physics"), 1);
}

TEST_F(EngineTest, NestedInstantiationCreatesInnerBeforeOuterContinues) {
    engine.Templates().Register("Pf/Inner", [](Engine& e) -> Object& {
        Object& o = e.CreateObject("inner");
        o.AddComponent<Probe>("inner");
        return o;
    });
    engine.Templates().Register("Pf/Outer", [](Engine& e) -> Object& {
        Object& o = e.CreateObject("outer");
        auto& p = o.AddComponent<Probe>("outer");
        // Assigned after AddComponent and still called, because the create hooks of a template's
        // components run after its builder has set them up.
        p.onCreate = [](Probe& self) {
            gCalls.push_back("outer.before");
            // The inner object's create hook must finish before this returns, so code after an
            // Instantiate can rely on the new object. The second outer component still waits its
            // turn.
            self.GetEngine().Instantiate(self.GetEngine().Templates().Find("Pf/Inner"));
            gCalls.push_back("outer.after");
        };
        o.AddComponent<Probe>("outer2");
        return o;
    });
    Object* o = engine.Instantiate(engine.Templates().Find("Pf/Outer"), glm::vec3(1, 2, 3));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetTransform().localPosition, glm::vec3(1, 2, 3));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"outer.create", "outer.before", "inner.create",
                                                "outer.after", "outer2.create"}));
    // Instantiating no template gives no object.
    EXPECT_EQ(engine.Instantiate(nullptr), nullptr);
}

TEST_F(EngineTest, RefsReadNoneAtOnceAndMemoryGoesAtFrameEnd) {
    Object& a = engine.CreateObject("a");
    auto& probe = a.AddComponent<Probe>("a");
    Object& child = engine.CreateObject("child");
    child.GetTransform().SetParent(&a);
    Ref<Object> ra(&a), rc(&child);
    Ref<Probe> rp(&probe);
    // Runs the create and first-frame hooks, so what follows the clear belongs to the destroy.
    engine.RunFrame(0.01);
    gCalls.clear();
    // From here the object, its child and its component read as none through any Ref, although
    // OnDestroy has yet to run.
    engine.Destroy(&a);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);  // children go with their parent
    EXPECT_FALSE(rp);
    EXPECT_EQ(engine.FindByName("a"), nullptr);
    EXPECT_TRUE(gCalls.empty());  // OnDestroy only at the end of the frame
    engine.RunFrame(0.01);
    // One entry, as the child has no probe; the object count of zero shows that the child went
    // too.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.destroy"}));
    EXPECT_EQ(engine.ObjectCount(), 0u);
    engine.Destroy(ra);  // destroying none is harmless
}

TEST_F(EngineTest, DestroyedDuringFrameStopsGettingHooksThatFrame) {
    Object& a = engine.CreateObject("a");
    auto& pa = a.AddComponent<Probe>("a");
    Object& b = engine.CreateObject("b");
    b.AddComponent<Probe>("b");
    Ref<Object> rb(&b);
    // Captures a Ref, which reads as none once b is destroyed. The test depends on a's frame hook
    // running before b's, the order in which they were created.
    pa.onFrame = [rb](Probe& self) { self.GetEngine().Destroy(rb); };
    engine.RunFrame(0.01);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "b.frame"), 0);
    // The destroy hook still runs, once, at the end of the same frame.
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "b.destroy"), 1);
}

TEST_F(EngineTest, SceneLoadKeepsSurvivorsAndReplacesTheRest) {
    engine.RegisterScene("A", [](Engine& e) {
        Object& keep = e.CreateObject("keep");
        keep.tag = "Keep";
        // The mark on the parent also covers "kid", which has none of its own and must still be
        // found after the load.
        keep.SetSurvivesSceneLoad();
        keep.AddComponent<Probe>("keep");
        Object& kid = e.CreateObject("kid");
        kid.GetTransform().SetParent(&keep);
        e.CreateObject("gone").AddComponent<Probe>("gone");
    });
    engine.RegisterScene("B",
                         [](Engine& e) { e.CreateObject("fresh").AddComponent<Probe>("fresh"); });
    engine.LoadSceneNow("A");
    engine.RunFrame(0.01);
    gCalls.clear();
    // Only asks for the scene; the switch happens inside the next RunFrame.
    engine.LoadScene("B");
    EXPECT_EQ(engine.ActiveSceneName(), "A");  // deferred to the end of the frame
    engine.RunFrame(0.01);
    EXPECT_EQ(engine.ActiveSceneName(), "B");
    EXPECT_NE(engine.FindWithTag("Keep"), nullptr);
    EXPECT_NE(engine.FindByName("kid"), nullptr);
    EXPECT_EQ(engine.FindByName("gone"), nullptr);
    EXPECT_NE(engine.FindByName("fresh"), nullptr);
    EXPECT_NE(std::find(gCalls.begin(), gCalls.end(), "gone.destroy"), gCalls.end());
    EXPECT_EQ(std::find(gCalls.begin(), gCalls.end(), "keep.destroy"), gCalls.end());
    // The survivor does not start again; the new scene's component starts next frame.
    gCalls.clear();
    engine.RunFrame(0.01);
    // The first call of the whole frame, so the new component starts before any other hook runs.
    EXPECT_EQ(gCalls.front(), "fresh.first");
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "keep.first"), 0);
}

TEST_F(EngineTest, LookupsSeeActiveObjectsOnly) {
    Object& a = engine.CreateObject("a");
    a.tag = "T";
    Object& child = engine.CreateObject("c");
    child.GetTransform().SetParent(&a);
    // The child's own flag is untouched; it drops out of lookups because its parent is inactive.
    a.SetActive(false);
    EXPECT_EQ(engine.FindWithTag("T"), nullptr);
    EXPECT_EQ(engine.FindByName("c"), nullptr);
    a.SetActive(true);
    EXPECT_EQ(engine.FindWithTag("T"), &a);
    EXPECT_EQ(engine.FindByName("c"), &child);
}

TEST_F(EngineTest, InactiveObjectsStartWhenActivated) {
    Object& a = engine.CreateObject("a");
    a.AddComponent<Probe>("a");
    a.SetActive(false);
    // The start is put off, not lost: OnFirstFrame runs in the first frame that finds the object
    // active.
    engine.RunFrame(0.01);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "a.first"), 0);
    a.SetActive(true);
    engine.RunFrame(0.01);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "a.first"), 1);
}

TEST_F(EngineTest, ReparentingKeepsWorldPlace) {
    Object& p = engine.CreateObject("p");
    p.GetTransform().localPosition = {10, 0, 0};
    p.GetTransform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    Object& c = engine.CreateObject("c");
    c.GetTransform().localPosition = {1, 2, 3};
    // With true, the local place is recomputed to keep the world place. The offset from the parent
    // is (-9, 2, 3); undoing the 90 degree turn about y gives a local position of (-3, 2, -9).
    c.GetTransform().SetParent(&p, true);
    glm::vec3 w = c.GetTransform().WorldPosition();
    // The rotation goes through float sines and cosines, so the match is close but not exact.
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    EXPECT_NEAR(w.z, 3, 1e-5);
}

}  // namespace
}  // namespace mj

namespace mj {
namespace {

// A frame is shown as soon as it is drawn: before the objects destroyed in it
// go and before the scene it asked for is built.
TEST(FrameStagesTest, PresentComesAfterTheGuiAndBeforeASceneLoad) {
    Engine engine;
    std::vector<std::string> order;
    engine.RegisterScene("A", [](Engine& e) { e.CreateObject("a"); });
    engine.RegisterScene("B", [&](Engine& e) {
        // Logged from the builder itself, so the entry marks when the scene is built and not when
        // it was asked for.
        order.push_back("build B");
        e.CreateObject("b");
    });
    auto& stages = engine.Stages();
    stages.guiEnd = [&] { order.push_back("gui"); };
    stages.present = [&] { order.push_back("present"); };
    stages.frameEnd = [&] { order.push_back("end"); };
    engine.LoadSceneNow("A");
    // Requested before the frame starts, yet B must not be built until the frame has been
    // presented.
    engine.LoadScene("B");
    engine.RunFrame(0.01);
    // frameEnd comes last, after the new scene has been built.
    EXPECT_EQ(order, (std::vector<std::string>{"gui", "present", "build B", "end"}));
}

}  // namespace
}  // namespace mj
