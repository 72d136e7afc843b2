#pragma once
// A sound loaded into memory, ready for any audio backend: decoded 16-bit
// PCM, mono or stereo. Clips are shared assets; a source holds its clip (and
// each sounding one-shot holds its own) for as long as it plays it.
//
// LoadFile reads Ogg Vorbis (".ogg") or WAV (".wav"). A missing, damaged or
// unsupported file gives none and one log line naming the file and the
// reason. RegisterAudioKinds makes clips loadable by resource path.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/pcm_sound.h"
#include "platform/core/asset.h"
#include "platform/core/resources.h"

namespace mj {

class AudioClip : public Asset {
  public:
    static constexpr const char* KIND = "clip";

    // `pcm` must have 1 or 2 channels, a positive rate and whole frames.
    explicit AudioClip(PcmSound pcm);

    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);

    const std::vector<std::int16_t>& Samples() const { return pcm_.samples; }
    int Channels() const { return pcm_.channels; }
    int SampleRate() const { return pcm_.sampleRate; }
    size_t Frames() const { return pcm_.samples.size() / size_t(pcm_.channels); }
    // Seconds at pitch 1.
    double Length() const { return double(Frames()) / pcm_.sampleRate; }

  private:
    PcmSound pcm_;
};

// Registers kind "clip", read from ".ogg" then ".wav".
void RegisterAudioKinds(Resources& resources);

}  // namespace mj
