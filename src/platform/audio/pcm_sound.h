#pragma once
// Decoded sound as the audio module keeps it: interleaved signed 16-bit
// samples (left, right, left, ... for stereo), one or two channels.
#include <cstdint>
#include <vector>

namespace mj {

struct PcmSound {
    std::vector<std::int16_t> samples;  // frames * channels values
    int channels = 0;                   // 1 or 2
    int sampleRate = 0;                 // frames per second
};

}  // namespace mj
