/*
 * Keeps audio settings in the components and passes them on to the backend when there is one.
 * Setters store first and forward second; forwarding goes through Id, which makes the backend's
 * source when it is first needed. The source's setting getters answer from the stored copy, while
 * the listener's ask the backend and fall back to their own.
 */
#include "platform/scene/audio_source.h"

namespace mj {

// Replays the stored settings into the new source, so those made while no backend was there are
// not lost. Without a backend the id stays NO_AUDIO_SOURCE and the next call tries again.
AudioSourceId AudioSource::Id() {
    if (id_ == NO_AUDIO_SOURCE) {
        if (AudioBackend* b = Backend()) {
            id_ = b->CreateSource(channelName);
            b->SetLoop(id_, local_.loop);
            b->SetVolume(id_, local_.volume);
            b->SetPitch(id_, local_.pitch);
            b->SetDopplerLevel(id_, local_.dopplerLevel);
            if (local_.clip) b->SetClip(id_, local_.clip);
        }
    }
    return id_;
}

void AudioSource::OnDestroy() {
    if (id_ != NO_AUDIO_SOURCE)
        if (AudioBackend* b = Backend()) b->DestroySource(id_);
    // Forgotten so that the destroyed source's id is not used again.
    id_ = NO_AUDIO_SOURCE;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Copied rather than moved, since the clip is still to be forwarded below.
    local_.clip = clip;
    if (AudioBackend* b = Backend()) b->SetClip(Id(), std::move(clip));
}

std::shared_ptr<AudioClip> AudioSource::Clip() const {
    return local_.clip;
}

void AudioSource::SetLoop(bool loop) {
    local_.loop = loop;
    if (AudioBackend* b = Backend()) b->SetLoop(Id(), loop);
}

bool AudioSource::Loop() const {
    return local_.loop;
}

void AudioSource::SetVolume(float volume) {
    local_.volume = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    if (AudioBackend* b = Backend()) b->SetVolume(Id(), volume);
}

float AudioSource::Volume() const {
    return local_.volume;
}

void AudioSource::SetPitch(float pitch) {
    if (pitch > 0) local_.pitch = pitch;
    if (AudioBackend* b = Backend()) b->SetPitch(Id(), pitch);
}

float AudioSource::Pitch() const {
    return local_.pitch;
}

void AudioSource::SetDopplerLevel(float level) {
    local_.dopplerLevel = level;
    if (AudioBackend* b = Backend()) b->SetDopplerLevel(Id(), level);
}

void AudioSource::Play() {
    if (AudioBackend* b = Backend()) b->Play(Id());
}

void AudioSource::Stop() {
    if (AudioBackend* b = Backend()) b->Stop(Id());
}

void AudioSource::Pause() {
    if (AudioBackend* b = Backend()) b->Pause(Id());
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) return;
    if (AudioBackend* b = Backend()) b->PlayOneShot(Id(), std::move(clip), volumeScale);
}

bool AudioSource::IsPlaying() const {
    AudioBackend* b = Backend();
    // Reads id_ instead of calling Id(), so that asking does not make a source; one never made is
    // not playing.
    return b && id_ != NO_AUDIO_SOURCE && b->IsPlaying(id_);
}

void AudioListener::SetVolume(float volume) {
    volume_ = volume;
    if (AudioBackend* b = Backend()) b->SetListenerVolume(volume);
}

float AudioListener::Volume() const {
    AudioBackend* b = Backend();
    return b ? b->ListenerVolume() : volume_;
}

void AudioListener::SetPaused(bool paused) {
    paused_ = paused;
    if (AudioBackend* b = Backend()) b->SetListenerPaused(paused);
}

bool AudioListener::Paused() const {
    AudioBackend* b = Backend();
    return b ? b->ListenerPaused() : paused_;
}

}  // namespace mj
