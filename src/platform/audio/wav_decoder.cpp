#include "platform/audio/wav_decoder.h"

#include <cstring>

namespace mj {
namespace {

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
constexpr int MAX_SAMPLE_RATE = 384000;
// The tail shared by every KSDATAFORMAT_SUBTYPE GUID; the first two bytes
// carry the plain format tag (1 for integer PCM).
constexpr std::uint8_t SUBTYPE_TAIL[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t ReadU16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

bool IsId(const std::uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

struct Format {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;
};

std::optional<Format> ReadFormat(std::span<const std::uint8_t> fmt, std::string& error) {
    if (fmt.size() < 16) {
        error = "format chunk is " + std::to_string(fmt.size()) + " bytes, needs 16";
        return std::nullopt;
    }
    const std::uint8_t* p = fmt.data();
    std::uint16_t tag = ReadU16(p);
    if (tag == FORMAT_EXTENSIBLE) {
        if (fmt.size() < 40 || ReadU16(p + 16) < 22) {
            error = "extensible format chunk is too short";
            return std::nullopt;
        }
        tag = ReadU16(p + 24);
        if (std::memcmp(p + 26, SUBTYPE_TAIL, sizeof SUBTYPE_TAIL) != 0)
            tag = 0;  // an unknown subtype GUID: reported as unsupported below
    }
    if (tag != FORMAT_PCM) {
        error = "format " + std::to_string(tag) + " is not integer PCM";
        return std::nullopt;
    }
    Format f;
    f.channels = ReadU16(p + 2);
    f.sampleRate = int(ReadU32(p + 4));
    f.blockAlign = ReadU16(p + 12);
    f.bitsPerSample = ReadU16(p + 14);
    if (f.channels == 0) {
        error = "zero channels";
        return std::nullopt;
    }
    if (f.channels > 2) {
        error = std::to_string(f.channels) + " channels (only mono and stereo are read)";
        return std::nullopt;
    }
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) {
        error = std::to_string(f.bitsPerSample) + " bits per sample (only 8 and 16 are read)";
        return std::nullopt;
    }
    if (f.sampleRate <= 0 || f.sampleRate > MAX_SAMPLE_RATE) {
        error = "sample rate " + std::to_string(ReadU32(p + 4)) + " is out of range";
        return std::nullopt;
    }
    if (f.blockAlign != f.channels * f.bitsPerSample / 8) {
        error = "block size " + std::to_string(f.blockAlign) + " does not match " +
                std::to_string(f.channels) + " channels of " + std::to_string(f.bitsPerSample) +
                " bits";
        return std::nullopt;
    }
    return f;
}

}  // namespace

std::optional<PcmSound> DecodeWav(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() < 12) {
        error = "file is " + std::to_string(bytes.size()) + " bytes, too short for a RIFF header";
        return std::nullopt;
    }
    if (!IsId(bytes.data(), "RIFF") || !IsId(bytes.data() + 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    // The RIFF size field is often wrong in the wild; the chunks themselves
    // are walked against the real length instead.
    std::optional<std::span<const std::uint8_t>> fmtChunk, dataChunk;
    size_t at = 12;
    while (bytes.size() - at >= 8) {
        const std::uint8_t* head = bytes.data() + at;
        std::uint32_t size = ReadU32(head + 4);
        size_t left = bytes.size() - at - 8;
        if (size > left) {
            error = "chunk '" + std::string(reinterpret_cast<const char*>(head), 4) + "' claims " +
                    std::to_string(size) + " bytes but only " + std::to_string(left) + " remain";
            return std::nullopt;
        }
        auto body = bytes.subspan(at + 8, size);
        if (IsId(head, "fmt ") && !fmtChunk) fmtChunk = body;
        if (IsId(head, "data") && !dataChunk) dataChunk = body;
        // Chunks are padded to an even length; the pad after the last one may be missing.
        at += 8 + size_t(size) + (size & 1);
        if (at >= bytes.size()) break;
    }
    if (!fmtChunk) {
        error = "no format chunk";
        return std::nullopt;
    }
    auto format = ReadFormat(*fmtChunk, error);
    if (!format) return std::nullopt;
    if (!dataChunk) {
        error = "no data chunk";
        return std::nullopt;
    }
    // A trailing partial frame is not a sample of any channel; it is dropped.
    size_t frames = dataChunk->size() / size_t(format->blockAlign);
    if (frames == 0) {
        error = "no samples";
        return std::nullopt;
    }
    PcmSound pcm;
    pcm.channels = format->channels;
    pcm.sampleRate = format->sampleRate;
    size_t count = frames * size_t(format->channels);
    pcm.samples.resize(count);
    const std::uint8_t* src = dataChunk->data();
    if (format->bitsPerSample == 8) {
        // 8-bit WAV is unsigned with 128 as silence.
        for (size_t i = 0; i < count; ++i) pcm.samples[i] = std::int16_t((int(src[i]) - 128) << 8);
    } else {
        for (size_t i = 0; i < count; ++i) pcm.samples[i] = std::int16_t(ReadU16(src + 2 * i));
    }
    return pcm;
}

}  // namespace mj
