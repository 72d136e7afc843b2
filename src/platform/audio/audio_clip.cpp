#include "platform/audio/audio_clip.h"

#include <cassert>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/audio/wav_decoder.h"
#include "platform/core/log.h"

// The decoder itself is compiled into the system's stb library.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace mj {
namespace {

// Larger than any clip this game ships; a bigger file is taken as damaged
// rather than read whole into memory.
constexpr std::uintmax_t MAX_WAV_BYTES = 256u << 20;

std::optional<PcmSound> ReadWavFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    if (size > MAX_WAV_BYTES) {
        error = "file is larger than " + std::to_string(MAX_WAV_BYTES) + " bytes";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(size);
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        error = "cannot read the file";
        return std::nullopt;
    }
    return DecodeWav(bytes, error);
}

std::optional<PcmSound> ReadOggFile(const std::filesystem::path& file, std::string& error) {
    int channels = 0, rate = 0;
    short* data = nullptr;
    int frames = stb_vorbis_decode_filename(file.c_str(), &channels, &rate, &data);
    // The decoder allocates with malloc; hand the samples over and free at once.
    std::optional<PcmSound> pcm;
    if (frames < 0 || !data) {
        error = "not a readable Ogg Vorbis stream";
    } else if (channels < 1 || channels > 2) {
        error = std::to_string(channels) + " channels (only mono and stereo are read)";
    } else if (frames == 0 || rate <= 0) {
        error = "no samples";
    } else {
        pcm = PcmSound{std::vector<std::int16_t>(data, data + size_t(frames) * size_t(channels)),
                       channels, rate};
    }
    std::free(data);
    return pcm;
}

}  // namespace

AudioClip::AudioClip(PcmSound pcm) : pcm_(std::move(pcm)) {
    assert(pcm_.channels >= 1 && pcm_.channels <= 2 && "a clip is mono or stereo");
    assert(pcm_.sampleRate > 0 && "a clip needs a positive sample rate");
    assert(pcm_.samples.size() % size_t(pcm_.channels) == 0 && "a clip holds whole frames");
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    for (auto& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string error;
    std::optional<PcmSound> pcm;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such file";
    } else if (ext == ".wav") {
        pcm = ReadWavFile(file, error);
    } else if (ext == ".ogg") {
        pcm = ReadOggFile(file, error);
    } else {
        error = "unknown sound file type '" + ext + "'";
    }
    if (!pcm) {
        Log("audio: cannot load clip " + file.string() + ": " + error);
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(*pcm));
}

void RegisterAudioKinds(Resources& resources) {
    resources.RegisterKind(AudioClip::KIND, {".ogg", ".wav"},
                           [](const std::filesystem::path& file) -> std::shared_ptr<Asset> {
                               return AudioClip::LoadFile(file);
                           });
}

}  // namespace mj
