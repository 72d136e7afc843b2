/*
 * Runs one clip at a time through a process-wide synthesizer: its callback collects 16-bit samples
 * into a vector, which is then turned into floats, trimmed, faded and scaled. Voice and parameters
 * are global state there, so each call sets them again before it speaks. Speak does not check the
 * length; that is left to CheckVoiceLength, which takes the finished clip.
 */
#include "speech.h"

#include <espeak-ng/speak_lib.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace sndgen {

namespace {

// Leaves room for the codec's overshoot: decoded peaks come out a few percent higher.
constexpr float PEAK = 0.85f;
// Relative to full scale before normalising; the synthesizer's quiet floor is far below.
constexpr float SILENCE = 0.01f;

int SampleRate() {
    static int rate = [] {
        int r =
            espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (r <= 0) throw std::runtime_error("the speech synthesizer does not start");
        espeak_SetSynthCallback([](short* wav, int count, espeak_EVENT* events) {
            // Each block carries the user_data pointer given to espeak_Synth, which is how samples
            // reach the vector in Speak. Returning 0 lets synthesis go on.
            auto* out = static_cast<std::vector<short>*>(events->user_data);
            if (wav && count > 0 && out) out->insert(out->end(), wav, wav + count);
            return 0;
        });
        return r;
    }();
    return rate;
}

}  // namespace

Audio Speak(const VoiceList& list, const VoiceClip& clip) {
    int rate = SampleRate();
    auto fail = [&](const std::string& message) -> SourceError {
        return SourceError(list.file, clip.line, message);
    };
    if (espeak_SetVoiceByName(list.voice.c_str()) != EE_OK) {
        throw fail("the speech synthesizer has no voice '" + list.voice + "'");
    }
    espeak_SetParameter(espeakRATE, clip.rate > 0 ? clip.rate : list.rate, 0);
    espeak_SetParameter(espeakPITCH, clip.pitch >= 0 ? clip.pitch : list.pitch, 0);
    espeak_SetParameter(espeakRANGE, list.range, 0);
    std::vector<short> pcm;
    // The size counts the terminating zero. The callback writes into the local pcm, so synthesis
    // has to be over before this function returns.
    espeak_ERROR rc = espeak_Synth(clip.text.c_str(), clip.text.size() + 1, 0, POS_CHARACTER, 0,
                                   espeakCHARS_UTF8, nullptr, &pcm);
    if (rc != EE_OK || espeak_Synchronize() != EE_OK) throw fail("speech synthesis failed");

    Audio audio;
    audio.rate = rate;
    audio.channels = 1;
    audio.samples.reserve(pcm.size());
    for (short s : pcm) audio.samples.push_back(s / 32768.0f);
    // Trimming goes before the fades so that they fall on the speech, not on silence about to be
    // cut.
    TrimSilence(audio, SILENCE, 0.02);
    Fade(audio, 0.005, 0.02);
    if (Peak(audio) <= 0.0f) throw fail("'" + clip.text + "' gives no sound");
    Normalise(audio, PEAK);
    return audio;
}

void CheckVoiceLength(const VoiceList& list, const VoiceClip& clip, const Audio& audio) {
    // Both limits are inclusive. The message spells them out as text, so it must change along with
    // the constants.
    if (audio.Seconds() < VOICE_MIN_SECONDS || audio.Seconds() > VOICE_MAX_SECONDS) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f", audio.Seconds());
        throw SourceError(list.file, clip.line,
                          "clip '" + clip.name + "' lasts " + seconds + " s, not 0.3 to 1.2 s");
    }
}

}  // namespace sndgen
