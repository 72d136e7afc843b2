// Speaks the clips of a voice list with the speech synthesizer and shapes each one for the
// game: leading and trailing silence cut, short fades, peak normalised. The synthesizer is
// started once per process on first use. A clip that comes out shorter than 0.3 s or longer
// than 1.2 s is a SourceError on its line (CheckVoiceLength): the word list has to change,
// not the game.
#pragma once

#include "audio.h"
#include "voice_list.h"

namespace sndgen {

constexpr double VOICE_MIN_SECONDS = 0.3;
constexpr double VOICE_MAX_SECONDS = 1.2;

// Mono at the synthesizer's own rate (22050 Hz).
Audio Speak(const VoiceList& list, const VoiceClip& clip);

void CheckVoiceLength(const VoiceList& list, const VoiceClip& clip, const Audio& audio);

}  // namespace sndgen
