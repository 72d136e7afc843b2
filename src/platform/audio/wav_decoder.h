#pragma once
// Reads a RIFF/WAVE file held in memory through SDL's own reader: any sample
// format it knows, mono or stereo, widened or narrowed to 16 bits. A file
// that is cut short or whose lengths disagree with its bytes is refused. On
// failure it returns none and says why in `error`; the caller writes the log
// line.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/audio/pcm_sound.h"

namespace mj {

std::optional<PcmSound> DecodeWav(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace mj
