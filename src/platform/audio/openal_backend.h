#pragma once
// Real sound through OpenAL on the default device. Open() gives none, with
// the reason, when no device or context can be made; CreateAudioBackend then
// falls back to the silent backend.
//
// Each source is one OpenAL source for its main clip plus a pool of up to
// MAX_ONE_SHOTS_PER_SOURCE OpenAL sources for one-shots, made on demand and
// reused once their sound has finished (Update reclaims them). Each clip is
// decoded and uploaded once, when it is first played (not when it is set),
// and its buffer freed once no source holds the clip any more. All sources
// are relative to the listener at its place.
//
// Listener pause uses the device pause extension when the device has it;
// otherwise it pauses every sounding source and later resumes exactly those.
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"

namespace mj {

class OpenAlBackend final : public AudioBackend {
  public:
    // allowDevicePause false takes the source-by-source listener pause even
    // when the device could pause itself.
    static std::unique_ptr<OpenAlBackend> Open(std::string& error, bool allowDevicePause = true);
    ~OpenAlBackend() override;

    bool IsPlaying(AudioSourceId id) const override;
    int OneShotCount(AudioSourceId id) const override;
    void Update(double dt) override;

    // Whether a listener pause pauses the whole device.
    bool PausesDevice() const;

    struct Impl;

  private:
    explicit OpenAlBackend(std::unique_ptr<Impl> impl);

    bool OnCreate(AudioSourceId id) override;
    void OnDestroy(AudioSourceId id) override;
    void OnClipChanged(AudioSourceId id, const AudioSourceSettings& s) override;
    void OnSettingsChanged(AudioSourceId id, const AudioSourceSettings& s) override;
    void OnPlay(AudioSourceId id, const AudioSourceSettings& s) override;
    void OnStop(AudioSourceId id) override;
    void OnPause(AudioSourceId id) override;
    void OnOneShot(AudioSourceId id, std::shared_ptr<AudioClip> clip, float volume,
                   float pitch) override;
    void OnListenerVolume(float volume) override;
    void OnListenerPaused(bool paused) override;

    std::unique_ptr<Impl> impl_;
};

}  // namespace mj
