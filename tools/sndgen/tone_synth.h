// Direct synthesis of a score's tones (sweeps, beeps, noise bursts) mixed into a clip.
// Deterministic: noise comes from a fixed-seed generator, one sequence per tone.
#pragma once

#include "audio.h"
#include "score.h"

namespace sndgen {

// Adds every tone of `score` into `out` (which must already be long enough to hold them;
// samples past its end are dropped). The same value goes to every channel.
void MixTones(const Score& score, Audio& out);

}  // namespace sndgen
