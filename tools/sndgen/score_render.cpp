/*
 * Builds one buffer of a fixed length, the body of the piece plus its tail, and lets both sources
 * write into it: notes first, since they create the buffer, then tones added on top. The ending is
 * shaped next, and scaling to the final peak comes last so that it measures what is really kept.
 */
#include "score_render.h"

#include <cmath>
#include <stdexcept>

#include "synth_render.h"
#include "tone_synth.h"

namespace sndgen {

namespace {
// Below this (after normalising to ~0.9) a ring-out is inaudible; about -60 dB.
constexpr float TAIL_SILENCE = 0.001f;
}  // namespace

Audio RenderScore(const Score& score, const std::string& soundFont) {
    double endBeat = score.EndBeat();
    if (endBeat <= 0) throw std::runtime_error(score.file + ": nothing to play");
    size_t bodyFrames = size_t(std::llround(endBeat * score.SecondsPerBeat() * score.rate));
    size_t frames = bodyFrames + size_t(score.tail * score.rate);

    Audio audio;
    if (!score.notes.empty()) {
        audio = RenderNotes(score, soundFont, frames);
    } else {
        audio.rate = score.rate;
        audio.channels = score.channels;
        audio.samples.assign(frames * score.channels, 0.0f);
    }
    MixTones(score, audio);

    if (score.loop) {
        FoldTail(audio, bodyFrames);
    } else {
        float peak = Peak(audio);
        // Keep the ring-out only while it is still heard.
        size_t end = audio.Frames();
        // Walks back one frame at a time but never into the body. The limit is relative: with a
        // peak of 0.5, a frame counts as quiet when no channel exceeds 0.0005.
        while (end > bodyFrames) {
            bool quiet = true;
            for (int c = 0; c < audio.channels; ++c) {
                if (std::fabs(audio.samples[(end - 1) * audio.channels + c]) >
                    TAIL_SILENCE * peak) {
                    quiet = false;
                }
            }
            if (!quiet) break;
            --end;
        }
        audio.samples.resize(end * audio.channels);
        Fade(audio, 0.0, 0.01);
    }
    if (Peak(audio) <= 0.0f) throw std::runtime_error(score.file + ": renders to silence");
    Normalise(audio, score.peak);
    return audio;
}

}  // namespace sndgen
