// Encodes a clip as Ogg Vorbis. The stream serial number is fixed and nothing time- or
// host-dependent goes into the file, so the same samples always give the same bytes.
// The file is written beside its destination and renamed into place only when complete:
// a failure leaves whatever was there before. Throws std::runtime_error naming the path.
#pragma once

#include <string>

#include "audio.h"

namespace sndgen {

// `quality` is Vorbis VBR quality, -0.1 (smallest) to 1.0.
void WriteOgg(const Audio& audio, float quality, const std::string& path);

}  // namespace sndgen
