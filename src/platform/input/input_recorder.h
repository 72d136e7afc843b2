#pragma once
// Records a played game's touches as a touch script (see touch_script.h) in
// the pixel form, so that ParseTouchScript and TouchScript::ApplyFrame give
// back the same touches, frame by frame, bit for bit.
//
// Call RecordFrame once a frame, after that frame's input was read, with the
// frame number the replay will pass to ApplyFrame. Each line goes to `out`
// (when given) as soon as it is made, and to Text().
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>

#include "platform/input/touch_input.h"

namespace mj {

class InputRecorder {
  public:
    explicit InputRecorder(std::ostream* out = nullptr);

    void RecordFrame(int frame, const TouchInput& input);
    const std::string& Text() const { return text_; }

  private:
    void Write(int frame, const char* verb, int64_t id, const float* xy);

    std::ostream* out_;
    std::string text_;
    std::map<int64_t, std::pair<float, float>> down_;  // as the script has left them
};

}  // namespace mj
