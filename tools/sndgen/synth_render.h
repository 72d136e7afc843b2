// Plays a score's notes through the General MIDI sound font and returns the mix.
// Events land on exact sample frames; one synthesizer thread, no dither, so the result is
// the same on every run. Throws std::runtime_error when the sound font cannot be loaded.
#pragma once

#include <string>

#include "audio.h"
#include "score.h"

namespace sndgen {

// Renders `frames` frames at the score's rate and channel count (mono is the mean of the
// synthesizer's two sides).
Audio RenderNotes(const Score& score, const std::string& soundFont, size_t frames);

}  // namespace sndgen
