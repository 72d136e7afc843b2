#include "harness/frame_pacer.h"

double FramePacer::WaitBeforeFrame(double now) {
    if (interval_ <= 0) return 0;
    if (!started_ || now - next_ > interval_) {
        // The first frame, or one more than a whole interval late: start now.
        started_ = true;
        next_ = now + interval_;
        return 0;
    }
    const double start = next_ > now ? next_ : now;
    next_ += interval_;
    return start - now;
}
