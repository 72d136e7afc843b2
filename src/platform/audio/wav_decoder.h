#pragma once
// Reads a RIFF/WAVE file held in memory: integer PCM, 8 or 16 bits, mono or
// stereo (plain or extensible format header). Every length read from the file
// is checked against the bytes actually there, so a damaged file can never
// make it read outside `bytes`. On failure it returns none and says why in
// `error`; the caller writes the log line.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/audio/pcm_sound.h"

namespace mj {

std::optional<PcmSound> DecodeWav(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace mj
