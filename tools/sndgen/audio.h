// A clip in memory: interleaved float samples in -1..1 at one rate and channel count.
// The shaping helpers below work in place and never fail; they are the last steps every
// generator runs before encoding (trim, fade, fold a loop's tail, normalise).
#pragma once

#include <cstddef>
#include <vector>

namespace sndgen {

struct Audio {
    int rate = 44100;
    int channels = 2;
    std::vector<float> samples;  // interleaved, frame after frame

    size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double Seconds() const { return rate > 0 ? double(Frames()) / rate : 0.0; }
};

// Largest absolute sample value.
float Peak(const Audio& audio);

// Scales so the peak becomes `target`; silence stays silence.
void Normalise(Audio& audio, float target);

// Cuts leading and trailing frames quieter than `threshold`, keeping `marginSeconds` of
// them on each side so consonants and release tails are not clipped.
void TrimSilence(Audio& audio, float threshold, double marginSeconds);

// Linear fade-in and fade-out so a clip starts and ends at rest.
void Fade(Audio& audio, double inSeconds, double outSeconds);

// Mixes every frame past `loopFrames` back onto the start and cuts there, so the sound that
// rings on past the loop point is heard at the start of the next round and the wrap is
// seamless.
void FoldTail(Audio& audio, size_t loopFrames);

}  // namespace sndgen
