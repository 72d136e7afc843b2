#pragma once
// Audio sources and the one listener. Game code talks to an AudioBackend;
// CreateAudioBackend picks OpenAL for real sound, or the silent backend when
// running headless or when no sound device opens (the game never fails for
// lack of sound). The silent backend keeps the same state and clock, so game
// logic that reads IsPlaying behaves the same with or without a device.
//
// Contract:
// - Main thread only. The frame loop calls Update(dt) once a frame; finished
//   one-shots are reclaimed there.
// - CreateSource(name) makes a source that lives until DestroySource. Ids are
//   never reused: a call with an unknown id writes a log line and does
//   nothing, and a getter reads the default.
// - A source has a main clip (SetClip, Play, Pause, Stop, loop, volume,
//   pitch) and one-shots (PlayOneShot) that sound beside it and beside each
//   other, at most MAX_ONE_SHOTS_PER_SOURCE at once; the oldest gives way.
//   A one-shot takes the source's pitch and volume at the moment it starts.
// - Play() resumes what Pause() held, where it was held; a main clip that was
//   not held starts from its beginning (restarting if it was playing).
//   Stop() silences the main clip and every one-shot of the source.
//   SetClip() stops the main clip. IsPlaying() means the main clip sounds
//   and is not paused.
// - Sources sit at the listener and never move, so no Doppler shift arises;
//   the level is kept per source so a caller reads back what it set.
// - The listener volume scales everything. A paused listener holds every
//   sound where it is (sources still read as playing, time stands still)
//   until it is resumed; sounds started meanwhile wait too.
// - A recorder, when set, hears every play, one-shot, stop, pause and listener
//   change in call order: how headless runs know what was heard.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"

namespace mj {

using AudioSourceId = std::uint32_t;
inline constexpr AudioSourceId NO_AUDIO_SOURCE = 0;
inline constexpr int MAX_ONE_SHOTS_PER_SOURCE = 8;

struct AudioEvent {
    std::string source;   // the name given to CreateSource; "" for the listener
    std::string op;       // "play", "oneshot", "stop", "pause" or "listener"
    std::string clip;     // the clip's resource path; "" for none
    float pitch = 1.0f;   // the source's pitch
    float volume = 1.0f;  // source volume (times the scale for a one-shot); listener volume
    bool paused = false;  // "listener" only
};

using AudioRecorder = std::function<void(const AudioEvent&)>;

// What the game set on a source.
struct AudioSourceSettings {
    std::string name;
    std::shared_ptr<AudioClip> clip;  // may be none
    bool loop = false;
    float volume = 1.0f;  // 0 to 1
    float pitch = 1.0f;   // > 0; 1 is natural
    float dopplerLevel = 1.0f;
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Gives NO_AUDIO_SOURCE, with a log line, when the backend cannot make one.
    AudioSourceId CreateSource(std::string name = {});
    void DestroySource(AudioSourceId id);

    void SetClip(AudioSourceId id, std::shared_ptr<AudioClip> clip);
    std::shared_ptr<AudioClip> Clip(AudioSourceId id) const;
    void SetLoop(AudioSourceId id, bool loop);
    bool Loop(AudioSourceId id) const;
    // Clamped to 0..1; a value that is not a number is refused with a log line.
    void SetVolume(AudioSourceId id, float volume);
    float Volume(AudioSourceId id) const;
    // A pitch that is not a positive number is refused with a log line.
    void SetPitch(AudioSourceId id, float pitch);
    float Pitch(AudioSourceId id) const;
    void SetDopplerLevel(AudioSourceId id, float level);
    float DopplerLevel(AudioSourceId id) const;

    void Play(AudioSourceId id);
    void Stop(AudioSourceId id);
    void Pause(AudioSourceId id);
    void PlayOneShot(AudioSourceId id, std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    virtual bool IsPlaying(AudioSourceId id) const = 0;
    // One-shots of the source still sounding or paused.
    virtual int OneShotCount(AudioSourceId id) const = 0;

    void SetListenerVolume(float volume);
    float ListenerVolume() const { return listenerVolume_; }
    void SetListenerPaused(bool paused);
    bool ListenerPaused() const { return listenerPaused_; }

    virtual void Update(double dt) = 0;
    // Whether it ever reads a clip's samples; one that does not needs only
    // a clip's length, not its compressed bytes.
    virtual bool Decodes() const { return true; }

    void SetAudioRecorder(AudioRecorder recorder) { recorder_ = std::move(recorder); }

  protected:
    // Each hook runs after the base has checked the id and stored the change.
    virtual bool OnCreate(AudioSourceId id) = 0;  // false: could not make it (log why)
    virtual void OnDestroy(AudioSourceId id) = 0;
    virtual void OnClipChanged(AudioSourceId id, const AudioSourceSettings& s) = 0;
    virtual void OnSettingsChanged(AudioSourceId id, const AudioSourceSettings& s) = 0;
    virtual void OnPlay(AudioSourceId id, const AudioSourceSettings& s) = 0;  // s.clip is set
    virtual void OnStop(AudioSourceId id) = 0;
    virtual void OnPause(AudioSourceId id) = 0;
    virtual void OnOneShot(AudioSourceId id, std::shared_ptr<AudioClip> clip, float volume,
                           float pitch) = 0;
    virtual void OnListenerVolume(float volume) = 0;
    virtual void OnListenerPaused(bool paused) = 0;

    // The settings of a source, or none for an unknown id.
    const AudioSourceSettings* Settings(AudioSourceId id) const;

  private:
    AudioSourceSettings* Find(AudioSourceId id, const char* what);
    // A field of a source's settings, or its default for an unknown id.
    template <class T>
    T Read(AudioSourceId id, T AudioSourceSettings::*field) const;
    void RecordListener() const;
    void Record(const AudioSourceSettings& s, const char* op, const AudioClip* clip,
                float volume) const;

    std::map<AudioSourceId, AudioSourceSettings> sources_;
    AudioSourceId nextId_ = 1;
    float listenerVolume_ = 1.0f;
    bool listenerPaused_ = false;
    AudioRecorder recorder_;
};

// headless: always the silent backend. Otherwise OpenAL on the default
// device, or, when that cannot open, a log line saying sound is off and why,
// and the silent backend.
std::unique_ptr<AudioBackend> CreateAudioBackend(bool headless);

}  // namespace mj
