/*
 * Checks work that is cut into parts and run bit by bit: first through the handle that RunAside
 * and RunAsideInSteps return, then through AsideQueue, which shares a time budget among several
 * pieces of work. Both halves use fake jobs that write each part they do to a log, so order,
 * repeats and gaps show up as a plain list of strings. Time in the queue tests is a variable that
 * the jobs themselves advance.
 */
#include "platform/core/run_aside.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mj {
namespace {

// A stepped job of `parts` parts that notes each part it does, as "name:i".
auto Parts(std::string name, int parts, std::vector<std::string>& done) {
    // An empty optional means that more parts remain, and a value ends the job. The counter lives
    // in the closure between calls, while `done` is held by reference and must outlive the job.
    // With 3 parts, the first two calls return nothing and the third returns 30.
    return [name = std::move(name), parts, &done, next = 0]() mutable -> std::optional<int> {
        done.push_back(name + ":" + std::to_string(next));
        if (++next < parts) return std::nullopt;
        return parts * 10;
    };
}

TEST(RunAside, GivesTheResultOfTheLastPartAfterEveryPartInOrder) {
    std::vector<std::string> done;
    auto stepped = RunAsideInSteps(Parts("a", 3, done));
    auto whole = RunAside([] { return std::string("opened"); });
    ASSERT_TRUE(stepped.Valid());
    EXPECT_EQ(stepped.Get(), 30);
    EXPECT_EQ(done, (std::vector<std::string>{"a:0", "a:1", "a:2"}));
    // Get uses the handle up, so it is no longer valid afterwards, just like one that never had a
    // job.
    EXPECT_FALSE(stepped.Valid());
    EXPECT_EQ(whole.Get(), "opened");
    EXPECT_FALSE(Aside<int>().Valid());
    EXPECT_FALSE(Aside<int>().Ready());
}

// A piece of stepped work as the browser's queue sees it: each part costs
// `cost` on the queue's clock (whole numbers, so sums are exact).
class Counted : public SteppedWork {
  public:
    Counted(std::string name, int parts, double cost, double& clock, std::vector<std::string>& log)
        : name_(std::move(name)), parts_(parts), cost_(cost), clock_(clock), log_(log) {}
    // Returns true once no parts are left, and the call that does the last part already says so:
    // with 2 parts, the first call gives false and the second true. A call after the end logs
    // nothing and costs no time.
    bool Step() override {
        if (next_ == parts_) return true;
        log_.push_back(name_ + ":" + std::to_string(next_));
        clock_ += cost_;
        return ++next_ == parts_;
    }
    void Finish() {
        while (!Step()) {
        }
    }

  private:
    std::string name_;
    int parts_;
    double cost_;
    double& clock_;
    std::vector<std::string>& log_;
    int next_ = 0;
};

TEST(AsideQueue, RunsOldestWorkFirstForItsBudgetAndAtLeastOnePart) {
    struct Case {
        const char* what;
        double budget;
        double cost;                          // of each part
        std::vector<std::string> firstSlice;  // parts run by the first RunFor
        bool left;
    } cases[] = {
        {"a budget of three parts", 3, 1, {"a:0", "a:1", "a:2"}, true},
        {"the budget runs into the next work", 5, 1, {"a:0", "a:1", "a:2", "a:3", "b:0"}, true},
        {"a part longer than the budget still runs", 1, 10, {"a:0"}, true},
        {"everything within the budget", 100, 1, {"a:0", "a:1", "a:2", "a:3", "b:0", "b:1"}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        double clock = 0;
        std::vector<std::string> log;
        auto a = std::make_shared<Counted>("a", 4, c.cost, clock, log);
        auto b = std::make_shared<Counted>("b", 2, c.cost, clock, log);
        AsideQueue queue;
        queue.Add(a);
        queue.Add(b);
        // Only Step moves this clock, so the slices are exact. With budget 5 and cost 1, the first
        // slice does four parts of "a" and one of "b", leaving one.
        auto now = [&clock] { return clock; };
        // RunFor returns whether work is left. The loop below ends because each slice does at
        // least one part, even when a part costs 10 and the budget is 1.
        EXPECT_EQ(queue.RunFor(c.budget, now), c.left);
        EXPECT_EQ(log, c.firstSlice);
        // Later slices finish the rest, each part once, in order.
        while (queue.RunFor(c.budget, now)) {
        }
        EXPECT_EQ(log, (std::vector<std::string>{"a:0", "a:1", "a:2", "a:3", "b:0", "b:1"}));
        EXPECT_TRUE(queue.Empty());
    }
}

TEST(AsideQueue, SkipsWorkThatWasDroppedOrFinishedByItsOwner) {
    double clock = 0;
    std::vector<std::string> log;
    auto dropped = std::make_shared<Counted>("dropped", 3, 1, clock, log);
    auto finished = std::make_shared<Counted>("finished", 2, 1, clock, log);
    auto kept = std::make_shared<Counted>("kept", 2, 1, clock, log);
    AsideQueue queue;
    queue.Add(dropped);
    queue.Add(finished);
    queue.Add(kept);
    // This is the only owning pointer in the test, so the work goes away here only if the queue
    // does not keep it alive itself.
    dropped.reset();
    finished->Finish();
    // Finish has logged its own two parts; clearing them leaves just what the queue runs.
    log.clear();
    EXPECT_FALSE(queue.RunFor(100, [&clock] { return clock; }));
    EXPECT_EQ(log, (std::vector<std::string>{"kept:0", "kept:1"}));
    EXPECT_TRUE(queue.Empty());
}

}  // namespace
}  // namespace mj
