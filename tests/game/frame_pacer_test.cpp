// Frame pacing with made-up clock readings: frames start no faster than the
// rate, a late frame does not earn a burst, and unpaced means no waiting.
#include "harness/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Starts frames at the given readings of a clock (each frame takes `work`
// seconds after its start) and gives the times frames actually started.
std::vector<double> Starts(FramePacer& pacer, int frames, double work, double t = 100.0) {
    std::vector<double> starts;
    for (int i = 0; i < frames; ++i) {
        t += pacer.WaitBeforeFrame(t);
        starts.push_back(t);
        t += work;
    }
    return starts;
}

}  // namespace

TEST(FramePacer, FramesNeverStartFasterThanTheRate) {
    struct Case {
        double fps, work;
    };
    // Frames that take no time, a little, most of an interval, and more than one.
    for (const Case c : {Case{60, 0}, Case{60, 0.001}, Case{60, 0.016}, Case{30, 0.05}}) {
        FramePacer pacer(c.fps);
        auto starts = Starts(pacer, 600, c.work);
        const double interval = 1.0 / c.fps;
        for (size_t i = 1; i < starts.size(); ++i)
            EXPECT_GE(starts[i] - starts[0], interval * double(i) - 1e-9)
                << c.fps << " fps, work " << c.work << ", frame " << i;
        const double rate = double(starts.size() - 1) / (starts.back() - starts.front());
        EXPECT_LE(rate, c.fps + 1e-6);
        // Where the work fits in the interval, the rate is kept, not undershot.
        if (c.work < interval) {
            EXPECT_GT(rate, c.fps * 0.99);
        }
    }
}

TEST(FramePacer, ALongStallStartsANewScheduleInsteadOfABurst) {
    FramePacer pacer(60);
    double t = 0;
    for (int i = 0; i < 10; ++i) t += pacer.WaitBeforeFrame(t);
    t += 2.0;  // a dragged window, a debugger
    EXPECT_EQ(pacer.WaitBeforeFrame(t), 0.0);
    // The next frame waits a whole interval again.
    EXPECT_NEAR(pacer.WaitBeforeFrame(t), 1.0 / 60, 1e-9);
}

TEST(FramePacer, UnpacedNeverWaits) {
    for (double fps : {0.0, -5.0}) {
        FramePacer pacer(fps);
        EXPECT_FALSE(pacer.Paced());
        for (double t : {0.0, 0.0, 0.001, 5.0}) EXPECT_EQ(pacer.WaitBeforeFrame(t), 0.0);
    }
}

TEST(FramePacer, RestartWaitsNothingForTheFirstFrameBack) {
    FramePacer pacer(60);
    pacer.WaitBeforeFrame(0);
    pacer.WaitBeforeFrame(0);
    pacer.Restart();
    EXPECT_EQ(pacer.WaitBeforeFrame(0.001), 0.0);
}
