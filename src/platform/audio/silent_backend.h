#pragma once
// The backend that plays nothing. It keeps every source's state on the clock
// that Update(dt) advances: a main clip plays for its length divided by its
// pitch (forever when looping), a one-shot for its clip's length divided by
// the pitch it started with. A paused listener stops that clock. Used headless
// and whenever no sound device opens.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace mj {

class SilentBackend final : public AudioBackend {
  public:
    bool IsPlaying(AudioSourceId id) const override;
    int OneShotCount(AudioSourceId id) const override;
    void Update(double dt) override;
    bool Decodes() const override { return false; }

  private:
    enum class State { STOPPED, PLAYING, PAUSED };
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        double remaining = 0;  // seconds of real time left
        bool paused = false;
    };
    struct Source {
        State state = State::STOPPED;
        double position = 0;            // seconds into the main clip
        std::vector<OneShot> oneShots;  // oldest first
    };

    bool OnCreate(AudioSourceId id) override;
    void OnDestroy(AudioSourceId id) override;
    void OnClipChanged(AudioSourceId id, const AudioSourceSettings& s) override;
    void OnSettingsChanged(AudioSourceId id, const AudioSourceSettings& s) override;
    void OnPlay(AudioSourceId id, const AudioSourceSettings& s) override;
    void OnStop(AudioSourceId id) override;
    void OnPause(AudioSourceId id) override;
    void OnOneShot(AudioSourceId id, std::shared_ptr<AudioClip> clip, float volume,
                   float pitch) override;
    void OnListenerVolume(float volume) override {}
    void OnListenerPaused(bool paused) override {}

    std::map<AudioSourceId, Source> sources_;
};

}  // namespace mj
