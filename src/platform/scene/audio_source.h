#pragma once
// AudioSource and AudioListener: the components through which objects use
// the audio backend (the engine's AudioBackend service). Without a backend
// they keep their settings and read as silent.
//
// A source is made in the backend on its first use, so whoever instantiates
// it can name it (`channelName`, the name recordings carry) first.
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/core/engine.h"

namespace mj {

class AudioSource : public Component {
  public:
    std::string channelName;

    void OnDestroy() override;

    void SetClip(std::shared_ptr<AudioClip> clip);
    std::shared_ptr<AudioClip> Clip() const;
    void SetLoop(bool loop);
    bool Loop() const;
    void SetVolume(float volume);
    float Volume() const;
    void SetPitch(float pitch);
    float Pitch() const;
    void SetDopplerLevel(float level);

    void Play();
    void Stop();
    void Pause();
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    bool IsPlaying() const;

  private:
    AudioBackend* Backend() const { return GetEngine().GetService<AudioBackend>(); }
    AudioSourceId Id();
    AudioSourceId id_ = NO_AUDIO_SOURCE;
    AudioSourceSettings local_;  // what was set, for a run without a backend
};

// The one listener: the output of the whole game.
class AudioListener : public Component {
  public:
    void SetVolume(float volume);
    float Volume() const;
    void SetPaused(bool paused);
    bool Paused() const;

  private:
    AudioBackend* Backend() const { return GetEngine().GetService<AudioBackend>(); }
    float volume_ = 1.0f;
    bool paused_ = false;
};

}  // namespace mj
