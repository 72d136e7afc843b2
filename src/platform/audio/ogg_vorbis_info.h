#pragma once
// Reads what a clip needs to know of an Ogg Vorbis file held in memory
// without decoding any audio: channels, rate and length in frames. It walks
// every page (capture pattern, version, checksum, one logical stream), checks
// the three Vorbis header packets and that an audio packet follows them, and
// takes the length from the granule position of the end-of-stream page.
//
// A file that ends before its end-of-stream page (cut short, or its last page
// incomplete) is not an error: `complete` is false and the length unknown, so
// the caller decides. Any other fault gives none and says why in `error`.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace mj {

struct OggVorbisInfo {
    int channels = 0;
    int sampleRate = 0;
    std::uint64_t frames = 0;  // only when complete
    bool complete = false;     // the end-of-stream page was found
};

std::optional<OggVorbisInfo> ReadOggVorbisInfo(std::span<const std::uint8_t> bytes,
                                               std::string& error);

}  // namespace mj
