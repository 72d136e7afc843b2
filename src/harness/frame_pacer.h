#pragma once
// Keeps frames from starting faster than a given rate when the swap does not
// wait for the display (virtual displays, offscreen drivers, compositors
// that ignore vsync). Asked at the start of each frame how long to wait; it
// schedules frame starts one interval apart, and a frame that comes late
// starts the schedule again instead of earning a burst of quick frames.
class FramePacer {
  public:
    // fps <= 0: no pacing, every wait is 0.
    explicit FramePacer(double fps = 0) : interval_(fps > 0 ? 1.0 / fps : 0) {}
    bool Paced() const { return interval_ > 0; }
    // `now` in seconds on any steady clock; gives the seconds to wait before
    // this frame starts.
    double WaitBeforeFrame(double now);
    // After a pause (a hidden window) the next frame starts a new schedule.
    void Restart() { started_ = false; }

  private:
    double interval_;
    double next_ = 0;
    bool started_ = false;
};
