#include "platform/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "platform/audio/openal_stream.h"
#include "platform/core/log.h"

namespace mj {
namespace {

// ALC_SOFT_pause_device's alcDevicePauseSOFT and alcDeviceResumeSOFT, typed
// here: the browser's OpenAL has the calls but no alext.h.
using DeviceCall = void (*)(ALCdevice*);
// ALC_MAX_AUXILIARY_SENDS of the effects extension, whose header the browser lacks.
constexpr ALCint MAX_AUXILIARY_SENDS = 0x20003;

std::string ErrorCode(int code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", unsigned(code));
    return text;
}

ALint StateOf(ALuint al) {
    ALint state = AL_STOPPED;
    alGetSourcei(al, AL_SOURCE_STATE, &state);
    return state;
}

// Sources carry no position of their own: they sound at the listener, at full
// level whatever the listener's place.
void PlaceAtListener(ALuint al) {
    alSourcei(al, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(al, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(al, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSourcef(al, AL_ROLLOFF_FACTOR, 0.0f);
}

struct Voice {
    ALuint al = 0;
    std::shared_ptr<AudioClip> clip;  // none: free for the next one-shot
    std::uint64_t started = 0;        // start order, to find the oldest
    bool paused = false;              // held by Pause(), released by Play()
};

// Clips at least this long stream (music); shorter ones decode whole on
// first play, within a few milliseconds.
constexpr double STREAM_FROM_SECONDS = 8.0;

struct Source {
    ALuint main = 0;
    ALuint mainBuffer = 0;  // 0 until the clip is first played, or when it cannot be
    // Instead of mainBuffer, for a long clip: made when it is first played.
    std::unique_ptr<OpenAlStream> stream;
    bool mainPaused = false;
    std::vector<Voice> voices;

    // A stream loops by itself; the source's looping would repeat its queue.
    ALint Looping(const AudioSourceSettings& s) const {
        return s.loop && !stream ? AL_TRUE : AL_FALSE;
    }
};

struct Buffer {
    std::weak_ptr<AudioClip> clip;
    ALuint al = 0;  // 0: the clip could not be uploaded
};

}  // namespace

struct OpenAlBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    DeviceCall pauseDevice = nullptr;
    DeviceCall resumeDevice = nullptr;
    std::map<AudioSourceId, Source> sources;
    std::map<const AudioClip*, Buffer> buffers;
    // Without device pause: the OpenAL sources a paused listener holds, to be
    // started or resumed when it runs again.
    std::set<ALuint> held;
    bool listenerPaused = false;
    std::uint64_t nextStart = 1;

    bool HoldsSources() const { return listenerPaused && !pauseDevice; }

    // Starts an OpenAL source (from its beginning, or from where it was
    // paused), or leaves it waiting while the listener holds every source.
    void Start(ALuint al, bool fromStart) {
        if (fromStart) alSourceRewind(al);
        if (HoldsSources())
            held.insert(al);
        else
            alSourcePlay(al);
    }

    void Silence(ALuint al) {
        alSourceStop(al);
        held.erase(al);
    }

    void Free(Voice& v) {
        Silence(v.al);
        alSourcei(v.al, AL_BUFFER, 0);
        v.clip.reset();
        v.paused = false;
    }

    bool Sounding(ALuint al) const {
        ALint state = StateOf(al);
        return state == AL_PLAYING || state == AL_PAUSED || held.count(al) > 0;
    }

    ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) {
            if (it->second.clip.lock() == clip) return it->second.al;
            // A freed clip's address came back for a new one; nothing plays the old buffer.
            alDeleteBuffers(1, &it->second.al);
            buffers.erase(it);
        }
        // A clip that cannot be uploaded is remembered as buffer 0, so it
        // is tried (and logged) once, not at every play.
        ALuint al = 0;
        const auto& samples = clip->Samples();  // the first use decodes it
        if (samples.empty()) {
            Log("audio: clip '" + clip->Path() + "' has no samples; it stays silent");
        } else {
            alGetError();
            alGenBuffers(1, &al);
            ALenum format = clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
            alBufferData(al, format, samples.data(), ALsizei(samples.size() * sizeof(std::int16_t)),
                         clip->SampleRate());
            if (ALenum err = alGetError(); err != AL_NO_ERROR) {
                Log("audio: cannot upload clip '" + clip->Path() + "' (OpenAL error " +
                    ErrorCode(err) + "); it stays silent");
                alDeleteBuffers(1, &al);
                al = 0;
            } else {
                // OpenAL holds its own copy now.
                clip->ReleaseSamples();
            }
        }
        buffers[clip.get()] = Buffer{clip, al};
        return al;
    }

    void ReleaseUnusedBuffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.al);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    template <class F>
    void ForEachAlSource(F f) {
        for (auto& [id, src] : sources) {
            f(src.main);
            for (auto& v : src.voices) f(v.al);
        }
    }
};

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(std::string& error, bool allowDevicePause) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        error = "no sound device could be opened";
        return nullptr;
    }
    // Nothing here sends sound to effects, and each send costs every one of
    // OpenAL Soft's voices (256, made with the context) mixing state of its
    // own: 0.8 MiB for the two it gives by default. An OpenAL that refuses
    // the attribute (the browser's) gets a context without it.
    const ALCint noEffectSends[] = {MAX_AUXILIARY_SENDS, 0, 0};
    impl->context = alcCreateContext(impl->device, noEffectSends);
    if (!impl->context) impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context || !alcMakeContextCurrent(impl->context)) {
        const char* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
        error = std::string("the sound device '") + (name ? name : "") +
                "' gave no context (ALC error " + ErrorCode(alcGetError(impl->device)) + ")";
        if (impl->context) alcDestroyContext(impl->context);
        alcCloseDevice(impl->device);
        return nullptr;
    }
    // Nothing here moves, and a level of 0 on every source must mean no shift at all.
    alDopplerFactor(0.0f);
    if (allowDevicePause && alcIsExtensionPresent(impl->device, "ALC_SOFT_pause_device")) {
        impl->pauseDevice =
            reinterpret_cast<DeviceCall>(alcGetProcAddress(impl->device, "alcDevicePauseSOFT"));
        impl->resumeDevice =
            reinterpret_cast<DeviceCall>(alcGetProcAddress(impl->device, "alcDeviceResumeSOFT"));
        if (!impl->pauseDevice || !impl->resumeDevice) impl->pauseDevice = nullptr;
    }
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenAlBackend::~OpenAlBackend() {
    auto& m = *impl_;
    if (m.listenerPaused && m.pauseDevice) m.resumeDevice(m.device);
    m.ForEachAlSource([](ALuint al) {
        alSourceStop(al);
        alDeleteSources(1, &al);
    });
    for (auto& [id, src] : m.sources) src.stream.reset();
    for (auto& [clip, buffer] : m.buffers) alDeleteBuffers(1, &buffer.al);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m.context);
    alcCloseDevice(m.device);
}

bool OpenAlBackend::PausesDevice() const {
    return impl_->pauseDevice != nullptr;
}

bool OpenAlBackend::OnCreate(AudioSourceId id) {
    alGetError();
    ALuint al = 0;
    alGenSources(1, &al);
    if (ALenum err = alGetError(); err != AL_NO_ERROR) {
        Log("audio: cannot make a source for '" + Settings(id)->name + "' (OpenAL error " +
            ErrorCode(err) + ")");
        return false;
    }
    PlaceAtListener(al);
    impl_->sources[id].main = al;
    return true;
}

void OpenAlBackend::OnDestroy(AudioSourceId id) {
    auto& src = impl_->sources[id];
    impl_->Silence(src.main);
    if (src.stream) src.stream->Detach(src.main);
    alDeleteSources(1, &src.main);
    for (auto& v : src.voices) {
        impl_->Silence(v.al);
        alDeleteSources(1, &v.al);
    }
    impl_->sources.erase(id);
}

void OpenAlBackend::OnClipChanged(AudioSourceId id, const AudioSourceSettings& s) {
    auto& src = impl_->sources[id];
    impl_->Silence(src.main);
    src.mainPaused = false;
    // The clip is uploaded (and so decoded) when it is first played: a scene
    // may hand every source its clip at load without paying for all of them.
    src.mainBuffer = 0;
    alSourcei(src.main, AL_BUFFER, 0);
    src.stream.reset();
}

void OpenAlBackend::OnSettingsChanged(AudioSourceId id, const AudioSourceSettings& s) {
    const Source& src = impl_->sources[id];
    const ALuint al = src.main;
    alSourcei(al, AL_LOOPING, src.Looping(s));
    alSourcef(al, AL_GAIN, s.volume);
    alSourcef(al, AL_PITCH, s.pitch);
}

void OpenAlBackend::OnPlay(AudioSourceId id, const AudioSourceSettings& s) {
    auto& src = impl_->sources[id];
    if (!src.mainBuffer && !src.stream) {
        if (s.clip->Length() >= STREAM_FROM_SECONDS) src.stream = OpenAlStream::Open(s.clip);
        if (!src.stream) {
            src.mainBuffer = impl_->BufferFor(s.clip);
            alSourcei(src.main, AL_BUFFER, ALint(src.mainBuffer));
        }
        alSourcei(src.main, AL_LOOPING, src.Looping(s));
    }
    if (src.stream) {
        // Held by Pause(), it plays on from where it was; else from the start.
        if (!src.mainPaused)
            src.stream->Start(src.main, s.loop);
        else
            src.stream->Feed(src.main, s.loop);
        impl_->Start(src.main, false);
        src.mainPaused = false;
    } else if (src.mainBuffer) {
        impl_->Start(src.main, !src.mainPaused);
        src.mainPaused = false;
    }
    for (auto& v : src.voices) {
        if (!v.paused) continue;
        v.paused = false;
        impl_->Start(v.al, false);
    }
}

void OpenAlBackend::OnStop(AudioSourceId id) {
    auto& src = impl_->sources[id];
    impl_->Silence(src.main);
    if (src.stream) src.stream->Detach(src.main);
    src.mainPaused = false;
    for (auto& v : src.voices) {
        if (v.clip) impl_->Free(v);
    }
}

void OpenAlBackend::OnPause(AudioSourceId id) {
    auto& m = *impl_;
    auto& src = m.sources[id];
    // Only what sounds (or waits on a held listener) can be paused; a stopped
    // main clip stays stopped and Play() later starts it from the beginning.
    auto pause = [&m](ALuint al) {
        if (!m.Sounding(al)) return false;
        alSourcePause(al);
        m.held.erase(al);
        return true;
    };
    if (src.mainBuffer && pause(src.main)) src.mainPaused = true;
    // A stream that ran dry is held as well, though its source has stopped.
    if (src.stream && (pause(src.main) || src.stream->Underran(src.main))) src.mainPaused = true;
    for (auto& v : src.voices) {
        if (v.clip && pause(v.al)) v.paused = true;
    }
}

void OpenAlBackend::OnOneShot(AudioSourceId id, std::shared_ptr<AudioClip> clip, float volume,
                              float pitch) {
    auto& m = *impl_;
    auto& src = m.sources[id];
    ALuint buffer = m.BufferFor(clip);
    if (!buffer) return;
    Voice* voice = nullptr;
    for (auto& v : src.voices) {
        if (!v.clip) {
            voice = &v;
            break;
        }
    }
    if (!voice && int(src.voices.size()) < MAX_ONE_SHOTS_PER_SOURCE) {
        alGetError();
        ALuint al = 0;
        alGenSources(1, &al);
        if (ALenum err = alGetError(); err != AL_NO_ERROR) {
            Log("audio: no room for another one-shot on '" + Settings(id)->name +
                "' (OpenAL error " + ErrorCode(err) + ")");
            return;
        }
        PlaceAtListener(al);
        voice = &src.voices.emplace_back();
        voice->al = al;
    }
    if (!voice) {
        // The pool is full of sounding one-shots: the oldest gives way.
        voice = &src.voices.front();
        for (auto& v : src.voices) {
            if (v.started < voice->started) voice = &v;
        }
        m.Free(*voice);
    }
    voice->clip = std::move(clip);
    voice->started = m.nextStart++;
    alSourcei(voice->al, AL_BUFFER, ALint(buffer));
    alSourcei(voice->al, AL_LOOPING, AL_FALSE);
    alSourcef(voice->al, AL_GAIN, volume);
    alSourcef(voice->al, AL_PITCH, pitch);
    m.Start(voice->al, true);
}

bool OpenAlBackend::IsPlaying(AudioSourceId id) const {
    auto it = impl_->sources.find(id);
    if (it == impl_->sources.end()) return false;
    const Source& src = it->second;
    if ((!src.mainBuffer && !src.stream) || src.mainPaused) return false;
    // A stream that ran dry plays on at the next Update().
    return StateOf(src.main) == AL_PLAYING || impl_->held.count(src.main) > 0 ||
           (src.stream && src.stream->Underran(src.main));
}

int OpenAlBackend::OneShotCount(AudioSourceId id) const {
    auto it = impl_->sources.find(id);
    if (it == impl_->sources.end()) return 0;
    int count = 0;
    for (auto& v : it->second.voices) {
        if (v.clip && (v.paused || impl_->Sounding(v.al))) ++count;
    }
    return count;
}

void OpenAlBackend::Update(double dt) {
    auto& m = *impl_;
    for (auto& [id, src] : m.sources) {
        if (src.stream && !src.mainPaused) {
            src.stream->Feed(src.main, Settings(id)->loop);
            if (src.stream->Underran(src.main)) m.Start(src.main, false);
        }
        for (auto& v : src.voices) {
            if (v.clip && !v.paused && !m.Sounding(v.al)) m.Free(v);
        }
    }
    m.ReleaseUnusedBuffers();
}

void OpenAlBackend::OnListenerVolume(float volume) {
    alListenerf(AL_GAIN, volume);
}

void OpenAlBackend::OnListenerPaused(bool paused) {
    auto& m = *impl_;
    m.listenerPaused = paused;
    if (m.pauseDevice) {
        if (paused)
            m.pauseDevice(m.device);
        else
            m.resumeDevice(m.device);
        return;
    }
    if (paused) {
        m.ForEachAlSource([&m](ALuint al) {
            if (StateOf(al) != AL_PLAYING) return;
            alSourcePause(al);
            m.held.insert(al);
        });
    } else {
        for (ALuint al : m.held) alSourcePlay(al);
        m.held.clear();
    }
}

}  // namespace mj
