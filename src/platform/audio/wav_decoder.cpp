#include "platform/audio/wav_decoder.h"

#include <SDL.h>

#include <cstring>
#include <memory>
#include <vector>

namespace mj {

std::optional<PcmSound> DecodeWav(std::span<const std::uint8_t> bytes, std::string& error) {
    // A file cut anywhere, or whose data ends inside a frame, is damaged: it
    // is refused rather than played up to the cut. The RIFF size field is
    // often wrong in the wild, so only the chunks themselves are held to it.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    SDL_SetHint(SDL_HINT_WAVE_RIFF_CHUNK_SIZE, "ignorezero");
    if (bytes.empty()) {
        error = "empty file";
        return std::nullopt;
    }
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!in || !SDL_LoadWAV_RW(in, 1, &spec, &buffer, &length)) {
        error = std::string("not a readable WAVE file (") + SDL_GetError() + ")";
        return std::nullopt;
    }
    // The buffer belongs to SDL until it is freed, whatever happens below.
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(buffer, [](Uint8* b) { SDL_FreeWAV(b); });
    if (length == 0) {  // SDL gives no buffer at all for an empty data chunk
        error = "no samples";
        return std::nullopt;
    }
    if (spec.channels > 2) {
        error = std::to_string(spec.channels) + " channels (only mono and stereo are read)";
        return std::nullopt;
    }
    // Every sample format SDL reads (8 to 32 bits, float, the ADPCMs) becomes
    // the 16-bit samples the audio module keeps.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels,
                          spec.freq) < 0) {
        error = std::string("cannot convert its samples (") + SDL_GetError() + ")";
        return std::nullopt;
    }
    std::vector<Uint8> work(size_t(length) * size_t(cvt.len_mult));
    std::memcpy(work.data(), buffer, length);
    cvt.buf = work.data();
    cvt.len = int(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = std::string("cannot convert its samples (") + SDL_GetError() + ")";
        return std::nullopt;
    }
    const size_t count = size_t(cvt.needed ? cvt.len_cvt : cvt.len) / 2;
    PcmSound pcm;
    pcm.channels = spec.channels;
    pcm.sampleRate = spec.freq;
    pcm.samples.resize(count);
    std::memcpy(pcm.samples.data(), work.data(), count * 2);
    return pcm;
}

}  // namespace mj
