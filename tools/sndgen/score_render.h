// Turns a parsed score into a finished clip: notes through the sound font, tones by direct
// synthesis, then shaped. A loop is rendered one ring-out past its length and the ring-out
// folded back onto its start, so it wraps without a click; any other piece keeps its
// ring-out until it falls silent and ends on a short fade. Both are normalised to the
// score's peak.
#pragma once

#include <string>

#include "audio.h"
#include "score.h"

namespace sndgen {

// `soundFont` is only opened when the score has notes.
Audio RenderScore(const Score& score, const std::string& soundFont);

}  // namespace sndgen
