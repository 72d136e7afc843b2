/*
 * Simulates playback by arithmetic alone: the control calls change a source's state, and Update()
 * moves time on and ends what has run out. Main clips count up in clip seconds, with the pitch
 * read at each step, while one-shots count down in real seconds. A paused listener leaves the
 * states as they are, so a playing source still reports as playing.
 */
#include "platform/audio/silent_backend.h"

#include <algorithm>
#include <cmath>

namespace mj {

bool SilentBackend::OnCreate(AudioSourceId id) {
    sources_[id];
    return true;
}

void SilentBackend::OnDestroy(AudioSourceId id) {
    sources_.erase(id);
}

void SilentBackend::OnClipChanged(AudioSourceId id, const AudioSourceSettings& s) {
    auto& e = sources_[id];
    e.state = State::STOPPED;
    e.position = 0;
}

// Loop and pitch are read from the settings as time advances.
void SilentBackend::OnSettingsChanged(AudioSourceId id, const AudioSourceSettings& s) {}

void SilentBackend::OnPlay(AudioSourceId id, const AudioSourceSettings& s) {
    auto& e = sources_[id];
    // Play() on a clip already playing starts it over; only a paused one keeps its position.
    if (e.state != State::PAUSED) e.position = 0;
    e.state = State::PLAYING;
    for (auto& shot : e.oneShots) shot.paused = false;
}

void SilentBackend::OnStop(AudioSourceId id) {
    auto& e = sources_[id];
    e.state = State::STOPPED;
    e.position = 0;
    e.oneShots.clear();
}

void SilentBackend::OnPause(AudioSourceId id) {
    auto& e = sources_[id];
    if (e.state == State::PLAYING) e.state = State::PAUSED;
    for (auto& shot : e.oneShots) shot.paused = true;
}

void SilentBackend::OnOneShot(AudioSourceId id, std::shared_ptr<AudioClip> clip, float volume,
                              float pitch) {
    auto& shots = sources_[id].oneShots;
    if (int(shots.size()) >= MAX_ONE_SHOTS_PER_SOURCE) shots.erase(shots.begin());
    // The length is needed before the clip is moved away below; 3 s at pitch 1.5 leave 2 s.
    double remaining = clip->Length() / pitch;
    shots.push_back(OneShot{std::move(clip), remaining, false});
}

bool SilentBackend::IsPlaying(AudioSourceId id) const {
    auto it = sources_.find(id);
    return it != sources_.end() && it->second.state == State::PLAYING;
}

int SilentBackend::OneShotCount(AudioSourceId id) const {
    auto it = sources_.find(id);
    return it == sources_.end() ? 0 : int(it->second.oneShots.size());
}

void SilentBackend::Update(double dt) {
    // Written this way round, the test turns away NaN as well as zero and negative steps.
    if (ListenerPaused() || !(dt > 0)) return;
    for (auto& [id, src] : sources_) {
        const AudioSourceSettings* settings = Settings(id);
        if (src.state == State::PLAYING && settings) {
            double length = settings->clip ? settings->clip->Length() : 0.0;
            src.position += dt * settings->pitch;
            if (src.position >= length) {
                // Without a clip the length is 0, so even a looping source stops here instead of
                // dividing by zero in fmod.
                if (settings->loop && length > 0) {
                    // The overshoot is kept: 4.2 s into a 4 s clip becomes 0.2 s.
                    src.position = std::fmod(src.position, length);
                } else {
                    src.state = State::STOPPED;
                    src.position = 0;
                }
            }
        }
        for (auto& shot : src.oneShots) {
            if (!shot.paused) shot.remaining -= dt;
        }
        std::erase_if(src.oneShots, [](const OneShot& s) { return s.remaining <= 0; });
    }
}

}  // namespace mj
