/*
 * Keeps the settings of each source and the listener, and leaves the actual sounding to the hooks
 * of a derived backend. A call on a source first looks up its id, then checks its arguments,
 * stores the change and runs the hook. Play, stop, pause, one-shot and listener calls are then
 * reported to the recorder, while refused calls return before both hook and recorder.
 * CreateAudioBackend at the end chooses which backend does the work.
 */
#include "platform/audio/audio_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/openal_backend.h"
#include "platform/audio/silent_backend.h"
#include "platform/core/log.h"

namespace mj {
namespace {

std::string Quoted(const std::string& name) {
    return "'" + name + "'";
}

// %g keeps log lines short, 0.5 rather than 0.500000, and also prints nan and inf, which the
// refusal messages need.
std::string NumberText(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

}  // namespace

AudioSourceId AudioBackend::CreateSource(std::string name) {
    AudioSourceId id = nextId_++;
    // The entry is stored before OnCreate runs, so the hook can already read it through Settings.
    // A failed creation removes it again but still uses up the id.
    sources_[id].name = std::move(name);
    if (!OnCreate(id)) {
        sources_.erase(id);
        return NO_AUDIO_SOURCE;
    }
    return id;
}

void AudioBackend::DestroySource(AudioSourceId id) {
    if (!Find(id, "destroy")) return;
    // The hook runs while the settings still exist; erasing first would leave Settings with
    // nothing to return.
    OnDestroy(id);
    sources_.erase(id);
}

// The lookup for calls that change or use a source. The text in what completes the log line, as in
// "cannot play source 7". The pointer stays valid until that source is erased, because map entries
// do not move.
AudioSourceSettings* AudioBackend::Find(AudioSourceId id, const char* what) {
    auto it = sources_.find(id);
    if (it != sources_.end()) return &it->second;
    Log("audio: cannot " + std::string(what) + " source " + std::to_string(id) +
        ": it was destroyed or never made");
    return nullptr;
}

const AudioSourceSettings* AudioBackend::Settings(AudioSourceId id) const {
    auto it = sources_.find(id);
    return it == sources_.end() ? nullptr : &it->second;
}

// One getter body for all fields, chosen by member pointer. An unknown id reads from a freshly
// made AudioSourceSettings, so Volume gives 1 and Clip gives null, without a log line.
template <class T>
T AudioBackend::Read(AudioSourceId id, T AudioSourceSettings::*field) const {
    auto* s = Settings(id);
    return s ? s->*field : AudioSourceSettings{}.*field;
}

// The clip and volume are passed apart from the settings because a one-shot has its own, which may
// differ from those of the source.
void AudioBackend::Record(const AudioSourceSettings& s, const char* op, const AudioClip* clip,
                          float volume) const {
    if (recorder_) recorder_(AudioEvent{s.name, op, clip ? clip->Path() : "", s.pitch, volume});
}

void AudioBackend::RecordListener() const {
    if (recorder_)
        recorder_(AudioEvent{"", "listener", "", 1.0f, listenerVolume_, listenerPaused_});
}

void AudioBackend::SetClip(AudioSourceId id, std::shared_ptr<AudioClip> clip) {
    auto* s = Find(id, "set the clip of");
    if (!s) return;
    s->clip = std::move(clip);
    OnClipChanged(id, *s);
}

std::shared_ptr<AudioClip> AudioBackend::Clip(AudioSourceId id) const {
    return Read(id, &AudioSourceSettings::clip);
}

void AudioBackend::SetLoop(AudioSourceId id, bool loop) {
    auto* s = Find(id, "set looping on");
    if (!s) return;
    s->loop = loop;
    OnSettingsChanged(id, *s);
}

bool AudioBackend::Loop(AudioSourceId id) const {
    return Read(id, &AudioSourceSettings::loop);
}

void AudioBackend::SetVolume(AudioSourceId id, float volume) {
    auto* s = Find(id, "set the volume of");
    if (!s) return;
    // Needs its own test before the clamp: comparisons with nan are false, so std::clamp would let
    // it through.
    if (std::isnan(volume)) {
        Log("audio: source " + Quoted(s->name) + " refuses volume nan; keeps " +
            NumberText(s->volume));
        return;
    }
    s->volume = std::clamp(volume, 0.0f, 1.0f);
    OnSettingsChanged(id, *s);
}

float AudioBackend::Volume(AudioSourceId id) const {
    return Read(id, &AudioSourceSettings::volume);
}

void AudioBackend::SetPitch(AudioSourceId id, float pitch) {
    auto* s = Find(id, "set the pitch of");
    if (!s) return;
    // Written as a negated comparison so that nan fails it along with zero and negative values;
    // isfinite then rules out infinity.
    if (!(pitch > 0.0f) || !std::isfinite(pitch)) {
        Log("audio: source " + Quoted(s->name) + " refuses pitch " + NumberText(pitch) +
            " (it must be a positive number); keeps " + NumberText(s->pitch));
        return;
    }
    s->pitch = pitch;
    OnSettingsChanged(id, *s);
}

float AudioBackend::Pitch(AudioSourceId id) const {
    return Read(id, &AudioSourceSettings::pitch);
}

void AudioBackend::SetDopplerLevel(AudioSourceId id, float level) {
    auto* s = Find(id, "set the Doppler level of");
    if (!s) return;
    // Only stored for reading back, so no hook runs. A negative level becomes 0.
    s->dopplerLevel = std::max(level, 0.0f);
}

float AudioBackend::DopplerLevel(AudioSourceId id) const {
    return Read(id, &AudioSourceSettings::dopplerLevel);
}

void AudioBackend::Play(AudioSourceId id) {
    auto* s = Find(id, "play");
    if (!s) return;
    // This check is what lets OnPlay rely on s.clip being set.
    if (!s->clip) {
        Log("audio: source " + Quoted(s->name) + " has no clip to play");
        return;
    }
    OnPlay(id, *s);
    Record(*s, "play", s->clip.get(), s->volume);
}

void AudioBackend::Stop(AudioSourceId id) {
    auto* s = Find(id, "stop");
    if (!s) return;
    OnStop(id);
    // Recorded even when the source has no clip; the event then carries an empty path.
    Record(*s, "stop", s->clip.get(), s->volume);
}

void AudioBackend::Pause(AudioSourceId id) {
    auto* s = Find(id, "pause");
    if (!s) return;
    OnPause(id);
    Record(*s, "pause", s->clip.get(), s->volume);
}

void AudioBackend::PlayOneShot(AudioSourceId id, std::shared_ptr<AudioClip> clip,
                               float volumeScale) {
    auto* s = Find(id, "play a one-shot on");
    if (!s) return;
    if (!clip) {
        Log("audio: one-shot on source " + Quoted(s->name) + " has no clip");
        return;
    }
    // Refuses nan, negative and infinite scales, but lets 0 through as a silent one-shot.
    if (!(volumeScale >= 0.0f) || !std::isfinite(volumeScale)) {
        Log("audio: one-shot on source " + Quoted(s->name) + " refuses volume scale " +
            NumberText(volumeScale) + "; nothing played");
        return;
    }
    // Capped at full volume: a source at 0.5 with scale 3 gives 1.5 and plays at 1, with scale 0.4
    // it plays at 0.2. Pitch is handed over as it stands now.
    float volume = std::min(s->volume * volumeScale, 1.0f);
    const AudioClip* played = clip.get();
    OnOneShot(id, std::move(clip), volume, s->pitch);
    Record(*s, "oneshot", played, volume);
}

void AudioBackend::SetListenerVolume(float volume) {
    if (std::isnan(volume)) {
        Log("audio: listener refuses volume nan; keeps " + NumberText(listenerVolume_));
        return;
    }
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
    OnListenerVolume(listenerVolume_);
    RecordListener();
}

void AudioBackend::SetListenerPaused(bool paused) {
    // The hook hears only real changes, so pausing twice does not reach the backend twice, yet the
    // recorder gets an event for each call.
    if (paused != listenerPaused_) {
        listenerPaused_ = paused;
        OnListenerPaused(paused);
    }
    RecordListener();
}

std::unique_ptr<AudioBackend> CreateAudioBackend(bool headless) {
    // Returns before OpenAL is tried, so a headless run opens no sound device.
    if (headless) return std::make_unique<SilentBackend>();
    std::string error;
    if (auto openAl = OpenAlBackend::Open(error)) return openAl;
    Log("audio: sound is off: " + error);
    return std::make_unique<SilentBackend>();
}

}  // namespace mj
