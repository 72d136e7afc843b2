#pragma once
// Sounds, files and log capture shared by the audio tests.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/pcm_sound.h"

namespace mj::test {

// A sine tone at `amplitude` of full scale, the same on every channel.
PcmSound Sine(double hz, double seconds, int channels = 1, int rate = 44100,
              double amplitude = 0.5);

// A plain PCM WAV file of `pcm`, written at 8 or 16 bits.
std::vector<std::uint8_t> WavBytes(const PcmSound& pcm, int bits = 16);

void WriteFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file);

// Encodes `pcm` to the Ogg Vorbis file `ogg` with oggenc. False when oggenc
// is missing or fails; callers skip then.
bool WriteOgg(const std::filesystem::path& ogg, const PcmSound& pcm);
#define REQUIRE_OGG(file, pcm)            \
    if (!::mj::test::WriteOgg(file, pcm)) \
    GTEST_SKIP() << "oggenc (vorbis-tools) cannot make an Ogg file here"

// Where the first Ogg page that carries audio starts (the pages before it
// hold the stream headers), and the Ogg page checksum of `page`, its own
// checksum field read as zero.
size_t FirstAudioPage(const std::vector<std::uint8_t>& ogg);
std::uint32_t OggCrc(std::span<const std::uint8_t> page);

// A fresh folder for the running test, removed when this goes out of scope.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Collects every log line written while it lives (and keeps them off stderr).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& Lines() const { return lines_; }
    // Whether some line contains every one of `parts`.
    bool Has(std::initializer_list<std::string_view> parts) const;

  private:
    int sink_;
    std::vector<std::string> lines_;
};

// Frequency from the upward zero crossings of one channel.
double ZeroCrossingHz(std::span<const std::int16_t> mono, int rate);
// Root mean square as a fraction of full scale.
double Rms(std::span<const std::int16_t> mono);

}  // namespace mj::test
