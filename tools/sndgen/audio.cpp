/*
 * Measures, scales, trims, fades and folds interleaved clips. Channel c of frame f sits at f *
 * channels + c, so a cut or a fade treats the channels of a frame alike. Normalise relies on Peak;
 * no state is kept between calls. FoldTail adds samples together and can raise the peak, so a
 * level set before it may not hold afterwards.
 */
#include "audio.h"

#include <algorithm>
#include <cmath>

namespace sndgen {

float Peak(const Audio& audio) {
    float peak = 0.0f;
    for (float s : audio.samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

void Normalise(Audio& audio, float target) {
    float peak = Peak(audio);
    // An empty or all-zero clip would otherwise divide by zero.
    if (peak <= 0.0f) return;
    float scale = target / peak;
    for (float& s : audio.samples) s *= scale;
}

void TrimSilence(Audio& audio, float threshold, double marginSeconds) {
    size_t frames = audio.Frames();
    auto loud = [&](size_t frame) {
        for (int c = 0; c < audio.channels; ++c) {
            // One loud channel is enough to keep the whole frame.
            if (std::fabs(audio.samples[frame * audio.channels + c]) >= threshold) return true;
        }
        return false;
    };
    size_t first = 0;
    while (first < frames && !loud(first)) ++first;
    if (first == frames) {
        audio.samples.clear();
        return;
    }
    size_t last = frames - 1;
    while (last > first && !loud(last)) --last;
    size_t margin = size_t(marginSeconds * audio.rate);
    // Compare before subtracting, because size_t would wrap: first 100 with margin 441 gives 0.
    size_t begin = first > margin ? first - margin : 0;
    size_t end = std::min(frames, last + 1 + margin);
    audio.samples = std::vector<float>(audio.samples.begin() + begin * audio.channels,
                                       audio.samples.begin() + end * audio.channels);
}

void Fade(Audio& audio, double inSeconds, double outSeconds) {
    size_t frames = audio.Frames();
    size_t fadeIn = std::min(frames, size_t(inSeconds * audio.rate));
    size_t fadeOut = std::min(frames, size_t(outSeconds * audio.rate));
    for (size_t f = 0; f < fadeIn; ++f) {
        // Four fade frames get gains 0, 0.25, 0.5 and 0.75; the next frame is untouched.
        float g = float(f) / float(fadeIn);
        for (int c = 0; c < audio.channels; ++c) audio.samples[f * audio.channels + c] *= g;
    }
    for (size_t i = 0; i < fadeOut; ++i) {
        // Walks back from the end, so the final frame gets gain 0.
        size_t f = frames - 1 - i;
        float g = float(i) / float(fadeOut);
        for (int c = 0; c < audio.channels; ++c) audio.samples[f * audio.channels + c] *= g;
    }
}

void FoldTail(Audio& audio, size_t loopFrames) {
    if (loopFrames == 0) return;
    size_t ch = audio.channels;
    // A multiple of the channel count, so i % keep below stays on the same channel.
    size_t keep = loopFrames * ch;
    if (audio.samples.size() < keep) audio.samples.resize(keep, 0.0f);
    // A tail longer than the loop wraps more than once.
    for (size_t i = keep; i < audio.samples.size(); ++i)
        audio.samples[i % keep] += audio.samples[i];
    audio.samples.resize(keep);
}

}  // namespace sndgen
